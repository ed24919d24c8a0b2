#include "scan/scan.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_reader.hpp"
#include "state_fixture.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;

constexpr const char* kRefPoint = "RefPoint( rel :town 1 N47:30:00 E008:30:00 )";

// Scans source, counting lines from 1.
void Scan(StateFixture& f) {
  f.s.io.sourceLine = 0;
  f.s.io.statementLine = 0;
  ScanLines(f.s);
}

TEST(ScanLines, HintComments) {
  struct Case {
    const char* lines;
    const char* hintComment;
    bool polygonHint;
    bool invertHint;
    float coastlineTexture;
    const char* lastText;  // the statement after the scan
  };
  const Case cases[] = {
      {"; the lake shore\r\n", "; the lake shore", 1, 0, 0, "; the lake shore"},
      {"; Island, INVERT\r\n", "; Island, INVERT", 1, 1, 0, "; Island, INVERT"},
      {"; polygon invert\r\n", "; polygon invert", 1, 1, 0, "; polygon invert"},
      // A later polygon hint without "invert" clears it.
      {"; lake invert\r\n; lake\r\n", "; lake", 1, 0, 0, "; lake"},
      // "road" only labels the next block.
      {"; main road\r\n", "; main road", 0, 0, 0, "; main road"},
      // "invert" alone is no polygon hint.
      {"; invert\r\n", "", 0, 0, 0, "; invert"},
      {"; Coastline\r\n", "; Coastline", 0, 0, 4, "; Coastline"},
      // A coastline counts anywhere: indented, or after a statement.
      {"  ; coastline here\r\n", "  ; coastline here", 0, 0, 4, "  "},
      {"Header( 1 ) ; the COASTLINE\r\n", "Header( 1 ) ; the COASTLINE", 0, 0, 4, "Header( 1 ) "},
      // The other hints count only in whole-line comments; the line is cut
      // before its ";" with the blanks in front of it.
      {"  ; lake\r\n", "", 0, 0, 0, "  "},
      {"Header( 1 )  ; lake island poly road invert\r\n", "", 0, 0, 0, "Header( 1 )  "},
      // A road start behind ";" is a comment that starts no road.
      {"; RoadStart( 3 5 0 0 0 )\r\n", "; RoadStart( 3 5 0 0 0 )", 0, 0, 0,
       "; RoadStart( 3 5 0 0 0 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("source [") + c.lines + "]");
    StateFixture f(c.lines);
    Scan(f);
    EXPECT_EQ(f.s.hints.comment, c.hintComment);
    EXPECT_EQ(f.s.hints.polygon, c.polygonHint);
    EXPECT_EQ(f.s.hints.invert, c.invertHint);
    EXPECT_EQ(f.s.hints.pendingCoastlineTexture, c.coastlineTexture);
    EXPECT_EQ(f.s.statement, c.lastText);
    EXPECT_EQ(f.s.road.count, 0);
    EXPECT_EQ(f.s.block.count, 0);
  }
}

TEST(ScanLines, RoadContWithACoastlineComment) {
  StateFixture f(std::string(kRefPoint) +
                 "\r\nRRStart( 4 5 0 0 0 )\r\nRoadCont( 100 0 0 ) ; coastline follows\r\n");
  Scan(f);
  EXPECT_EQ(f.s.hints.pendingCoastlineTexture, 4);
  EXPECT_EQ(f.s.hints.comment, "RoadCont( 100 0 0 ) ; coastline follows");
  // The handler got the text before ";", its trailing blank included.
  EXPECT_EQ(f.s.statement, "RoadCont( 100 0 0 ) ");
  EXPECT_EQ(f.s.road.points.size(), 2);
}

TEST(ScanLines, ContinuationsWithATrailingComment) {
  struct Case {
    const char* line;
    float coastlineTexture;
  };
  // Each ends the road where the bare continuation does; only a coastline
  // in the comment sets a hint.
  const Case cases[] = {
      {"RoadCont( 100 0 -50 ) ; bend", 0},
      {"RoadCont( 100 0 -50 ); bend", 0},
      {"RoadCont( 100 0 -50 ) ; RoadCont( 7 0 7 ) island", 0},
      {"RoadCont( 100 0 -50 ) ;", 0},
      {"RoadCont( 100 0 -50 ) ; the CoastLine bends", 4},
  };
  const auto scanned = [](const std::string& line) {
    auto f = std::make_unique<StateFixture>(std::string(kRefPoint) +
                                            "\r\nRRStart( 4 5 0 0 0 )\r\n" + line + "\r\n");
    Scan(*f);
    return f;
  };
  const auto bare = scanned("RoadCont( 100 0 -50 )");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto f = scanned(c.line);
    EXPECT_EQ(f->s.hints.pendingCoastlineTexture, c.coastlineTexture);
    EXPECT_EQ(f->s.road.lastPoint.longitude, bare->s.road.lastPoint.longitude);
    EXPECT_EQ(f->s.road.lastPoint.latitude, bare->s.road.lastPoint.latitude);
    ASSERT_EQ(f->s.road.points.size(), bare->s.road.points.size());
    for (std::size_t i = 0; i < f->s.road.points.size(); ++i) {
      EXPECT_EQ(f->s.road.points[i].x, bare->s.road.points[i].x);
      EXPECT_EQ(f->s.road.points[i].y, bare->s.road.points[i].y);
    }
  }
}

