// Interrupting signals (Ctrl-C, SIGTERM, SIGHUP) and a closed pipe. The
// handler only notes the signal; the run looks at the note between lines and
// ends by throwing Interrupted, so that its files are cleaned up as after
// any failure. A second interrupting signal ends the program at once.
#pragma once

#include <exception>

namespace traxgen::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, and makes a write to
// a closed pipe fail with EPIPE instead of killing the program.
void InstallSignalHandlers();

// The interrupting signal received so far; 0 for none.
int InterruptSignal();

// Thrown by the run when it has noticed an interrupting signal.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal) : signal_(signal) {}
  int signal() const { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }
  // The exit status shells expect after the signal: 128 + its number.
  int ExitStatus() const { return 128 + signal_; }

 private:
  int signal_;
};

// Throws Interrupted when an interrupting signal has been received.
inline void ThrowIfInterrupted() {
  if (const int signal = InterruptSignal(); signal != 0) throw Interrupted(signal);
}

}  // namespace traxgen::platform
