// The points where a road's segment crosses the sub-grid lines (128 x 128
// in each cell) between its ends: made along the lines of the axis that
// crosses more of them, in the order of travel, and mapped into the grid;
// or, for the few segments whose points need it, cut and put in order.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <type_traits>
#include <vector>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "state/segment_source.hpp"

namespace traxgen {

// Appends the points of the segment from start to end that lie strictly
// inside it, densified and mapped, in the order of travel.
void DensifyAndMap(const GeoPoint& start, const GeoPoint& end,
                   std::pmr::vector<SegmentPoint>& points);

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

// The line y = slope * x + intercept through both ends, in degrees; both
// are 0 for a segment without extent in longitude.
struct StraightLine {
  double slope = 0;
  double intercept = 0;
};

// How the sub-grid lines of the axis that crosses more of them cut a
// segment: that axis, the line before the first point and the step to the
// next, and the number of lines strictly between the first and the last.
struct LineCut {
  Segment::Lines lines = Segment::Lines::kNone;
  float before = 0;
  float step = 0;
  std::size_t count = 0;
  StraightLine line;
};

// How the lines cut the segment from start to end: by no lines where it is
// too short to cut or an end lies far beyond the grid.
LineCut CutOf(const GeoPoint& start, const GeoPoint& end);

// The longitude of sub-grid column k and the latitude of sub-grid row k:
// k / kSubGridColumns * 360 and k / kSubGridRows * 180, evaluated unrounded
// and stored as double, are k * 15 / 4096 and k * 45 / 16384 exactly, which
// double computes without rounding for any whole k of a float.
static_assert(kSubGridColumns * 15 == kLongitudeSpan * 4096 &&
              kSubGridRows * 45 == kLatitudeSpan * 16384);
inline double LineLongitude(float k) { return static_cast<double>(k) * 15 / 4096; }
inline double LineLatitude(float k) { return static_cast<double>(k) * 45 / 16384; }

// The intermediate point on line k of the cut's axis.
inline GeoPoint PointOnLine(const LineCut& cut, const GeoPoint& start, float k) {
  const StraightLine& line = cut.line;
  if (cut.lines == Segment::Lines::kColumns) {
    const double longitude = LineLongitude(k);
    return {longitude,
            static_cast<double>(static_cast<long double>(line.slope) * longitude + line.intercept)};
  }
  const double latitude = LineLatitude(k);
  return {line.slope != 0 ? static_cast<double>(
                                (static_cast<long double>(latitude) - line.intercept) / line.slope)
                          : start.longitude,
          latitude};
}

// The values strictly between a and b, or any value where they are equal.
class Between {
 public:
  Between(double a, double b) : low_(a < b ? a : b), high_(a < b ? b : a), differ_(a < b || a > b) {}
  // The usual case first: ends that differ and a value between them.
  bool Holds(double v) const { return (low_ < v && v < high_) || !differ_; }

