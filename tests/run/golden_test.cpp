// Whole conversions by the traxgen executable, compared byte for byte with
// files the program wrote before: the terrain file, TEMP.TMP, what was shown
// and the exit status, from the command line and with the dialogue. (From
// the command line into a file, the screen text has no progress dots and no
// echo of an inverted outline: those are for a person at a terminal.)
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_reader.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ExeRun;
using testing::RunTraxgen;
using testing::ScratchDir;

std::string Golden(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/golden/" + name);
}

TEST(GoldenConversions, SameBytesAsBefore) {
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"town", testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca")},
      {"crossings", Golden("crossings.sca")},
      {"outlines", Golden("outlines.sca")},
      {"generated", Golden("generated.sca")},
  };
  for (const Case& c : cases) {
    const std::string source = std::string(c.name) + ".sca";
    for (const bool dialogue : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dialogue ? " with the dialogue" : " from the command line"));
      ScratchDir dir;
      dir.Write(source, c.source);
      // The dialogue: continue, the source's name, then Enter at every pause.
      const ExeRun run = dialogue ? RunTraxgen(dir.path(), {}, "\n" + source + "\n" +
                                                                   std::string(20, '\n'))
                                  : RunTraxgen(dir.path(), {source});
      const std::string expected = std::string(c.name) + (dialogue ? ".dialogue" : "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, Golden(expected + ".stdout"));
      EXPECT_EQ(run.err, Golden(expected + ".stderr"));
      EXPECT_EQ(dir.Read("OUTPUT.ASM"), Golden(std::string(c.name) + ".OUTPUT.ASM"));
      EXPECT_EQ(dir.Read("TEMP.TMP"), Golden(std::string(c.name) + ".TEMP.TMP"));
    }
  }
}

}  // namespace
}  // namespace traxgen
