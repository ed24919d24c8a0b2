#include "road/densify.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "road/selection_pass.hpp"
#include "text/number_text.hpp"

namespace traxgen {

namespace {

// Sub-grid coordinates: eastward from longitude 0, northward from the
// equator, in lines of the sub-grid (kSubGridColumns round the globe,
// kSubGridRows from pole to pole), evaluated in this order, unrounded.
long double SubGridX(double longitude) {
  return static_cast<long double>(longitude) * kSubGridColumns / kLongitudeSpan;
}
long double SubGridY(double latitude) {
  return static_cast<long double>(latitude) * kSubGridRows / kLatitudeSpan;
}

// The sub-grid lines, from longitude 0 or the equator, beyond which a
// segment's end lies so far outside the grid that the segment is not cut:
// its lines would not fit the counts (those of the grid reach 49152 and
// 32768). The ends of the segments that are traced lie in the grid; only
// the run of a thread ahead of the scan meets others, from a road that the
// scan stops at.
constexpr double kFarthestLine = 1 << 17;

// The first and last sub-grid line a segment crosses along one axis: NaN
// for an end far beyond the grid.
struct LineSpan {
  float first;
  float last;
};

// A start or end that lies less than half a line before the next line in
// the direction of travel moves on.
template <typename LineFloor>
LineSpan LineIndices(double from, double to, LineFloor lineFloor) {
  if (from < to) return {lineFloor(from, true), lineFloor(to, false)};
  if (from > to) return {lineFloor(from, false), lineFloor(to, true)};
  const float line = lineFloor(from, false);
  return {line, line};
}

// floor(g) or floor(g + 1/2) of the unrounded sub-grid coordinate g of
// degrees (subGrid), with linesPerDegree its factor. In double, degrees *
// linesPerDegree (+ 1/2) lies within 2^-35 of the extended value for |g|
// below kDoubleLineBound, 2^16: the factor and the product are rounded by 2^-53 relative
// each and the sum by 2^-37, the extended quotient and sum by 2^-64
// relative and 2^-48. Where it lies 2^-30 or more from every whole number,
// both have the same floor; elsewhere the extended value is floored.
// Beyond kFarthestLine of either side, and for NaN, the line is NaN: no
// segment is cut there.
constexpr double kDoubleLineBound = 1 << 16;
inline float LineFloor(double degrees, double linesPerDegree, long double (*subGrid)(double),
                       bool half) {
  if constexpr (FLT_EVAL_METHOD == 0) {
    const double g = degrees * linesPerDegree + (half ? 0.5 : 0.0);
    if (g > -kDoubleLineBound && g < kDoubleLineBound) {
      const auto whole = static_cast<double>(static_cast<long>(g));  // toward zero
      const double floor = g < whole ? whole - 1 : whole;
      constexpr double kMargin = 1.0 / (1 << 30);
      if (g - floor >= kMargin && floor + 1 - g >= kMargin) return static_cast<float>(floor);
    }
  }
  if (!(std::fabs(degrees * linesPerDegree) < kFarthestLine)) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return static_cast<float>(FloorExact(subGrid(degrees) + (half ? 0.5L : 0.0L)));
}
float ColumnLine(double longitude, bool half) {
  return LineFloor(longitude, static_cast<double>(kSubGridColumns) / kLongitudeSpan, SubGridX,
                   half);
}
float RowLine(double latitude, bool half) {
  return LineFloor(latitude, static_cast<double>(kSubGridRows) / kLatitudeSpan, SubGridY, half);
}

StraightLine LineThrough(const GeoPoint& a, const GeoPoint& b) {
  if (b.longitude - a.longitude == 0) return {};
  const auto slope = static_cast<double>(
      (static_cast<long double>(b.latitude) - a.latitude) /
      (static_cast<long double>(b.longitude) - a.longitude));
  return {slope, static_cast<double>(a.latitude - static_cast<long double>(slope) * a.longitude)};
}

}  // namespace

LineCut CutOf(const GeoPoint& start, const GeoPoint& end) {
  // Each axis's floor as a type of its own, so that each is inlined.
  const LineSpan xs = LineIndices(start.longitude, end.longitude,
                                  [](double x, bool half) { return ColumnLine(x, half); });
  const LineSpan ys = LineIndices(start.latitude, end.latitude,
                                  [](double y, bool half) { return RowLine(y, half); });
  const StraightLine line = LineThrough(start, end);
  const float xStep = xs.first <= xs.last ? 1.0f : -1.0f;
  const float yStep = ys.first <= ys.last ? 1.0f : -1.0f;
  const float xSpan = std::fabs(xs.last - xs.first);
  const float ySpan = std::fabs(ys.last - ys.first);
  // The lines strictly between the first and the last: span - 1 of them.
  // A span that is NaN, for an end far beyond the grid, cuts nothing.
  if (xSpan > 2 && end.longitude != start.longitude && xSpan >= ySpan) {
    return {Segment::Lines::kColumns, xs.first, xStep, static_cast<std::size_t>(xSpan) - 1, line};
  }
  if (ySpan > 2 && xSpan < ySpan) {
    return {Segment::Lines::kRows, ys.first, yStep, static_cast<std::size_t>(ySpan) - 1, line};
  }
  return {};
}

namespace {

// One intermediate point on every sub-grid line strictly between the ends,
// along the axis that crosses more lines.
void CutByLines(Segment& g) {
  const LineCut cut = CutOf(g.start, g.end);
  if (cut.lines == Segment::Lines::kNone) return;
  g.lines = cut.lines;
  g.firstLine = cut.before + cut.step;
  g.lineStep = cut.step;
  g.longitudes.resize(cut.count);
  g.latitudes.resize(cut.count);
  float k = cut.before;
  for (std::size_t i = 0; i < cut.count; ++i) {
    const GeoPoint point = PointOnLine(cut, g.start, k += cut.step);
    g.longitudes[i] = point.longitude;
    g.latitudes[i] = point.latitude;
  }
}

// The points in the order of travel. Exchanging latitudes through a
// single-precision temporary rounds them, also where nothing moves.
void OrderIntermediatePoints(Segment& g) {
  if (g.longitudes.empty()) return;
  std::pmr::vector<double>& lon = g.longitudes;
  std::pmr::vector<double>& lat = g.latitudes;
  if (g.start.longitude != g.end.longitude) {
    const auto swap = [&](std::size_t i, std::size_t m) {
      std::swap(lon[i], lon[m]);
      const auto latitude = static_cast<float>(lat[i]);
      lat[i] = lat[m];
      lat[m] = latitude;
    };
    const bool ascending = g.start.longitude < g.end.longitude;
    // Densified points are mostly in order already: the pass would only
    // swap each with itself, which is done here without its calls.
    if (!StrictlyOrdered(lon, ascending)) {
      SelectionPass(lon, ascending, swap);
      g.lines = Segment::Lines::kNone;
      return;
    }
    for (std::size_t i = 0; i < lon.size(); ++i) swap(i, i);
  } else if (const bool ascending = g.start.latitude < g.end.latitude;
             !StrictlyOrdered(lat, ascending)) {
    // Ordered latitudes would only be swapped with themselves.
    SelectionPass(lat, ascending,
                  [&](std::size_t i, std::size_t m) { std::swap(lat[i], lat[m]); });
    g.lines = Segment::Lines::kNone;
  }
}

// A point is used only where it lies strictly between the ends on each
// axis on which they differ.
class InSegment {
 public:
  InSegment(const GeoPoint& a, const GeoPoint& b)
      : longitudes_(a.longitude, b.longitude), latitudes_(a.latitude, b.latitude) {}
  bool operator()(double x, double y) const { return longitudes_.Holds(x) && latitudes_.Holds(y); }

