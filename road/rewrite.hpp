// The road statements that are rewritten into the two forms the road
// tracer reads: a road start in the RRStart form, and RoadLineTo.
#pragma once

#include "state/conversion_state.hpp"

namespace traxgen {

// RoadStart, RoadMoveTo (type 3) and RiverStart (type 5) become RRStart
// statements with their operands unchanged, and start a road.
void ConvertRoadStatement(ConversionState& s);

// The point list of a polygon marked by a hint comment becomes an outline:
// a road start of type 6 with width 32 at the first point, then RoadLineTo
// through the remaining points and back to the first.
void ConvertPointStatement(ConversionState& s);

}  // namespace traxgen
