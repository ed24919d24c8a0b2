#include "road/road_start.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/geo_convert.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;
using testing::SwissBlock;
using Lines = std::vector<std::string>;

constexpr const char* kDataArea = "        VTPDataArea 1, 1, 0, 0";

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
    StateFixture f;
    f.s.SFaktor = 1;
    f.s.StatementText = statement;
    StartRoad(f.s);
    EXPECT_EQ(f.s.RoadCount, 1);
    EXPECT_EQ(f.s.rFaktor, 1);
    EXPECT_EQ(f.s.RoadWidth, 20);
    EXPECT_EQ(f.s.MetersPerDegLonRef, kMetresPerDegreeLongitude);
    EXPECT_DOUBLE_EQ(f.s.XStaPos1, 100 / kMetresPerDegreeLongitude);
    EXPECT_DOUBLE_EQ(f.s.YStaPos1, 200 / kMetresPerDegreeLatitude);
    EXPECT_EQ(f.s.XPlace, f.s.XStaPos1);
    EXPECT_EQ(f.s.YPlace, f.s.YStaPos1);
    // Just east of 0 E and north of the equator.
    EXPECT_EQ(f.s.XCell, 384);
    EXPECT_EQ(f.s.YCell, 255);
    EXPECT_EQ(f.s.PointCount, 1);
    EXPECT_EQ(f.s.PolyX[1], f.s.XCellP);
    EXPECT_EQ(f.s.PolyY[1], f.s.YCellP);
  }
}

TEST(StartRoad, StartPointOfTheBlock) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.StatementText = "     RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.XStaPos1, 8.5);
  EXPECT_EQ(f.s.YStaPos1, 47.5);
  EXPECT_EQ(f.s.XCell, 402);
  EXPECT_EQ(f.s.YCell, 120);
  EXPECT_EQ(f.s.PolyX[1], 5169);
  EXPECT_EQ(f.s.PolyY[1], 11334);
}

TEST(StartRoad, TypeCodeGivesTheTexture) {
  struct Case {
    std::string code;
    float texture;
  };
  const Case cases[] = {{"2", 0}, {"3", 1}, {"4", 2}, {"5", 3}, {"6", 4},
                        {"7", 1}, {"0", 1}, {"1", 1}, {"12", 1}, {"x", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    StateFixture f;
    f.s.SFaktor = 1;
    f.s.StatementText = "RRStart( " + c.code + " 10 0 0 0 )";
    StartRoad(f.s);
    EXPECT_EQ(f.s.rFaktor, c.texture);
  }
}

TEST(StartRoad, WidthIsDoubledAndClamped) {
  struct Case {
    float scale;
    std::string width;
    float roadWidth;
  };
  const Case cases[] = {
      {1, "3", 10},      {1, "200", 255}, {1, "-8", 16},  {1, "0", 10},
      {1, "x", 10},      {1, "5", 10},    {1, "127.5", 255},
      {2, "3", 6},       {2, "100", 127.5f},
      {0.5f, "10", 20},  {0.5f, "4", 20},
      {0, "3", 6},       {0, "1000", 2000},  // no scale yet: not clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " x " + c.width);
    StateFixture f;
    f.s.SFaktor = c.scale;
    f.s.StatementText = "RRStart( 3 " + c.width + " 0 0 0 )";
    StartRoad(f.s);
    EXPECT_EQ(f.s.RoadWidth, c.roadWidth);
  }
}

TEST(StartRoad, CoastlineHintOverridesExactlyOneRoad) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.rFaktor2 = 4;
  f.s.StatementText = "RRStart( 7 10 0 0 0 )";  // out of range: the hint still wins
  StartRoad(f.s);
  EXPECT_EQ(f.s.rFaktor, 4);
  EXPECT_EQ(f.s.rFaktor2, 0);
  f.s.StatementText = "RRStart( 2 10 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.rFaktor, 0);
}

TEST(StartRoad, FirstRoadOpensTheFirstCell) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.StatementText = "RRStart( 5 20 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.rFaktor, 3);
  EXPECT_EQ(f.s.rFaktorA, 3);  // the new road's own values, not the initial ones
  EXPECT_EQ(f.s.RoadWidth, 40);
  EXPECT_EQ(f.s.RoadWidthOld, 40);
  EXPECT_EQ(f.s.CellOpen, 1);
  EXPECT_EQ(f.s.XCelOld, 402);
  EXPECT_EQ(f.s.YCelOld, 120);
  EXPECT_EQ(f.TempLines(), (Lines{"", "VTPStartCellID 0,  402,  120"}));
}

