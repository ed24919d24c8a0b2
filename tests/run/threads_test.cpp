// The conversion with threads writes what the plain path writes: the same
// terrain file, TEMP.TMP, messages and exit status, whatever --threads says.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread_start.hpp"
#include "run/conversion.hpp"
#include "state/conversion_state.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDir;
using testing::ExeRun;
using testing::ScratchDir;
using testing::ScriptedConsole;

std::string Fixture(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

// What one run left: its status, streams and files.
struct Result {
  ExeRun run;
  std::string temp;
  std::string output;
};

Result Convert(const std::string& source, const std::vector<std::string>& threads) {
  ScratchDir dir;
  dir.Write("in.sca", source);
  std::vector<std::string> args = {"in.sca", "-o", "out.asm"};
  args.insert(args.end(), threads.begin(), threads.end());
  Result r{testing::RunTraxgen(dir.path(), args), "", ""};
  if (fs::exists(dir.path() / "TEMP.TMP")) r.temp = dir.Read("TEMP.TMP");
  if (fs::exists(dir.path() / "out.asm")) r.output = dir.Read("out.asm");
  return r;
}

TEST(Threads, EveryThreadCountWritesThePlainPathsBytes) {
  // A source of several read blocks (1 MiB each): the generated golden
  // source over and over, each copy its own RefPoint blocks.
  std::string large;
  while (large.size() < 3 * 1024 * 1024 / 2) large += Fixture("golden/generated.sca");
  // Continuations that a thread may trace ahead and those it must leave, in
  // blocks that begin and end anywhere among them.
  std::string tricky;
  while (tricky.size() < 200 * 1024) tricky += Fixture("threads/tricky_lines.sca");
  // A polygon hint pages before its point list, and a road started in
  // between: a thread that reads the list's block without the hint takes the
  // continuations after the list for that road's.
  std::string farHint;
  while (farHint.size() < 200 * 1024) {
    farHint += "; lake\r\n";
    for (int i = 0; i < 400; ++i) farHint += "; a comment between the hint and its list\r\n";
    farHint += "RefPoint( rel :b1 1 N47:30 E8:30 )\r\nRRStart( 2 4 0 0 0 )\r\n";
    for (int i = 1; i <= 20; ++i) {
      farHint += "RoadCont( " + std::to_string(i * 37) + " 0 " + std::to_string(i * 11) + " )\r\n";
    }
    farHint += "Points( 1 -300 0 -300 )\r\nRoadCont( -200 0 -350 )\r\nRoadCont( -100 0 -250 )\r\n";
  }
  const auto withLineEnds = [](std::string text, const char* end) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2) {
      out.append(text, at, next - at).append(end);
    }
    return out.append(text, at);
  };
  const struct {
    const char* name;
    std::string text;
  } sources[] = {
      {"crossings", Fixture("golden/crossings.sca")},
      {"outlines", Fixture("golden/outlines.sca")},
      {"generated", Fixture("golden/generated.sca")},
      {"large", large},
      {"large, LF line ends", withLineEnds(large, "\n")},
      {"tricky lines", tricky},
      {"a polygon hint far before its points", farHint},
      {"tricky lines, CR line ends", withLineEnds(tricky, "\r")},
      // A fault near the end: the run stops, TEMP.TMP keeps what was written.
      {"large with a fault", large + "RRStart( 4 5 0 0 0\r\n"},
      {"empty", ""},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    const Result plain = Convert(source.text, {"--threads", "1"});
    for (const std::vector<std::string>& threads :
         {std::vector<std::string>{}, {"--threads", "2"}, {"--threads", "3"}, {"--threads", "8"}}) {
      SCOPED_TRACE(threads.empty() ? "default" : threads[1]);
      const Result r = Convert(source.text, threads);
      EXPECT_EQ(r.run.status, plain.run.status);
      EXPECT_EQ(r.run.out, plain.run.out);
      EXPECT_EQ(r.run.err, plain.run.err);
      EXPECT_TRUE(r.temp == plain.temp) << "TEMP.TMP differs";
      EXPECT_TRUE(r.output == plain.output) << "the terrain file differs";
    }
  }
}

// A conversion in this process, where a fault of thread starts can be set.
Result ConvertHere(const ScratchDir& dir, const std::vector<std::string>& threads) {
  std::vector<std::string> args = {"in.sca", "-o", "out.asm"};
  args.insert(args.end(), threads.begin(), threads.end());
  ScriptedConsole console;
  Result r;
  {
    CurrentDir in(dir.path());
    r.run.status = RunProgram(console, args);
  }
  r.run.out = console.screen;
  r.run.err = console.diagnostics;
  if (fs::exists(dir.path() / "TEMP.TMP")) r.temp = dir.Read("TEMP.TMP");
  if (fs::exists(dir.path() / "out.asm")) {
    r.output = dir.Read("out.asm");
    fs::remove(dir.path() / "out.asm");
  }
  return r;
}

