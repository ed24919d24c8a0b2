// What each feature becomes: an ordered list of rules, the first whose
// attribute values all match wins. The built-in rules are for
// OpenStreetMap tags; a JSON file of the same form replaces them.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace traxgen::import {

enum class FeatureKind { kRoad, kRiver, kCoastline, kLake, kIsland, kOutline, kSkip };

inline constexpr int kFeatureKindCount = 7;

// "road", "river", "coastline", "lake", "island", "poly", "skip": the names
// of the mapping file, also in the hint comments and the statistics.
std::string_view KindName(FeatureKind kind);

// Roads, rivers and coastlines are drawn as road starts with a width;
// lakes, islands and other outlines as closed point lists.
constexpr bool IsOutline(FeatureKind kind) {
  return kind == FeatureKind::kLake || kind == FeatureKind::kIsland ||
         kind == FeatureKind::kOutline;
}

// Where the width of a road, river or coastline comes from: the feature's
// width field (with units), else its lanes field times the lane width, else
// the rule's width. An empty field name leaves that source out.
struct WidthRule {
  double metres = 0;
  std::string widthField;
  std::string lanesField;
};

struct Condition {
  std::string attribute;
  std::vector<std::string> values;  // "*" matches any value that is set
};

struct MappingRule {
  std::vector<Condition> conditions;  // all must hold; none matches every feature
  FeatureKind kind = FeatureKind::kSkip;
  int typeCode = 0;  // of the road start: 2..6
  WidthRule width;
  long line = 0;  // where the rule begins in its file
};

struct Mapping {
  std::string name;  // "built in" or the file's name
  std::vector<MappingRule> rules;
};

// A mapping file that cannot be used, at its line.
class MappingError : public std::runtime_error {
 public:
  MappingError(long line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  long line() const { return line_; }

 private:
  long line_;
};

// Reads the rules from the text of a mapping file; throws MappingError.
Mapping ReadMapping(std::string_view text, std::string name);

// The built-in rules, and their text as --print-mapping shows it.
std::string_view DefaultMappingText();
const Mapping& DefaultMapping();

// An attribute's value, or nothing when the feature has no such attribute or
// it is not set.
using AttributeLookup = std::function<std::optional<std::string>(std::string_view attribute)>;

// The first rule that the feature matches, or nullptr; matched receives
// "attribute=value" of the rule's first condition ("any" for a rule without
// conditions).
const MappingRule* FindRule(const Mapping& mapping, const AttributeLookup& lookup,
                            std::string& matched);

}  // namespace traxgen::import
