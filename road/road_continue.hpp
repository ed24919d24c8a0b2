// Road continuations: the segment from the road's last point to the point
// of a RoadCont or RiverCont statement, densified (road/densify.hpp) and
// traced through the cells it crosses.
#pragma once

#include <span>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// A RoadCont or RiverCont statement: completed, its east and north read,
// and the road continued to its point.
void ContinueRoad(ConversionState& s);
// The road, once started, continued to the point east and north of the
// block's reference point: what ContinueRoad does once it has read them.
// The segment comes from the run's source of segments (hooks.segments), or
// without one, is worked out here (ContinueRoadHere).
inline void ContinueRoadTo(ConversionState& s, float east, float north);

// The end of a continuation's segment and where it maps in the grid.
struct SegmentEnd {
  GeoPoint point;
  GridPoint mapped;
};
// The end of the segment of inputs, in their frame; fails for an end
// outside the grid.
SegmentEnd ContinuationEnd(const RunIo& io, const SegmentInputs& inputs);
// The road, which has started, continued along the segment of inputs,
// worked out here: densified, mapped and traced; and to the point east and
// north of the block's frame from the road's last point.
void ContinueRoadHere(ConversionState& s, const SegmentInputs& inputs);
void ContinueRoadHere(ConversionState& s, float east, float north);

// Continues the road through the points of a segment (from the road's last
// point) to end, which maps to endMapped in the grid, and makes end the
// road's last point.
void TraceSegment(ConversionState& s, std::span<const SegmentPoint> points, const GeoPoint& end,
                  const GridPoint& endMapped);

inline void ContinueRoadTo(ConversionState& s, float east, float north) {
  if (s.hooks.segments) return s.hooks.segments->Continue(s, {s.block, s.road.lastPoint, east, north});
  ContinueRoadHere(s, east, north);
}

}  // namespace traxgen
