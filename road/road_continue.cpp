#include "road/road_continue.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <type_traits>
#include <vector>

#include "geo/cell_grid.hpp"
#include "geo/local_frame.hpp"
#include "road/cell_border.hpp"
#include "road/densify.hpp"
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

// The road traced through the points of the cut of a segment whose points
// need a list of them first. Most segments' points fit on its stack, which
// is its own: a call of its own keeps the common path's frame small.
[[gnu::noinline]] void TraceListedPoints(ConversionState& s, const LineCut& cut,
                                         const GeoPoint& start, const GeoPoint& end,
                                         const GridPoint& endMapped) {
  std::array<std::byte, 8192> stack;
  std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
  std::pmr::vector<SegmentPoint> points(&memory);
  DensifyAndMapCut(cut, start, end, points);
  TraceSegment(s, points, end, endMapped);
}

}  // namespace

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

namespace {

// The end of the segment to the point east and north in frame; fails for
// an end outside the grid.
SegmentEnd EndIn(const RunIo& io, const LocalFrame& frame, float east, float north) {
  const GeoPoint end = LocalToGeographicContinuation(frame, east, north);
  // The end must lie in the grid before the segment is cut into points.
  const GridPoint mapped = MapToCell(end.longitude, end.latitude);
  if (!InGrid(mapped)) FailOutsideGrid(io, end);
  return {end, mapped};
}

// The road continued from start, its last point, to end, densified,
// mapped and traced.
inline void ContinueFrom(ConversionState& s, const GeoPoint start, const SegmentEnd& e) {
  const GeoPoint end = e.point;
  const GridPoint endMapped = e.mapped;
  const LineCut cut = CutOf(start, end);
  if (!ComeInOrder(cut, start, end)) return TraceListedPoints(s, cut, start, end, endMapped);
  // Each point is traced as soon as it is made.
  WithGridTest(start, end, [&](auto testGrid) {
    constexpr bool kTestGrid = decltype(testGrid)::value;
    MakePointsInOrder<false, kTestGrid>(cut, start, end, IntermediatePlacer<kTestGrid>(s));
  });
  EndSegment(s, end, endMapped);
}

}  // namespace

SegmentEnd ContinuationEnd(const RunIo& io, const SegmentInputs& inputs) {
  return EndIn(io, inputs.frame, inputs.east, inputs.north);
}

void ContinueRoadHere(ConversionState& s, const SegmentInputs& inputs) {
  ContinueFrom(s, inputs.start, ContinuationEnd(s.io, inputs));
}

void ContinueRoadHere(ConversionState& s, float east, float north) {
  ContinueFrom(s, s.road.lastPoint, EndIn(s.io, s.block, east, north));
}

}  // namespace traxgen
