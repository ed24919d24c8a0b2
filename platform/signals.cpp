#include "platform/signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "platform/removal_slots.hpp"

namespace traxgen::platform {

namespace {

// The mutable state of the program outside its run: a signal handler can
// hand over nothing else, and can find nothing else.
volatile std::sig_atomic_t receivedSignal = 0;
RemovalSlots<char> removedOnSignal;
// The thread that installed the handlers, the run's own, and the signal
// that wakes it.
pthread_t runThread;
int wakeSignal = 0;

constexpr char kSecondSignalMessage[] = "\ntraxgen: interrupted again; stopped at once\n";

// Async-signal-safe: notes the first signal; a second ends the program at
// once, as the user asked twice, removing only the files noted for that.
extern "C" void NoteSignal(int signal) {
  if (receivedSignal != 0) {
    removedOnSignal.RemoveAll([](const char* name) { ::unlink(name); });
    const ssize_t ignored = ::write(STDERR_FILENO, kSecondSignalMessage,
                                    sizeof kSecondSignalMessage - 1);
    (void)ignored;
    ::_exit(128 + signal);
  }
  receivedSignal = signal;
  // The system hands the signal to any thread. A wait of the run's own
  // thread (a read of a FIFO, a write to a full pipe) ends only when a
  // signal comes to that thread.
  if (pthread_equal(pthread_self(), runThread) == 0) pthread_kill(runThread, wakeSignal);
}

// Only breaks off the wait that the signal finds.
extern "C" void Wake(int) {}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path)
    : name_(path), slot_(removedOnSignal.Note(name_.c_str())) {}

RemovedOnSignal::~RemovedOnSignal() { removedOnSignal.Forget(slot_); }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read of the dialogue's answer returns, so that
  // the interruption is noticed there too.
  action.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  runThread = pthread_self();
  wakeSignal = SIGRTMIN;
  struct sigaction wake {};
  wake.sa_handler = Wake;
  sigemptyset(&wake.sa_mask);
  ::sigaction(wakeSignal, &wake, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

int InterruptSignal() { return receivedSignal; }

}  // namespace traxgen::platform