// What each line reached is seen in the counters of its handlers: RefPoint
// counts blocks, a road start counts roads, a continuation adds points, a
// polygon point list starts a road and clears the polygon hint.
TEST(ScanLines, KeywordTestsInTheirOrder) {
  struct Case {
    const char* name;
    std::string lines;
    int blocks;
    long roads;
    std::size_t points;
    bool polygonHint;
  };
  const std::string start = std::string(kRefPoint) + "\r\nRRStart( 4 5 0 0 0 )\r\n";
  const Case cases[] = {
      {"plain continuation", start + "RoadCont( 100 0 0 )\r\n", 1, 1, 2, 0},
      {"keywords in any case",
       "rEfPoInT( rel :a 1 N47:30:00 E008:30:00 )\r\nrrstart( 4 5 0 0 0 )\r\n"
       "ROADCONT( 100 0 0 )\r\nrivercont( 200 0 0 )\r\nRRSTART( 4 5 0 0 0 )\r\n",
       1, 2, 1, 0},
      {"areamx stops the continuation tests", start + "RoadCont( 100 0 0 ) AreaMX\r\n"
       "areamx RiverCont( 200 0 0 )\r\nAREAMX RoadLineTo( 300 0 0 )\r\n", 1, 1, 1, 0},
      {"areamx still reaches the road start and RefPoint tests",
       start + "RRStart( 4 5 10 0 0 ) AreaMX\r\nRefPoint( rel :b 1 N47:30:00 E008:30:00 ) areamx\r\n"
               "RoadStart( 5 0 0 0 ) AREAMX\r\nRiverStart( 5 0 0 0 ) areaMX\r\n",
       2, 4, 1, 0},
      {"a whole-line comment is never dispatched",
       start + ";RoadCont( 100 0 0 )\r\n; RefPoint( rel :b 1 N47:30:00 E008:30:00 )\r\n", 1, 1, 1,
       0},
      {"a point list after a polygon hint",
       "; lake\r\n" + std::string(kRefPoint) + "\r\nPoints( 1 0 0 0 100 0 0 100 0 100 )\r\n", 1, 1,
       4, 0},
      {"a point list without a polygon hint", std::string(kRefPoint) +
       "\r\nPoints( 1 0 0 0 100 0 0 100 0 100 )\r\n", 1, 0, 0, 0},
      {"a RefPoint line does not reach the point test",
       "; lake\r\n" + std::string(kRefPoint) + "\r\n", 1, 0, 0, 1},
      {"only one point list per polygon hint",
       "; lake\r\n" + std::string(kRefPoint) +
       "\r\nPoints( 1 0 0 0 100 0 0 100 0 100 )\r\nPoints( 1 0 0 0 50 0 0 )\r\n", 1, 1, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(c.lines);
    Scan(f);
    EXPECT_EQ(f.s.block.count, c.blocks);
    EXPECT_EQ(f.s.road.count, c.roads);
    EXPECT_EQ(f.s.road.points.size(), c.points);
    EXPECT_EQ(f.s.hints.polygon, c.polygonHint);
  }
}

TEST(ScanLines, ContinuesAfterTheLinesAStatementConsumed) {
  // Line 3 is wrapped onto line 4; the statement on line 5 wraps past the end.
  StateFixture f(std::string(kRefPoint) +
                 "\r\nRRStart( 4 5 0 0 0 )\r\nRoadCont( 100 0\r\n 0 )\r\nRoadCont( 200 0\r\n");
  try {
    Scan(f);
    ADD_FAILURE() << "no error reported";
  } catch (const SourceError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:5: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(f.s.road.points.size(), 2);
}

// What a line left in the run: the road, TEMP.TMP, the hints, the
// messages and the error that stopped it.
struct LineOutcome {
  std::vector<std::pair<float, float>> buffered;
  std::string temp;
  double lastLongitude = 0, lastLatitude = 0;
  std::string hintComment;
  bool polygon = false, invert = false;
  float coastlineTexture = 0;
  std::string diagnostics;
  std::string error;
  bool operator==(const LineOutcome&) const = default;
};

// The line handled after a block and the lines before it, through the
// keyword tests (a line test that finds nothing plain) or as the line test
// says; lines after it are there for a statement to read on.
LineOutcome Handle(const std::string& line, const std::string& before, const std::string& after,
                   const LineTestResult& test) {
  const std::string start = std::string(kRefPoint) + "\r\n" + before;
  StateFixture f(start + line + "\r\n" + after);
  f.s.io.sourceLine = 0;
  KeywordText words;
  std::string read;
  for (std::size_t at = 0; (at = start.find("\r\n", at)) != std::string::npos; at += 2) {
    f.source.ReadLine(read);
    f.s.io.statementLine = ++f.s.io.sourceLine;
    ScanLine(f.s, read, {}, words);
  }
  f.source.ReadLine(read);
  f.s.io.statementLine = ++f.s.io.sourceLine;
  LineOutcome out;
  try {
    ScanLine(f.s, read, test, words);
  } catch (const SourceError& e) {
    out.error = e.what();
  }
  out.buffered = f.Buffered();
  out.temp = f.temp.text();
  out.lastLongitude = f.s.road.lastPoint.longitude;
  out.lastLatitude = f.s.road.lastPoint.latitude;
  out.hintComment = f.s.hints.comment;
  out.polygon = f.s.hints.polygon;
  out.invert = f.s.hints.invert;
  out.coastlineTexture = f.s.hints.pendingCoastlineTexture;
  out.diagnostics = f.console.diagnostics;
  return out;
}

// A line the test finds plain does in ScanLine what the keyword tests do
// with it; those it does not find plain go through the keyword tests.
// The bare form is plain wherever it is found, with the same point.
TEST(ContinuationLineTest, APlainLineDoesWhatTheKeywordTestsDo) {
  struct Case {
    const char* line;
    bool plain;
    bool bare = false;
    const char* after = "";
    const char* before = "RRStart( 4 5 0 0 0 )\r\n";
  };
  const Case cases[] = {
      {"RoadCont( 100 0 200 )", true, true},
      {"RiverCont( -100 0 -200 )", true, true},
      {"RoadCont( 100 0 200 ) ; bend", true, true},
      {"RoadCont( 100 0 200 ) ;", true, true},
      {"RoadCont( 1234567 17 -7654321 )", true, true},
      {"RoadCont( 100 0 200 );bend", true},
      {"RoadCont(\t2500\t0\t-300 ) ; tabs", true},
      {"roadcont(  4000 0  -900)", true},
      {"  RoadCont( 1 0 2 )", true},
      {"RoadCont( 12345678 0 2 )", true},
      {"RoadCont( 8000.5 0 -900e0 )", true},
      {"RoadCont( 9000 0 -800D0 )", true},
      {"RoadCont( 10000 0 -600 ) ; point refpoint", true, true},
      {"RoadCont( 1 0 2 ) ; RefPoint( rel :b 1 N47:30:00 E008:30:00 )", true, true},
      {"RoadContinue( 1 0 2 )", true},
      // Beyond the grid: the same error.
      {"RoadCont( 1e999 0 2 )", true},
      {"RoadCont( 1 0 2 ) and more", true},
      // A continuation before the first road start is warned of, one after a
      // road start skipped as misspelt stops the run.
      {"RoadCont( 100 0 200 )", true, true, "", ""},
      {"RoadCont( 100 0 200 )", true, true, "", "RRStart( 4 5 0 0 0 )\r\nRodStart( 4 5 0 0 0 )\r\n"},
      // A coastline sets a hint; other keywords fire their own tests or stop
      // the continuation's; a misspelt keyword is warned of.
      {"ROADCONT( 6000 0 -1200 ) ; coastline", false},
      {"RoadCont( 100 0 200 ) ; the CoastLine bends", false},
      {"RoadCont( 7000 0 -1000 ) RiverCont( 7100 0 -1100 )", false},
      {"RoadCont( 1 0 2 ) AreaMX", false},
      {"RoadCont( 1 0 2 ) RoadLineTo( 3 0 4 )", false},
      {"RRStart( 4 5 0 0 0 ) RoadCont( 1 0 2 )", false},
      {"Points( 1 0 0 0 ) RoadCont( 1 0 2 )", false},
      {"RoadCnt( 9500 0 -700 ) RoadCont( 9600 0 -650 )", false},
      {"; RoadCont( 1 0 2 )", false},
      {"RRStart( 4 5 10 0 20 )", false},
      {"RefPoint( rel :b 1 N47:30:00 E008:30:00 )", false},
      {"RoadLineTo( 1 0 2 )", false},
      {"Header( 1 0 2 )", false},
      // Not complete on its line, or not in the plain form, or not numbers.
      {"RoadCont( 100 0", false, false, " 200 )\r\n"},
      {"RoadCont( 1 0 )", false},
      {"RoadCont( 1 0 2 3 )", false},
      {"RoadCont( a 0 2 )", false},
      {"RoadCont( 1 0 2", false},
      {")RoadCont( 1 0 2 )", false, false, "RoadCont( 3 0 4 )\r\n"},
      {"RoadCont(1 0 2)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ContinuationLineTest test;
    const LineTestResult r = test(c.line);
    EXPECT_EQ(r.plain, c.plain);
    const LineTestResult bare = ContinuationLineTest::Bare(c.line);
    EXPECT_EQ(bare.plain, c.bare);
    if (bare.plain) {
      EXPECT_EQ(bare.east, r.east);
      EXPECT_EQ(bare.north, r.north);
    }
    const LineOutcome general = Handle(c.line, c.before, c.after, {});
    EXPECT_TRUE(Handle(c.line, c.before, c.after, r) == general);
    EXPECT_TRUE(Handle(c.line, c.before, c.after, bare) == general);
  }
}

TEST(FinishTempFile, WritesEveryPendingPointThenClosesTheSection) {
  StateFixture f;
  f.s.road.currentCell = Cell{3, 4};
  f.s.cells.Add({3, 4});
  for (int i = 1; i <= 300; ++i) f.s.road.points.Append({5000.0f + static_cast<float>(i), 6000});
  FinishTempFile(f.s);
  EXPECT_EQ(f.s.road.points.size(), 0);
  const auto lines = f.TempLines();
  int records = 0;
  for (const auto& line : lines) records += line == "        VTPDataArea 1, 1, 0, 0";
  // 155 points, then the last of them and the 145 after it.
  EXPECT_EQ(records, 2);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "    datamark_v1  label word");
  EXPECT_EQ(lines.back(), "Cellv_3_4    EQU  VTPCellID 0,  3,  4");
}

}  // namespace
}  // namespace traxgen
