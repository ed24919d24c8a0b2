// Splitting a road where it crosses a cell border.
#pragma once

#include "geo/earth.hpp"
#include "road/tracing.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// A point of the road as it was placed: where it is, and its cell and
// position in that cell.
struct RoadPoint {
  GeoPoint point;
  PlacedPoint placed;
};

// Called when the point just appended (the last buffered entry, in its own
// cell's frame) lies in another cell than the current one. The old cell's
// polyline ends a little beyond the border, towards next, the point of the
// road after it, and is written out; the section switches to the new cell,
// and the new polyline begins with the point or points before the border,
// re-expressed in the new cell's frame, followed by the placed point.
void CrossCellBorder(ConversionState& s, const RoadPoint& placed, const GeoPoint& next);

}  // namespace traxgen
