// Interrupting signals (Ctrl-C, SIGTERM, SIGHUP) and a closed pipe. The
// handler only notes the signal; the run looks at the note between lines and
// ends by throwing Interrupted, so that its files are cleaned up as after
// any failure. A second interrupting signal ends the program at once, after
// removing the files noted for that (RemovedOnSignal).
#pragma once

#include <exception>
#include <string>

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

// While it lives, the file at path is removed by the handler of a second
// interrupting signal before the program ends at once: the files a run
// writes under partial names, which its own clean-up would have removed.
// Up to 16 files are noted at a time; a file beyond them is left.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
#ifdef _WIN32
  std::wstring name_;
#else
  std::string name_;
#endif
  int slot_ = -1;  // -1: not noted
};

// Throws Interrupted when an interrupting signal has been received.
inline void ThrowIfInterrupted() {
  if (const int signal = InterruptSignal(); signal != 0) throw Interrupted(signal);
}

}  // namespace traxgen::platform
