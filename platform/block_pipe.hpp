// Blocks of bytes handed from one thread to another through a bounded
// queue: the terrain file written behind the assembly, and the threads a
// conversion takes by default.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/line_writer.hpp"

namespace traxgen::platform {

// A bounded queue of blocks between one producer and one consumer.
class BlockPipe {
 public:
  explicit BlockPipe(std::size_t capacity) : capacity_(capacity) {}
  // Waits for room and queues block; false (block dropped) once the
  // consumer has given up.
  bool Push(WriteBuffer&& block);
  // Waits for the next block; false once the producer has ended and every
  // block is taken. Throws what the producer ended with.
  bool Pop(WriteBuffer& block);
  // Takes a queued block without waiting; false when there is none.
  bool TryPop(WriteBuffer& block);
  // The producer is done, with an error for the consumer or none.
  void End(std::exception_ptr error = nullptr);
  // The consumer takes no more: the producer's pushes fail from now on.
  void GiveUp();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WriteBuffer> blocks_;
  std::size_t capacity_;
  bool ended_ = false;
  bool givenUp_ = false;
  std::exception_ptr error_;
};

// Passes the blocks handed to it, in order, to write on a thread of its
// own, a few blocks behind. An error of write comes back from a later Hand
// or from Finish; on destruction what was handed is written and the thread
// ends.
class WriteBehind {
 public:
  explicit WriteBehind(std::function<void(std::string_view)> write);
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Queues block and leaves an empty one in its place (a spare, whose
  // storage is reused, or a new one with room for a block); throws the
  // first write error, or FileError once finished.
  void Hand(WriteBuffer& block);
  // Waits until every block handed is written; throws the first write
  // error.
  void Finish();

 private:
  BlockPipe full_;
  BlockPipe spare_;
  std::thread thread_;
  bool finished_ = false;
};

// The threads a conversion uses when none are asked for: one for each core
// available to the process, up to six, where there are at least three;
// else one.
unsigned DefaultThreads();

}  // namespace traxgen::platform
