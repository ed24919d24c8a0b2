// RefPoint statements: the reference point and scale of a block of the
// source, and the end of the road pending from the block before.
#pragma once

#include <cstddef>
#include <string_view>

#include "run/conversion_state.hpp"

namespace traxgen {

// Longest block comment that the records of a block repeat.
inline constexpr std::size_t kMaxBlockComment = 255;

// Handles one RefPoint statement: block comments moved on, scale read,
// reference point set, the previous block's pending road written out.
void HandleRefPoint(ConversionState& s);

// Reads the latitude and longitude operands (the second and third after the
// label's ":") into Nwink and Owink, shows the progress dot, counts the block.
// A latitude beyond a pole stops the run with a SourceError.
void ReadRefPointPosition(ConversionState& s);

// One coordinate in signed decimal degrees, from degrees:minutes:seconds,
// degrees:minutes or decimal degrees, with a hemisphere letter (positive,
// negative) or a minus sign: "S33:52:30" with 'n','s' -> -33.875.
double ParseCoordinate(std::string_view text, char positive, char negative);

// Writes out the pending road (two or more points) for the given reason.
void FlushPendingRoad(ConversionState& s, FlushReason reason);

}  // namespace traxgen
