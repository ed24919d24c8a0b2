#include "platform/block_pipe.hpp"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>

namespace traxgen::platform {

namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;
// Blocks queued between two threads: with a spare each, peak memory stays a
// few MiB per pipe.
constexpr std::size_t kQueuedBlocks = 4;
// Threads a conversion takes by default at the most: more find no work.
constexpr unsigned kMostDefaultThreads = 6;
// Room for every block in use, so that handing one back never waits.
constexpr std::size_t kSpareBlocks = 2 * kQueuedBlocks + 4;

}  // namespace

bool BlockPipe::Push(WriteBuffer&& block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return givenUp_ || blocks_.size() < capacity_; });
  if (givenUp_) return false;
  blocks_.push_back(std::move(block));
  changed_.notify_all();
  return true;
}

bool BlockPipe::Pop(WriteBuffer& block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ended_ || !blocks_.empty(); });
  if (blocks_.empty()) {
    if (error_) std::rethrow_exception(error_);
    return false;
  }
  block = std::move(blocks_.front());
  blocks_.pop_front();
  changed_.notify_all();
  return true;
}

bool BlockPipe::TryPop(WriteBuffer& block) {
  std::lock_guard lock(mutex_);
  if (blocks_.empty()) return false;
  block = std::move(blocks_.front());
  blocks_.pop_front();
  changed_.notify_all();
  return true;
}

void BlockPipe::End(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  ended_ = true;
  error_ = error;
  changed_.notify_all();
}

void BlockPipe::GiveUp() {
  std::lock_guard lock(mutex_);
  givenUp_ = true;
  blocks_.clear();
  changed_.notify_all();
}

// ---------------------------------------------------------------------------

WriteBehind::WriteBehind(std::function<void(std::string_view)> write)
    : full_(kQueuedBlocks), spare_(kSpareBlocks) {
  thread_ = std::thread([this, write = std::move(write)] {
    try {
      WriteBuffer block;
      while (full_.Pop(block)) {
        write(block.view());
        block.Clear();
        spare_.Push(std::move(block));
      }
      spare_.End();
    } catch (...) {
      // No more blocks are taken; the writer learns of the error from the
      // spare pipe.
      full_.GiveUp();
      spare_.End(std::current_exception());
    }
  });
}

WriteBehind::~WriteBehind() {
  try {
    Finish();
  } catch (...) {
  }
}

void WriteBehind::Hand(WriteBuffer& block) {
  if (finished_) throw FileError("", "the file is closed");
  if (!full_.Push(std::move(block))) {
    Finish();  // throws the error that stopped the thread
  }
  if (!spare_.TryPop(block)) block = WriteBuffer(kBlockBytes + 64 * 1024);
}

void WriteBehind::Finish() {
  if (finished_) return;
  finished_ = true;
  full_.End();
  thread_.join();
  // Spares, then the end of the pipe and the thread's error, if any.
  WriteBuffer spare;
  while (spare_.Pop(spare)) {
  }
}

unsigned DefaultThreads() {
  // The cores this process may run on (taskset narrows them), not those of
  // the machine.
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return cores >= 3 ? std::min(cores, kMostDefaultThreads) : 1;
}

}  // namespace traxgen::platform
