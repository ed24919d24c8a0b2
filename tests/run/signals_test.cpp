// Signals end a run however it waits, and a second one still takes the
// run's unfinished files with it: the executable run in a scratch folder
// and signalled from outside.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "run/process_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::Descriptors;
using testing::Names;
using testing::ScratchDir;
using testing::WaitFor;
using testing::WaitUntilWaiting;

// While it lives, a write to a pipe whose reader went fails instead of
// ending the tests.
struct NoPipeSignal {
  NoPipeSignal() : old(std::signal(SIGPIPE, SIG_IGN)) {}
  ~NoPipeSignal() { std::signal(SIGPIPE, old); }
  void (*old)(int);
};

// A FIFO in a folder that a thread feeds, once a reader has opened it, with
// head and then piece again and again, a millisecond apart, until this
// object goes or the reader does.
class FedFifo {
 public:
  FedFifo(const ScratchDir& dir, const std::string& name, std::string head, std::string piece)
      : path_(dir.File(name)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    thread_ = std::thread([this, head = std::move(head), piece = std::move(piece)] {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      opened_ = true;
      bool more = fd >= 0 && ::write(fd, head.data(), head.size()) >= 0;
      while (more && !stop_) {
        more = ::write(fd, piece.data(), piece.size()) > 0;
        written_ += static_cast<long>(piece.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (fd >= 0) ::close(fd);
    });
  }
  ~FedFifo() {
    stop_ = true;
    // A writer still waiting for a reader is let through.
    const int reader = opened_ ? -1 : ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread_.join();
    if (reader >= 0) ::close(reader);
  }
  long written() const { return written_; }

 private:
  std::string path_;
  std::atomic<bool> opened_{false};
  std::atomic<bool> stop_{false};
  std::atomic<long> written_{0};
  std::thread thread_;
};

// The names in the folder that end in ".partial".
std::set<std::string> PartialNames(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const std::string& name : Names(dir.path())) {
    if (name.ends_with(".partial")) names.insert(name);
  }
  return names;
}

int Start(const ScratchDir& dir, Descriptors& fds, const std::vector<std::string>& args) {
  return testing::StartTraxgen(dir.path(), args, fds.Open("/dev/null", O_RDONLY),
                               fds.Open(dir.File("out"), O_WRONLY | O_CREAT),
                               fds.Open(dir.File("err"), O_WRONLY | O_CREAT));
}

// A source that is a FIFO: Ctrl-C ends the wait for its writer, and the
// reading of a line that never ends, as it ends any other run.
TEST(Interrupt, EndsTheWaitOfAFifoSource) {
  const NoPipeSignal noPipeSignal;
  for (const bool fed : {false, true}) {
    SCOPED_TRACE(fed ? "a line without an end" : "no writer yet");
    ScratchDir dir;
    std::unique_ptr<FedFifo> source;
    if (fed) {
      source = std::make_unique<FedFifo>(dir, "fifo.sca", "", std::string(512, '\0'));
    } else {
      ASSERT_EQ(::mkfifo(dir.File("fifo.sca").c_str(), 0600), 0);
    }
    Descriptors fds;
    const int pid = Start(dir, fds, {"fifo.sca", "-q", "-o", "o.asm"});
    ASSERT_GT(pid, 0);
    // Slower than the reader, seconds from the bound of a line.
    if (fed) {
      EXPECT_TRUE(WaitFor([&] { return source->written() > 64 * 1024; }));
    }
    EXPECT_TRUE(WaitUntilWaiting(pid));
    ::kill(pid, SIGINT);
    EXPECT_EQ(testing::WaitForExit(pid), 128 + SIGINT);
    source.reset();
    EXPECT_EQ(dir.Read("err"), "traxgen: interrupted\n");
    EXPECT_FALSE(fs::exists(dir.path() / "o.asm"));
    EXPECT_EQ(PartialNames(dir), std::set<std::string>{});
  }
}

// A second signal ends the program at once and still removes the run's
// partial files: two signals one right after the other, and `timeout`,
// which signals the program and then its whole process group. The source
// is a FIFO that a road keeps coming from, so that the run is in the
// middle whenever the signals come.
TEST(Interrupt, ASecondSignalStillRemovesThePartialFiles) {
  const NoPipeSignal noPipeSignal;
  std::string road;
  for (int i = 0; i < 100; ++i) road += "RoadCont( " + std::to_string(i % 7) + " 0 1 )\r\n";
  const std::string head = "RefPoint( rel :a 1 N47:30 E8:30 )\r\nRoadStart( 5 0 0 0 )\r\n";
  int secondSignals = 0;
  for (int round = 0; round < 10; ++round) {
    for (const bool timeout : {false, true}) {
      SCOPED_TRACE(std::string(timeout ? "timeout" : "SIGTERM and SIGINT") + ", round " +
                   std::to_string(round));
      ScratchDir dir;
      FedFifo source(dir, "fifo.sca", head, road);
      const std::vector<std::string> args = {"fifo.sca", "-q", "-o", "o.asm"};
      std::string err;
      if (timeout) {
        std::vector<std::string> argv = {"timeout", "0.3", TRAXGEN_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        const testing::ExeRun run = testing::RunProcess(dir.path(), argv);
        EXPECT_EQ(run.status, 124);  // timeout's own, for a program it ended
        err = run.err;
      } else {
        Descriptors fds;
        const int pid = Start(dir, fds, args);
        ASSERT_GT(pid, 0);
        // The terrain file's partial file comes after the intermediate one.
        EXPECT_TRUE(WaitFor([&] {
          const std::set<std::string> partial = PartialNames(dir);
          return !partial.empty() && partial.rbegin()->rfind("o.asm.", 0) == 0;
        }));
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGINT);
        const int status = testing::WaitForExit(pid);
        EXPECT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status;
        err = dir.Read("err");
      }
      EXPECT_NE(err.find("traxgen: interrupted"), std::string::npos) << err;
      secondSignals += err.find("interrupted again; stopped at once") != std::string::npos;
      EXPECT_FALSE(fs::exists(dir.path() / "o.asm"));
      EXPECT_EQ(PartialNames(dir), std::set<std::string>{});
    }
  }
  // How often the second signal comes before the run has ended itself
  // depends on the scheduling; it comes in most rounds.
  EXPECT_GT(secondSignals, 0);
}

// inspect copies a stream to read it more than once: the copy ends after a
// line longer than a line may be, stops at the first signal, and leaves
// nothing in the temporary folder.
TEST(Interrupt, InspectOfAStreamIsBoundedAndStopsAtASignal) {
  const NoPipeSignal noPipeSignal;
  ScratchDir dir;
  ScratchDir temporary;
  const std::string tmpdir = "TMPDIR=" + temporary.path().string();
  // Zeros without end: read as far as the line's bound.
  const testing::ExeRun zeros =
      testing::RunProcess(dir.path(), {"env", tmpdir, "timeout", "60", TRAXGEN_EXE, "inspect",
                                       "/dev/zero"});
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.err, "traxgen: /dev/zero:1: the line is longer than 4 MiB, more than any "
                       "line of a terrain file\n");
  EXPECT_EQ(Names(temporary.path()), std::set<std::string>{});
  // Short lines without end, as fast as they come.
  FedFifo source(dir, "fifo.asm", "", std::string(4000, ' ') + "\r\n");
  Descriptors fds;
  // The child takes the temporary folder from the environment it starts with.
  const char* const oldTmpdir = std::getenv("TMPDIR");
  const std::string kept = oldTmpdir != nullptr ? oldTmpdir : "";
  ::setenv("TMPDIR", temporary.path().c_str(), 1);
  const int pid = Start(dir, fds, {"inspect", "fifo.asm"});
  if (oldTmpdir != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return source.written() > 256 * 1024; }));
  EXPECT_TRUE(WaitUntilWaiting(pid));
  ::kill(pid, SIGINT);
  EXPECT_EQ(testing::WaitForExit(pid), 128 + SIGINT);
  EXPECT_EQ(dir.Read("err"), "traxgen: interrupted\n");
  EXPECT_EQ(Names(temporary.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace traxgen
#endif  // _WIN32
