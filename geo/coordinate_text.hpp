// Latitudes and longitudes as the RefPoint statement writes them.
#pragma once

#include <string_view>

namespace traxgen {

// What keeps a coordinate text from being read as one of the forms.
enum class CoordinateFault {
  kNone,
  // Degrees, or the minutes or seconds after a colon, hold no number.
  kMissingNumber,
  // A minus sign after a colon ("47:-30").
  kMinusAfterColon,
  // A minus sign in front and a hemisphere letter ("-47:30N", "-N47").
  kMinusAndLetter,
  // Two different hemisphere letters ("N47:30S"); text holds the second.
  kTwoLetters,
  // A hemisphere letter of the other axis ("8:30E" as a latitude); text
  // holds it.
  kOtherAxisLetter,
  // Text that is neither part of the number nor a hemisphere letter
  // ("47,5", "47:30X", "X47"); text holds it, before says on which side of
  // the number it stands.
  kOtherText,
};

// What reading one coordinate found.
struct CoordinateReading {
  double degrees = 0;  // signed decimal degrees
  CoordinateFault fault = CoordinateFault::kNone;
  std::string_view text;  // the piece of the coordinate that the fault names
  bool before = false;
  // The hemisphere letter that leads ("N" in "N47:30S"), for kTwoLetters.
  char letter = 0;
  // Minutes or seconds of 60 or more; they count on into the next unit.
  bool sixtyOrMore = false;
};

// One coordinate from degrees:minutes:seconds, degrees:minutes or decimal
// degrees, each a number that may have an exponent ("8e-1"), with a
// hemisphere letter (positive, negative: 'n','s' for a latitude, 'e','w'
// for a longitude, in either case) in front or after it, or a minus sign
// in front: "S33:52:30" and "33:52:30S" with 'n','s' -> -33.875. After a
// letter in front the degrees may have a sign of their own: "N-47" -> -47,
// whose minutes count up from the degrees ("E-0:30" -> 0.5).
CoordinateReading ReadCoordinate(std::string_view text, char positive, char negative);

// The signed decimal degrees of ReadCoordinate.
double ParseCoordinate(std::string_view text, char positive, char negative);

}  // namespace traxgen
