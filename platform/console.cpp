#include "platform/console.hpp"

#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/signals.hpp"

namespace traxgen::platform {

TerminalConsole::TerminalConsole()
    : stdoutIsTerminal_(::isatty(STDOUT_FILENO) == 1),
      stdinIsTerminal_(::isatty(STDIN_FILENO) == 1),
      stderrIsTerminal_(::isatty(STDERR_FILENO) == 1) {}

void TerminalConsole::ClearScreen() {
  if (stdoutIsTerminal_) std::cout << "\x1b[H\x1b[2J" << std::flush;
}

void TerminalConsole::Print(std::string_view text, bool lineEnd) {
  std::cout << text;
  if (lineEnd) std::cout << '\n';
  // A terminal shows text without a line end (the progress dots) at once.
  if (stdoutIsTerminal_) std::cout.flush();
}

bool TerminalConsole::ReadLine(std::string& line) {
  std::cout.flush();
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  // Ctrl-C breaks off the wait for an answer.
  if (!got) ThrowIfInterrupted();
  if (got && !line.empty() && line.back() == '\r') line.pop_back();
  // The terminal echoes the typed line end; piped input gets it from here.
  // At the end of the input the cursor moves on as if Enter was pressed.
  if (!got || !stdinIsTerminal_) std::cout << '\n' << std::flush;
  if (!got) line.clear();
  return got;
}

void TerminalConsole::Diagnostic(std::string_view message) {
  std::cout.flush();
  // One write for the message and its line end: standard error writes
  // through at each insertion.
  std::string line;
  line.reserve(message.size() + 1);
  line.append(message).push_back('\n');
  std::cerr << line << std::flush;
}

void TerminalConsole::DiagnosticText(std::string_view text) {
  std::cout.flush();
  std::cerr << text << std::flush;
}

}  // namespace traxgen::platform
