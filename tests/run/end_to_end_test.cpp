// Whole runs in a scratch folder: the files written, the console, the exit
// status.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_reader.hpp"
#include "run/conversion.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::CurrentDir;
using testing::ScratchDir;
using testing::ScriptedConsole;

// TRAXGEN_FIXTURES is a macro holding the fixture folder, so the tests do not depend on the folder
// they are started in.
std::string Fixture(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

// Takes the town from the examples folder, so editing that example changes the input of the tests
// below.
std::string TownSource() {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca");
}

// The status starts at -1 so that a run that did not take place cannot pass for a successful one.
struct RunResult {
  int status = -1;
  ScriptedConsole console;
};

// Converts the source text, saved as name, with the dialogue or from the
// command line.
void Convert(const ScratchDir& dir, const std::string& name, const std::string& source,
             bool dialogue, RunResult& run) {
  // The source is written before the folder is entered, and RunProgram then gets the bare name,
  // which is also what diagnostics show. The three answers are scripted in both modes; the command
  // line has no use for them.
  dir.Write(name, source);
  run.console = ScriptedConsole({"", name, ""});
  CurrentDir in(dir.path());
  run.status = RunProgram(run.console, dialogue ? std::vector<std::string>{}
                                                : std::vector<std::string>{name});
}

TEST(RunProgram, GoldenFiles) {
  struct Case {
    const char* source;
    const char* expected;  // prefix of the expected OUTPUT.ASM and TEMP.TMP
    const char* summary;
    const char* diagnostics;
  };
  const char* noRoad =
      "traxgen: source.sca: warning: no road was found: nothing starts one (RoadStart, "
      "RiverStart, RoadMoveTo, RRStart, or a Points list after a \"; lake\" hint), so "
      "OUTPUT.ASM holds no cells\n";
  // A source with blocks but no road gives the same two files as an empty one, so both share the
  // no_cells fixtures; the block count in the summary tells them apart.
  const Case cases[] = {
      {"empty.sca", "no_cells", "                        0  block found ", noRoad},
      {"no_roads.sca", "no_cells", "                        2  blocks found ", noRoad},
      {"one_road.sca", "one_road", "                        1  block found ", ""},
  };
  for (const Case& c : cases) {
    for (const bool dialogue : {true, false}) {
      SCOPED_TRACE(std::string(c.source) + (dialogue ? " with the dialogue" : " from the command line"));
      // A fresh folder for each mode: in a shared one the second run would find OUTPUT.ASM taken
      // and write OUTPUT1.ASM.
      ScratchDir dir;
      RunResult run;
      Convert(dir, "source.sca", Fixture(c.source), dialogue, run);
      EXPECT_EQ(run.status, platform::kExitSuccess);
      EXPECT_EQ(run.console.diagnostics, c.diagnostics);
      EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture(std::string(c.expected) + ".OUTPUT.ASM"));
      EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture(std::string(c.expected) + ".TEMP.TMP"));
      const std::string summary = std::string("\n\n") + c.summary +
                                  "\n\n                        Output is to: OUTPUT.ASM\n\n\n";
      // With the dialogue the summary is followed by the final pause.
      const std::string end = dialogue ? summary + "? \n" : summary;
      // Checked first because the subtraction below is unsigned and would wrap around on a shorter
      // screen.
      ASSERT_GE(run.console.screen.size(), end.size());
      EXPECT_EQ(run.console.screen.substr(run.console.screen.size() - end.size()), end);
    }
  }
}

