#include "road/road_continue.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "geo/cell_grid.hpp"
#include "geo/local_frame.hpp"
#include "road/cell_border.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/continuation_text.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// Points buffered beyond which a record is written before the next
// intermediate point.
constexpr std::size_t kEarlyWriteOut = 150;

// The sub-grid has 4 x 24576 lines round the globe and 4 x 16384 from pole
// to pole: 128 lines across each cell along each axis.
constexpr long double kSubGrid = 4;

// Sub-grid coordinates: eastward from longitude 0, northward from the
// equator, evaluated in this order, unrounded.
long double SubGridX(double longitude) { return kSubGrid * longitude * 24576 / 360; }
long double SubGridY(double latitude) { return kSubGrid * latitude * 16384 / 180; }

// The longitude of sub-grid column k and the latitude of sub-grid row k:
// k / 98304 * 360 and k / 65536 * 180, evaluated unrounded and stored as
// double, are k * 15 / 4096 and k * 45 / 16384 exactly, which double
// computes without rounding for any whole k of a float.
double LineLongitude(float k) { return static_cast<double>(k) * 15 / 4096; }
double LineLatitude(float k) { return static_cast<double>(k) * 45 / 16384; }

// The first and last sub-grid line a segment crosses along one axis.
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
// below 2^16: the factor and the product are rounded by 2^-53 relative
// each and the sum by 2^-37, the extended quotient and sum by 2^-64
// relative and 2^-48. Where it lies 2^-30 or more from every whole number,
// both have the same floor; elsewhere the extended value is floored.
float LineFloor(double degrees, double linesPerDegree, long double (*subGrid)(double),
                bool half) {
  if constexpr (FLT_EVAL_METHOD == 0) {
    const double g = degrees * linesPerDegree + (half ? 0.5 : 0.0);
    if (g > -65536 && g < 65536) {
      const auto whole = static_cast<double>(static_cast<long>(g));  // toward zero
      const double floor = g < whole ? whole - 1 : whole;
      constexpr double kMargin = 1.0 / (1 << 30);
      if (g - floor >= kMargin && floor + 1 - g >= kMargin) return static_cast<float>(floor);
    }
  }
  return static_cast<float>(FloorExact(subGrid(degrees) + (half ? 0.5L : 0.0L)));
}
float ColumnLine(double longitude, bool half) {
  return LineFloor(longitude, 98304.0 / 360, SubGridX, half);
}
float RowLine(double latitude, bool half) {
  return LineFloor(latitude, 65536.0 / 180, SubGridY, half);
}

// The line y = slope * x + intercept through both ends, in degrees; both
// are 0 for a segment without extent in longitude.
struct Line {
  double slope = 0;
  double intercept = 0;
};

Line LineThrough(const GeoPoint& a, const GeoPoint& b) {
  if (b.longitude - a.longitude == 0) return {};
  const auto slope = static_cast<double>(
      (static_cast<long double>(b.latitude) - a.latitude) /
      (static_cast<long double>(b.longitude) - a.longitude));
  return {slope, static_cast<double>(a.latitude - static_cast<long double>(slope) * a.longitude)};
}

// How the sub-grid lines of the axis that crosses more of them cut a
// segment: that axis, the line before the first point and the step to the
// next, and the number of lines strictly between the first and the last.
struct LineCut {
  Segment::Lines lines = Segment::Lines::kNone;
  float before = 0;
  float step = 0;
  std::size_t count = 0;
  Line line;
};

