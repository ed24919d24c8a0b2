#include "statement/continuation_text.hpp"

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "statement/statement_reader.hpp"

namespace traxgen {
namespace {

// A whole line in the bare form: nothing after its « )».
bool ReadBareContinuation(std::string_view line, float& east, float& north) {
  std::string_view rest;
  return ReadBareContinuationStart(line, east, north, rest) && rest.empty();
}

// A line in the bare form is read as the statement reader and the plain
// reading of its fields read it, bit for bit (signed zeros too); every line
// that differs from it in the least is left to them.
TEST(ReadBareContinuationStart, ReadsTheBareFormAsTheStatementReaderDoesAndNothingElse) {
  const auto general = [](std::string text, float& east, float& north) {
    NormalizeStatement(text);
    return ReadPlainContinuation(text, east, north);
  };
  const auto same = [](float a, float b) { return std::signbit(a) == std::signbit(b) && a == b; };
  std::vector<std::string> bare = {"RoadCont( 19856 0 -11942 )", "RiverCont( -0 5 9999999 )",
                                   "RoadCont( 007 -0 -0000001 )", "RoadCont( 0 0 0 )"};
  std::mt19937 random(5);
  std::uniform_int_distribution<int> numbers(-9999999, 9999999);
  for (int i = 0; i < 2000; ++i) {
    bare.push_back("RoadCont( " + std::to_string(numbers(random)) + " " +
                   std::to_string(numbers(random)) + " " + std::to_string(numbers(random)) + " )");
  }
  for (const std::string& line : bare) {
    SCOPED_TRACE(line);
    float east, north, generalEast, generalNorth;
    ASSERT_TRUE(ReadBareContinuation(line, east, north));
    ASSERT_TRUE(general(line, generalEast, generalNorth));
    EXPECT_TRUE(same(east, generalEast) && same(north, generalNorth));
  }
  const char* others[] = {
      "RoadCont( 1 0 2 ) ; bend", "RoadCont( 1 0 2 ) ",  "RoadCont( 1 0 2 )\r",
      " RoadCont( 1 0 2 )",       "roadcont( 1 0 2 )",   "RoadCont(1 0 2 )",
      "RoadCont( 1 0 2)",         "RoadCont( 1  0 2 )",  "RoadCont(\t1 0 2 )",
      "RoadCont( +1 0 2 )",       "RoadCont( 1.5 0 2 )", "RoadCont( 12345678 0 2 )",
      "RoadCont( 1 0 )",          "RoadCont( 1 0 2 3 )", "RoadCont( - 0 2 )",
      "RoadCont( 1 0 2 )x",       "RoadCont( 1e3 0 2 )", "RoadCont( 1 0 -2- )",
      "RoadStart( 1 0 2 )",       "RoadCont( 1 a 2 )",   "RoadCont( )",
  };
  for (const char* line : others) {
    SCOPED_TRACE(line);
    float east, north;
    EXPECT_FALSE(ReadBareContinuation(line, east, north));
  }
}

}  // namespace
}  // namespace traxgen
