// Road continuations: the segment from the road's last point to the point
// of a RoadCont or RiverCont statement, densified on the sub-grid of 128 x
// 128 lines per cell.
#pragma once

#include <functional>
#include <memory_resource>
#include <span>
#include <vector>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

void ContinueRoad(ConversionState& s);
// The road, once started, continued to the point east and north of the
// block's reference point: what ContinueRoad does once it has read them.
void ContinueRoadTo(ConversionState& s, float east, float north);

// Appends the points of the segment from start to end that lie strictly
// inside it, densified and mapped, in the order of travel.
void DensifyAndMap(const GeoPoint& start, const GeoPoint& end,
                   std::pmr::vector<SegmentPoint>& points);

// The sub-grid column line at or before a longitude, and the row line at or
// before a latitude, or before the point half a line further (half):
// floor(g) or floor(g + 1/2) of the unrounded sub-grid coordinate g,
// longitude * 4 * 24576 / 360 or latitude * 4 * 16384 / 180.
float ColumnLineFloor(double longitude, bool half);
float RowLineFloor(double latitude, bool half);

// True where the points of the segment from start to end are sure to come
// in the order of travel as the sub-grid lines give them, which holds for
// all but the segments within a hair of a meridian; the road is then traced
// through each point as it is made.
bool PointsComeInOrder(const GeoPoint& start, const GeoPoint& end);

// Continues the road through the points of a segment (from the road's last
// point) to end, which maps to endMapped in the grid, and makes end the
// road's last point.
void TraceSegment(ConversionState& s, std::span<const SegmentPoint> points, const GeoPoint& end,
                  const GridPoint& endMapped);

// One segment of a road: from the road's last point to the statement's
// point, with the points where it crosses the sub-grid lines in between,
// in the order of travel.
struct Segment {
  GeoPoint start;
  GeoPoint end;
  std::pmr::vector<double> longitudes;  // of the intermediate points
  std::pmr::vector<double> latitudes;
  // Where the points lie on the sub-grid lines of one axis in the order of
  // the lines (which ordering them kept): that axis, the line of the first
  // point and the step to the next, +1 or -1.
  enum class Lines { kNone, kColumns, kRows } lines = Lines::kNone;
  float firstLine = 0;
  float lineStep = 0;
  // The point after intermediate point i: the next one, or the end.
  GeoPoint After(std::size_t i) const {
    return i + 1 < longitudes.size() ? GeoPoint{longitudes[i + 1], latitudes[i + 1]} : end;
  }
};

// Cuts the segment from start to end by the sub-grid lines of the axis that
// crosses more of them, and puts the points in the order of travel.
// The points' storage comes from memory.
Segment Densify(const GeoPoint& start, const GeoPoint& end,
                std::pmr::memory_resource* memory = std::pmr::get_default_resource());

// True when keys are strictly ascending (or descending).
bool StrictlyOrdered(std::span<const double> keys, bool ascending);

// The ordering pass over keys: for i = 0..n-1 it selects, among the entries
// i..n-1, the last one with the smallest key (ascending) or the largest key
// (descending) and has swap(i, m) exchange entries i and m. Equivalent to
// the plain quadratic selection, in O(n log n), or O(n) when the keys are
// already strictly in order.
void SelectionPass(std::span<double> keys, bool ascending,
                   const std::function<void(std::size_t, std::size_t)>& swap);

}  // namespace traxgen
