// Sources of odd form, odd numbers and large size: each is converted, warned
// about, or stopped with a message naming file and line; none crashes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "road/reference_block.hpp"
#include "run/conversion.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::CurrentDir;
using testing::ScratchDir;
using testing::ScriptedConsole;

constexpr std::size_t kMegabyte = 1 << 20;

// An empty output does not tell a missing file from an empty one, so outputExists is asked of the
// file system.
struct Result {
  int status = -1;
  std::string diagnostics;
  std::string output;  // OUTPUT.ASM, empty when there is none
  std::string temp;
  bool outputExists = false;
};

// Runs one conversion inside the test process, in a scratch folder of its own, so no case sees the
// files of another. The source is passed by its bare name, which is why the expected messages
// begin with "hostile.sca:" and a line number.
Result Convert(const std::string& source, const std::vector<std::string>& options = {}) {
  ScratchDir dir;
  dir.Write("hostile.sca", source);
  ScriptedConsole console;
  Result r;
  {
    // The program writes OUTPUT.ASM and TEMP.TMP under bare names, so it has to run with the
    // scratch folder as the current one.
    CurrentDir in(dir.path());
    std::vector<std::string> args = {"hostile.sca"};
    args.insert(args.end(), options.begin(), options.end());
    r.status = RunProgram(console, args);
  }
  r.diagnostics = console.diagnostics;
  r.outputExists = std::filesystem::exists(dir.path() / "OUTPUT.ASM");
  r.output = dir.Read("OUTPUT.ASM");
  r.temp = dir.Read("TEMP.TMP");
  return r;
}

// The search goes on one character after each match, so matches may overlap: two records' comment
// lines that share a line end would both count.
std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (auto p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// Lines joined with the given line end after each.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const auto& line : lines) out += line + end;
  return out;
}

// Must stay above kRoad, which copies it: the constants of a file are initialised from top to
// bottom.
const std::string kRefPoint = "RefPoint( rel :a 1 N47:30 E8:30 )";
const std::vector<std::string> kRoad = {kRefPoint, "RoadStart( 5 0 0 0 )",
                                        "RoadCont( 100 0 100 )", "RoadCont( 300 0 -200 )"};

// Each odd source must give the same OUTPUT.ASM and TEMP.TMP, byte for byte, as a plain source
// with the same meaning, and no warning.
TEST(HostileInput, ConvertsLikeTheCleanSource) {
  struct Case {
    const char* name;
    std::string hostile;
    std::string clean;
  };
  const std::string clean = Lines(kRoad);
  const std::string big(kMegabyte, 'x');
  // Puts the line at index 2, counted from 0, in place of the first RoadCont. The result equals
  // the clean source when the line reads as "RoadCont( 100 0 100 )".
  const auto withLine2 = [](const std::string& line) {
    return Lines({kRefPoint, "RoadStart( 5 0 0 0 )", line, "RoadCont( 300 0 -200 )"});
  };
  // Two literals here are easily broken. The one with a NUL gives its length, as a string made
  // from the bare literal would stop after "100"; the 23 are its 22 characters and the closing
  // NUL. "Road\x01" is split from "Cont" because C is a hexadecimal digit and would become part of
  // the escape. The statement over six lines is the longest allowed; one line more is an error in
  // StopsWithFileAndLine.
  const Case cases[] = {
      {"LF alone", Lines(kRoad, "\n"), clean},
      {"CR alone", Lines(kRoad, "\r"), clean},
      {"no line end after the last line", clean.substr(0, clean.size() - 2), clean},
      {"a NUL ends the number it follows", withLine2(std::string("RoadCont( 100\0 0 100 )", 23)),
       clean},
      {"an escape between operands", withLine2("RoadCont( 100 0\x1b 100 )"), clean},
      {"a control byte in a keyword hides the line",
       Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "Road\x01" "Cont( 50 0 50 )", "RoadCont( 100 0 100 )",
              "RoadCont( 300 0 -200 )"}),
       clean},
      {"a megabyte of blanks after a statement", withLine2("RoadCont( 100 0 100 )" + std::string(kMegabyte, ' ')),
       clean},
      {"a megabyte comment after a statement", withLine2("RoadCont( 100 0 100 ) ; " + big), clean},
      {"a megabyte comment line", Lines({kRefPoint, "; " + big, "RoadStart( 5 0 0 0 )",
                                         "RoadCont( 100 0 100 )", "RoadCont( 300 0 -200 )"}),
       clean},
      {"-0 reads as 0", withLine2("RoadCont( -0 0 -0 )"), withLine2("RoadCont( 0 0 0 )")},
      {"a number followed by other text keeps its reading", withLine2("RoadCont( 100m 0 100 )"),
       clean},
      {"a statement wrapped over six lines",
       Lines({kRefPoint, "RoadStart( 5", "  0", "  0", "  0", "", "  )", "RoadCont( 100 0 100 )",
              "RoadCont( 300 0 -200 )"}),
       clean},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result hostile = Convert(c.hostile);
    const Result expected = Convert(c.clean);
    // Checked first, since two conversions that fail in the same way would also compare equal.
    ASSERT_EQ(expected.status, platform::kExitSuccess) << expected.diagnostics;
    // Shows that the clean source really gave a record, so that the comparison is not between
    // files without a road.
    EXPECT_EQ(Count(expected.output, "VTPPolyCount"), 1u);
    EXPECT_EQ(hostile.status, platform::kExitSuccess);
    EXPECT_EQ(hostile.diagnostics, "");
    EXPECT_EQ(hostile.output, expected.output);
    EXPECT_EQ(hostile.temp, expected.temp);
  }
}

