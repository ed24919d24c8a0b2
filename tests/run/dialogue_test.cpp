/*
 * Drives the start of a run with scripted answers: the choice of an output name, the questions
 * before a conversion and the file errors that stop one. The first two tests call ChooseOutputName
 * directly; the others go through RunProgram, with an empty argument list for the dialogue or a
 * source name for the command line. File names are relative, so a CurrentDir on the ScratchDir
 * must be in place before either call. The checks then look at the exit status, the console's
 * screen and diagnostics, and the files in the folder.
 */
#include "run/dialogue.hpp"

#include <sys/stat.h>

#include <algorithm>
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

// Matches on the prefix alone, so a leftover with another ending or a folder of such a name counts
// too. The match is case-sensitive on all platforms.
std::vector<std::string> OutputFiles(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("OUTPUT", 0) == 0) names.push_back(name);
  }
  // directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ChooseOutputName, FirstNameThatDoesNotExist) {
  struct Case {
    std::vector<std::string> existing;
    const char* chosen;
  };
  // The lowest free name wins, not the one after the highest: with OUTPUT.ASM and OUTPUT2.ASM
  // taken, the gap at 1 is filled. OUTPUT0.ASM and OUTPUT01.ASM do not count as OUTPUT1.ASM,
  // because whole names are compared, not numbers.
  const Case cases[] = {
      {{}, "OUTPUT.ASM"},
      {{"OUTPUT.ASM", "OUTPUT1.ASM"}, "OUTPUT2.ASM"},
      {{"OUTPUT1.ASM"}, "OUTPUT.ASM"},
      {{"OUTPUT.ASM", "OUTPUT2.ASM"}, "OUTPUT1.ASM"},
      {{"OUTPUT.ASM", "OUTPUT0.ASM", "OUTPUT01.ASM"}, "OUTPUT1.ASM"},
#ifdef _WIN32
      // Windows does not tell case apart in file names: output.asm is taken.
      {{"output.asm", "OUTPUT.ASM.bak"}, "OUTPUT1.ASM"},
#else
      // Other names are no output files.
      {{"output.asm", "OUTPUT.asm", "OUTPUT.ASM.bak"}, "OUTPUT.ASM"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ScratchDir dir;
    for (const auto& name : c.existing) dir.Write(name, "keep " + name);
    CurrentDir in(dir.path());
    RunNames names;
    ChooseOutputName(names);
    EXPECT_EQ(names.outputFile, c.chosen);
    // The probe changes no file.
    for (const auto& name : c.existing) EXPECT_EQ(dir.Read(name), "keep " + name);
    // Equal counts show that the probe also leaves no new file behind, such as one created just to
    // test a name.
    EXPECT_EQ(OutputFiles(dir).size(),
              static_cast<std::size_t>(std::count_if(c.existing.begin(), c.existing.end(),
                                                     [](const std::string& n) {
                                                       return n.rfind("OUTPUT", 0) == 0;
                                                     })));
  }
}

// A folder, a file without any permissions and a link to nowhere each occupy a name, so the choice
// moves past all of them. A probe that tried to open the names for reading would take some of
// these for free.
TEST(ChooseOutputName, ANameIsTakenByAnythingThatExists) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "OUTPUT.ASM");
  dir.Write("OUTPUT1.ASM", "unreadable");
  ::chmod(dir.File("OUTPUT1.ASM").c_str(), 0);
#ifdef _WIN32
  // Links need rights that a Windows user rarely has.
  const char* const chosen = "OUTPUT2.ASM";
#else
  // The target does not exist, so a check that follows links would report this name as free.
  std::filesystem::create_symlink("nowhere", dir.path() / "OUTPUT2.ASM");
  const char* const chosen = "OUTPUT3.ASM";
#endif
  CurrentDir in(dir.path());
  RunNames names;
  ChooseOutputName(names);
  EXPECT_EQ(names.outputFile, chosen);
  ::chmod(dir.File("OUTPUT1.ASM").c_str(), 0644);
  // Reading back works because the permission bits were restored just before.
  EXPECT_EQ(dir.Read("OUTPUT1.ASM"), "unreadable");
}

// The names are OUTPUT.ASM plus OUTPUT1.ASM to OUTPUT98.ASM, 99 in all. With the last one taken
// the run has to end with a file error that mentions OUTPUT98.ASM.
TEST(RunProgram, AllNinetyNineNamesTakenStopsWithoutOverwriting) {
  ScratchDir dir;
  dir.Write("town.sca", "");
  std::vector<std::string> names = {"OUTPUT.ASM"};
  for (int i = 1; i <= 98; ++i) names.push_back("OUTPUT" + std::to_string(i) + ".ASM");
  for (const auto& name : names) dir.Write(name, "keep " + name);
  ScriptedConsole console;
  int status = -1;
  {
    CurrentDir in(dir.path());
    status = RunProgram(console, {"town.sca"});
  }
  EXPECT_EQ(status, platform::kExitFileError);
  EXPECT_NE(console.diagnostics.find("traxgen: "), std::string::npos);
  EXPECT_NE(console.diagnostics.find("OUTPUT98.ASM"), std::string::npos) << console.diagnostics;
  for (const auto& name : names) EXPECT_EQ(dir.Read(name), "keep " + name);
  // Still 99 entries, so the run did not go on to an OUTPUT99.ASM.
  EXPECT_EQ(OutputFiles(dir).size(), 99u);
}

