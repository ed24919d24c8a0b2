#include "road/line_to.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "road/road_continue.hpp"
#include "road/road_start.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::ExpectSameRoad;
using testing::RoadSnapshot;
using testing::Snapshot;
using testing::StateFixture;
using testing::SwissBlock;
using Point = std::pair<std::string, std::string>;  // east and north as written

// A road started at the reference point of a block at 47.5 N, 8.5 E.
void StartReferenceRoad(ConversionState& s) {
  SwissBlock(s);
  s.statement = "RRStart( 3 10 0 0 0 )";
  StartRoad(s);
}

// The same road continued by one RoadCont statement per point.
RoadSnapshot ContinuedPointByPoint(const std::vector<Point>& points) {
  StateFixture f;
  StartReferenceRoad(f.s);
  for (const auto& [x, y] : points) {
    f.s.statement = "RoadCont( " + x + " 0 " + y + " )";
    ContinueRoad(f.s);
  }
  EXPECT_GE(f.s.road.points.size(), static_cast<float>(points.size() + 1));
  return Snapshot(f);
}

// The line shown before a point of an inverted list is handed over, and
// the pause after it.
std::string ShownWithPause(const Point& p) {
  return "RoadCont( " + p.first + "  0 " + p.second + "  ) \n? \n";
}

