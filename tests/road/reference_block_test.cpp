#include "road/reference_block.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/coordinate_text.hpp"
#include "road/road_start.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;

TEST(ParseCoordinate, WrittenForms) {
  struct Case {
    std::string text;
    char positive, negative;
    double degrees;
  };
  // Each text as cut from the statement: the operand and its ending blank.
  const Case cases[] = {
      {"N47:30:00.00 ", 'n', 's', 47.5},
      {"S33:52:30 ", 'n', 's', -33.875},
      {"E008:30 ", 'e', 'w', 8.5},
      {"W122.25 ", 'e', 'w', -122.25},
      {"-0:30:00 ", 'n', 's', -0.5},
      {"47.5 ", 'n', 's', 47.5},
      {"N47:15:36 ", 'n', 's', 47.26},
      {"N47:30:15.6 ", 'n', 's', 47.504333333333335},
      {"N47:30.5 ", 'n', 's', 30.5 / 60 + 47},  // minutes with decimals
      {"s33:52:30 ", 'n', 's', -33.875},
      {"w122.25 ", 'e', 'w', -122.25},
      {"S0:30 ", 'n', 's', -0.5},  // the sign covers the minutes
      {"N-47 ", 'n', 's', -47},    // the number after the letter has its own sign
      {"N47:30 ", 'N', 'S', 47.5},      // letters given in capitals match too
      {"s33:52:30 ", 'N', 'S', -33.875},
      {"E-0:30 ", 'e', 'w', 0.5},  // and its minutes count up from it
      {"+47.5 ", 'n', 's', 47.5},
      // Numbers with an exponent are read as the numbers they are.
      {"8e-1 ", 'e', 'w', 0.8},
      {"E8e-1 ", 'e', 'w', 0.8},
      {"1e-5 ", 'n', 's', 1e-5},
      {"8.5e ", 'e', 'w', 8.5},  // an "e" without digits is the letter
      // The hemisphere letter after the number.
      {"47.5N ", 'n', 's', 47.5},
      {"47:30N ", 'n', 's', 47.5},
      {"47:30:15.5S ", 'n', 's', -((15.5 / 60 + 30) / 60 + 47)},
      {"8:30E ", 'e', 'w', 8.5},
      {"8:30w ", 'e', 'w', -8.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] " + c.positive + c.negative);
    EXPECT_EQ(ParseCoordinate(c.text, c.positive, c.negative), c.degrees);
  }
}

TEST(ReadCoordinate, TellsTheFormsThatReadWrong) {
  using enum CoordinateFault;
  struct Case {
    std::string text;
    CoordinateFault fault;
    std::string piece = "";  // the text the fault names
    bool sixtyOrMore = false;
  };
  const Case cases[] = {
      {"N47:30:15 ", kNone},
      {"-0:30 ", kNone},
      {"N-47 ", kNone},
      {"N47:30N ", kNone},  // the same letter twice
      {"N ", kMissingNumber},
      {"Nabc ", kMissingNumber},
      {"N47: ", kMissingNumber},  // minutes without a number
      {"N47:30:x ", kMissingNumber},
      {"47:-30 ", kMinusAfterColon},
      {"S47:-30 ", kMinusAfterColon},
      {"N47:30:-5 ", kMinusAfterColon},
      {"-47:30N ", kMinusAndLetter, "N"},
      {"-N47 ", kMinusAndLetter, "N"},
      {"N47:30S ", kTwoLetters, "S"},
      {"8:30E ", kOtherAxisLetter, "E"},
      {"E8:30 ", kOtherAxisLetter, "E"},
      {"w122 ", kOtherAxisLetter, "w"},
      {"47,5 ", kOtherText, ",5"},
      {"47\xC2\xB0" "30'N ", kOtherText, "\xC2\xB0" "30'N"},  // 47°30'N
      {"47.5deg ", kOtherText, "deg"},
      {"47:30X ", kOtherText, "X"},
      {"X47 ", kOtherText, "X"},
      {"E8:30:00:99 ", kOtherText, ":99"},  // a third colon
      {"N46:75 ", kNone, "", true},
      {"N46:30:60 ", kNone, "", true},
      {"N46:59.9 ", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    const CoordinateReading r = ReadCoordinate(c.text, 'n', 's');
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.text, c.piece);
    EXPECT_EQ(r.sixtyOrMore, c.sixtyOrMore);
  }
  EXPECT_EQ(ReadCoordinate("N46:75 ", 'n', 's').degrees, 47.25);
  EXPECT_EQ(ReadCoordinate("N47:30S", 'n', 's').letter, 'N');
}

