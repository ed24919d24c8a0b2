/*
 * Checks the two statement conversions that end in an ordinary road. ConvertRoadStatement is
 * compared both by the text it leaves in the statement and by the road state that text leads to.
 * ConvertPointStatement is compared with Outline, which draws the expected closed shape through
 * StartRoad and ContinueRoad, so these tests rely on those two functions being right. Each case
 * builds fresh fixtures, because the conversions change hints, road state and the source position.
 * The polygon hint has to be set before a point list is converted, either by hand or by scanning a
 * comment ahead of it.
 */
#include "road/rewrite.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "road/road_continue.hpp"
#include "road/road_start.hpp"
#include "scan/scan.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::ExpectSameRoad;
using testing::RoadSnapshot;
using testing::Snapshot;
using testing::StateFixture;
using testing::SwissBlock;
using Point = std::pair<std::string, std::string>;  // east and north as written

// An outline drawn statement by statement: a road start of kind 6 and
// width 32 at start, then one RoadCont per point.
RoadSnapshot Outline(const Point& start, const std::vector<Point>& points) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.statement = "     RRStart( 6 32 " + start.first + " 0 " + start.second + " )";
  StartRoad(f.s);
  for (const auto& [x, y] : points) {
    f.s.statement = "RoadCont( " + x + " 0 " + y + " )";
    ContinueRoad(f.s);
  }
  // Guards the expected value itself: the start and every point must still be buffered. It is a
  // lower bound because long segments gain intermediate points.
  EXPECT_GE(f.s.road.points.size(), static_cast<float>(points.size() + 1));
  return Snapshot(f);
}

