#include "road/cell_border.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/cell_grid.hpp"
#include "road/road_start.hpp"
#include "road/road_test_support.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::LatAtFramePosition;
using testing::LonAtFramePosition;
using testing::Pt;
using testing::Pts;
using testing::RecordPoints;
using testing::StateFixture;

// The cell the road is in before the crossing.
constexpr int kOldColumn = 384;
constexpr int kOldRow = 155;

// Which point of the road comes after the placed one.
enum class NextKind {
  kIntermediate,  // another intermediate point follows
  kFinal,         // the placed point is the last intermediate point; the final point follows
  kItself,        // the placed point is the final point
};

// A road in cell (kOldColumn, kOldRow), with its section open, about to
// cross into a neighbouring cell. Positions are given in the frame of a cell
// (the one the point is expressed in, 8158 units per cell for points of
// another cell); each lies in the middle of its unit.
struct Crossing {
  StateFixture f;
  ConversionState& s = f.s;
  std::size_t setUpLines = 0;
  RoadPoint placed{};  // the point handed to the crossing
  GeoPoint next{};     // the point of the road after it

  Crossing() {
    s.road.count = 1;
    s.block.scale = 1;
    const PlacedPoint start = PlacePoint(s.io, {LonAt(kOldColumn, 8000), LatAt(kOldRow, 8000)});
    OpenFirstCell(s, start.cell);
    setUpLines = f.TempLines().size();
  }
  static double LonAt(int column, float x) { return LonAtFramePosition(column, x + 0.75); }
  static double LatAt(int row, float y) { return LatAtFramePosition(row, y + 0.75); }

  void Buffer(const Pts& points) {
    for (const Pt& p : points) s.road.points.Append({p.x, p.y});
  }
  // Appends the placed point as the road tracer does: mapped into its own
  // cell and buffered in that cell's frame.
  void Place(Pt oldFrame, NextKind kind, Pt nextAt) {
    const Cell old = *s.road.currentCell;
    const GeoPoint point{LonAt(old.column, oldFrame.x), LatAt(old.row, oldFrame.y)};
    placed = {point, PlacePoint(s.io, point)};
    s.road.points.Append(placed.placed.position);
    // The next intermediate point and the final point are looked ahead to
    // alike; the final point itself has only itself after it.
    next = kind == NextKind::kItself
               ? point
               : GeoPoint{LonAt(old.column, nextAt.x), LatAt(old.row, nextAt.y)};
  }
  void Cross() { CrossCellBorder(s, placed, next); }
  Pt PlacedOwn() const { return {placed.placed.position.x, placed.placed.position.y}; }
  Pts BufferPoints() const {
    Pts out;
    for (std::size_t i = 0; i < s.road.points.size(); ++i) {
      out.push_back({s.road.points[i].x, s.road.points[i].y});
    }
    return out;
  }
  std::vector<std::string> NewLines() const {
    const auto lines = f.TempLines();
    return {lines.begin() + static_cast<long>(setUpLines), lines.end()};
  }
};

const std::string kSeparator =
    "; ---------------------------------------------------------------------------------------------------------";

struct BorderCase {
  const char* name;
  Pts before;  // buffered before the placed point, old frame
  Pt placed;   // old frame
  NextKind next;
  Pt nextAt;   // old frame (not used for kItself)
  Pts oldEnd;  // the old cell's record; empty: none written
  Pts newStart;  // the new polyline before the placed point, new frame
  int column, row;  // the new cell
};

constexpr NextKind kInter = NextKind::kIntermediate;
constexpr Pt kAny{8050, 8050};

