/*
 * Exercises StartRoad, which handles one RRStart statement: it reads the fields from the state,
 * places the start point relative to the block's reference point and sets the new road's texture,
 * width and cell. A call also closes the road before it, so several tests call StartRoad twice on
 * one fixture and read the text that the second call adds to the temp output. A block must have
 * been counted first, otherwise the statement is rejected. Failing statements are checked for the
 * error's file and line prefix and for state left unset.
 */
#include "road/road_start.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/cell_grid.hpp"
#include "geo/local_frame.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;
using testing::SwissBlock;
using Lines = std::vector<std::string>;

// Marks where a written road record begins. Matching compares whole lines, so the leading spaces
// count.
constexpr const char* kDataArea = "        VTPDataArea 1, 1, 0, 0";

// Gives the index of the first line equal to the text, or -1. The result is signed so that a
// missing line can be tested and compared in order checks.
long LineIndex(const Lines& lines, const std::string& line) {
  const auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
}

TEST(StartRoad, ReadsTheFields) {
  const std::string statements[] = {
      "     RRStart( 3 10 100 0 200 )",
      "RRStart(3   10 100\t0 200)",
      "     RRStart( 3 10 100 -777 200 )",  // the altitude is not read
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    // A new fixture for each statement, because StartRoad keeps its road count, points and cell in
    // the state; with a shared one the count would be 1 only the first time.
    StateFixture f;
    f.s.block.count = 1;  // a RefPoint at 0 N, 0 E
    f.s.block.scale = 1;
    f.s.statement = statement;
    StartRoad(f.s);
    EXPECT_EQ(f.s.road.count, 1);
    EXPECT_EQ(f.s.road.texture, 1);
    EXPECT_EQ(f.s.road.width, 20);
    // At latitude 0 a degree of longitude has its full length, so the block's value equals the
    // constant without any shrinking.
    EXPECT_EQ(f.s.block.metresPerDegreeLongitude, kMetresPerDegreeLongitude);
    EXPECT_DOUBLE_EQ(f.s.road.lastPoint.longitude, 100 / kMetresPerDegreeLongitude);
    EXPECT_DOUBLE_EQ(f.s.road.lastPoint.latitude, 200 / kMetresPerDegreeLatitude);
    // Just east of 0 E and north of the equator, placed where it lies.
    EXPECT_EQ(f.s.road.currentCell, (Cell{384, 255}));
    ASSERT_EQ(f.s.road.points.size(), 1u);
    const GridPoint p = MapToCell(f.s.road.lastPoint.longitude, f.s.road.lastPoint.latitude);
    EXPECT_EQ(f.s.road.points[0].x, p.x);
    EXPECT_EQ(f.s.road.points[0].y, p.y);
  }
}

TEST(StartRoad, StartPointOfTheBlock) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.statement = "     RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  // Zero offsets put the start exactly on the reference point, so the doubles can be compared
  // without a tolerance.
  EXPECT_EQ(f.s.road.lastPoint.longitude, 8.5);
  EXPECT_EQ(f.s.road.lastPoint.latitude, 47.5);
  EXPECT_EQ(f.s.road.currentCell, (Cell{402, 120}));
  EXPECT_EQ(f.s.road.points[0].x, 5169);
  EXPECT_EQ(f.s.road.points[0].y, 11334);
}

