// Starting a thread, which the system may refuse: each stage that runs on
// threads goes on with those that started, or on its plain path when none
// did, so that a refusal never ends the run. And the threads a conversion
// takes by default.
#pragma once

#include <functional>
#include <thread>

namespace traxgen::platform {

// Starts thread running work; false, with thread left as it was, when the
// system cannot start one.
bool TryStartThread(std::thread& thread, std::function<void()> work);

// While it lives, the system is taken to refuse the failing-th thread
// start from now on (1 the next one), and every later one too when
// andLater: for the tests of the stages that fall back.
class ScopedThreadStartFault {
 public:
  explicit ScopedThreadStartFault(int failing, bool andLater = false);
  ~ScopedThreadStartFault();
  ScopedThreadStartFault(const ScopedThreadStartFault&) = delete;
  ScopedThreadStartFault& operator=(const ScopedThreadStartFault&) = delete;
  // The thread starts asked for since it was made.
  int starts() const;
};

// The threads a conversion uses when none are asked for: one for each core
// available to the process, up to six, where there are at least three;
// else one.
unsigned DefaultThreads();

}  // namespace traxgen::platform
