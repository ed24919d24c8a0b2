// The one handler of what ends the program: whatever is thrown in the
// middle of a conversion, the partial terrain file is removed, TEMP.TMP
// keeps what was written, and the message and status say what happened.
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/signals.hpp"
#include "run/conversion.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;

// A console that throws what it is given at the first progress dot, which
// comes while the terrain file is open and TEMP.TMP is being written.
class FailingConsole : public testing::ScriptedConsole {
 public:
  explicit FailingConsole(std::function<void()> fail) : fail_(std::move(fail)) {}
  bool ScreenIsTerminal() const override { return true; }  // so that the dots come
  void Print(std::string_view text, bool lineEnd) override {
    if (text == ".") fail_();
    ScriptedConsole::Print(text, lineEnd);
  }

 private:
  std::function<void()> fail_;
};

TEST(RunMain, EveryExceptionEndsWithItsMessageAndStatusAfterTheCleanUp) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "traxgen: out of memory\n",
       platform::kExitFileError},
      {"an interruption", [] { throw platform::Interrupted(2); }, "traxgen: interrupted\n", 130},
      {"a fault of the program", [] { throw std::logic_error("vector::at"); },
       "traxgen: vector::at\n", platform::kExitFileError},
      {"something that is no exception class", [] { throw 42; },
       "traxgen: an unexpected failure ended the run\n", platform::kExitFileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDir dir;
    dir.Write("one.sca", testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/one_road.sca"));
    FailingConsole console(c.fail);
    const testing::CurrentDir in(dir.path());
    EXPECT_EQ(RunMain(console, {"one.sca", "-o", "one.asm"}), c.status);
    EXPECT_EQ(console.diagnostics, c.message);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"one.sca", "TEMP.TMP"}));
  }
}

}  // namespace
}  // namespace traxgen