TEST(HostileInput, TenThousandHintCommentsActLikeTheLastOne) {
  // The comments run from "; lake 0" to "; lake 9999", and the expected source has only the last.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "; lake " + std::to_string(i) + "\r\n";
  const std::string road = Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( 100 0 100 )"});
  const Result hostile = Convert(many + road);
  const Result expected = Convert("; lake 9999\r\n" + road);
  ASSERT_EQ(hostile.status, platform::kExitSuccess) << hostile.diagnostics;
  EXPECT_EQ(hostile.output, expected.output);
  // Equal outputs could both lack the comment, so it is also looked for. The line ends around it
  // make sure that it stands as a whole line.
  EXPECT_NE(hostile.output.find("\r\n; lake 9999\r\n"), std::string::npos);
}

TEST(HostileInput, StopsWithFileAndLine) {
  struct Case {
    const char* name;
    std::string source;
    const char* place;
    const char* message;
  };
  const char* outside = "lies outside the terrain grid";
  // Some numbers are chosen close to a limit. One second past the pole is 90 + 1/3600, the
  // 90.0002777777778 of the message. S89:59:59.995 is 0.005 seconds, about 0.0000014 degrees,
  // short of the pole; near 90, single precision has steps of about 0.0000076 degrees, so such a
  // latitude rounds to 90 itself. 99999999999 stays finite and so gets the message about the grid,
  // not one with Inf.
  const Case cases[] = {
      {"1e400", Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( 1e400 0 100 )"}),
       "hostile.sca:3: ", "longitude Inf, latitude"},
      // Beyond the float range, but not beyond the double range.
      {"1e300", Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( 1e300 0 100 )"}),
       "hostile.sca:3: ", "longitude Inf, latitude"},
      {"a start at -1e300", Lines({kRefPoint, "RoadStart( 5 -1e300 0 0 )"}), "hostile.sca:2: ",
       "longitude -Inf, latitude"},
      {"a scale of 1e300", Lines({"RefPoint( rel :a 1e300 N47:30 E8:30 )", "RoadStart( 5 1 0 1 )"}),
       "hostile.sca:2: ", outside},
      {"99999999999", Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( 99999999999 0 100 )"}),
       "hostile.sca:3: ", outside},
      {"a megabyte of digits",
       Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( " + std::string(kMegabyte, '7') + " 0 1 )"}),
       "hostile.sca:3: ", outside},
      {"a huge scale", Lines({"RefPoint( rel :a 99999999999 N47:30 E8:30 )", "RoadStart( 5 1 0 1 )"}),
       "hostile.sca:2: ", outside},
      {"NaN is not a number", Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadCont( NaN 0 100 )"}),
       "hostile.sca:3: ", "the east coordinate \"NaN\" of RoadCont is not a number"},
      {"a statement wrapped over seven lines",
       Lines({kRefPoint, "RoadStart( 5", "  0", "  0", "  0", "", "", "  )"}), "hostile.sca:2: ",
       "no \")\" found in this statement or the five lines after it"},
      {"a Points list that never closes",
       Lines({kRefPoint, "; lake", "Points( 1", "  0 0 0", "  100 0 0", "  100 0 100"}),
       "hostile.sca:3: ", "the source ends inside a point list that has no \")\""},
      {"a RoadLineTo list that never closes",
       Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "RoadLineTo( 10 0 10", "  20 0 20"}),
       "hostile.sca:3: ", "the source ends inside a point list"},
      {"a RefPoint beyond the North Pole", Lines({"RefPoint( rel :a 1 N90:00:01 E0 )"}),
       "hostile.sca:1: ", "the RefPoint latitude 90.0002777777778 lies beyond the pole"},
      {"a RefPoint beyond the South Pole", Lines({"RefPoint( rel :a 1 -1e400 E0 )"}),
       "hostile.sca:1: ", "the RefPoint latitude -Inf lies beyond the pole"},
      // At the pole a metre east is thousands of degrees of longitude.
      {"east of the North Pole",
       Lines({"RefPoint( rel :a 1 N90 E0 )", "RoadStart( 5 0 0 0 )", "RoadCont( 1 0 -100 )"}),
       "hostile.sca:3: ", outside},
      // The grid's last row ends at the South Pole.
      {"at the South Pole", Lines({"RefPoint( rel :a 1 S90 E0 )", "RoadStart( 5 0 0 0 )"}),
       "hostile.sca:2: ", outside},
      // The ends lie in the last row; the points between them, their
      // latitudes rounded to single precision, on the pole.
      {"points of a road rounded onto the South Pole",
       Lines({"RefPoint( rel :a 1 S89:59:59.995 E0 )", "RoadStart( 5 0 0 0 )",
              "RoadCont( 0.001 0 0 )"}),
       "hostile.sca:3: ", outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Convert(c.source);
    EXPECT_EQ(r.status, platform::kExitBadInput);
    // rfind with position 0 matches only at the very start, so nothing may be printed before this
    // message.
    EXPECT_EQ(r.diagnostics.rfind(std::string("traxgen: ") + c.place, 0), 0u) << r.diagnostics;
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << r.diagnostics;
    EXPECT_FALSE(r.outputExists);
  }
}

