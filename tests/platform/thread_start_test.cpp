/*
 * Makes chosen thread starts fail through a scoped fault and checks that the count of successful
 * starts and the count of bodies run both match the expected number.
 */
#include "platform/thread_start.hpp"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace traxgen::platform {
namespace {

// A refused start leaves no thread and runs nothing; the others run.
TEST(TryStartThread, ARefusedStartRunsNothing) {
  struct Case {
    int failing;
    bool andLater;
    int started;  // of three starts
  };
  // With {2, true, 1} the first start runs and the second and third are refused; with {4, false,
  // 3} the fault lies past the three starts, so none is.
  const Case cases[] = {{1, false, 2}, {2, false, 2}, {3, false, 2}, {2, true, 1}, {4, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.failing << (c.andLater ? " and later" : ""));
    std::atomic<int> ran{0};
    int started = 0;
    {
      const ScopedThreadStartFault fault(c.failing, c.andLater);
      for (int i = 0; i < 3; ++i) {
        std::thread thread;
        if (TryStartThread(thread, [&ran] { ++ran; })) {
          ++started;
          thread.join();
        } else {
          EXPECT_FALSE(thread.joinable());
        }
      }
      EXPECT_EQ(fault.starts(), 3);
    }
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(ran, c.started);
  }
  std::thread after;
  ASSERT_TRUE(TryStartThread(after, [] {}));
  after.join();
}

}  // namespace
}  // namespace traxgen::platform
