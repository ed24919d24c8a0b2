#include "platform/thread_start.hpp"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>

namespace traxgen::platform {

namespace {

// Threads a conversion takes by default at the most: more find no work.
constexpr unsigned kMostDefaultThreads = 6;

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