TEST(ConvertLineTo, HandsEachPointToTheContinuation) {
  struct Case {
    std::string statement;
    bool invert;
    std::vector<Point> order;
  };
  const Case cases[] = {
      {"RoadLineTo( 100 0 200 300 5 400 )", false, {{"100", "200"}, {"300", "400"}}},
      {"RoadLineTo(100 0 200)", false, {{"100", "200"}}},
      {"RoadLineTo( 100 0 0 200 0 50 300 0 -50 )", true,
       {{"200", "50"}, {"100", "0"}, {"300", "-50"}}},
      {"RoadLineTo( 100 0 0 200 0 50 300 0 -50 400 0 0 )", true,
       {{"300", "-50"}, {"200", "50"}, {"100", "0"}, {"400", "0"}}},
      {"RoadLineTo( 100 0 0 200 0 50 )", true, {{"100", "0"}, {"200", "50"}}},
      {"RoadLineTo( 100 0 0 )", true, {{"100", "0"}}},
      // A number followed by other text keeps its reading.
      {"RoadLineTo( 100m 0 200 )", false, {{"100m", "200"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement + (c.invert ? " inverted" : ""));
    StateFixture f("", std::vector<std::string>(c.order.size(), ""));
    StartReferenceRoad(f.s);
    f.s.io.statementLine = 4;
    f.s.hints.invert = c.invert;
    f.s.statement = c.statement;
    ConvertLineTo(f.s);

    ExpectSameRoad(Snapshot(f), ContinuedPointByPoint(c.order));
    std::string shown;
    if (c.invert) {
      for (const Point& p : c.order) shown += ShownWithPause(p);
    }
    EXPECT_EQ(f.console.screen, shown);
    EXPECT_FALSE(f.s.hints.invert);
    EXPECT_EQ(f.console.diagnostics, "");
  }
}

// A list of bare whole numbers is read at once; it must lead to the road
// that the same list written otherwise leads to, in either order.
TEST(ConvertLineTo, BareListsMakeTheRoadOfTheSameListWrittenOtherwise) {
  const std::pair<std::string, std::string> lists[] = {
      {"RoadLineTo( 100 0 200 -300 0 -0 )", "RoadLineTo( 100.0 0 200.0 -300.0 0 -0.0 )"},
      {"RoadLineTo( 100 0 0 200 0 50 300 7 -50 400 0 0 ) ; x",
       "RoadLineTo( 1e2 0 0 2e2 0 5e1 3e2 7 -5e1 4e2 0 0 ) ; x"},
      {"RoadLineTo( 0001234 -5 -9999999 )", "RoadLineTo( +1234 -5 -9999999.0 )"},
  };
  for (const auto& [bare, other] : lists) {
    for (const bool invert : {false, true}) {
      SCOPED_TRACE(bare + (invert ? " inverted" : ""));
      const auto convert = [invert](const std::string& statement) {
        StateFixture f;
        f.s.io.options.echoInvertedOutline = false;
        StartReferenceRoad(f.s);
        f.s.hints.invert = invert;
        f.s.statement = statement;
        ConvertLineTo(f.s);
        EXPECT_FALSE(f.s.hints.invert);
        return Snapshot(f);
      };
      ExpectSameRoad(convert(bare), convert(other));
    }
  }
}

TEST(ConvertLineTo, InvertReversesOneStatementOnly) {
  StateFixture f("", {"", "", ""});
  StartReferenceRoad(f.s);
  f.s.hints.invert = true;
  f.s.statement = "RoadLineTo( 100 0 0 200 0 50 300 0 -50 )";
  ConvertLineTo(f.s);
  const std::string shown = f.console.screen;
  f.s.statement = "RoadLineTo( 350 0 0 400 0 50 )";
  ConvertLineTo(f.s);
  EXPECT_EQ(f.console.screen, shown);  // no more lines shown, no pauses
  ExpectSameRoad(Snapshot(f), ContinuedPointByPoint({{"200", "50"},
                                                     {"100", "0"},
                                                     {"300", "-50"},
                                                     {"350", "0"},
                                                     {"400", "50"}}));
}

TEST(ConvertLineTo, JoinsLinesAndCutsTheirComments) {
  // The scan has already cut the comment of the statement's own line.
  StateFixture f("  200 0 50 ; second point\n\t300 0 -50 ; ) not yet\n  400 0 0 ) ; last\nnext");
  StartReferenceRoad(f.s);
  f.s.statement = "RoadLineTo( 100 0 0 ";
  ConvertLineTo(f.s);
  ExpectSameRoad(Snapshot(f), ContinuedPointByPoint(
                                  {{"100", "0"}, {"200", "50"}, {"300", "-50"}, {"400", "0"}}));
  EXPECT_EQ(f.s.io.sourceLine, 4);
  EXPECT_EQ(f.source.ReadLine(), "next");
}

TEST(ConvertLineTo, ClosingCoordinatesAreAddedOnce) {
  StateFixture f("  150 0 250 ; second\n  175 0 275 ) ; third\nRoadLineTo( 10 0 20\n  30 0 40 )");
  StartReferenceRoad(f.s);
  // As an outline conversion leaves it: the first point's coordinates.
  f.s.hints.outlineClosingPoint = "   0 0 0";
  f.s.statement = " RoadLineTo( ";
  ConvertLineTo(f.s);
  EXPECT_EQ(f.s.hints.outlineClosingPoint, "");
  // A later RoadLineTo joined from the source gets nothing added.
  f.s.statement = f.source.ReadLine();
  ConvertLineTo(f.s);
  ExpectSameRoad(Snapshot(f), ContinuedPointByPoint({{"150", "250"},
                                                     {"175", "275"},
                                                     {"0", "0"},
                                                     {"10", "20"},
                                                     {"30", "40"}}));
}

TEST(ConvertLineTo, BeforeAnyRoadStartIsWarnedAndSkipped) {
  StateFixture f("  200 0 50 )\nnext");
  f.s.block.scale = 1;
  f.s.io.statementLine = 3;
  f.s.hints.invert = true;
  f.s.statement = "RoadLineTo( 100 0 0";
  ConvertLineTo(f.s);
  EXPECT_NE(f.console.diagnostics.find("test.scm:3: warning"), std::string::npos)
      << f.console.diagnostics;
  EXPECT_EQ(f.s.road.points.size(), 0);
  EXPECT_EQ(f.s.road.lastPoint.longitude, 0);
  EXPECT_EQ(f.temp.text(), "");
  EXPECT_EQ(f.console.screen, "");
  EXPECT_FALSE(f.s.hints.invert);
  EXPECT_EQ(f.source.ReadLine(), "next");  // the statement's own lines are used up
}

TEST(ConvertLineTo, MissingOrIncompletePointIsAnError) {
  const std::string statements[] = {
      "RoadLineTo( )",
      "RoadLineTo( 100 0 )",
      // An incomplete last point, also after the ")" and in an inverted list.
      "RoadLineTo( 100 0 200 300 )",
      "RoadLineTo( 100 0 200 300 0 )",
      "RoadLineTo( 100 0 200 300 0 ) ",
      "invert RoadLineTo( 100 0 0 200 0 50 300 )",
      // Coordinates without a number.
      "RoadLineTo( abc 0 200 )",
      "RoadLineTo( 100 0 200 300 0 - )",
  };
  for (const std::string& written : statements) {
    SCOPED_TRACE(written);
    const bool invert = written.rfind("invert ", 0) == 0;
    const std::string statement = invert ? written.substr(7) : written;
    StateFixture f;
    f.s.hints.invert = invert;
    StartReferenceRoad(f.s);
    f.s.io.statementLine = 6;
    f.s.statement = statement;
    try {
      ConvertLineTo(f.s);
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:6: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(f.s.road.points.size(), 1);
  }
}

TEST(ConvertLineTo, SourceEndingInsideTheListIsAnError) {
  StateFixture f("  200 0 50");
  StartReferenceRoad(f.s);
  f.s.statement = "RoadLineTo( 100 0 0";
  EXPECT_THROW(ConvertLineTo(f.s), SourceError);
}

}  // namespace
}  // namespace traxgen
