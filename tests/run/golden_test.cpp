// Whole conversions by the traxgen executable, compared byte for byte with
// the files in tests/fixtures/golden/: the terrain file, TEMP.TMP, what was
// shown and the exit status, from the command line and with the dialogue.
// (From the command line into a file, the screen text has no progress dots
// and no echo of an inverted outline: those are for a person at a
// terminal.) The cases are examples/town.sca and every NAME.sca there.
//
// With TRAXGEN_WRITE_GOLDEN=1 in the environment the test writes the files
// anew from this build instead (scripts/write-golden); look at the
// difference before it is committed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::ExeRun;
using testing::RunTraxgen;
using testing::ScratchDir;

const std::string kGoldenFolder = std::string(TRAXGEN_FIXTURES) + "/golden/";

struct Case {
  std::string name;
  std::string sourcePath;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {{"town", std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"}};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenFolder)) {
    if (entry.path().extension() == ".sca") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) cases.push_back({name, kGoldenFolder + name + ".sca"});
  return cases;
}

bool Writing() {
  const char* write = std::getenv("TRAXGEN_WRITE_GOLDEN");
  return write != nullptr && std::string(write) == "1";
}

// Compares the bytes with the golden file of that name, or writes them there.
void Expect(const std::string& name, const std::string& bytes) {
  const std::string path = kGoldenFolder + name;
  if (Writing()) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  EXPECT_TRUE(testing::SameText(bytes, testing::ReadWholeFile(path))) << name;
}

TEST(GoldenConversions, MatchTheFilesOfTheFixtures) {
  for (const Case& c : Cases()) {
    const std::string source = c.name + ".sca";
    for (const bool dialogue : {false, true}) {
      SCOPED_TRACE(c.name + (dialogue ? " with the dialogue" : " from the command line"));
      ScratchDir dir;
      dir.Write(source, testing::ReadWholeFile(c.sourcePath));
      // The dialogue: continue, the source's name, then Enter at every pause.
      const ExeRun run = dialogue ? RunTraxgen(dir.path(), {}, "\n" + source + "\n" +
                                                                   std::string(20, '\n'))
                                  : RunTraxgen(dir.path(), {source});
      const std::string expected = c.name + (dialogue ? ".dialogue" : "");
      EXPECT_EQ(run.status, 0);
      Expect(expected + ".stdout", run.out);
      Expect(expected + ".stderr", run.err);
      Expect(c.name + ".OUTPUT.ASM", dir.Read("OUTPUT.ASM"));
      Expect(c.name + ".TEMP.TMP", dir.Read("TEMP.TMP"));
    }
  }
}

}  // namespace
}  // namespace traxgen
