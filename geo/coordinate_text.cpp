#include "geo/coordinate_text.hpp"

#include <string>

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The hemisphere letter at the end of a coordinate that begins with its
// number ("47:30N"), in lower case; 0 when it is not written so.
char TrailingLetter(std::string_view text, const std::string& letters) {
  text = Trimmed(text);
  if (text.size() < 2) return 0;
  const char first = text.front();
  if (!(first >= '0' && first <= '9') && first != '.') return 0;
  const char last = LowerCaseLetter(text.back());
  return last == letters[0] || last == letters[1] ? last : 0;
}

}  // namespace

CoordinateReading ReadCoordinate(std::string_view text, char positive, char negative) {
  const long firstColon = Position(text, ":");
  const long secondColon = firstColon > 0 ? Position(firstColon + 1, text, ":") : 0;
  // Text and letters are compared in lower case, so either case matches.
  const std::string lower = LowerCase(text);
  const std::string letters = LowerCase(std::string{positive, negative});
  float sign = 1;
  long start = 1;
  if (const char trailing = TrailingLetter(text, letters); trailing != 0) {
    // The letter after the number means what it means in front of it.
    if (trailing == letters[1]) sign = -1;
  } else if (const long p = Position(lower, letters.substr(0, 1)); p > 0) {
    start = p + 1;
  } else if (const long m = Position(lower, letters.substr(1, 1)); m > 0) {
    sign = -1, start = m + 1;
  } else if (const long d = Position(text, "-"); d > 0) {
    sign = -1, start = d + 1;
  }
  CoordinateReading r;
  const std::string_view degreesText = Mid(text, start);
  const std::string_view minutesText = firstColon > 0 ? Mid(text, firstColon + 1) : "";
  const std::string_view secondsText = secondColon > 0 ? Mid(text, secondColon + 1) : "";
  const double degrees = ReadNumber(degreesText);
  const double minutes = firstColon > 0 ? ReadNumber(minutesText) : 0;
  const double seconds = secondColon > 0 ? ReadNumber(secondsText) : 0;
  r.degrees = sign * ((seconds / 60 + minutes) / 60 + degrees);
  r.missingNumber = !HoldsNumber(degreesText) || (firstColon > 0 && !HoldsNumber(minutesText)) ||
                    (secondColon > 0 && !HoldsNumber(secondsText));
  r.minusAfterColon = firstColon > 0 && Position(firstColon + 1, text, "-") > 0;
  r.sixtyOrMore = minutes >= 60 || seconds >= 60;
  return r;
}

double ParseCoordinate(std::string_view text, char positive, char negative) {
  return ReadCoordinate(text, positive, negative).degrees;
}

}  // namespace traxgen