// A line longer than any statement can be, such as a file of zeros, stops
// the run at its line with the bound named; one of just that length is
// read. Every thread count reads the source alike.
TEST(HostileInput, LineBeyondTheBoundStopsAtItsLine) {
  // The bound counts the bytes of a line without its line end: "; " and kBound - 2 letters make
  // exactly kBound and pass, while kBound - 1 letters are one byte too many.
  constexpr std::size_t kBound = 4 * kMegabyte;
  const std::string endless(kBound + 100, '\0');
  struct Case {
    const char* name;
    std::string source;
    const char* place;  // empty: converted
  };
  const Case cases[] = {
      {"zeros without a line end", endless, "hostile.sca:1: "},
      {"a comment one byte too long",
       Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "; " + std::string(kBound - 1, 'x'), kRoad[2]}),
       "hostile.sca:3: "},
      {"the line of a wrapped statement", Lines({kRefPoint, "RoadStart( 5", endless}) + "0 0 0 )",
       "hostile.sca:3: "},
      {"a last line without its end", Lines(kRoad) + "; " + std::string(kBound, 'x'),
       "hostile.sca:5: "},
      {"a comment of just that length",
       Lines({kRefPoint, "RoadStart( 5 0 0 0 )", "; " + std::string(kBound - 2, 'x'), kRoad[2],
              kRoad[3]}),
       ""},
  };
  const Result clean = Convert(Lines(kRoad));
  for (const Case& c : cases) {
    // The whole message is compared for each thread count, so a second message or another line
    // number from a parallel run would fail.
    for (const char* threads : {"1", "2", "8"}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + threads);
      const Result r = Convert(c.source, {"--threads", threads});
      if (*c.place == '\0') {
        EXPECT_EQ(r.status, platform::kExitSuccess) << r.diagnostics;
        EXPECT_EQ(r.output, clean.output);
        continue;
      }
      EXPECT_EQ(r.status, platform::kExitBadInput);
      EXPECT_EQ(r.diagnostics, std::string("traxgen: ") + c.place +
                                   "the line is longer than 4 MiB, more than any statement can "
                                   "be\n");
      EXPECT_FALSE(r.outputExists);
    }
  }
}