TEST(HandleRefPoint, ReadsScaleAndPosition) {
  struct Case {
    std::string statement;
    // Single precision like the expected literals: 0.1f compared with a double 0.1 would not be
    // equal.
    float scale;
    double latitude, longitude;
  };
  const Case cases[] = {
      {"RefPoint( rel :Lbl 0.25 N47:30:00.00 E008:30:00 )", 0.25f, 47.5, 8.5},
      // Operands after the longitude do not count.
      {"  RefPoint( abs :Lbl 0.5 S33:52:30 W122.25 E= 400 v1= 5000 )", 0.5f, -33.875, -122.25},
      // Tabs and runs of blanks are normalised first.
      {"RefPoint(rel :Lbl  2\tN47:30:15.6   e008:30)", 2, 47.504333333333335, 8.5},
      {"RefPoint( rel :Lbl 0.1 N47 E8 )", 0.1f, 47, 8},
      {"RefPoint( rel :Lbl 0 N47 E8 )", 0, 47, 8},  // a scale of 0 as written
      // A hemisphere letter after the number means what it means in front.
      {"RefPoint( rel :Lbl 1 47:30N 8:30w )", 1, 47.5, -8.5},
      {"RefPoint( rel :Lbl )", 1, 0, 0},            // no scale at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // A fresh fixture per case, so that the block count is 1 and exactly one progress dot is on
    // the screen.
    StateFixture f;
    f.s.statement = c.statement;
    HandleRefPoint(f.s);
    EXPECT_EQ(f.s.block.scale, c.scale);
    EXPECT_EQ(f.s.block.referenceLatitude, c.latitude);
    EXPECT_EQ(f.s.block.referenceLongitude, c.longitude);
    // The normalised statement ends in a blank, which gives even its last operand the ending blank
    // seen in the coordinate tables above.
    EXPECT_EQ(f.s.statement.back(), ' ');
    EXPECT_EQ(f.s.block.count, 1);
    EXPECT_EQ(f.console.screen, ".");
    EXPECT_EQ(f.temp.text(), "");
  }
}

// Follows the scale from the RefPoint into a road start: 400 local units east at 0.25 are 100 m.
// With the reference point at 0, 0 the longitude is just those metres divided by the metres per
// degree at the equator.
TEST(HandleRefPoint, ScaleAppliesToTheRoadsOfTheBlock) {
  StateFixture f;
  f.s.statement = "RefPoint( rel :A 0.25 N0 E0 )";
  HandleRefPoint(f.s);
  f.s.statement = "RRStart( 3 10 400 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.road.lastPoint.longitude, 100 / 111319.44444444444);
  EXPECT_EQ(f.s.road.lastPoint.latitude, 0);
}

TEST(HandleRefPoint, StatementsAreIndependent) {
  StateFixture f;
  f.s.statement = "RefPoint( rel :A 1 S47:30:15.6 W008:30 )";
  HandleRefPoint(f.s);
  // 15.6 seconds are 0.26 minutes, and 30.26 minutes are 0.504333 degrees; the S then negates the
  // whole sum, not just the degrees.
  EXPECT_EQ(f.s.block.referenceLatitude, -47.504333333333335);
  EXPECT_EQ(f.s.block.referenceLongitude, -8.5);
  // Neither the colons, the sign nor the parts of the first carry over.
  f.s.statement = "RefPoint( rel :B 1 47.25 8 )";
  HandleRefPoint(f.s);
  EXPECT_EQ(f.s.block.referenceLatitude, 47.25);
  EXPECT_EQ(f.s.block.referenceLongitude, 8);
}