TEST(RunProgram, DialogueAndCommandLineWriteTheSameFiles) {
  ScratchDir withDialogue, fromCommandLine;
  RunResult a, b;
  Convert(withDialogue, "town.sca", TownSource(), true, a);
  Convert(fromCommandLine, "town.sca", TownSource(), false, b);
  ASSERT_EQ(a.status, platform::kExitSuccess) << a.console.diagnostics;
  ASSERT_EQ(b.status, platform::kExitSuccess) << b.console.diagnostics;
  EXPECT_EQ(withDialogue.Read("OUTPUT.ASM"), fromCommandLine.Read("OUTPUT.ASM"));
  EXPECT_EQ(withDialogue.Read("TEMP.TMP"), fromCommandLine.Read("TEMP.TMP"));
  // Guards against two equal files that hold no terrain index at all.
  EXPECT_NE(withDialogue.Read("OUTPUT.ASM").find("VTPIndexEntry"), std::string::npos);
  // Only the dialogue asks questions.
  EXPECT_NE(a.console.screen.find("Continue ? "), std::string::npos);
  // Each prompt of the dialogue contains "? ", so a single search rules out all of them.
  EXPECT_EQ(b.console.screen.find("? "), std::string::npos) << b.console.screen;
}

TEST(RunProgram, MalformedSourceStopsWithItsLineAndLeavesNoTerrainFile) {
  struct Case {
    const char* name;
    const char* source;
    const char* place;
  };
  const Case cases[] = {
      {"no \")\" within five lines",
       "; wrapped\r\nRoadCont( 1 2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nRoadCont( 1 2 3 )\r\n",
       "traxgen: bad.sca:2: "},
      {"the source ends inside a statement",
       "RefPoint( rel :a 1 N47:30:00 E008:30:00 )\r\nRRStart( 4 5 0 0 0 )\r\nRoadCont( 1 0\r\n",
       "traxgen: bad.sca:3: "},
      {"a point outside the grid",
       "RefPoint( rel :a 1 N89:59:00 E008:30:00 )\r\nRRStart( 4 5 0 0 999999 )\r\n",
       "traxgen: bad.sca:2: "},
  };
  for (const Case& c : cases) {
    for (const bool dialogue : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (dialogue ? " with the dialogue" : " from the command line"));
      ScratchDir dir;
      // Takes the first name, so this run has to use OUTPUT1.ASM and its cleanup can be told apart
      // from the earlier file.
      dir.Write("OUTPUT.ASM", "an earlier run");
      RunResult run;
      Convert(dir, "bad.sca", c.source, dialogue, run);
      EXPECT_EQ(run.status, platform::kExitBadInput);
      EXPECT_EQ(run.console.diagnostics.rfind(c.place, 0), 0u) << run.console.diagnostics;
      // The terrain file of this run is removed; an earlier one stays.
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUTPUT1.ASM"));
      EXPECT_EQ(dir.Read("OUTPUT.ASM"), "an earlier run");
      EXPECT_TRUE(std::filesystem::exists(dir.path() / "TEMP.TMP"));
    }
  }
}

// The run inside the test process supplies the expected files and screen; the built program must
// then give the same bytes from its own folder.
TEST(Executable, ConvertsTheExampleTownLikeRunProgram) {
  ScratchDir expected;
  RunResult run;
  Convert(expected, "town.sca", TownSource(), false, run);
  ASSERT_EQ(run.status, platform::kExitSuccess) << run.console.diagnostics;

  ScratchDir dir;
  dir.Write("town.sca", TownSource());
  // Run through the system's shell, as a user runs it.
#ifdef _WIN32
  const std::string command = "cd /d \"" + dir.path().string() + "\" && \"" + TRAXGEN_EXE +
                              "\" town.sca < NUL > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << dir.Read("stderr.txt");
#else
  // The folder change comes first, so the redirected files land in the scratch folder, and &&
  // keeps the program from starting if it fails. The single quotes let the paths contain blanks.
  const std::string command = "cd '" + dir.path().string() + "' && '" + TRAXGEN_EXE +
                              "' town.sca < /dev/null > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  // On POSIX, system returns a wait status, not the exit code. WEXITSTATUS has a meaning only
  // after a normal exit, so a program ended by a signal must stop the test here.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir.Read("stderr.txt");
#endif
  // Empty also means no warning: the example town has to convert without one.
  EXPECT_EQ(dir.Read("stderr.txt"), "");
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), expected.Read("OUTPUT.ASM"));
  EXPECT_EQ(dir.Read("TEMP.TMP"), expected.Read("TEMP.TMP"));
  EXPECT_EQ(dir.Read("stdout.txt"), run.console.screen);
}

}  // namespace
}  // namespace traxgen
