// Sources and terrain files named beyond ASCII, by absolute paths (drive
// letters and backslashes on Windows) and into folders, through the
// executable.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ExeRun;
using testing::ScratchDir;

// Starts the built executable on names with non-ASCII letters and checks that it opens, writes and
// reports exactly those names. The folder and the fixture source stay the same through the
// conversions; only the way the output is named changes.
std::string Fixture(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

// The bytes are UTF-8. The literals are split because a hex escape takes in every hex digit that
// follows, and the "e" and "b" after the escapes would count as such.
const std::string kSource = "Stra\xc3\x9f" "e \xc3\xbc" "ber M\xc3\xbc" "nchen.sca";
const std::string kTerrain = "Stra\xc3\x9f" "e \xc3\xbc" "ber M\xc3\xbc" "nchen.ASM";

TEST(FileNames, ConversionsReadAndWriteTheNamesGiven) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string written;  // the terrain file, relative to dir
  };
  // When -o ends in a separator, the terrain file takes the source's name with .ASM; otherwise the
  // path is used as given.
  const Case cases[] = {
      {"into a folder", {kSource, "-q", "-o", "out/"}, "out/" + kTerrain},
      {"by absolute paths", {dir.File(kSource), "-q", "-o", dir.File("out/\xc3\xa4.asm")},
       "out/\xc3\xa4.asm"},
#ifdef _WIN32
      {"into a folder named with a backslash", {kSource, "-q", "-o", "out\\"}, "out/" + kTerrain},
#endif
  };
  dir.Write(kSource, Fixture("one_road.sca"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases can write the same file, so the folder starts empty each time and a leftover
    // cannot pass for this run's output.
    std::filesystem::remove_all(dir.path() / "out");
    std::filesystem::create_directory(dir.path() / "out");
    const ExeRun run = testing::RunTraxgen(dir.path(), c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Read(c.written), Fixture("one_road.OUTPUT.ASM"));
  }
}

TEST(FileNames, MessagesNameTheFileAsGiven) {
  ScratchDir dir;
  const ExeRun run = testing::RunTraxgen(dir.path(), {"fehlt-\xc3\xa4.sca"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "traxgen: fehlt-\xc3\xa4.sca: No such file or directory\n");
}

}  // namespace
}  // namespace traxgen