// Every record repeats the block's comment; a long one would make the
// terrain file grow with the square of the source.
TEST(HostileInput, LongHintCommentIsCutWithAWarning) {
  const std::string comment = "; road " + std::string(kMegabyte, 'x');
  std::vector<std::string> lines = {comment, kRefPoint, "RoadStart( 5 0 0 0 )"};
  // The points stay within 0 to 6 metres east, while 1000 of them are too many for one record.
  // That gives several records which each repeat the comment.
  for (int i = 1; i <= 1000; ++i) lines.push_back("RoadCont( " + std::to_string(i % 7) + " 0 0 )");
  const Result r = Convert(Lines(lines));
  // Only the start of the diagnostics is shown, so that a failure does not print a megabyte.
  ASSERT_EQ(r.status, platform::kExitSuccess) << r.diagnostics.substr(0, 300);
  EXPECT_EQ(r.diagnostics, "traxgen: hostile.sca:2: warning: the hint comment of this block is cut to "
                           "its first 255 characters in the records\n");
  // The line end right after the cut text shows that the record's comment stops there and does not
  // run on.
  const std::string cut = "\r\n" + comment.substr(0, kMaxBlockComment) + "\r\n";
  EXPECT_EQ(Count(r.output, cut), Count(r.output, "VTPPolyCount"));
  // With a single record the equal counts would say nothing about the repetition.
  EXPECT_GT(Count(r.output, cut), 1u);
  // One uncut copy of the comment alone would be over a million bytes.
  EXPECT_LT(r.output.size(), 100000u);
}

// cells is the number of VTPIndexEntry lines expected, one for each grid cell that the roads
// touch. These sources are unusual but valid, so there must be no warning either.
TEST(HostileInput, LargeAndFarReachingRoadsConvert) {
  struct Case {
    const char* name;
    std::string source;
    std::size_t cells;
  };
  std::string manyCells = kRefPoint + "\r\n";
  // 101 x 100 short roads, each in a cell of its own, west to east and
  // north to south from 47.5 N 8.5 E.
  for (int x = 0; x < 101; ++x) {
    for (int y = 0; y < 100; ++y) {
      // Each road starts and ends at the same point, so it cannot reach into a neighbouring cell.
      // The farthest lies 100 * 36000 = 3600000 metres east and 99 * 39100 = 3870900 metres south.
      const std::string east = std::to_string(x * 36000), north = std::to_string(-y * 39100);
      manyCells += "RoadStart( 5 " + east + " 0 " + north + " )\r\nRoadCont( " + east + " 0 " +
                   north + " )\r\n";
    }
  }
  // The columns of the long segment count both ends: 575 - 194 + 1 = 382.
  const Case cases[] = {
      // From the pole southward along the meridian of the reference point.
      {"a road from the North Pole",
       Lines({"RefPoint( rel :a 1 N90 E8:30 )", "RoadStart( 5 0 0 0 )", "RoadCont( 0 0 -5000 )"}), 1},
      // Along the equator from 89 W to 89.8 E: columns 194 to 575.
      {"a segment over half the globe",
       Lines({"RefPoint( rel :a 1 N0 W89 )", "RoadStart( 5 0 0 100 )", "RoadCont( 19900000 0 100 )"}),
       382},
      {"10100 cells", manyCells, 10100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Convert(c.source);
    ASSERT_EQ(r.status, platform::kExitSuccess) << r.diagnostics;
    EXPECT_EQ(r.diagnostics, "");
    EXPECT_EQ(Count(r.output, "VTPIndexEntry"), c.cells);
  }
}

TEST(HostileInput, ManyPointsInOneCell) {
  // The road goes to and fro within 50 metres; every point is kept.
  constexpr int kPoints = 50000;
  std::string source = kRefPoint + "\nRoadStart( 5 0 0 0 )\n";
  // East runs through 0 to 49 and north through 0 to 46, so two points in a row always differ. As
  // 50 and 47 have no common factor, a position comes back only after 2350 points.
  for (int i = 1; i <= kPoints; ++i) {
    source += "RoadCont( " + std::to_string(i % 50) + " 0 " + std::to_string(i % 47) + " )\n";
  }
  const Result r = Convert(source);
  ASSERT_EQ(r.status, platform::kExitSuccess) << r.diagnostics;
  // With a single cell, only the size of a record divides the road. The start and 50000
  // continuations make 50000 segments, and a full record covers 154 of them, so the count below is
  // 50000 / 154 rounded up: 50153 / 154 gives 325.
  EXPECT_EQ(Count(r.output, "VTPIndexEntry"), 1u);
  // Each record holds up to 155 points, the first being the last of the
  // record before.
  EXPECT_EQ(Count(r.output, "VTPPolyCount"), (kPoints + 153) / 154);
}

}  // namespace
}  // namespace traxgen
