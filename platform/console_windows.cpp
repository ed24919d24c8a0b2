// The console on Windows. In a console window text goes out and answers come
// in through the wide-character console calls, so that names and texts
// beyond ASCII show and arrive as they are, whatever the window's code page.
// Redirected to files or pipes, the streams carry the program's UTF-8 bytes
// in binary mode: line ends stay as the program writes them, the same bytes
// as on every other system.
#include "platform/console.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "platform/signals.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

namespace {

// True when the standard handle is a console window (a redirection to NUL,
// which is a character device too, is not).
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

void WriteConsoleText(DWORD which, std::string_view text) {
  const std::wstring wide = Utf16(text);
  DWORD written = 0;
  ::WriteConsoleW(::GetStdHandle(which), wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
}

// Reads one line typed in the console, as UTF-8 with its line end; false
// at the end of the input (Ctrl-Z typed at the start of a line, or the
// console gone).
bool ReadConsoleLine(std::string& line) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::wstring typed;
  wchar_t chunk[256];
  for (;;) {
    DWORD got = 0;
    if (::ReadConsoleW(input, chunk, 256, &got, nullptr) == 0 || got == 0) {
      // Ctrl-C breaks off the read before its handler, on a thread of its
      // own, has noted it: the note is waited for a little.
      if (::GetLastError() == ERROR_OPERATION_ABORTED) {
        for (int i = 0; i < 50 && InterruptSignal() == 0; ++i) ::Sleep(10);
      }
      break;
    }
    typed.append(chunk, got);
    if (typed.back() == L'\n') break;
  }
  if (typed.empty() || typed[0] == L'\x1a') return false;
  while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
  line = Utf8(typed);
  return true;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : stdoutIsTerminal_(IsConsole(STD_OUTPUT_HANDLE)),
      stdinIsTerminal_(IsConsole(STD_INPUT_HANDLE)),
      stderrIsTerminal_(IsConsole(STD_ERROR_HANDLE)) {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

void TerminalConsole::ClearScreen() {
  if (!stdoutIsTerminal_) return;
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(output, &info) == 0) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(output, home);
}

void TerminalConsole::Print(std::string_view text, bool lineEnd) {
  if (stdoutIsTerminal_) {
    WriteConsoleText(STD_OUTPUT_HANDLE, text);
    if (lineEnd) WriteConsoleText(STD_OUTPUT_HANDLE, "\n");
    return;
  }
  std::cout << text;
  if (lineEnd) std::cout << '\n';
}

bool TerminalConsole::ReadLine(std::string& line) {
  std::cout.flush();
  if (stdinIsTerminal_) {
    // The console echoes the typed line end; at the end of the input the
    // cursor moves on as if Enter was pressed.
    const bool got = ReadConsoleLine(line);
    if (!got) {
      ThrowIfInterrupted();
      line.clear();
      Print("");
    }
    return got;
  }
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (!got) ThrowIfInterrupted();
  if (got && !line.empty() && line.back() == '\r') line.pop_back();
  Print("");
  if (!got) line.clear();
  std::cout.flush();
  return got;
}

void TerminalConsole::Diagnostic(std::string_view message) {
  // One write for the message and its line end.
  std::string line(message);
  line.push_back('\n');
  DiagnosticText(line);
}

void TerminalConsole::DiagnosticText(std::string_view text) {
  std::cout.flush();
  if (stderrIsTerminal_) {
    WriteConsoleText(STD_ERROR_HANDLE, text);
    return;
  }
  std::cerr << text << std::flush;
}

}  // namespace traxgen::platform
