// Latitudes and longitudes as the RefPoint statement writes them.
#pragma once

#include <string_view>

namespace traxgen {

// One coordinate in signed decimal degrees, from degrees:minutes:seconds,
// degrees:minutes or decimal degrees, with a hemisphere letter (positive,
// negative) or a minus sign: "S33:52:30" with 'n','s' -> -33.875.
double ParseCoordinate(std::string_view text, char positive, char negative);

}  // namespace traxgen
