/*
 * Turns the JSON text of a mapping file into an ordered rule list and picks the rule that applies
 * to a feature. Reading goes in stages: a nesting check on the raw text, the JSON parse, a second
 * scan of the text that finds the line of each rule, then the checks and defaults for each rule.
 * The raw scans share one walker that skips strings, since the parsed document carries no line
 * numbers. Problems found along the way are thrown as MappingError with a line. Lookup then walks
 * the finished rules in file order and needs nothing from the JSON.
 */
#include "import/mapping.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace traxgen::import {

namespace {

using json = nlohmann::ordered_json;

// Indexed by the numeric value of FeatureKind, and KindNamed casts the index back, so the order
// here must stay that of the enum.
constexpr std::array<std::string_view, kFeatureKindCount> kKindNames = {
    "road", "river", "coastline", "lake", "island", "poly", "skip"};

// Defaults by kind: the type code of the road start and the width rule.
struct KindDefaults {
  int typeCode;
  WidthRule width;
};

KindDefaults DefaultsOf(FeatureKind kind) {
  switch (kind) {
    case FeatureKind::kRoad: return {3, {10, "width", "lanes"}};
    case FeatureKind::kRiver: return {5, {20, "width", ""}};
    case FeatureKind::kCoastline: return {6, {20, "", ""}};
    // Lakes, islands, other outlines and skipped features have no road start: type 0 and no width
    // source. ReadRule refuses the keys that could change these values.
    default: return {0, {}};
  }
}

// The line of the text at a byte offset.
long LineAt(std::string_view text, std::size_t offset) {
  // The offset may lie past the end when parsing fails at the end of the text; clamping keeps the
  // iterator within it.
  offset = std::min(offset, text.size());
  return 1 + static_cast<long>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The deepest nesting of lists and objects a mapping file may have; its
// rules need four levels: [ {"match": {"highway": ["primary"]}} ].
constexpr int kDeepestNesting = 32;

// Calls visit(offset, line) for each byte of the text outside its strings
// (the quote that opens a string included).
template <typename Visit>
void OutsideStrings(std::string_view text, Visit visit) {
  long line = 1;
  bool inString = false, escaped = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Counted before the visit and inside strings too, so the line stays right whatever the walker
    // skips. A visited newline already carries the number of the line after it.
    if (c == '\n') ++line;
    if (!inString) {
      inString = c == '"';
      // Runs for the opening quote because inString was still false when tested; the closing quote
      // is not visited.
      visit(k, line);
    } else if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      inString = false;
    }
  }
}

// Lists and objects nested deeper than kDeepestNesting, which the JSON
// library would read by recursion, are an error at the line where they go
// too deep (before the text is read as JSON).
void CheckNesting(std::string_view text) {
  int depth = 0;
  OutsideStrings(text, [&](std::size_t k, long line) {
    const char c = text[k];
    if (c == ']' || c == '}') --depth;
    // The && keeps the increment to opening brackets. The 32nd level passes and the 33rd throws.
    if ((c == '[' || c == '{') && ++depth > kDeepestNesting) {
      throw MappingError(line, "lists and objects nested more than " +
                                   std::to_string(kDeepestNesting) +
                                   " deep; a mapping needs four levels at most: "
                                   "[ {\"match\": {\"highway\": [\"primary\"]}} ]");
    }
  });
}

// The line on which each element of the top-level list begins, found by
// following the brackets outside strings (the text is known to be sound
// JSON).
std::vector<long> ElementLines(std::string_view text) {
  std::vector<long> lines;
  int depth = 0;
  bool elementNext = false;
  OutsideStrings(text, [&](std::size_t k, long line) {
    const char c = text[k];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return;
    if (elementNext && c != ']') lines.push_back(line);
    elementNext = false;
    if (c == '[' || c == '{') {
      // The increment stands first so that it happens for objects too; only a list at the
      // outermost level has elements to record.
      elementNext = ++depth == 1 && c == '[';
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 1) {
      elementNext = true;
    }
  });
  return lines;
}

