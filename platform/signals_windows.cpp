// Ctrl-C, Ctrl-Break and the closing of the console window on Windows. The
// system calls the handler on a thread of its own; it notes the event under
// the number of the signal a POSIX system would send (Ctrl-C and Ctrl-Break
// as SIGINT, the closing as SIGHUP), so that the run ends with the same exit
// status. A second event ends the program at once.
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/removal_slots.hpp"
#include "platform/signals.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

namespace {

// Windows has no SIGHUP; its number on POSIX systems.
constexpr int kHangUp = 1;
// The system ends the program this long after a close event at the latest.
constexpr DWORD kCloseWaitMilliseconds = 4000;

// The mutable state of the program outside its run, which the handler
// reads.
volatile LONG receivedSignal = 0;
RemovalSlots<wchar_t> removedOnSignal;

constexpr char kSecondSignalMessage[] = "\ntraxgen: interrupted again; stopped at once\n";

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT ||
                       event == CTRL_SHUTDOWN_EVENT;
  if (!closing && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  const LONG signal = closing ? kHangUp : SIGINT;
  if (::InterlockedCompareExchange(&receivedSignal, signal, 0) != 0) {
    // The run's own handles let a file be removed while they are open; it
    // goes when they are closed, as the program ends.
    removedOnSignal.RemoveAll([](const wchar_t* name) { ::DeleteFileW(name); });
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), kSecondSignalMessage,
                sizeof kSecondSignalMessage - 1, &written, nullptr);
    std::_Exit(128 + signal);
  }
  // The program ends when this returns after a close event: the run gets
  // the time the system allows to clean up, and exits itself.
  if (closing) ::Sleep(kCloseWaitMilliseconds);
  return TRUE;
}

}  // namespace

void InstallSignalHandlers() { ::SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

RemovedOnSignal::RemovedOnSignal(const std::string& path)
    : name_(Utf16(path)), slot_(removedOnSignal.Note(name_.c_str())) {}

RemovedOnSignal::~RemovedOnSignal() { removedOnSignal.Forget(slot_); }

int InterruptSignal() { return static_cast<int>(receivedSignal); }

}  // namespace traxgen::platform
