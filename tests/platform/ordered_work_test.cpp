#include "platform/ordered_work.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread_start.hpp"

namespace traxgen::platform {
namespace {

// Jobs that take longer the earlier they come still come back in order,
// for any number of threads and any depth.
TEST(OrderedWork, ResultsComeBackInTheOrderOfTheJobs) {
  for (const unsigned threads : {1u, 2u, 5u}) {
    for (const std::size_t depth : {1u, 3u, 16u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, depth " << depth);
      OrderedWork<std::vector<int>> work(threads, depth, [](std::vector<int>& job) {
        std::this_thread::sleep_for(std::chrono::microseconds((50 - job[0] % 50) * 20));
        job.push_back(job[0] * 2);
      });
      std::thread producer([&] {
        for (int i = 0; i < 200; ++i) work.Push({i});
        work.End();
      });
      std::vector<int> job;
      int expected = 0;
      while (work.Pop(job)) {
        ASSERT_EQ(job.size(), 2u);
        EXPECT_EQ(job[0], expected);
        EXPECT_EQ(job[1], 2 * expected);
        ++expected;
      }
      producer.join();
      EXPECT_EQ(expected, 200);
    }
  }
}

// Where the system refuses a thread, those that started do the work; with
// none, the consumer works each job as it takes it. Every job comes back
// worked, in order, and an error in its place.
TEST(OrderedWork, RefusedThreadsLeaveTheWorkToTheOthers) {
  struct Case {
    int failing;  // the refused start of three
    bool andLater;
    std::size_t threads;
  };
  const Case cases[] = {{1, false, 0}, {2, false, 1}, {3, false, 2}, {1, true, 0}, {2, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failing << (c.andLater ? " and later" : ""));
    const ScopedThreadStartFault fault(c.failing, c.andLater);
    OrderedWork<std::vector<int>> work(3, 4, [](std::vector<int>& job) {
      if (job[0] == 7) throw std::runtime_error("job 7");
      job.push_back(job[0] * 2);
    });
    EXPECT_EQ(work.threads(), c.threads);
    std::thread producer([&] {
      for (int i = 0; i < 50; ++i) work.Push({i});
      work.End();
    });
    std::vector<int> job;
    for (int expected = 0;; ++expected) {
      if (expected == 7) {
        EXPECT_THROW(work.Pop(job), std::runtime_error);
        continue;
      }
      if (!work.Pop(job)) {
        EXPECT_EQ(expected, 50);
        break;
      }
      ASSERT_EQ(job, (std::vector<int>{expected, 2 * expected}));
    }
    producer.join();
  }
}

// An error of a job's work reaches the consumer at that job, after the ones
// before it; the producer's error after every job.
TEST(OrderedWork, ErrorsComeInTheirPlace) {
  OrderedWork<int> work(3, 4, [](int& job) {
    if (job == 5) throw std::runtime_error("job 5");
  });
  std::thread producer([&] {
    for (int i = 0; i < 8; ++i) work.Push(i);
    work.End(std::make_exception_ptr(std::runtime_error("producer")));
  });
  int job = -1;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(work.Pop(job));
    EXPECT_EQ(job, i);
  }
  EXPECT_THROW(work.Pop(job), std::runtime_error);
  for (int i = 6; i < 8; ++i) {
    ASSERT_TRUE(work.Pop(job));
    EXPECT_EQ(job, i);
  }
  try {
    work.Pop(job);
    ADD_FAILURE() << "the producer's error did not come";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "producer");
  }
  producer.join();
}

// A consumer that gives up frees a producer waiting for room, and the
// threads end with jobs still queued.
TEST(OrderedWork, GivingUpFreesTheProducer) {
  auto work = std::make_unique<OrderedWork<int>>(2, 2, [](int&) {});
  bool refused = false;
  std::thread producer([&] {
    for (int i = 0; i < 100 && !refused; ++i) refused = !work->Push(i);
  });
  int job = 0;
  ASSERT_TRUE(work->Pop(job));
  work->GiveUp();
  producer.join();
  EXPECT_TRUE(refused);
  work.reset();
}

}  // namespace
}  // namespace traxgen::platform