// The first number of the text that is too large for a number of double
// precision, with its line; a line of 0 when there is none.
std::pair<std::string, long> NumberBeyondRange(std::string_view text) {
  constexpr std::string_view kNumberBytes = "0123456789+-.eE";
  std::pair<std::string, long> found{"", 0};
  OutsideStrings(text, [&](std::size_t k, long line) {
    const char c = text[k];
    // A digit that follows another number byte is inside a number already tested. Thus 1e999 is
    // taken once as a whole, not again from its 999.
    const bool starts = (c == '-' || std::isdigit(static_cast<unsigned char>(c))) &&
                        (k == 0 || kNumberBytes.find(text[k - 1]) == std::string_view::npos);
    if (!starts || found.second > 0) return;
    const std::string number(text.substr(k, text.find_first_not_of(kNumberBytes, k) - k));
    // strtod gives infinity on overflow, while a number too small becomes 0 or nearly so and
    // counts as readable.
    if (!std::isfinite(std::strtod(number.c_str(), nullptr))) found = {number, line};
  });
  return found;
}

std::string Described(const json& value) {
  std::string text = value.dump();
  // The cut text is 37 bytes plus three dots, so a long value still takes at most 40 in the
  // message.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

FeatureKind KindNamed(const json& value, long line) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    for (int k = 0; k < kFeatureKindCount; ++k) {
      if (kKindNames[k] == name) return static_cast<FeatureKind>(k);
    }
  }
  throw MappingError(line, "\"kind\" is " + Described(value) +
                               "; it must be one of road, river, coastline, lake, island, poly, "
                               "skip");
}

// One text and a list of texts both become a list. It is never empty on return, since a condition
// without values could match nothing.
std::vector<std::string> MatchValues(const std::string& attribute, const json& value, long line) {
  std::vector<std::string> values;
  if (value.is_string()) {
    values.push_back(value.get<std::string>());
  } else if (value.is_array() && !value.empty()) {
    for (const json& v : value) {
      if (!v.is_string()) {
        throw MappingError(line, "\"match\": the values of \"" + attribute +
                                     "\" must be texts, not " + Described(v));
      }
      values.push_back(v.get<std::string>());
    }
  } else {
    throw MappingError(line, "\"match\": \"" + attribute +
                                 "\" takes a text or a list of texts (\"*\" for any value), not " +
                                 Described(value));
  }
  return values;
}

// An empty text is accepted and switches the source off: "width_field": "" on a river rule clears
// its default field "width".
std::string FieldName(const json& value, const char* key, long line) {
  if (!value.is_string()) {
    throw MappingError(line, std::string("\"") + key + "\" names a field: a text (\"\" for none)");
  }
  return value.get<std::string>();
}

MappingRule ReadRule(const json& element, long line) {
  if (!element.is_object()) {
    throw MappingError(line, "a rule is an object {\"match\": {...}, \"kind\": ...}, not " +
                                 Described(element));
  }
  // Keys are checked before the required ones, so a misspelled "knid" is reported by its name and
  // not as a missing "kind".
  for (const auto& [key, value] : element.items()) {
    static constexpr std::array<std::string_view, 7> kKeys = {
        "match", "kind", "type", "width", "width_field", "lanes_field", "note"};
    if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
      throw MappingError(line, "unknown key \"" + key +
                                   "\"; a rule has match, kind, type, width, width_field, "
                                   "lanes_field and note");
    }
  }
  // Presence is tested before any element[...] below, because operator[] on a const object
  // requires the key to exist.
  if (!element.contains("kind")) throw MappingError(line, "the rule has no \"kind\"");
  if (!element.contains("match") || !element["match"].is_object()) {
    throw MappingError(line, "the rule needs \"match\": an object of attribute values ({} for "
                             "every feature)");
  }
  MappingRule rule;
  rule.line = line;
  rule.kind = KindNamed(element["kind"], line);
  // The ordered JSON type keeps the conditions as written, which decides the one FindRule reports
  // as the first.
  for (const auto& [attribute, value] : element["match"].items()) {
    rule.conditions.push_back({attribute, MatchValues(attribute, value, line)});
  }
  const KindDefaults defaults = DefaultsOf(rule.kind);
  // Defaults go in first and the keys below replace them one by one. A river rule with only
  // "width": 12 has 12 metres in place of 20 and still names the field "width".
  rule.typeCode = defaults.typeCode;
  rule.width = defaults.width;
  const bool drawnWide = !IsOutline(rule.kind) && rule.kind != FeatureKind::kSkip;
  for (const char* key : {"type", "width", "width_field", "lanes_field"}) {
    if (element.contains(key) && !drawnWide) {
      throw MappingError(line, std::string("\"") + key + "\" is for roads, rivers and "
                               "coastlines; a " + std::string(KindName(rule.kind)) +
                               " takes none");
    }
  }
  if (element.contains("type")) {
    const json& type = element["type"];
    // The integer test guards the conversions after it: a text or 3.0 is refused before get is
    // called.
    if (!type.is_number_integer() || type.get<long>() < 2 || type.get<long>() > 6) {
      throw MappingError(line, "\"type\" is " + Described(type) +
                                   "; the type code of a road start is a whole number 2..6 "
                                   "(2, 3, 4 road textures, 5 river, 6 outline)");
    }
    rule.typeCode = type.get<int>();
  }
  if (element.contains("width")) {
    const json& width = element["width"];
    if (!width.is_number() || !(width.get<double>() > 0)) {
      throw MappingError(line, "\"width\" is " + Described(width) +
                                   "; it is a number of metres above 0");
    }
    rule.width.metres = width.get<double>();
  }
  if (element.contains("width_field")) {
    rule.width.widthField = FieldName(element["width_field"], "width_field", line);
  }
  if (element.contains("lanes_field")) {
    rule.width.lanesField = FieldName(element["lanes_field"], "lanes_field", line);
  }
  return rule;
}

