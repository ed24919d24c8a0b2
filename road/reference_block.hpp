// RefPoint statements: the reference point and scale of a block of the
// source, and the end of the road pending from the block before.
#pragma once

#include <cstddef>

#include "state/conversion_state.hpp"

namespace traxgen {

// Longest block comment that the records of a block repeat.
inline constexpr std::size_t kMaxBlockComment = 255;

// Handles one RefPoint statement: block comments moved on, scale read,
// reference point set, the previous block's pending road written out.
void HandleRefPoint(ConversionState& s);

// Reads the latitude and longitude operands (the second and third after the
// label's ":") into the block's reference point, shows the progress dot and
// counts the block. A latitude beyond a pole stops the run with a
// SourceError.
void ReadRefPointPosition(ConversionState& s);

}  // namespace traxgen