LineCut CutOf(const GeoPoint& start, const GeoPoint& end) {
  const LineSpan xs = LineIndices(start.longitude, end.longitude, ColumnLine);
  const LineSpan ys = LineIndices(start.latitude, end.latitude, RowLine);
  const Line line = LineThrough(start, end);
  const float xStep = xs.first <= xs.last ? 1.0f : -1.0f;
  const float yStep = ys.first <= ys.last ? 1.0f : -1.0f;
  const float xSpan = std::fabs(xs.last - xs.first);
  const float ySpan = std::fabs(ys.last - ys.first);
  // The lines strictly between the first and the last: span - 1 of them.
  if (xSpan > 2 && end.longitude != start.longitude && xSpan >= ySpan) {
    return {Segment::Lines::kColumns, xs.first, xStep, static_cast<std::size_t>(xSpan) - 1, line};
  }
  if (ySpan > 2 && xSpan < ySpan) {
    return {Segment::Lines::kRows, ys.first, yStep, static_cast<std::size_t>(ySpan) - 1, line};
  }
  return {};
}

// The intermediate point on line k of the cut's axis.
GeoPoint PointOnLine(const LineCut& cut, const GeoPoint& start, float k) {
  const Line& line = cut.line;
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

// Whether every point between the ends of a segment lies in the grid: true
// where both ends lie a cell or more inside its edges. A point of the
// segment lies strictly between the ends along each axis on which they
// differ, and along the other one at an end's coordinate (or that rounded to
// single precision, within 10^-5 degrees), so its cell is at most one off
// the ends' cells.
bool InsideGrid(const GeoPoint& a, const GeoPoint& b) {
  constexpr double kEast = kLongitudeSpan / 2.0 - kCellWidthDegrees;
  constexpr double kNorth = kLatitudeSpan / 2.0 - kCellHeightDegrees;
  const auto inside = [&](const GeoPoint& p) {
    return std::fabs(p.longitude) <= kEast && std::fabs(p.latitude) <= kNorth;
  };
  return inside(a) && inside(b);
}

// Calls trace with std::false_type where every point between a and b lies
// in the grid (InsideGrid), so that they need no test, else with
// std::true_type.
template <typename Trace>
void WithGridTest(const GeoPoint& a, const GeoPoint& b, Trace trace) {
  if (InsideGrid(a, b)) {
    trace(std::false_type());
  } else {
    trace(std::true_type());
  }
}

// Places the point and appends it; an intermediate point may first open
// the run's first cell and write out a long buffer. next is the point of
// the road after it, which a border crossing may look ahead to. Without
// kTestGrid, only for a point sure to lie in the grid.
template <bool kTestGrid = true>
inline void PlaceAndAppend(ConversionState& s, const GeoPoint& point, const GridPoint& mapped,
                           const GeoPoint& next, bool intermediate) {
  const PlacedPoint placed = kTestGrid ? PlaceMapped(s.io, point, mapped)
                                        : PlacedPoint{CellOf(mapped), {mapped.x, mapped.y}};
  PointBuffer& points = s.road.points;
  if (intermediate && !s.road.currentCell) [[unlikely]] OpenFirstCell(s, placed.cell);
  if (intermediate && points.size() > kEarlyWriteOut) {
    const CellPosition last = points.back();
    WriteRecord(s);
    // The next record starts at the last point written, so that the road
    // has no gap between the two records.
    if (points.empty()) points.Append(last);
  }
  points.Append(placed.position);
  if (placed.cell != *s.road.currentCell) CrossCellBorder(s, {point, placed}, next);
}

// PlaceAndAppend for the intermediate points of a segment, which decides
// its tests once for as many points as cannot reach them: while a cell is
// open, the buffer holds no more than kEarlyWriteOut points and has room,
// each point is only appended and compared with the cell. After a point
// that needed more, the count starts again.
template <bool kTestGrid>
class IntermediatePlacer {
 public:
  explicit IntermediatePlacer(ConversionState& s) : s_(s) { Count(); }
  void operator()(const GeoPoint& point, const GridPoint& mapped, const GeoPoint& next) {
    if (plain_ == 0) [[unlikely]] {
      PlaceAndAppend<kTestGrid>(s_, point, mapped, next, true);
      Count();
      return;
    }
    const PlacedPoint placed = kTestGrid ? PlaceMapped(s_.io, point, mapped)
                                          : PlacedPoint{CellOf(mapped), {mapped.x, mapped.y}};
    --plain_;
    s_.road.points.AppendInRoom(placed.position);
    if (std::bit_cast<std::uint64_t>(placed.cell) != cell_) [[unlikely]] {
      CrossCellBorder(s_, {point, placed}, next);
      Count();
    }
  }

 private:
  // How many points can come before one needs the tests of PlaceAndAppend.
  void Count() {
    const PointBuffer& points = s_.road.points;
    plain_ = 0;
    if (!s_.road.currentCell || points.size() > kEarlyWriteOut) return;
    cell_ = std::bit_cast<std::uint64_t>(*s_.road.currentCell);
    plain_ = std::min(kEarlyWriteOut + 1 - points.size(), points.Room());
  }
  ConversionState& s_;
  // The open cell's column and row as one value, which a point's cell is
  // compared with in one step.
  std::uint64_t cell_ = 0;
  std::size_t plain_ = 0;
};

// Places the end of a segment, which becomes the road's last point.
void EndSegment(ConversionState& s, const GeoPoint& end, const GridPoint& endMapped) {
  PlaceAndAppend(s, end, endMapped, end, false);
  s.road.lastPoint = end;
}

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
bool ComeInOrder(const LineCut& cut, const GeoPoint& start, const GeoPoint& end) {
  if (cut.lines != Segment::Lines::kRows || start.longitude == end.longitude) return true;
  constexpr double kRowHeight = 45.0 / 16384;
  constexpr double kMargin = 1.0 / (1LL << 40);
  const double largest = std::fmax(std::fabs(start.longitude), std::fabs(end.longitude)) + 1;
  return cut.line.slope != 0 && std::fabs(kRowHeight / cut.line.slope) > kMargin * largest;
}

// DensifyAndMap for the cut of the segment from start to end.
void DensifyAndMapCut(const LineCut& cut, const GeoPoint& start, const GeoPoint& end,
                      std::pmr::vector<SegmentPoint>& points) {
  const std::size_t first = points.size();
  points.reserve(first + cut.count);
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

}  // namespace

Segment Densify(const GeoPoint& start, const GeoPoint& end, std::pmr::memory_resource* memory) {
  Segment g{start, end, std::pmr::vector<double>(memory), std::pmr::vector<double>(memory)};
  CutByLines(g);
  OrderIntermediatePoints(g);
  return g;
}

bool StrictlyOrdered(std::span<const double> keys, bool ascending) {
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (ascending ? !(keys[i] < keys[i + 1]) : !(keys[i] > keys[i + 1])) return false;
  }
  return true;
}

