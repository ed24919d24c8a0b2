// What a conversion from the command line tells while it runs: the screen
// text routed to where it belongs, a one-line progress display, and the
// verbose account of blocks and roads.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/line_reader.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// The console of a conversion from the command line. It asks nothing; the
// screen text goes to standard output, or to the diagnostic stream when the
// terrain file takes standard output, or nowhere when quiet. A status line
// on the diagnostic stream is cleared before anything else is shown.
class CommandLineConsole : public platform::Console {
 public:
  CommandLineConsole(platform::Console& inner, bool quiet, bool screenToDiagnostic)
      : inner_(inner), quiet_(quiet), screenToDiagnostic_(screenToDiagnostic) {}
  // A run that ends by an exception leaves no status line behind.
  ~CommandLineConsole() override { ClearStatus(); }
  CommandLineConsole(const CommandLineConsole&) = delete;
  CommandLineConsole& operator=(const CommandLineConsole&) = delete;
  void ClearScreen() override {}
  void Print(std::string_view text, bool lineEnd = true) override;
  bool ReadLine(std::string&) override { return false; }
  void Diagnostic(std::string_view message) override;
  void DiagnosticText(std::string_view text) override;
  bool DiagnosticIsTerminal() const override { return inner_.DiagnosticIsTerminal(); }
  bool ScreenIsTerminal() const override {
    return !quiet_ && (screenToDiagnostic_ ? inner_.DiagnosticIsTerminal() : inner_.ScreenIsTerminal());
  }

  // Replaces the status line with text.
  void ShowStatus(std::string_view text);
  void ClearStatus();

 private:
  platform::Console& inner_;
  bool quiet_;
  bool screenToDiagnostic_;
  std::size_t statusLength_ = 0;  // 0: no status line shown
};

// Follows the scan: shows the progress display when asked for, and writes
// the verbose account ("traxgen: FILE:LINE: road 3: ...") when asked for.
class RunReporter : public ScanObserver {
 public:
  RunReporter(CommandLineConsole& console, const platform::FileLineReader& source,
              std::uint64_t sourceSize, bool progress, bool verbose);
  void LineScanned(const ConversionState& s) override;
  void BlockStarted(const ConversionState& s) override;
  void RoadStarted(const ConversionState& s) override;
  void ScanFinished(const ConversionState& s) override;

 private:
  // What was written from a starting point on: a road or a block.
  struct Span {
    bool open = false;
    std::int64_t number = 0;
    std::int64_t line = 0;
    std::int64_t roads = 0;
    WrittenCounts start;
  };
  void EndRoad(const ConversionState& s);
  void EndBlock(const ConversionState& s);
  void ShowProgress(const ConversionState& s);
  std::string Place(std::int64_t line) const;

  CommandLineConsole& console_;
  const platform::FileLineReader& source_;
  std::uint64_t sourceSize_;
  bool progress_;
  bool verbose_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_;
  long linesUntilCheck_ = 0;
  Span road_;
  Span block_;
  std::int64_t roads_ = 0;
  std::int64_t blocks_ = 0;
};

}  // namespace traxgen