// An absent or empty value fails even against "*". Other comparisons are exact, including upper
// and lower case.
bool Matches(const Condition& condition, const std::optional<std::string>& value) {
  if (!value || value->empty()) return false;
  return std::any_of(condition.values.begin(), condition.values.end(),
                     [&](const std::string& v) { return v == "*" || v == *value; });
}

}  // namespace

std::string_view KindName(FeatureKind kind) { return kKindNames[static_cast<int>(kind)]; }

Mapping ReadMapping(std::string_view text, std::string name) {
  CheckNesting(text);
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    // The message names the place as "line L, column C" already; the line
    // goes in front as in every message about a file.
    std::string what = e.what();
    if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
      what = what.substr(colon + 2);
    }
    // The library counts bytes from 1, LineAt from 0; a count of 0 stays 0 rather than wrapping
    // round.
    throw MappingError(LineAt(text, e.byte > 0 ? e.byte - 1 : 0), "not JSON: " + what);
  } catch (const json::exception& e) {
    // A number too large for a double ends the reading without a place.
    const auto [number, line] = NumberBeyondRange(text);
    if (line > 0) {
      throw MappingError(line, "the number " + number.substr(0, 40) +
                                   " is too large to read (the largest is about 1.8e308)");
    }
    throw MappingError(1, std::string("not JSON: ") + e.what());
  }
  if (!document.is_array()) {
    throw MappingError(1, "a mapping is a list of rules: [ {\"match\": {...}, \"kind\": ...}, "
                          "... ]");
  }
  // Relies on the parse having succeeded, since the scan does not check that brackets pair up.
  const std::vector<long> lines = ElementLines(text);
  Mapping mapping;
  mapping.name = std::move(name);
  for (std::size_t k = 0; k < document.size(); ++k) {
    const long line = k < lines.size() ? lines[k] : 1;
    mapping.rules.push_back(ReadRule(document[k], line));
  }
  if (mapping.rules.empty()) throw MappingError(1, "the mapping has no rules");
  return mapping;
}

// Order decides: a broad rule placed before a narrow one hides it. The pointer returned points
// into mapping.rules, so it holds only while that list lives unchanged. Without a match, matched
// is left as it was.
const MappingRule* FindRule(const Mapping& mapping, const AttributeLookup& lookup,
                            std::string& matched) {
  for (const MappingRule& rule : mapping.rules) {
    bool all = true;
    std::string first = "any";
    for (const Condition& condition : rule.conditions) {
      const std::optional<std::string> value = lookup(condition.attribute);
      if (!Matches(condition, value)) {
        all = false;
        break;
      }
      // Records the feature's own value, not the rule's pattern: "highway": "*" on a primary road
      // gives "highway=primary". Matches has just shown that the value is set.
      if (&condition == &rule.conditions.front()) first = condition.attribute + "=" + *value;
    }
    if (all) {
      matched = std::move(first);
      return &rule;
    }
  }
  return nullptr;
}

}  // namespace traxgen::import