TEST(StartUp, ContinueQuestion) {
  struct Case {
    const char* answer;
    bool continues;
  };
  // The first letter decides, in either case, after leading blanks, a tab or an opening quote are
  // passed over. An empty answer means yes.
  const Case cases[] = {
      {"n", false}, {" N", false}, {"no thanks", false}, {"\tn", false},
      {"", true},   {"y", true},   {" yes", true},       {"\"n\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer [") + c.answer + "]");
    ScratchDir dir;
    dir.Write("empty.sca", "");
    // The answers serve, in order, the continue question, the source name and the final pause.
    // After a no the last two are left unused.
    ScriptedConsole console({c.answer, "empty.sca", ""});
    int status = -1;
    {
      CurrentDir in(dir.path());
      status = RunProgram(console, {});
    }
    // Declining is a normal end, not an error, so both outcomes give the same status.
    EXPECT_EQ(status, platform::kExitSuccess);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "TEMP.TMP"), c.continues);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "OUTPUT.ASM"), c.continues);
    const bool asked = console.screen.find("Name the SCASM-File ? ") != std::string::npos;
    EXPECT_EQ(asked, c.continues);
    // After a no, the echoed answer is the last thing on the screen. For the answer "n" the text
    // ends in "Continue ? n" and a newline.
    if (!c.continues) {
      const std::string end = std::string("Continue ? ") + c.answer + "\n";
      ASSERT_GE(console.screen.size(), end.size());
      EXPECT_EQ(console.screen.substr(console.screen.size() - end.size()), end);
    }
  }
}

TEST(StartUp, DialogueTranscript) {
  ScratchDir dir;
  dir.Write("empty.sca", "");
  ScriptedConsole console({"", "empty.sca", ""});
  {
    CurrentDir in(dir.path());
    ASSERT_EQ(RunProgram(console, {}), platform::kExitSuccess);
  }
  // An empty source holds no road, which is warned of.
  EXPECT_NE(console.diagnostics.find(": warning: no road was found"), std::string::npos)
      << console.diagnostics;
  // Lines 2, 13 and 14 of the banner carry the author credit and contacts.
  const std::string& screen = console.screen;
  const std::string bannerStart = "\f\n     Programm     TRAXGEN     by ";
  // The search starts at 2 to pass the form feed at 0 and the newline at 1, so it finds the end of
  // the credit line.
  const std::size_t credit = screen.find('\n', 2);
  // The 12 is the length of the matched text, ten equals signs and two newlines, which puts the
  // offset at the first contact line. The shorter underline to its left has seven signs and cannot
  // match.
  const std::size_t contactsBegin = screen.find("==========\n\n") + 12;
  const std::size_t contactsEnd = screen.find("\n\n\nContinue ? ");
  // Must stop the test here, because substr throws when its start is npos.
  ASSERT_NE(contactsEnd, std::string::npos);
  EXPECT_EQ(screen.substr(0, bannerStart.size()), bannerStart);
  EXPECT_EQ(screen.substr(credit, contactsBegin - credit),
            "\n                        20.10.2004\n"
            "\n"
            "    Translates SCASM-Roads  to ASM - Assembler - Files\n"
            "       witch can be  compiled by the MS-BGLC-Programm    \n"
            "            \n"
            "   \n"
            "\n"
            "     output is to  File  OUTPUT.ASM or OUTPUTx.ASM\n"
            "     =======                      ==========\n"
            "\n");
  // One newline between the two offsets means exactly two contact lines, checked without spelling
  // them out.
  EXPECT_EQ(std::count(screen.begin() + static_cast<long>(contactsBegin),
                       screen.begin() + static_cast<long>(contactsEnd), '\n'),
            1);
  // The empty answers show up as bare newlines after "Continue ? " and the closing "? ", while the
  // file name is echoed after its question.
  EXPECT_EQ(screen.substr(contactsEnd),
            "\n\n\nContinue ? \n"
            "\fName the SCASM-File ? empty.sca\n"
            "\n"
            "\n\n                        0  block found \n"
            "\n                        Output is to: OUTPUT.ASM\n\n\n"
            "? \n");
}

