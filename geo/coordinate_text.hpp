// Latitudes and longitudes as the RefPoint statement writes them.
#pragma once

#include <string_view>

namespace traxgen {

// What reading one coordinate found.
struct CoordinateReading {
  double degrees = 0;  // signed decimal degrees
  // Degrees, or the minutes or seconds after a colon, hold no number.
  bool missingNumber = false;
  // A minus sign after the first colon ("47:-30"), which no form allows.
  bool minusAfterColon = false;
  // Minutes or seconds of 60 or more; they count on into the next unit.
  bool sixtyOrMore = false;
};

// One coordinate from degrees:minutes:seconds, degrees:minutes or decimal
// degrees, with a hemisphere letter (positive, negative) in front or at the
// end, or a minus sign: "S33:52:30" and "33:52:30S" with 'n','s' -> -33.875.
CoordinateReading ReadCoordinate(std::string_view text, char positive, char negative);

// The signed decimal degrees of ReadCoordinate.
double ParseCoordinate(std::string_view text, char positive, char negative);

}  // namespace traxgen