TEST(StartRoad, TypeCodeGivesTheTexture) {
  struct Case {
    std::string code;
    float texture;
  };
  // Codes 2 to 6 map to the code minus 2, for example 6 gives 4. Codes on either side of that
  // range fall back to texture 1.
  const Case cases[] = {{"2", 0}, {"3", 1}, {"4", 2}, {"5", 3}, {"6", 4},
                        {"7", 1}, {"0", 1}, {"1", 1}, {"12", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    StateFixture f;
    f.s.block.count = 1;
    f.s.block.scale = 1;
    f.s.statement = "RRStart( " + c.code + " 10 0 0 0 )";
    StartRoad(f.s);
    EXPECT_EQ(f.s.road.texture, c.texture);
  }
}

TEST(StartRoad, WidthIsDoubledAndClamped) {
  struct Case {
    float scale;
    std::string width;
    float roadWidth;
  };
  // The width is twice the field's magnitude, held so that width times scale stays within 10 to
  // 255. At scale 2 the limits are therefore 5 and 127.5: a field of 3 gives 6 and passes, while
  // 100 gives 200 and is cut to 127.5. At scale 0.5 the lower limit is 20, so 4 gives 8 and is
  // raised to 20. A field of -8 gives 16, so the sign is dropped before clamping.
  const Case cases[] = {
      {1, "3", 10},      {1, "200", 255}, {1, "-8", 16},  {1, "0", 10},
      {1, "5", 10},      {1, "127.5", 255},
      {2, "3", 6},       {2, "100", 127.5f},
      {0.5f, "10", 20},  {0.5f, "4", 20},
      {0, "3", 6},       {0, "1000", 2000},  // a block of scale 0: not clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " x " + c.width);
    StateFixture f;
    f.s.block.count = 1;
    f.s.block.scale = c.scale;
    f.s.statement = "RRStart( 3 " + c.width + " 0 0 0 )";
    StartRoad(f.s);
    EXPECT_EQ(f.s.road.width, c.roadWidth);
  }
}

TEST(StartRoad, CoastlineHintOverridesExactlyOneRoad) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.hints.pendingCoastlineTexture = 4;
  f.s.statement = "RRStart( 7 10 0 0 0 )";  // out of range: the hint still wins
  StartRoad(f.s);
  EXPECT_EQ(f.s.road.texture, 4);
  // The hint is used up by the road that takes it; 0 stands for no hint. The next road, with code
  // 2, gets its own texture 0 again.
  EXPECT_EQ(f.s.hints.pendingCoastlineTexture, 0);
  f.s.statement = "RRStart( 2 10 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.road.texture, 0);
}

TEST(StartRoad, FirstRoadOpensTheFirstCell) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.statement = "RRStart( 5 20 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.road.texture, 3);
  EXPECT_EQ(f.s.road.previousTexture, 3);  // the new road's own values, not the initial ones
  EXPECT_EQ(f.s.road.width, 40);
  EXPECT_EQ(f.s.road.previousWidth, 40);
  EXPECT_EQ(f.s.road.currentCell, (Cell{402, 120}));
  // Only the cell is opened here. The road itself is not written until a later start closes it.
  EXPECT_EQ(f.TempLines(), (Lines{"", "VTPStartCellID 0,  402,  120"}));
}

TEST(StartRoad, SecondRoadWritesTheFirstWithItsOwnTextureAndWidth) {
  StateFixture f;
  SwissBlock(f.s);
  // The two comments differ so that the check on the record can tell which one was written.
  f.s.block.comment = "; current block";
  f.s.block.previousComment = "; previous block";
  f.s.block.previousScale = 3;
  f.s.statement = "RRStart( 5 20 0 0 0 )";  // river, 40 units
  StartRoad(f.s);
  // StartRoad leaves just the start point, and a road with a single point is not written, so a
  // second one is added by hand.
  f.s.road.points.Append({5180, 11330});
  f.s.statement = "RRStart( 3 7 100 0 0 )";  // road, 14 units, same cell
  StartRoad(f.s);

  EXPECT_EQ(f.s.road.previousTexture, 3);
  EXPECT_EQ(f.s.road.previousWidth, 40);
  EXPECT_EQ(f.s.road.texture, 1);
  EXPECT_EQ(f.s.road.width, 14);
  const Lines lines = f.TempLines();
  const long area = LineIndex(lines, kDataArea);
  ASSERT_GE(area, 0) << f.temp.text();
  EXPECT_EQ(lines[area + 1], "; current block");
  EXPECT_EQ(lines[area + 2], "        VTPLayer 16, 0");
  // Texture 3 comes from the first road's code 5. The second road's texture, 1, is already in the
  // state by the end of the call, so the record has to use the previous values.
  EXPECT_EQ(lines[area + 4], "        VTPTextureId 3, 0");
  EXPECT_GE(LineIndex(lines, "      VTPWidePointWidth  40"), 0);
  EXPECT_GE(LineIndex(lines, "      VTPWidePoint  5169, 0,  11334, 0"), 0);
  EXPECT_GE(LineIndex(lines, "      VTPWidePoint  5180, 0,  11330, 0"), 0);
  // The same cell: no section was ended.
  EXPECT_EQ(LineIndex(lines, "    datamark_v1  label word"), -1);
  // The finished road's two points are gone and only the new start remains.
  EXPECT_EQ(f.s.road.points.size(), 1u);
}

TEST(StartRoad, SinglePointRoadIsNotWritten) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.statement = "RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  f.s.statement = "RRStart( 3 10 100 0 0 )";
  StartRoad(f.s);
  // The output is the same as after the first start alone: a lone point makes no record, and the
  // second start lies in the cell that is already open.
  EXPECT_EQ(f.TempLines(), (Lines{"", "VTPStartCellID 0,  402,  120"}));
  EXPECT_EQ(f.s.road.points.size(), 1u);
}