TEST(StartUp, QuotedFileNameKeepsItsBlanksAndComma) {
  ScratchDir dir;
  dir.Write("my  town, v2.sca", "");
  // The blanks outside the quotes are dropped; the double blank and the comma inside belong to the
  // name. Without quotes the comma would start a second field and the question would be repeated.
  ScriptedConsole console({"", "  \"my  town, v2.sca\"  ", ""});
  {
    CurrentDir in(dir.path());
    EXPECT_EQ(RunProgram(console, {}), platform::kExitSuccess);
  }
  // An empty source holds no road, which is warned of.
  EXPECT_NE(console.diagnostics.find(": warning: no road was found"), std::string::npos)
      << console.diagnostics;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "OUTPUT.ASM"));
}

TEST(StartUp, AnAnswerWithASecondFieldIsAskedAgain) {
  ScratchDir dir;
  dir.Write("empty.sca", "");
  // Both names exist, so the repeated question comes from the comma and not from a missing file.
  dir.Write("more", "");
  // One answer more than usual, since the rejected line uses one up.
  ScriptedConsole console({"", "empty.sca, more", "empty.sca", ""});
  {
    CurrentDir in(dir.path());
    EXPECT_EQ(RunProgram(console, {}), platform::kExitSuccess);
  }
  EXPECT_NE(console.screen.find("Name the SCASM-File ? empty.sca, more\nRedo from start\n"
                                "Name the SCASM-File ? empty.sca\n\n"),
            std::string::npos)
      << console.screen;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "OUTPUT.ASM"));
}

// The dialogue empties TEMP.TMP before it opens the source; the command line
// opens the source first and leaves an earlier TEMP.TMP as it was.
TEST(StartUp, MissingSourceLeavesNoOutput) {
  for (const bool dialogue : {true, false}) {
    SCOPED_TRACE(dialogue ? "dialogue" : "command line");
    ScratchDir dir;
    dir.Write("TEMP.TMP", "old contents");
    ScriptedConsole console({"", "missing.sca", ""});
    int status = -1;
    {
      CurrentDir in(dir.path());
      status = RunProgram(console, dialogue ? std::vector<std::string>{}
                                            : std::vector<std::string>{"missing.sca"});
    }
    EXPECT_EQ(status, platform::kExitFileError);
    // The message is the same in both modes, although they open the files in a different order.
    EXPECT_EQ(console.diagnostics, "traxgen: missing.sca: No such file or directory\n");
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "TEMP.TMP"));
    EXPECT_EQ(dir.Read("TEMP.TMP"), dialogue ? "" : "old contents");
    EXPECT_TRUE(OutputFiles(dir).empty());
  }
}

TEST(StartUp, SourceThatIsTheTempFileIsRefusedAndKept) {
  ScratchDir dir;
  dir.Write("TEMP.TMP", "RefPoint( rel :a 1 N47:30 E8:30 )\r\n");
  // The second spelling names the same file, so comparing the argument with the text TEMP.TMP
  // would not be enough to catch it. Going on would overwrite the source with the intermediate
  // text.
  for (const std::string name : {"TEMP.TMP", "./TEMP.TMP"}) {
    SCOPED_TRACE(name);
    ScriptedConsole console;
    int status = -1;
    {
      CurrentDir in(dir.path());
      status = RunProgram(console, {name});
    }
    EXPECT_EQ(status, platform::kExitFileError);
    EXPECT_EQ(console.diagnostics.rfind("traxgen: " + name + ": the source is the intermediate", 0),
              0u)
        << console.diagnostics;
    EXPECT_EQ(dir.Read("TEMP.TMP"), "RefPoint( rel :a 1 N47:30 E8:30 )\r\n");
    EXPECT_TRUE(OutputFiles(dir).empty());
  }
}

TEST(StartUp, EmptySourceNameIsAFileError) {
  ScratchDir dir;
  // No third answer is scripted: the run ends at the empty name, before the final pause.
  ScriptedConsole console({"", ""});
  int status = -1;
  {
    CurrentDir in(dir.path());
    status = RunProgram(console, {});
  }
  EXPECT_EQ(status, platform::kExitFileError);
  EXPECT_EQ(console.diagnostics, "traxgen: no source file name was given\n");
  EXPECT_TRUE(OutputFiles(dir).empty());
}

TEST(RunProgram, TempFileThatCannotBeCreatedIsAFileError) {
  ScratchDir dir;
  dir.Write("empty.sca", "");
  // A folder under this name cannot be opened as a file for writing, and that holds for root too,
  // unlike permission bits.
  std::filesystem::create_directory(dir.path() / "TEMP.TMP");
  ScriptedConsole console;
  int status = -1;
  {
    CurrentDir in(dir.path());
    status = RunProgram(console, {"empty.sca"});
  }
  EXPECT_EQ(status, platform::kExitFileError);
  // Compares just the start, up to the file name; the reason after it is left open.
  EXPECT_EQ(console.diagnostics.rfind("traxgen: TEMP.TMP: ", 0), 0u) << console.diagnostics;
  EXPECT_TRUE(OutputFiles(dir).empty());
}

}  // namespace
}  // namespace traxgen