void SelectionPass(std::span<double> keys, bool ascending,
                   const std::function<void(std::size_t, std::size_t)>& swap) {
  const std::size_t n = keys.size();
  if (StrictlyOrdered(keys, ascending)) {
    for (std::size_t i = 0; i < n; ++i) swap(i, i);
    return;
  }
  // A tournament tree over the entries: each node holds the entry that the
  // selection takes from its range (the last of the best keys), as the
  // entry's number + 1, 0 for none.
  std::size_t size = 1;
  while (size < n) size *= 2;
  std::vector<std::size_t> tree(2 * size, 0);
  const auto better = [&](std::size_t a, std::size_t b) {  // a before b
    if (a == 0) return b;
    if (b == 0) return a;
    return (ascending ? keys[b - 1] <= keys[a - 1] : keys[b - 1] >= keys[a - 1]) ? b : a;
  };
  for (std::size_t i = 0; i < n; ++i) tree[size + i] = i + 1;
  for (std::size_t v = size - 1; v >= 1; --v) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
  const auto update = [&](std::size_t i) {
    for (std::size_t v = (size + i) / 2; v >= 1; v /= 2) {
      tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t m = tree[1] - 1;
    swap(i, m);
    // Entry i is final; entry m now holds what i held.
    tree[size + i] = 0;
    update(i);
    if (m != i) update(m);
  }
}

void DensifyAndMap(const GeoPoint& start, const GeoPoint& end,
                   std::pmr::vector<SegmentPoint>& points) {
  DensifyAndMapCut(CutOf(start, end), start, end, points);
}

float ColumnLineFloor(double longitude, bool half) { return ColumnLine(longitude, half); }
float RowLineFloor(double latitude, bool half) { return RowLine(latitude, half); }

bool PointsComeInOrder(const GeoPoint& start, const GeoPoint& end) {
  return ComeInOrder(CutOf(start, end), start, end);
}

void TraceSegment(ConversionState& s, std::span<const SegmentPoint> points, const GeoPoint& end,
                  const GridPoint& endMapped) {
  WithGridTest(s.road.lastPoint, end, [&](auto testGrid) {
    IntermediatePlacer<decltype(testGrid)::value> place(s);
    for (const SegmentPoint& p : points) place(p.point, p.mapped, p.next);
  });
  EndSegment(s, end, endMapped);
}

void ContinueRoad(ConversionState& s) {
  ReadStatement(s.io, s.statement);
  if (s.road.count == 0) {
    WarnStatement(s.io, "a road continuation before the first road start is skipped");
    return;
  }
  const std::string& text = s.statement;
  // A plain statement of three fields that hold numbers is read at once;
  // the general reading of its operands also names the faults.
  float east, north;
  if (!ReadPlainContinuation(text, east, north)) {
    RequireOperands(s.io, text, 3, "east, altitude and north");
    const std::vector<std::string_view> operands = Operands(text);
    const std::string_view name = StatementName(text);
    RequireNoMoreOperands(s.io, name, operands, 3, "east, altitude and north", text);
    east = NarrowToFloat(ReadOperand(s.io, operands[0], "the east coordinate", name, text));
    north = NarrowToFloat(ReadOperand(s.io, operands[2], "the north coordinate", name, text));
  }
  ContinueRoadTo(s, east, north);
}

void ContinueRoadTo(ConversionState& s, float east, float north) {
  const SegmentInputs inputs{s.block, s.road.lastPoint, east, north};
  if (WorkedSegment ahead; s.io.ahead && s.io.ahead->Find(inputs, ahead)) {
    return TraceSegment(s, ahead.points, ahead.end, ahead.endMapped);
  }
  const GeoPoint end = LocalToGeographicContinuation(s.block, east, north);
  // The end must lie in the grid before the segment is cut into points.
  const GridPoint endMapped = MapToCell(end.longitude, end.latitude);
  if (!InGrid(endMapped)) FailOutsideGrid(s.io, end);

  const GeoPoint start = s.road.lastPoint;
  // Most segments' points fit on the stack.
  const auto onStack = [](auto work) {
    std::array<std::byte, 8192> stack;
    std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
    std::pmr::vector<SegmentPoint> points(&memory);
    work(points);
  };
  if (s.io.log) {
    // A thread's own run over the source works the segments out for the
    // scan, as long as its log wants them.
    if (s.io.log->Wants()) {
      onStack([&](std::pmr::vector<SegmentPoint>& points) {
        DensifyAndMap(start, end, points);
        s.io.log->Keep(inputs, end, endMapped, points);
      });
    }
    s.road.lastPoint = end;
    return;
  }
  const LineCut cut = CutOf(start, end);
  if (!ComeInOrder(cut, start, end)) {
    return onStack([&](std::pmr::vector<SegmentPoint>& points) {
      DensifyAndMapCut(cut, start, end, points);
      TraceSegment(s, points, end, endMapped);
    });
  }
  // Each point is traced as soon as it is made.
  WithGridTest(start, end, [&](auto testGrid) {
    constexpr bool kTestGrid = decltype(testGrid)::value;
    MakePointsInOrder<false, kTestGrid>(cut, start, end, IntermediatePlacer<kTestGrid>(s));
  });
  EndSegment(s, end, endMapped);
}

}  // namespace traxgen
