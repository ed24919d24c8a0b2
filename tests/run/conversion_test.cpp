/*
 * Tests two steps of a conversion on their own, each on a StateFixture set up by hand. ShowSummary
 * turns the block count and output name into screen text; ScanSource must refuse an output name
 * that already exists. No source is converted here.
 */
#include "run/conversion.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_error.hpp"
#include "state_fixture.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;

// The count is printed in the number form of the single-precision texts:
// whole up to seven digits, then with an exponent; the count itself stays
// exact past 2^24.
TEST(ShowSummary, CountAndWordForm) {
  struct Case {
    std::int64_t blocks;
    const char* line;
  };
  // The singular covers 0 as well as 1; the plural starts at 2. 16777216 and 16777217 print alike,
  // since both round to seven digits as 1.677722E+07.
  const Case cases[] = {
      {0, "                        0  block found "},
      {1, "                        1  block found "},
      {2, "                        2  blocks found "},
      {3, "                        3  blocks found "},
      {9999999, "                        9999999  blocks found "},
      {10000000, "                        1E+07  blocks found "},
      {16777216, "                        1.677722E+07  blocks found "},
      {16777217, "                        1.677722E+07  blocks found "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    StateFixture f;
    f.s.block.count = c.blocks;
    f.s.names.outputFile = "OUTPUT.ASM";
    ShowSummary(f.s);
    EXPECT_EQ(f.console.screen, std::string("\n\n") + c.line +
                                    "\n\n                        Output is to: OUTPUT.ASM\n\n\n");
  }
}

TEST(ScanSource, NeverWritesOverAFileThatAppearedAfterTheNameWasChosen) {
  testing::ScratchDir dir;
  dir.Write("OUTPUT.ASM", "made by someone else");
  StateFixture f;
  // The name goes straight into the state, so the check for taken names is bypassed and the
  // opening itself has to refuse.
  f.s.names.outputFile = dir.File("OUTPUT.ASM");
  RunFiles files;
  EXPECT_THROW(ScanSource(f.s, files), platform::FileError);
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), "made by someone else");
  EXPECT_EQ(files.output, nullptr);
}

}  // namespace
}  // namespace traxgen