const BorderCase kBorderCases[] = {
    // Crossings well beyond the border, in every direction.
    {"east", {{12100, 8000}}, {12300, 8000}, kInter, kAny,
     {{12100, 8000}, {12300, 8000}}, {{3940, 8000}}, 385, 155},
    {"west", {{4200, 8000}}, {4000, 8000}, kInter, kAny,
     {{4200, 8000}, {4000, 8000}}, {{12360, 8000}}, 383, 155},
    {"south", {{8000, 12100}}, {8000, 12300}, kInter, kAny,
     {{8000, 12100}, {8000, 12300}}, {{8000, 3940}}, 384, 156},
    {"north", {{8000, 4200}}, {8000, 4000}, kInter, kAny,
     {{8000, 4200}, {8000, 4000}}, {{8000, 12360}}, 384, 154},
    {"south-east corner", {{12100, 12100}}, {12300, 12300}, kInter, kAny,
     {{12100, 12100}, {12300, 12300}}, {{3940, 3940}}, 385, 156},
    {"north-west corner", {{4200, 4200}}, {4000, 4000}, kInter, kAny,
     {{4200, 4200}, {4000, 4000}}, {{12360, 12360}}, 383, 154},
    {"north-east corner", {{12100, 4200}}, {12300, 4000}, kInter, kAny,
     {{12100, 4200}, {12300, 4000}}, {{3940, 12360}}, 385, 154},
    {"longer polyline", {{11900, 8010}, {12000, 8005}, {12100, 8000}}, {12300, 8000}, kInter, kAny,
     {{11900, 8010}, {12000, 8005}, {12100, 8000}, {12300, 8000}}, {{3940, 8000}}, 385, 155},

    // Just beyond the east border: a point towards the next one is added.
    {"east band, next kept", {{12100, 8000}}, {12245, 8000}, kInter, {12320, 8050},
     {{12100, 8000}, {12245, 8000}, {12320, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band, next just inside the kept range", {{12100, 8000}}, {12245, 8000}, kInter,
     {12249, 8050}, {{12100, 8000}, {12245, 8000}, {12249, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band, next 12248", {{12100, 8000}}, {12245, 8000}, kInter, {12248, 8050},
     {{12100, 8000}, {12245, 8000}, {12250, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band, next 13248 kept", {{12100, 8000}}, {12245, 8000}, kInter, {13248, 8050},
     {{12100, 8000}, {12245, 8000}, {13248, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band, next 13249", {{12100, 8000}}, {12245, 8000}, kInter, {13249, 8050},
     {{12100, 8000}, {12245, 8000}, {12250, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band, next 13300", {{12100, 8000}}, {12245, 8000}, kInter, {13300, 8050},
     {{12100, 8000}, {12245, 8000}, {12250, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band lower edge 12239: nothing added", {{12100, 8000}}, {12239, 8000}, kInter,
     {13300, 8050}, {{12100, 8000}, {12239, 8000}}, {{3940, 8000}}, 385, 155},
    {"east band at 12240", {{12100, 8000}}, {12240, 8000}, kInter, {13300, 8050},
     {{12100, 8000}, {12240, 8000}, {12250, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band at 12248", {{12100, 8000}}, {12248, 8000}, kInter, {13300, 8050},
     {{12100, 8000}, {12248, 8000}, {12250, 8050}}, {{3940, 8000}}, 385, 155},
    {"east band upper edge 12249: nothing added", {{12100, 8000}}, {12249, 8000}, kInter,
     {13300, 8050}, {{12100, 8000}, {12249, 8000}}, {{3940, 8000}}, 385, 155},

    // Just beyond the west border.
    {"west band, next kept", {{4200, 8000}}, {4075, 8000}, kInter, {4000, 8050},
     {{4200, 8000}, {4075, 8000}, {4000, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band, next 4071", {{4200, 8000}}, {4075, 8000}, kInter, {4071, 8050},
     {{4200, 8000}, {4075, 8000}, {4070, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band, next 4070 kept", {{4200, 8000}}, {4075, 8000}, kInter, {4070, 8050},
     {{4200, 8000}, {4075, 8000}, {4070, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band, next 3250 kept", {{4200, 8000}}, {4075, 8000}, kInter, {3250, 8050},
     {{4200, 8000}, {4075, 8000}, {3250, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band, next 3249", {{4200, 8000}}, {4075, 8000}, kInter, {3249, 8050},
     {{4200, 8000}, {4075, 8000}, {4070, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band, next 3000", {{4200, 8000}}, {4075, 8000}, kInter, {3000, 8050},
     {{4200, 8000}, {4075, 8000}, {4070, 8050}}, {{12360, 8000}}, 383, 155},
    {"west band at 4080", {{4200, 8000}}, {4080, 8000}, kInter, {3000, 8050},
     {{4200, 8000}, {4080, 8000}, {4070, 8050}}, {{12360, 8000}}, 383, 155},
    {"west at 4070: added, not adjusted", {{4200, 8000}}, {4070, 8000}, kInter, {3000, 8050},
     {{4200, 8000}, {4070, 8000}, {3000, 8050}}, {{12360, 8000}}, 383, 155},
    {"west at 4069: nothing added", {{4200, 8000}}, {4069, 8000}, kInter, {3000, 8050},
     {{4200, 8000}, {4069, 8000}}, {{12360, 8000}}, 383, 155},

    // Just beyond the south and north borders: the lower bound on y is 12249.
    {"south band, next 12249", {{8000, 12100}}, {8000, 12245}, kInter, {8050, 12249},
     {{8000, 12100}, {8000, 12245}, {8050, 12250}}, {{8000, 3940}}, 384, 156},
    {"south band, next kept", {{8000, 12100}}, {8000, 12245}, kInter, {8050, 12320},
     {{8000, 12100}, {8000, 12245}, {8050, 12320}}, {{8000, 3940}}, 384, 156},
    {"south band, next 13300", {{8000, 12100}}, {8000, 12245}, kInter, {8050, 13300},
     {{8000, 12100}, {8000, 12245}, {8050, 12250}}, {{8000, 3940}}, 384, 156},
    {"north band, next kept", {{8000, 4200}}, {8000, 4075}, kInter, {8050, 4000},
     {{8000, 4200}, {8000, 4075}, {8050, 4000}}, {{8000, 12360}}, 384, 154},
    {"north band, next 3000", {{8000, 4200}}, {8000, 4075}, kInter, {8050, 3000},
     {{8000, 4200}, {8000, 4075}, {8050, 4070}}, {{8000, 12360}}, 384, 154},
    {"north at 4070: added, not adjusted", {{8000, 4200}}, {8000, 4070}, kInter, {8050, 3000},
     {{8000, 4200}, {8000, 4070}, {8050, 3000}}, {{8000, 12360}}, 384, 154},
    {"corner in both bands: axes adjusted apart", {{12100, 12100}}, {12245, 12245}, kInter,
     {13300, 12320}, {{12100, 12100}, {12245, 12245}, {12250, 12320}}, {{3940, 3940}}, 385, 156},

    // Which point is the next one.
    {"next is the final point", {{12100, 8000}}, {12245, 8000}, NextKind::kFinal, {12320, 8050},
     {{12100, 8000}, {12245, 8000}, {12320, 8050}}, {{3940, 8000}}, 385, 155},
    {"final point: next is itself", {{12100, 8000}}, {12245, 8000}, NextKind::kItself, kAny,
     {{12100, 8000}, {12245, 8000}, {12250, 8000}}, {{3940, 8000}}, 385, 155},
    {"final point on the west band: next is itself", {{4200, 8000}}, {4075, 8000},
     NextKind::kItself, kAny, {{4200, 8000}, {4075, 8000}, {4070, 8000}}, {{12360, 8000}}, 383, 155},

    // The previous point on a border of the new cell: the one before it is carried.
    {"previous on the new west border", {{12000, 8000}, {12244, 8000}}, {12300, 8000}, kInter, kAny,
     {{12000, 8000}, {12244, 8000}, {12300, 8000}}, {{3840, 8000}, {4084, 8000}}, 385, 155},
    {"previous on the new east border", {{4300, 8000}, {4085, 8000}}, {4000, 8000}, kInter, kAny,
     {{4300, 8000}, {4085, 8000}, {4000, 8000}}, {{12460, 8000}, {12245, 8000}}, 383, 155},
    {"previous on the new north border", {{8000, 12000}, {8000, 12244}}, {8000, 12300}, kInter, kAny,
     {{8000, 12000}, {8000, 12244}, {8000, 12300}}, {{8000, 3840}, {8000, 4084}}, 384, 156},
    {"previous on a border of the other axis", {{12000, 8100}, {12100, 4085}}, {12300, 8000},
     kInter, kAny, {{12000, 8100}, {12100, 4085}, {12300, 8000}}, {{3840, 8100}, {3940, 4085}},
     385, 155},
    {"previous at 4079 in the new frame: not on the border", {{12000, 8000}, {12239, 8000}},
     {12300, 8000}, kInter, kAny, {{12000, 8000}, {12239, 8000}, {12300, 8000}}, {{4079, 8000}},
     385, 155},
    {"previous at 4089 in the new frame: not on the border", {{12000, 8000}, {12249, 8000}},
     {12300, 8000}, kInter, kAny, {{12000, 8000}, {12249, 8000}, {12300, 8000}}, {{4089, 8000}},
     385, 155},
    {"previous on the border, only two points", {{12244, 8000}}, {12300, 8000}, kInter, kAny,
     {{12244, 8000}, {12300, 8000}}, {{4084, 8000}}, 385, 155},
    {"second-previous out of range", {{8000, 8000}, {12244, 8000}}, {12300, 8000}, kInter, kAny,
     {{8000, 8000}, {12244, 8000}, {12300, 8000}}, {{4084, 8000}}, 385, 155},

    // The previous point too far from the border: the placed point starts alone.
    {"previous at 0 in the new frame", {{8160, 8000}}, {12300, 8000}, kInter, kAny,
     {{8160, 8000}, {12300, 8000}}, {}, 385, 155},
    {"previous at 1 in the new frame", {{8161, 8000}}, {12300, 8000}, kInter, kAny,
     {{8161, 8000}, {12300, 8000}}, {{1, 8000}}, 385, 155},
    {"previous at 16320 in the new frame", {{8160, 8000}}, {4000, 8000}, kInter, kAny,
     {{8160, 8000}, {4000, 8000}}, {}, 383, 155},
    {"previous at 16319 in the new frame", {{8159, 8000}}, {4000, 8000}, kInter, kAny,
     {{8159, 8000}, {4000, 8000}}, {{16319, 8000}}, 383, 155},
    {"previous out of range on y", {{8000, 8100}}, {8000, 12300}, kInter, kAny,
     {{8000, 8100}, {8000, 12300}}, {}, 384, 156},
    {"second-previous dropped with the previous", {{12000, 8000}, {8000, 4085}}, {12300, 8000},
     kInter, kAny, {{12000, 8000}, {8000, 4085}, {12300, 8000}}, {}, 385, 155},

    // Only the placed point buffered.
    {"only the placed point", {}, {12300, 8000}, kInter, kAny, {}, {}, 385, 155},
    {"only the placed point, in the band", {}, {12245, 8000}, kInter, {12320, 8050},
     {{12245, 8000}, {12320, 8050}}, {}, 385, 155},
};

TEST(CrossCellBorder, Situations) {
  for (const BorderCase& c : kBorderCases) {
    SCOPED_TRACE(c.name);
    Crossing x;
    x.Buffer(c.before);
    x.Place(c.placed, c.next, c.nextAt);
    ASSERT_EQ(x.placed.placed.cell, (Cell{c.column, c.row}));

    x.Cross();

    const auto lines = x.NewLines();
    const auto records = RecordPoints(lines);
    if (c.oldEnd.empty()) {
      EXPECT_TRUE(records.empty());
    } else {
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0], c.oldEnd);
    }
    Pts expected = c.newStart;
    expected.push_back(x.PlacedOwn());
    EXPECT_EQ(x.BufferPoints(), expected);
    EXPECT_EQ(x.s.road.currentCell, (Cell{c.column, c.row}));

    // The old section is closed after its record and the new one opened.
    ASSERT_GE(lines.size(), 5u);
    const std::string equ = "Cellv_384_155    EQU  VTPCellID 0,  384,  155";
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    const std::vector<std::string> expectedTail = {
        "    datamark_v1  label word", kSeparator, equ, "",
        "VTPStartCellID 0,  " + std::to_string(c.column) + ",  " + std::to_string(c.row)};
    EXPECT_EQ(tail, expectedTail);
    EXPECT_EQ(x.s.cells.cells(), (std::vector<Cell>{{kOldColumn, kOldRow}, {c.column, c.row}}));
  }
}

TEST(CrossCellBorder, WritesTheRecordIntoTheOldSectionBeforeSwitching) {
  Crossing x;
  x.Buffer({{12100, 8000}});
  x.Place({12300, 8000}, kInter, kAny);
  x.Cross();
  const std::vector<std::string> expected = {
      "",
      "VTPStartCellID 0,  384,  155",
      "",
      "        VTPDataArea 1, 1, 0, 0",
      "",
      "        VTPLayer 32, 0",
      "        VTPNumTexturesInLayer 1, 0",
      "        VTPTextureId 0, 0",
      "        VTPPolyCount 1, 0",
      "",
      "         VTPPolyMethod2  5, 1, 0",
      "",
      "      VTPWidePoint  12098, 1,  8000, 0",
      "      VTPWidePointWidth 1 ",
      "      VTPWidePoint  12099, 1,  8000, 0",
      "      VTPWidePointWidth  10",
      "      VTPWidePoint  12100, 0,  8000, 0",
      "      VTPWidePoint  12300, 0,  8000, 0",
      "      VTPWidePoint  12301, 1,  8000, 0",
      "      VTPWidePointWidth 0 ",
      "",
      "    datamark_v1  label word",
      kSeparator,
      "Cellv_384_155    EQU  VTPCellID 0,  384,  155",
      "",
      "VTPStartCellID 0,  385,  155",
  };
  EXPECT_EQ(x.f.TempLines(), expected);
}

TEST(CrossCellBorder, ReturningToAKnownCellKeepsTheTable) {
  Crossing x;
  x.Buffer({{12100, 8000}});
  x.Place({12300, 8000}, kInter, kAny);
  x.Cross();
  // Back west into the first cell, from the new cell's frame.
  x.Place({4000, 8000}, kInter, kAny);
  ASSERT_EQ(x.placed.placed.cell.column, kOldColumn);
  x.Cross();

  EXPECT_EQ(x.s.cells.cells(), (std::vector<Cell>{{384, 155}, {385, 155}}));
  EXPECT_EQ(x.s.road.currentCell, (Cell{384, 155}));
  const auto lines = x.NewLines();
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  const std::vector<std::string> expectedTail = {
      "    datamark_v2  label word", kSeparator, "Cellv_385_155    EQU  VTPCellID 0,  385,  155",
      "", "VTPStartCellID 0,  384,  155"};
  EXPECT_EQ(tail, expectedTail);
  // The polyline that ran in the second cell: the previous point of the
  // first crossing, the placed point, and the point back in the first cell.
  const auto records = RecordPoints(lines);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(records[1].size(), 3u);
  EXPECT_EQ(records[1][0], (Pt{3940, 8000}));
}

}  // namespace
}  // namespace traxgen
