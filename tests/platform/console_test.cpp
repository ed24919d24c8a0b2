/*
 * Follows an answer line from raw text to the field a caller receives, at three levels:
 * ParseAnswerField alone, Prompt on a scripted console, and Prompt on a TerminalConsole in a
 * forked child. The scripted console collects prompts and echoed answers in one string, while the
 * child's stdout and stderr go to separate files that the parent compares after the child ends.
 */
#include "platform/console.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using traxgen::testing::ScratchDir;
using traxgen::testing::ScriptedConsole;

TEST(ParseAnswerField, FieldRules) {
  struct Case {
    const char* line;
    bool taken;
    const char* field;
  };
  // Leading blanks and tabs go, but at the end of an unquoted field only blanks do: "abc\t " keeps
  // its tab. A quoted field keeps everything up to the closing quote or the line's end. A comma
  // outside quotes, or text after the closing quote, refuses the line.
  const Case cases[] = {
      {"abc", true, "abc"},
      {"  abc  ", true, "abc"},
      {"\t abc ", true, "abc"},
      {"abc\t", true, "abc\t"},
      {"abc\t ", true, "abc\t"},
      {"a b  c", true, "a b  c"},
      {"\"  a, b  \"", true, "  a, b  "},
      {"  \"x y\" \t", true, "x y"},
      {"\"open, to the end ", true, "open, to the end "},
      {"\"\"", true, ""},
      {"\"a\",b", false, "a"},
      {"\"a\"b", false, "a"},
      {"a,b", false, "a"},
      {"a ,", false, "a"},
      {",", false, ""},
      {"", true, ""},
      {"   ", true, ""},
      {"n", true, "n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("line [") + c.line + "]");
    // Starts non-empty so that the rows with an empty field show that it is really overwritten.
    std::string field = "stale";
    EXPECT_EQ(ParseAnswerField(c.line, field), c.taken);
    if (c.taken) {
      EXPECT_EQ(field, c.field);
    }
  }
}

TEST(Prompt, RedoAsksAgainAndEndOfInputAnswersEmpty) {
  // The commas refuse the first two answers, so one Prompt call uses up all three lines. The later
  // calls meet the end of input, which echoes nothing and asks no second time.
  ScriptedConsole console({"a, b", "\"x\" ,", "  file name.scs "});
  EXPECT_EQ(Prompt(console, "Source"), "file name.scs");
  EXPECT_EQ(Prompt(console, ""), "");
  EXPECT_EQ(Prompt(console, "Continue "), "");
  EXPECT_EQ(console.screen,
            "Source? a, b\n"
            "Redo from start\n"
            "Source? \"x\" ,\n"
            "Redo from start\n"
            "Source?   file name.scs \n"
            "? "
            "Continue ? ");
}

#ifndef _WIN32
// Needs fork. Under Windows the console is driven through the executable,
// with piped answers, by the dialogue runs of the golden conversions.
struct Transcript {
  std::string out;
  std::string err;
};

// Runs body in a child process whose stdin, stdout and stderr are files, as
// when the program is run with its input and output piped.
Transcript RunPiped(const std::string& input, const std::function<void(Console&)>& body) {
  ScratchDir dir;
  dir.Write("in", input);
  const std::string in = dir.File("in"), out = dir.File("out"), err = dir.File("err");
  // Text still buffered at the fork would be copied into the child and flushed into its output
  // file as well.
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fds[] = {::open(in.c_str(), O_RDONLY),
                       ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666),
                       ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)};
    for (int i = 0; i < 3; ++i) {
      if (fds[i] < 0 || ::dup2(fds[i], i) < 0) ::_exit(2);
    }
    TerminalConsole console;
    body(console);
    // _exit does not flush the C++ streams, so this must come first.
    std::cout.flush();
    std::cerr.flush();
    ::_exit(0);
  }
  int status = -1;
  EXPECT_GT(pid, 0);
  if (pid > 0) ::waitpid(pid, &status, 0);
  // Also catches a child killed by a signal. A failed EXPECT inside body would stay in the child's
  // memory, so checks belong in the parent.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return {dir.Read("out"), dir.Read("err")};
}

TEST(TerminalConsole, PipedTranscriptLooksLikeTheScreen) {
  // One answer ends in CR LF, one in LF and one at the end of the file; the fourth prompt finds
  // nothing left.
  const Transcript t = RunPiped("  first\r\nsecond\nlast", [](Console& console) {
    console.ClearScreen();
    console.Print("Title");
    for (const char* name : {"One", "Two", "Three", "Four"}) {
      const std::string answer = Prompt(console, name);
      console.Print("[" + answer + "]");
    }
    console.Print(".", false);
    console.Diagnostic("warning");
    console.Print("done");
  });
  EXPECT_EQ(t.out,
            "Title\n"
            "One? \n[first]\n"
            "Two? \n[second]\n"
            "Three? \n[last]\n"
            "Four? \n[]\n"
            ".done\n");
  EXPECT_EQ(t.err, "warning\n");
}

#endif  // _WIN32

}  // namespace
}  // namespace traxgen::platform