TEST(HandleRefPoint, CountsBlocksAndMovesComments) {
  StateFixture f;
  f.s.block.comment = "; block A";
  f.s.hints.comment = "; lake B";
  f.s.statement = "RefPoint( rel :A 0.25 N47 E8 )";
  HandleRefPoint(f.s);
  // A comment moves on by one place per RefPoint: from the hint to the block, then to the previous
  // comment. The hint is cleared on the way, otherwise block B below would inherit "; lake B".
  EXPECT_EQ(f.s.block.previousComment, "; block A");
  EXPECT_EQ(f.s.block.comment, "; lake B");
  EXPECT_EQ(f.s.hints.comment, "");

  f.s.statement = "RefPoint( rel :B 2 N48 E9 )";
  HandleRefPoint(f.s);
  EXPECT_EQ(f.s.block.previousComment, "; lake B");
  EXPECT_EQ(f.s.block.comment, "");
  // The ended block's scale has to outlive the change to 2, because a road still pending from that
  // block is measured in it.
  EXPECT_EQ(f.s.block.previousScale, 0.25f);
  EXPECT_EQ(f.s.block.scale, 2);
  EXPECT_EQ(f.s.block.count, 2);
  EXPECT_EQ(f.console.screen, "..");
  EXPECT_EQ(f.temp.text(), "");  // nothing was pending
}

// Fills the buffer directly, without a road start, with x running from 5001 to 5000 + count. The
// distinct x values let a test recognise a single point in the output.
void BufferPoints(ConversionState& s, int count) {
  s.road.points.Clear();
  for (int i = 1; i <= count; ++i) s.road.points.Append({5000.0f + static_cast<float>(i), 6000});
}

TEST(HandleRefPoint, SinglePendingPointSurvives) {
  StateFixture f;
  BufferPoints(f.s, 1);
  f.s.statement = "RefPoint( rel :A 1 N47 E8 )";
  HandleRefPoint(f.s);
  // One point alone makes no polyline, so it is neither written nor dropped, unlike the longer
  // buffers in the tests below.
  EXPECT_EQ(f.s.road.points.size(), 1);
  EXPECT_EQ(f.s.road.points[0].x, 5001);
  EXPECT_EQ(f.temp.text(), "");
}

TEST(HandleRefPoint, PendingRoadIsWrittenWithTheEndedBlocksValues) {
  StateFixture f;
  f.s.hints.comment = "; block A";
  f.s.statement = "RefPoint( rel :A 0.5 N47 E8 )";
  HandleRefPoint(f.s);
  f.s.road.texture = 3;  // a river of 30 local units, 15 m in block A
  f.s.road.width = 30;
  // Deliberately unlike the current texture and width: a record made from these would show texture
  // 0 and a width of 49.5 instead of 3 and 15.
  f.s.road.previousTexture = 0;
  f.s.road.previousWidth = 99;
  BufferPoints(f.s, 3);

  f.s.hints.comment = "; block B";
  f.s.statement = "RefPoint( rel :B 2 N48 E9 )";
  HandleRefPoint(f.s);
  const std::vector<std::string> lines = f.TempLines();
  const auto area = std::find(lines.begin(), lines.end(), "        VTPDataArea 1, 1, 0, 0");
  // Has to end the test on failure, since the lines below index onwards from this iterator and
  // would read past the vector.
  ASSERT_NE(area, lines.end()) << f.temp.text();
  EXPECT_EQ(area[1], "; block A");
  EXPECT_EQ(area[2], "        VTPLayer 16, 0");
  EXPECT_EQ(area[4], "        VTPTextureId 3, 0");
  // 30 units at block A's 0.5 give 15; the new block's scale of 2 would give 60.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "      VTPWidePointWidth  15"), lines.end());
  // The last buffered point must appear exactly once: neither lost at the end of the record nor
  // written twice.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "      VTPWidePoint  5003, 0,  6000, 0"), 1);
  EXPECT_EQ(f.s.road.points.size(), 0);
}

TEST(HandleRefPoint, LongPendingRoadIsWrittenCompletely) {
  StateFixture f;
  f.s.statement = "RefPoint( rel :A 1 N47 E8 )";
  HandleRefPoint(f.s);
  BufferPoints(f.s, 200);  // more than one record takes
  f.s.statement = "RefPoint( rel :B 1 N47 E8 )";
  HandleRefPoint(f.s);
  const std::vector<std::string> lines = f.TempLines();
  // The data area line serves as the count of records, so 200 points take two. The buffer must
  // then be empty, with no joint point kept for a continuation, because the road ends with its
  // block.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "        VTPDataArea 1, 1, 0, 0"), 2);
  EXPECT_EQ(f.s.road.points.size(), 0);
}

}  // namespace
}  // namespace traxgen
