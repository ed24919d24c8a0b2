/*
 * Finds the width of a way in metres and writes it as the operand of a road start. ChooseWidth
 * tries the width field, then the lanes field, then the rule's own metres. LeadingNumber cuts the
 * number it read off the front of the text, so that its caller can judge what follows, such as a
 * unit. The limits of the terrain file are applied only in WidthOperand, so a ChosenWidth may lie
 * outside them.
 */
#include "import/feature_width.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "import/local_metres.hpp"

namespace traxgen::import {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerInch = 0.0254;

// A plain decimal number at the start of text (a comma as the decimal
// point); advances text past it.
std::optional<double> LeadingNumber(std::string_view& text) {
  std::string digits;
  std::size_t k = 0;
  bool point = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Signs and exponents are not accepted, and a second point or comma ends the number:
      // "1,234.5" gives 1.234 and leaves ".5", which ParseWidth then rejects as a unit.
      digits += c;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
      digits += '.';
    } else {
      break;
    }
  }
  // On failure text is left as it was, since it is only advanced after this check.
  if (digits.empty() || digits == ".") return std::nullopt;
  text.remove_prefix(k);
  return std::strtod(digits.c_str(), nullptr);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsOneOf(std::string_view unit, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), unit) != names.end();
}

}  // namespace

std::optional<double> ParseWidth(std::string_view text) {
  text = Trimmed(text);
  std::optional<double> number = LeadingNumber(text);
  if (!number) return std::nullopt;
  const std::string_view unit = Trimmed(text);
  double metres = 0;
  // A bare number counts as metres. Taking the empty unit here also means that front() and back()
  // below have a character to look at.
  if (IsOneOf(unit, {"", "m", "meter", "meters", "metre", "metres"})) {
    metres = *number;
  } else if (IsOneOf(unit, {"'", "ft", "feet", "foot"})) {
    metres = *number * kMetresPerFoot;
  } else if (unit.front() == '\'' && unit.back() == '"') {  // feet and inches: 7'6"
    // For 7'6" the unit is '6" and the part between the marks is 6, giving 7 * 0.3048 + 6 * 0.0254
    // = 2.286 m. Anything left after the inches makes the whole text no width.
    std::string_view inches = Trimmed(unit.substr(1, unit.size() - 2));
    const std::optional<double> n = LeadingNumber(inches);
    if (!n || !inches.empty()) return std::nullopt;
    metres = *number * kMetresPerFoot + *n * kMetresPerInch;
  } else {
    return std::nullopt;
  }
  if (!(metres > 0) || !std::isfinite(metres)) return std::nullopt;
  return metres;
}

ChosenWidth ChooseWidth(const WidthRule& rule, const AttributeLookup& lookup) {
  // Remembers a value that was present but not usable, so that it is reported even when the lanes
  // or the rule supply the width.
  bool unreadable = false;
  if (!rule.widthField.empty()) {
    if (const std::optional<std::string> text = lookup(rule.widthField); text && !text->empty()) {
      if (const std::optional<double> metres = ParseWidth(*text)) {
        return {*metres, WidthSource::kWidthField};
      }
      unreadable = true;
    }
  }
  if (!rule.lanesField.empty()) {
    if (const std::optional<std::string> text = lookup(rule.lanesField); text && !text->empty()) {
      std::string_view rest = Trimmed(*text);
      // What follows the number is ignored: "2;3" counts as 2 lanes, 7 m. Values below 0.5 would
      // round to no lane at all and fall through to the rule.
      if (const std::optional<double> lanes = LeadingNumber(rest); lanes && *lanes >= 0.5) {
        const double whole = std::clamp(std::round(*lanes), double{kFewestLanes},
                                        double{kMostLanes});
        return {whole * kLaneWidth, WidthSource::kLanes, unreadable};
      }
      unreadable = true;
    }
  }
  return {rule.metres, WidthSource::kRule, unreadable};
}

std::string WidthOperand(double metres) {
  // A width of 25 gives "12.5". The stripping below relies on a decimal point in the text; without
  // one, "10" would shrink to "1".
  std::string text = CentimetreText(std::clamp(metres, kNarrowestWidth, kWidestWidth) / 2);
  // Whole numbers and halves as they are usually written: "5", "3.5".
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace traxgen::import