 private:
  double low_;
  double high_;
  bool differ_;
};

// The cell and position of a point on sub-grid line k of the axis given
// (kNone for a point on no known line): along that axis they follow from
// the line. Without kTestGrid, only for a point a cell or more inside the
// grid's edges, or at an end's coordinate rounded to single precision.
template <bool kTestGrid = true>
inline GridPoint MapOnLine(Segment::Lines lines, float k, const GeoPoint& point) {
  float column, row, x, y;
  if (lines == Segment::Lines::kColumns && MapColumnLine(k, column, x)) {
    if constexpr (kTestGrid) {
      MapLatitude(point.latitude, row, y);
    } else {
      MapLatitudeInGrid(point.latitude, row, y);
    }
  } else if (lines == Segment::Lines::kRows && MapRowLine(k, row, y)) {
    if constexpr (kTestGrid) {
      MapLongitude(point.longitude, column, x);
    } else {
      MapLongitudeInGrid(point.longitude, column, x);
    }
  } else {
    return MapToCell(point.longitude, point.latitude);
  }
  return {column, row, x, y};
}

// Makes the points on the lines of the cut in the order the lines give
// them, and hands each that lies inside the segment to take, mapped, with
// the point after it: the next one made (kept or not), or the end. Where
// that is the order of travel, as nearly always, ordering them would only
// round the latitudes through single precision, which is done here. With
// kCheckOrder, false at the first point that is not beyond the one before
// it in the order of travel, once those before it are handed on; without,
// only for a segment whose points ComeInOrder. Without kTestGrid, only for
// a segment InsideGrid.
template <bool kCheckOrder, bool kTestGrid = true, typename Take>
bool MakePointsInOrder(const LineCut& cut, const GeoPoint& start, const GeoPoint& end,
                       Take take) {
  if (cut.lines == Segment::Lines::kNone) return true;
  // The order of travel is that of the longitudes where the ends differ in
  // longitude, else that of the latitudes.
  const bool byLongitude = start.longitude != end.longitude;
  const bool ascending =
      byLongitude ? start.longitude < end.longitude : start.latitude < end.latitude;
  // The loop for each axis on its own, so that no point asks which it is.
  const auto onLines = [&](auto lines) {
    constexpr bool kOnColumns = decltype(lines)::value == Segment::Lines::kColumns;
    const LineCut axisCut{lines, cut.before, cut.step, cut.count, cut.line};
    double keyBefore = 0;
    // A kept point waits for the one after it.
    bool holding = false;
    GeoPoint held{};
    GridPoint heldMapped{};
    // Along the cut's axis the points lie strictly between the ends: its
    // lines run from the first past the start to the last before the end,
    // half a line or more from either. Only the other axis is tested.
    const Between across = kOnColumns ? Between(start.latitude, end.latitude)
                                      : Between(start.longitude, end.longitude);
    float k = cut.before;
    for (std::size_t i = 0; i < cut.count; ++i) {
      GeoPoint point = PointOnLine(axisCut, start, k += cut.step);
      if constexpr (kCheckOrder) {
        const double key = byLongitude ? point.longitude : point.latitude;
        if (i > 0 && (ascending ? !(keyBefore < key) : !(keyBefore > key))) return false;
        keyBefore = key;
      }
      // Only the latitudes on column lines can change: those of row lines,
      // k * 45 / 16384, hold in single precision.
      if constexpr (kOnColumns) point.latitude = static_cast<float>(point.latitude);
      if (holding) take(held, heldMapped, point);
      holding = across.Holds(kOnColumns ? point.latitude : point.longitude);
      if (holding) {
        held = point;
        heldMapped = MapOnLine<kTestGrid>(lines, k, point);
      }
    }
    if (holding) take(held, heldMapped, end);
    return true;
  };
  using Lines = Segment::Lines;
  return cut.lines == Lines::kColumns
             ? onLines(std::integral_constant<Lines, Lines::kColumns>())
             : onLines(std::integral_constant<Lines, Lines::kRows>());
}

// Whether MakePointsInOrder is sure to make the points in the order of
// travel. The ends of a cut lie at least three lines apart, so its lines
// follow each other the way the segment runs: the points on column lines,
// at the exact longitudes k * 15 / 4096, come in order, and so do those on
// row lines of a segment whose ends share their longitude, ordered by
// their exact latitudes. On the row lines of any other segment the
// longitudes (latitude - intercept) / slope are computed: the exact values
// step by a row's height / slope, and each computed one lies within 2^-52
// of its value relative (a long double difference and quotient, stored as
// double), so they grow strictly where the step exceeds 2^-40 of the
// largest longitude, which leaves a wide margin; only segments within a
// hair of a meridian do not.
inline bool ComeInOrder(const LineCut& cut, const GeoPoint& start, const GeoPoint& end) {
  if (cut.lines != Segment::Lines::kRows || start.longitude == end.longitude) return true;
  constexpr double kRowHeight = 45.0 / 16384;
  constexpr double kMargin = 1.0 / (1LL << 40);
  const double largest = std::fmax(std::fabs(start.longitude), std::fabs(end.longitude)) + 1;
  return cut.line.slope != 0 && std::fabs(kRowHeight / cut.line.slope) > kMargin * largest;
}

// DensifyAndMap for the cut of the segment from start to end.
void DensifyAndMapCut(const LineCut& cut, const GeoPoint& start, const GeoPoint& end,
                      std::pmr::vector<SegmentPoint>& points);

}  // namespace traxgen
