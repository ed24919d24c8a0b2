// Road starts: the RRStart form that every road, river and outline begins
// with, "RRStart( type width x altitude y )".
#pragma once

#include "state/conversion_state.hpp"

namespace traxgen {

// Ends the previous road and begins a new one at the statement's point.
void StartRoad(ConversionState& s);

// The texture number of a road start's type code: code - 2 when the code
// is a whole number of 2 to 6 (2 -> 0, 3 -> 1, ...), otherwise 1.
float TextureForTypeCode(double typeCode);

// Warns, once for the source, of the current road when it has no
// continuation: its one point is written in no record.
void WarnOfRoadWithoutContinuation(ConversionState& s);

}  // namespace traxgen
