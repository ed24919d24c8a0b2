// Splitting a road where it crosses a cell border.
#pragma once

#include "run/conversion_state.hpp"

namespace traxgen {

// Called when the point just appended (XPlace, YPlace; the last buffered
// entry, in its own cell's frame) lies in another cell than (XCelOld,
// YCelOld). The old cell's polyline ends a little beyond the border and is
// written out, the section switches to the new cell, and the new polyline
// begins with the point or points before the border, re-expressed in the
// new cell's frame, followed by the placed point.
void CrossCellBorder(ConversionState& s);

}  // namespace traxgen