TEST(StartRoad, SecondRoadWritesTheFirstWithItsOwnTextureAndWidth) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.BlockComment = "; current block";
  f.s.BlockCommentOld = "; previous block";
  f.s.SFaktorOld = 3;
  f.s.StatementText = "RRStart( 5 20 0 0 0 )";  // river, 40 units
  StartRoad(f.s);
  AppendPoint(f.s, 5180, 11330);
  f.s.StatementText = "RRStart( 3 7 100 0 0 )";  // road, 14 units, same cell
  StartRoad(f.s);

  EXPECT_EQ(f.s.rFaktorA, 3);
  EXPECT_EQ(f.s.RoadWidthOld, 40);
  EXPECT_EQ(f.s.rFaktor, 1);
  EXPECT_EQ(f.s.RoadWidth, 14);
  EXPECT_EQ(f.s.FlushOld, FlushReason::kNone);
  const Lines lines = f.TempLines();
  const long area = LineIndex(lines, kDataArea);
  ASSERT_GE(area, 0) << f.temp.text();
  EXPECT_EQ(lines[area + 1], "; current block");
  EXPECT_EQ(lines[area + 2], "        VTPLayer 16, 0");
  EXPECT_EQ(lines[area + 4], "        VTPTextureId 3, 0");
  EXPECT_GE(LineIndex(lines, "      VTPWidePointWidth  40"), 0);
  EXPECT_GE(LineIndex(lines, "      VTPWidePoint  5169, 0,  11334, 0"), 0);
  EXPECT_GE(LineIndex(lines, "      VTPWidePoint  5180, 0,  11330, 0"), 0);
  // The same cell: no section was ended.
  EXPECT_EQ(LineIndex(lines, "    datamark_v1  label word"), -1);
  EXPECT_EQ(f.s.PointCount, 1);
}

TEST(StartRoad, SinglePointRoadIsNotWritten) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.StatementText = "RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  f.s.StatementText = "RRStart( 3 10 100 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.TempLines(), (Lines{"", "VTPStartCellID 0,  402,  120"}));
  EXPECT_EQ(f.s.PointCount, 1);
}

TEST(StartRoad, StartInAnotherCellSwitchesTheSectionAfterThePreviousRoad) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.StatementText = "RRStart( 3 10 0 0 0 )";
  StartRoad(f.s);
  AppendPoint(f.s, 5180, 11330);
  f.s.StatementText = "RRStart( 3 10 40000 0 0 )";  // 0.53 degrees east: next column
  StartRoad(f.s);

  EXPECT_EQ(f.s.XCelOld, 403);
  EXPECT_EQ(f.s.YCelOld, 120);
  EXPECT_EQ(f.s.CellCount, 2);
  const Lines lines = f.TempLines();
  const long record = LineIndex(lines, kDataArea);
  const long mark = LineIndex(lines, "    datamark_v1  label word");
  const long equ = LineIndex(lines, "Cellv_402_120    EQU  VTPCellID 0,  402,  120");
  const long next = LineIndex(lines, "VTPStartCellID 0,  403,  120");
  ASSERT_GE(record, 0) << f.temp.text();
  EXPECT_LT(record, mark);
  EXPECT_LT(mark, equ);
  EXPECT_LT(equ, next);
  EXPECT_EQ(next, static_cast<long>(lines.size()) - 1);
  EXPECT_EQ(f.s.PolyX[1], f.s.XCellP);
}

TEST(StartRoad, StatementWithoutItsFieldsIsAnError) {
  const std::string statements[] = {
      "RRStart( 3 10 100 )",
      "RRStart( 3 )",
      "RRStart( )",
      "RRStart 3 10 100 0 200 )",
      "RRStart( 3 10 100 ) 0 200 )",  // fields beyond the ")"
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    StateFixture f;
    f.s.SFaktor = 1;
    f.s.io.statementLine = 7;
    f.s.StatementText = statement;
    try {
      StartRoad(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("traxgen: test.scm:7: ", 0), 0u) << message;
      EXPECT_NE(message.find("RRStart"), std::string::npos) << message;
    }
    EXPECT_EQ(f.s.RoadCount, 0);
    EXPECT_EQ(f.temp.text(), "");
  }
}

TEST(StartRoad, StartPointOutsideTheGridIsAnError) {
  struct Case {
    double latitude, longitude;
    std::string statement;
  };
  const Case cases[] = {
      {89.99, 0, "RRStart( 3 10 0 0 2000 )"},   // beyond the North Pole
      {0, 179.99, "RRStart( 3 10 2000 0 0 )"},  // beyond the date line
      {-89.99, 0, "RRStart( 3 10 0 0 -2000 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    StateFixture f;
    f.s.Nwink = c.latitude;
    f.s.Owink = c.longitude;
    f.s.SFaktor = 1;
    f.s.io.statementLine = 9;
    f.s.StatementText = c.statement;
    try {
      StartRoad(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:9: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(f.s.CellOpen, 0);
  }
}

}  // namespace
}  // namespace traxgen
