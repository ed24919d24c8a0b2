// Signals end a run however it waits, and a second one still takes the
// run's unfinished files with it: the executable run in a scratch folder
// and signalled from outside.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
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

// A source that is a FIFO: Ctrl-C ends the wait for its writer, and the
// reading of a line that never ends, as it ends any other run.
TEST(Interrupt, EndsTheWaitOfAFifoSource) {
  // The writer's end outlives the reader's.
  const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* name;
    bool fed;  // a writer feeds it zeros, a line without an end
  };
  for (const Case c : {Case{"no writer yet", false}, Case{"a line without an end", true}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.sca").c_str(), 0600), 0);
    Descriptors fds;
    const int pid = testing::StartTraxgen(dir.path(), {"fifo.sca", "-q", "-o", "o.asm"},
                                          fds.Open("/dev/null", O_RDONLY),
                                          fds.Open(dir.File("out"), O_WRONLY | O_CREAT),
                                          fds.Open(dir.File("err"), O_WRONLY | O_CREAT));
    ASSERT_GT(pid, 0);
    std::atomic<long> written{0};
    std::atomic<bool> stop{false};
    std::thread writer;
    if (c.fed) {
      writer = std::thread([&] {
        const int fd = ::open(dir.File("fifo.sca").c_str(), O_WRONLY | O_CLOEXEC);
        const std::string zeros(4096, '\0');
        // Slower than the reader, far from the bound of a line.
        while (fd >= 0 && !stop && ::write(fd, zeros.data(), zeros.size()) > 0) {
          written += static_cast<long>(zeros.size());
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd >= 0) ::close(fd);
      });
      EXPECT_TRUE(WaitFor([&] { return written > 256 * 1024; }));
    }
    EXPECT_TRUE(WaitUntilWaiting(pid));
    ::kill(pid, SIGINT);
    EXPECT_EQ(testing::WaitForExit(pid), 128 + SIGINT);
    stop = true;
    if (writer.joinable()) writer.join();
    EXPECT_EQ(dir.Read("err"), "traxgen: interrupted\n");
    std::set<std::string> names = Names(dir.path());
    EXPECT_EQ(names.count("o.asm"), 0u);
    for (const std::string& name : names) EXPECT_EQ(name.find(".partial"), std::string::npos);
  }
  std::signal(SIGPIPE, oldPipeHandler);
}

}  // namespace
}  // namespace traxgen
#endif  // _WIN32