 private:
  Between longitudes_;
  Between latitudes_;
};

}  // namespace

void DensifyAndMapCut(const LineCut& cut, const GeoPoint& start, const GeoPoint& end,
                      std::pmr::vector<SegmentPoint>& points) {
  const std::size_t first = points.size();
  // Room for the points, growing as push_back grows it where points hold
  // those of other segments before.
  if (points.capacity() < first + cut.count) {
    points.reserve(std::max(first + cut.count, 2 * points.capacity()));
  }
  const auto append = [&points](const GeoPoint& point, const GridPoint& mapped,
                                const GeoPoint& next) { points.push_back({point, mapped, next}); };
  if (MakePointsInOrder<true>(cut, start, end, append)) return;
  points.resize(first);
  // Most segments' points fit on the stack.
  std::array<std::byte, 4096> stack;
  std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
  const Segment g = Densify(start, end, &memory);
  const InSegment inSegment(start, end);
  float line = g.firstLine;
  for (std::size_t i = 0; i < g.longitudes.size(); ++i, line += g.lineStep) {
    const GeoPoint point{g.longitudes[i], g.latitudes[i]};
    if (!inSegment(point.longitude, point.latitude)) continue;
    append(point, MapOnLine(g.lines, line, point), g.After(i));
  }
}

Segment Densify(const GeoPoint& start, const GeoPoint& end, std::pmr::memory_resource* memory) {
  Segment g{start, end, std::pmr::vector<double>(memory), std::pmr::vector<double>(memory)};
  CutByLines(g);
  OrderIntermediatePoints(g);
  return g;
}

void DensifyAndMap(const GeoPoint& start, const GeoPoint& end,
                   std::pmr::vector<SegmentPoint>& points) {
  DensifyAndMapCut(CutOf(start, end), start, end, points);
}

}  // namespace traxgen
