// The text console: the screen the dialogue writes to and the keyboard it
// reads answers from. Abstract so that tests can script the answers and read
// back what was shown.
#pragma once

#include <string>
#include <string_view>

namespace traxgen::platform {

class Console {
 public:
  virtual ~Console() = default;
  virtual void ClearScreen() = 0;
  // Shows text, followed by a line end unless lineEnd is false.
  virtual void Print(std::string_view text, bool lineEnd = true) = 0;
  // Reads one typed line without its line end. Returns false when the input
  // is at its end (nothing more can be typed).
  virtual bool ReadLine(std::string& line) = 0;
  // A warning or error for the user, kept apart from the screen (stderr).
  virtual void Diagnostic(std::string_view message) = 0;
  // Text on the diagnostic stream as it is, without a line end added.
  virtual void DiagnosticText(std::string_view text) = 0;
  // True when the diagnostic stream is a terminal.
  virtual bool DiagnosticIsTerminal() const { return false; }
  // True when the screen text reaches a terminal.
  virtual bool ScreenIsTerminal() const { return false; }
};

// Shows prompt followed by "? " and reads one answer field: leading blanks
// and tabs skipped; a field that begins with a double quote runs to the next
// one (quotes dropped), any other runs to the first comma or the line end
// with trailing blanks removed. When more than the field was typed (a comma
// and more text), the redo notice is shown and the prompt asked again. At the
// end of the input the answer is empty, as if Enter alone was pressed.
std::string Prompt(Console& console, std::string_view prompt);

// Splits one typed line by the rules above. Returns false when something
// other than the line end follows the field.
bool ParseAnswerField(std::string_view line, std::string& field);

// A console that shows nothing and has nothing typed: for work done apart
// from the user.
class SilentConsole : public Console {
 public:
  void ClearScreen() override {}
  void Print(std::string_view, bool) override {}
  bool ReadLine(std::string&) override { return false; }
  void Diagnostic(std::string_view) override {}
  void DiagnosticText(std::string_view) override {}
};

// The console of the terminal the program runs in: stdout, stdin, stderr.
// The screen is cleared only when stdout is a terminal.
class TerminalConsole : public Console {
 public:
  TerminalConsole();
  void ClearScreen() override;
  void Print(std::string_view text, bool lineEnd = true) override;
  bool ReadLine(std::string& line) override;
  void Diagnostic(std::string_view message) override;
  void DiagnosticText(std::string_view text) override;
  bool DiagnosticIsTerminal() const override { return stderrIsTerminal_; }
  bool ScreenIsTerminal() const override { return stdoutIsTerminal_; }

 private:
  bool stdoutIsTerminal_;
  bool stdinIsTerminal_;
  bool stderrIsTerminal_;
};

}  // namespace traxgen::platform
