#include "platform/thread_start.hpp"

#include <atomic>
#include <system_error>
#include <utility>

namespace traxgen::platform {

namespace {

// The fault a test has asked for: 0 for none.
std::atomic<int> failing{0};
std::atomic<bool> failingLater{false};
std::atomic<int> startsAsked{0};

bool Refused() {
  const int at = failing.load();
  if (at == 0) return false;
  const int start = startsAsked.fetch_add(1) + 1;
  return start == at || (failingLater.load() && start > at);
}

}  // namespace

bool TryStartThread(std::thread& thread, std::function<void()> work) {
  if (Refused()) return false;
  try {
    thread = std::thread(std::move(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

ScopedThreadStartFault::ScopedThreadStartFault(int fail, bool andLater) {
  startsAsked = 0;
  failingLater = andLater;
  failing = fail;
}

ScopedThreadStartFault::~ScopedThreadStartFault() {
  failing = 0;
  failingLater = false;
}

int ScopedThreadStartFault::starts() const { return startsAsked.load(); }

}  // namespace traxgen::platform