TEST(ConvertRoadStatement, RewritesIntoTheRoadStartForm) {
  struct Case {
    std::string statement;
    std::string rewritten;
    float texture, width;
    double east, north;  // metres of the start point
  };
  // The stored width is twice the operand, so 20 gives 40. Kind 3 leads to texture 1 and kind 5 to
  // texture 3. The third case shows that the name matches in any letter case and that runs of
  // blanks shrink to one, including those after the closing parenthesis.
  const Case cases[] = {
      {"RoadStart( 20 100 0 200 )", "     RRStart( 3 20 100 0 200 )", 1, 40, 100, 200},
      {"RiverStart(20 100 0 200)", "     RRStart( 5 20 100 0 200 )", 3, 40, 100, 200},
      {"  riverSTART  (  20 100 0 200 )  ", "     RRStart( 5 20 100 0 200 ) ", 3, 40, 100, 200},
      // RoadMoveTo begins a new road; its first operand is read as the width
      // and the missing fifth field as north 0.
      {"  RoadMoveTo( 100 0 200 )", "     RRStart( 3 100 0 200 )", 1, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    StateFixture f;
    SwissBlock(f.s);
    f.s.statement = c.statement;
    ConvertRoadStatement(f.s);
    EXPECT_EQ(f.s.statement, c.rewritten);
    EXPECT_EQ(f.s.road.count, 1);
    EXPECT_EQ(f.s.road.texture, c.texture);
    EXPECT_EQ(f.s.road.width, c.width);

    // The expected position comes from a second road in the same block. Only the position is
    // compared, so its kind 3 and width 1 do not matter, and exact equality holds because both
    // roads go through the same calculation.
    StateFixture direct;
    SwissBlock(direct.s);
    direct.s.statement = "RRStart( 3 1 " + std::to_string(c.east) + " 0 " +
                             std::to_string(c.north) + " )";
    StartRoad(direct.s);
    EXPECT_EQ(f.s.road.lastPoint.longitude, direct.s.road.lastPoint.longitude);
    EXPECT_EQ(f.s.road.lastPoint.latitude, direct.s.road.lastPoint.latitude);
  }
}

TEST(ConvertRoadStatement, StatementWithoutItsFieldsIsAnError) {
  // The first statement lacks the opening parenthesis, the second ends after two operands.
  for (const std::string statement : {"RoadStart 20 100 0 200 )", "RoadStart( 20 100 )"}) {
    SCOPED_TRACE(statement);
    StateFixture f;
    f.s.io.statementLine = 5;
    f.s.statement = statement;
    try {
      ConvertRoadStatement(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      // Searching backwards from position 0 makes this a prefix test: the message must open with
      // the file and the statement's line.
      EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:5: ", 0), 0u) << e.what();
    }
  }
}

TEST(ConvertPointStatement, TracesTheOutlineBackToItsFirstPoint) {
  struct Case {
    std::string label;
    std::string statement;
    std::string following;  // the source lines after it
    Point start;
    // Ends with the start point again, since the conversion closes the outline.
    std::vector<Point> points;
    std::string left;  // the first source line not consumed
  };
  // The number after the parenthesis is an index and is dropped. In the second case 100 0 200
  // becomes the start, the four following points continue the road, and 100 0 200 is added at the
  // end. The fourth case closes its list on the first line, so the next source line must stay
  // unread.
  const Case cases[] = {
      {"index alone on the first line", "Points( 1", "  100 0 200\n  150 0 250 )\nnext",
       {"100", "200"}, {{"150", "250"}, {"100", "200"}}, "next"},
      {"index and first point on the first line", "Points( 1 100 0 200",
       "  150 0 250\n  175 0 275\n  125 0 300\n  90 0 260 )\nnext", {"100", "200"},
       {{"150", "250"}, {"175", "275"}, {"125", "300"}, {"90", "260"}, {"100", "200"}}, "next"},
      {"comment on the extra line", "Points(1", "100 0 200 ; first\n  150 0 250 )\nnext",
       {"100", "200"}, {{"150", "250"}, {"100", "200"}}, "next"},
      {"whole list on the first line", "  Points( 1 100 0 200 150 0 250 175 0 275 )",
       "RoadCont( 999 0 999 )", {"100", "200"},
       {{"150", "250"}, {"175", "275"}, {"100", "200"}}, "RoadCont( 999 0 999 )"},
      {"extra line ends the list", "Points( 1", "  100 0 200 150 0 250 )\nnext",
       {"100", "200"}, {{"150", "250"}, {"100", "200"}}, "next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StateFixture f(c.following);
    SwissBlock(f.s);
    f.s.hints.polygon = true;
    f.s.statement = c.statement;
    ConvertPointStatement(f.s);
    ExpectSameRoad(Snapshot(f), Outline(c.start, c.points));
    EXPECT_EQ(f.s.statement, "");
    EXPECT_FALSE(f.s.hints.polygon);
    // Leftover closing coordinates would be added to the next RoadLineTo.
    EXPECT_EQ(f.s.hints.outlineClosingPoint, "");
    EXPECT_EQ(f.s.road.count, 1);
    // Stops here if the conversion read too far, before the next line is asked for.
    ASSERT_FALSE(f.source.AtEnd());
    EXPECT_EQ(f.source.ReadLine(), c.left);
  }
}

TEST(ConvertPointStatement, CommentOfTheExtraLineIsCut) {
  StateFixture f("100 0 200 ; first )\n  150 0 250 )");
  SwissBlock(f.s);
  f.s.hints.polygon = true;
  f.s.statement = "Points(1";
  ConvertPointStatement(f.s);
  // The ")" in the comment does not end the list.
  ExpectSameRoad(Snapshot(f), Outline({"100", "200"}, {{"150", "250"}, {"100", "200"}}));
}

TEST(ConvertPointStatement, IncompleteOrMissingNumbersAreAnError) {
  struct Case {
    std::string statement;
    std::string following;
    const char* message;
  };
  // In the first case 300 0 is left over after two full points, hence 2 of 3. The fourth case
  // shows that a first point begun on the statement's line is not completed from the next one.
  const Case cases[] = {
      {"Points( 1 100 0 200 150 0 250 300 0 )", "", "the last point of the list has 2 of its 3"},
      {"Points( 1 100 0 200 150 0 abc )", "", "the north coordinate \"abc\" of a point"},
      {"Points( 1", "  x 0 200\n  150 0 250 )", "the east coordinate \"x\" of a point"},
      {"Points( 1 100 0", "  150 0 250 )", "the first point of the polygon point list needs"},
      {"Points( 1", "  100 0 200\n  150 0 250 300 )", "the last point of the list has 1 of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    StateFixture f(c.following);
    SwissBlock(f.s);
    f.s.io.statementLine = 8;
    f.s.hints.polygon = true;
    f.s.statement = c.statement;
    try {
      ConvertPointStatement(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("traxgen: test.scm:8: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // The error has to come before any polygon record reaches the temporary output.
    EXPECT_EQ(f.temp.text().find("VTPPolyMethod2"), std::string::npos);  // no record
  }
}

// Runs through the scan, so the hint comes from the comment line. It is used up by the first list,
// and the second adds neither a road nor points.
TEST(ConvertPointStatement, OnlyTheFirstListAfterAHintIsConverted) {
  StateFixture f(
      "; lake\n"
      "  Points( 1 100 0 200 150 0 250 )\n"
      "  Points( 2 500 0 500 600 0 600 )\n");
  SwissBlock(f.s);
  ScanLines(f.s);
  EXPECT_EQ(f.s.road.count, 1);
  ExpectSameRoad(Snapshot(f), Outline({"100", "200"}, {{"150", "250"}, {"100", "200"}}));
}

TEST(ConvertPointStatement, InvertedOutlineRunsBackwardsWithPauses) {
  // The three empty answers serve the pauses, one for each point handed over.
  StateFixture f("  150 0 250\n  175 0 275 )", {"", "", ""});
  SwissBlock(f.s);
  f.s.hints.polygon = true;
  f.s.hints.invert = true;
  f.s.statement = "Points( 1 100 0 200";
  ConvertPointStatement(f.s);
  ExpectSameRoad(Snapshot(f),
                 Outline({"100", "200"}, {{"175", "275"}, {"150", "250"}, {"100", "200"}}));
  EXPECT_EQ(f.console.screen,
            "RoadCont( 175  0 275  ) \n? \n"
            "RoadCont( 150  0 250  ) \n? \n"
            "RoadCont( 100  0 200  ) \n? \n");
  EXPECT_FALSE(f.s.hints.invert);
}

TEST(ConvertPointStatement, ListWithoutAPointIsAnError) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.hints.polygon = true;
  // The list is closed with only its index in it.
  f.s.statement = "Points( 1 )";
  EXPECT_THROW(ConvertPointStatement(f.s), SourceError);
}

TEST(ConvertPointStatement, SourceEndingBeforeTheFirstPointIsAnError) {
  StateFixture f;
  SwissBlock(f.s);
  f.s.hints.polygon = true;
  // The list is still open, but the source has no line left to supply its first point.
  f.s.statement = "Points( 1";
  EXPECT_THROW(ConvertPointStatement(f.s), SourceError);
}

}  // namespace
}  // namespace traxgen
