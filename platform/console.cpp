#include "platform/console.hpp"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/signals.hpp"

namespace traxgen::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

bool ParseAnswerField(std::string_view line, std::string& field) {
  std::size_t pos = SkipBlanks(line, 0);
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) {
      field = line.substr(pos + 1);
      return true;
    }
    field = line.substr(pos + 1, close - pos - 1);
    return SkipBlanks(line, close + 1) == line.size();
  }
  const std::size_t end = std::min(line.find(',', pos), line.size());
  std::size_t last = end;
  while (last > pos && line[last - 1] == ' ') --last;  // trailing blanks only; tabs stay
  field = line.substr(pos, last - pos);
  return end == line.size();
}

std::string Prompt(Console& console, std::string_view prompt) {
  std::string text(prompt);
  text += "? ";
  for (;;) {
    console.Print(text, false);
    std::string line;
    if (!console.ReadLine(line)) return {};
    std::string field;
    if (ParseAnswerField(line, field)) return field;
    console.Print("Redo from start");
  }
}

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
  std::cerr << message << '\n' << std::flush;
}

void TerminalConsole::DiagnosticText(std::string_view text) {
  std::cout.flush();
  std::cerr << text << std::flush;
}

}  // namespace traxgen::platform