// A thread that the system refuses to start, at any start of a run and
// with every start after it or alone, changes nothing of what the run
// writes: its stage goes on with the threads that started, or on its plain
// path.
TEST(Threads, ARefusedThreadStartChangesNoByte) {
  std::string source;
  while (source.size() < 200 * 1024) source += Fixture("threads/tricky_lines.sca");
  source += Fixture("golden/generated.sca");
  ScratchDir dir;
  dir.Write("in.sca", source);
  const Result plain = ConvertHere(dir, {"--threads", "1"});
  ASSERT_EQ(plain.run.status, 0) << plain.run.err;
  for (const char* count : {"2", "4"}) {
    SCOPED_TRACE(std::string("--threads ") + count);
    int starts = 0;
    {
      // A fault beyond every start counts them.
      const platform::ScopedThreadStartFault counter(1 << 30);
      ConvertHere(dir, {"--threads", count});
      starts = counter.starts();
    }
    ASSERT_GE(starts, 2);
    for (int failing = 1; failing <= starts; ++failing) {
      for (const bool andLater : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "start " << failing << (andLater ? " and later" : ""));
        const platform::ScopedThreadStartFault fault(failing, andLater);
        const Result r = ConvertHere(dir, {"--threads", count});
        EXPECT_EQ(r.run.status, plain.run.status);
        EXPECT_EQ(r.run.out, plain.run.out);
        EXPECT_EQ(r.run.err, plain.run.err);
        EXPECT_TRUE(r.temp == plain.temp) << "TEMP.TMP differs";
        EXPECT_TRUE(r.output == plain.output) << "the terrain file differs";
      }
    }
  }
}

// Cuts the source to size bytes once the scan has handled a line of it.
class SourceCutter : public ScanObserver {
 public:
  SourceCutter(fs::path source, std::int64_t line, std::uintmax_t size)
      : source_(std::move(source)), line_(line), size_(size) {}
  void LineScanned(const ConversionState& s) override {
    if (s.io.sourceLine < line_ || cut_) return;
    fs::resize_file(source_, size_);
    cut_ = true;
  }

 private:
  fs::path source_;
  std::int64_t line_;
  std::uintmax_t size_;
  bool cut_ = false;
};

// A source cut short while the run reads it, behind every reader or ahead
// of them, stops the run with the same error whatever the thread count: no
// conversion of what was read.
TEST(Threads, ASourceCutShortWhileItIsReadIsTheSameErrorForEveryCount) {
  std::string source;
  while (source.size() < 2 * 1024 * 1024) source += Fixture("golden/generated.sca");
  for (const std::uintmax_t size : {std::uintmax_t{20 * 1024}, std::uintmax_t{1024 * 1024}}) {
    SCOPED_TRACE(::testing::Message() << "cut to " << size);
    std::string plainError;
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      ScratchDir dir;
      dir.Write("in.sca", source);
      ScriptedConsole console;
      SourceCutter cutter(dir.path() / "in.sca", 1000, size);
      ConversionState s;
      s.io.console = &console;
      s.io.options.interactive = false;
      s.hooks.observer = &cutter;
      s.names.outputFile = dir.File("out.asm");
      RunFiles files;
      files.tempPath = dir.File("TEMP.TMP");
      files.threads = threads;
      EXPECT_EQ(RunConversion(s, files, dir.File("in.sca")), platform::kExitFileError);
      const std::string expected = "traxgen: " + dir.File("in.sca") +
                                   ": was cut short while it was read: " + std::to_string(size) +
                                   " of its " + std::to_string(source.size()) +
                                   " bytes are left\n";
      const std::string& err = console.diagnostics;
      ASSERT_GE(err.size(), expected.size());
      EXPECT_EQ(err.substr(err.size() - expected.size()), expected);
      EXPECT_FALSE(fs::exists(dir.path() / "out.asm"));
    }
  }
}

TEST(Threads, ACountOutsideItsRangeIsWrongUsage) {
  for (const char* count : {"0", "-1", "two"}) {
    SCOPED_TRACE(count);
    const Result r = Convert(Fixture("one_road.sca"), {"--threads", count});
    EXPECT_EQ(r.run.status, 2);
    EXPECT_TRUE(r.temp.empty());
  }
}

}  // namespace
}  // namespace traxgen
