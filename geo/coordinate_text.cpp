#include "geo/coordinate_text.hpp"

#include <string>

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

double ParseCoordinate(std::string_view text, char positive, char negative) {
  const long firstColon = Position(text, ":");
  const long secondColon = firstColon > 0 ? Position(firstColon + 1, text, ":") : 0;
  // Text and letters are compared in lower case, so either case matches.
  const std::string lower = LowerCase(text);
  const std::string letters = LowerCase(std::string{positive, negative});
  float sign = 1;
  long start = 1;
  if (const long p = Position(lower, letters.substr(0, 1)); p > 0) {
    start = p + 1;
  } else if (const long m = Position(lower, letters.substr(1, 1)); m > 0) {
    sign = -1, start = m + 1;
  } else if (const long d = Position(text, "-"); d > 0) {
    sign = -1, start = d + 1;
  }
  const double degrees = ReadNumber(Mid(text, start));
  const double minutes = firstColon > 0 ? ReadNumber(Mid(text, firstColon + 1)) : 0;
  const double seconds = secondColon > 0 ? ReadNumber(Mid(text, secondColon + 1)) : 0;
  return sign * ((seconds / 60 + minutes) / 60 + degrees);
}

}  // namespace traxgen
