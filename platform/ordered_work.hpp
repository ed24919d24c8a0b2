// Jobs worked on by several threads at once and taken back in the order in
// which they came: the stages of a conversion that can be split into
// independent pieces, with their results used in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread_start.hpp"

namespace traxgen::platform {

// One producer pushes jobs, threads run work on them, one consumer pops
// them in the order of the pushes. At most depth jobs are queued, being
// worked on or waiting to be taken, so memory stays bounded.
template <class Job>
class OrderedWork {
 public:
  // Starts up to threads threads (at least one), fewer where the system
  // refuses one: those that started do the work.
  OrderedWork(unsigned threads, std::size_t depth, std::function<void(Job&)> work)
      : depth_(depth < 1 ? 1 : depth), work_(std::move(work)) {
    const unsigned wanted = threads < 1 ? 1 : threads;
    // Room first, so that a started thread is always kept.
    threads_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
      std::thread thread;
      if (!TryStartThread(thread, [this] { Run(); })) break;
      threads_.push_back(std::move(thread));
    }
  }
  // Drops the jobs not yet taken, lets running ones finish and ends the
  // threads.
  ~OrderedWork() {
    GiveUp();
    for (std::thread& t : threads_) t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // The threads that started. With none, each job is worked on by the
  // consumer as it pops it, so that nothing waits for a thread; a stage
  // takes its plain path instead where it can.
  std::size_t threads() const { return threads_.size(); }

  // Waits for room and queues the job; false (the job dropped) once the
  // consumer has given up.
  bool Push(Job job) {
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [&] { return givenUp_ || slots_.size() < depth_; });
    if (givenUp_) return false;
    slots_.push_back(Slot{std::move(job), kQueued, nullptr});
    queued_.notify_one();
    if (threads_.empty()) done_.notify_all();
    return true;
  }
  // No more jobs come; an error for the consumer once every job before it
  // is taken, or none.
  void End(std::exception_ptr error = nullptr) {
    std::lock_guard lock(mutex_);
    ended_ = true;
    endError_ = error;
    done_.notify_all();
  }
  // Waits for the next job in order to be worked on and takes it; false
  // once the producer has ended and every job is taken. Throws what the
  // job's work, or the producer's end, threw.
  bool Pop(Job& job) {
    std::unique_lock lock(mutex_);
    const bool itself = threads_.empty();
    done_.wait(lock, [&] {
      return slots_.empty() ? ended_ : slots_.front().state == kDone || itself;
    });
    if (itself && !slots_.empty()) {
      Slot& front = slots_.front();
      ++started_;
      lock.unlock();
      Work(front);
      lock.lock();
    }
    if (slots_.empty()) {
      if (endError_) std::rethrow_exception(endError_);
      return false;
    }
    Slot& front = slots_.front();
    const std::exception_ptr error = front.error;
    job = std::move(front.job);
    slots_.pop_front();
    --started_;
    taken_.notify_all();
    if (error) std::rethrow_exception(error);
    return true;
  }
  // The consumer takes no more: pushes fail and queued jobs are dropped.
  void GiveUp() {
    std::lock_guard lock(mutex_);
    givenUp_ = true;
    queued_.notify_all();
    taken_.notify_all();
  }

 private:
  enum State { kQueued, kWorking, kDone };
  struct Slot {
    Job job;
    State state = kQueued;
    std::exception_ptr error;
  };

  void Work(Slot& slot) {
    try {
      work_(slot.job);
    } catch (...) {
      slot.error = std::current_exception();
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [&] { return givenUp_ || started_ < slots_.size(); });
      if (givenUp_) return;
      // Slots stay where they are while others are pushed or popped.
      Slot& slot = slots_[started_++];
      slot.state = kWorking;
      lock.unlock();
      Work(slot);
      lock.lock();
      slot.state = kDone;
      // Only the job at the front lets the consumer on.
      if (&slot == &slots_.front()) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable queued_;  // a job to work on, for the threads
  std::condition_variable done_;    // the front job worked on, or the end
  std::condition_variable taken_;   // room, for the producer
  std::deque<Slot> slots_;  // in the order of the pushes; front is taken next
  std::size_t started_ = 0;  // slots from the front whose work has begun
  std::size_t depth_;
  std::function<void(Job&)> work_;
  bool ended_ = false;
  bool givenUp_ = false;
  std::exception_ptr endError_;
  std::vector<std::thread> threads_;
};

}  // namespace traxgen::platform