TEST(StartRoad, StartInAnotherCellSwitchesTheSectionAfterThePreviousRoad) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.statement = "RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  f.s.road.points.Append({5180, 11330});
  f.s.statement = "RRStart( 3 10 40000 0 0 )";  // 0.53 degrees east: next column
  StartRoad(f.s);

  EXPECT_EQ(f.s.road.currentCell, (Cell{403, 120}));
  EXPECT_EQ(f.s.cells.size(), 2u);
  const Lines lines = f.TempLines();
  const long record = LineIndex(lines, kDataArea);
  const long mark = LineIndex(lines, "    datamark_v1  label word");
  const long equ = LineIndex(lines, "Cellv_402_120    EQU  VTPCellID 0,  402,  120");
  const long next = LineIndex(lines, "VTPStartCellID 0,  403,  120");
  // Only the first index needs its own check. A later line that is missing gives -1, which fails
  // the comparison with the index before it.
  ASSERT_GE(record, 0) << f.temp.text();
  EXPECT_LT(record, mark);
  EXPECT_LT(mark, equ);
  EXPECT_LT(equ, next);
  // The new cell's opening is the last line, since the road just started has nothing written yet.
  EXPECT_EQ(next, static_cast<long>(lines.size()) - 1);
  ASSERT_EQ(f.s.road.points.size(), 1u);
  EXPECT_EQ(f.s.road.points[0].x,
            MapToCell(f.s.road.lastPoint.longitude, f.s.road.lastPoint.latitude).x);
}

TEST(StartRoad, StatementWithoutItsFieldsIsAnError) {
  const std::string statements[] = {
      // Fields without a number.
      "RRStart( x 10 0 0 0 )",
      "RRStart( 3 x 0 0 0 )",
      "RRStart( 3 10 abc 0 0 )",
      "RRStart( 3 10 0 0 north )",
      "RRStart( 3 10 100 )",
      "RRStart( 3 )",
      "RRStart( )",
      "RRStart 3 10 100 0 200 )",
      "RRStart( 3 10 100 ) 0 200 )",  // fields beyond the ")"
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    StateFixture f;
    // With a block counted, the error must come from the fields and not from a missing RefPoint.
    f.s.block.count = 1;
    f.s.block.scale = 1;
    f.s.io.statementLine = 7;
    f.s.statement = statement;
    // Caught by hand because the message is checked as well as the type.
    try {
      StartRoad(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("traxgen: test.scm:7: ", 0), 0u) << message;
      EXPECT_NE(message.find("RRStart"), std::string::npos) << message;
    }
    // The statement is rejected before the road is counted or any text is written.
    EXPECT_EQ(f.s.road.count, 0);
    EXPECT_EQ(f.temp.text(), "");
  }
}

TEST(StartRoad, RoadStartBeforeTheFirstRefPointIsAnError) {
  StateFixture f;
  f.s.io.statementLine = 3;
  f.s.statement = "     RRStart( 3 10 0 0 0 )";
  try {
    StartRoad(f.s);
    ADD_FAILURE() << "no error";
  } catch (const SourceError& e) {
    EXPECT_EQ(std::string(e.what()),
              "traxgen: test.scm:3: RRStart comes before the first RefPoint, so its points have "
              "no reference point and would all lie at latitude 0, longitude 0; put a RefPoint( "
              "rel :label scale latitude longitude ) before it");
  }
  EXPECT_EQ(f.s.road.count, 0);
}

TEST(StartRoad, StartPointOutsideTheGridIsAnError) {
  struct Case {
    double latitude, longitude;
    std::string statement;
  };
  // Each start is 0.01 degrees from the edge, about 1.1 km, and the offset of 2000 metres is about
  // 0.018 degrees, so the point lands just outside.
  const Case cases[] = {
      {89.99, 0, "RRStart( 3 10 0 0 2000 )"},   // beyond the North Pole
      {0, 179.99, "RRStart( 3 10 2000 0 0 )"},  // beyond the date line
      {-89.99, 0, "RRStart( 3 10 0 0 -2000 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    StateFixture f;
    f.s.block.referenceLatitude = c.latitude;
    f.s.block.referenceLongitude = c.longitude;
    f.s.block.count = 1;
    f.s.block.scale = 1;
    f.s.io.statementLine = 9;
    f.s.statement = c.statement;
    try {
      StartRoad(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:9: ", 0), 0u) << e.what();
    }
    // A rejected start point leaves no current cell behind.
    EXPECT_FALSE(f.s.road.currentCell);
  }
}

}  // namespace
}  // namespace traxgen
