/*
 * Sends a conversion's messages to the right stream and turns scan events into a progress line and
 * a verbose account. The status line is redrawn in place on the diagnostic stream, and
 * statusLength_ remembers how much of it to erase before other text is shown. The reporter copies
 * the running written counts when a road or block starts and subtracts them when it ends; the next
 * of its kind, or at the latest the end of the scan, closes it.
 */
#include "run/run_report.hpp"

#include <cstdio>

#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// The display is refreshed at most this often; the clock is looked at every
// few hundred lines only.
constexpr auto kRefreshInterval = std::chrono::milliseconds(250);
constexpr long kLinesPerCheck = 256;

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

// The counts run over the whole conversion, so a span is a difference: from 100 points in 4
// records to 160 in 6 gives 60 points and 2 records.
std::string Written(const WrittenCounts& from, const WrittenCounts& to) {
  return Counted(to.points - from.points, "point", "points") + " in " +
         Counted(to.records - from.records, "record", "records");
}

}  // namespace

void CommandLineConsole::Print(std::string_view text, bool lineEnd) {
  if (quiet_) return;
  ClearStatus();
  if (!screenToDiagnostic_) {
    inner_.Print(text, lineEnd);
  } else if (lineEnd) {
    inner_.Diagnostic(text);
  } else {
    inner_.DiagnosticText(text);
  }
}

void CommandLineConsole::Diagnostic(std::string_view message) {
  ClearStatus();
  inner_.Diagnostic(message);
}

void CommandLineConsole::DiagnosticText(std::string_view text) {
  ClearStatus();
  inner_.DiagnosticText(text);
}

// The new text overwrites the old from the start of the line; blanks cover
// what is left of a longer old text, so no terminal control is needed.
void CommandLineConsole::ShowStatus(std::string_view text) {
  std::string line = "\r";
  line += text;
  if (text.size() < statusLength_) line.append(statusLength_ - text.size(), ' ');
  inner_.DiagnosticText(line);
  // An empty text still counts as shown, because 0 means that no status line is there.
  statusLength_ = std::max<std::size_t>(text.size(), 1);
}

void CommandLineConsole::ClearStatus() {
  if (statusLength_ == 0) return;
  // For a length of 5 this is a carriage return, 5 blanks and a carriage return, so the next text
  // starts in the first column.
  std::string blank(statusLength_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  // Goes to inner_ directly: this class's own DiagnosticText would call ClearStatus again while
  // the length is still set, without end.
  inner_.DiagnosticText(blank);
  statusLength_ = 0;
}

// ---------------------------------------------------------------------------

RunReporter::RunReporter(CommandLineConsole& console, const platform::FileLineReader& source,
                         std::uint64_t sourceSize, bool progress, bool verbose)
    : console_(console),
      source_(source),
      sourceSize_(sourceSize),
      progress_(progress),
      verbose_(verbose),
      started_(std::chrono::steady_clock::now()),
      shown_(started_) {}

std::string RunReporter::Place(std::int64_t line) const {
  return "traxgen: " + source_.path() + ":" + std::to_string(line) + ": ";
}

void RunReporter::LineScanned(const ConversionState& s) {
  if (!progress_ || --linesUntilCheck_ > 0) return;
  linesUntilCheck_ = kLinesPerCheck;
  const auto now = std::chrono::steady_clock::now();
  // shown_ starts as the start time, so a scan shorter than the interval shows only the display
  // that ScanFinished draws.
  if (now - shown_ < kRefreshInterval) return;
  shown_ = now;
  ShowProgress(s);
}

void RunReporter::ShowProgress(const ConversionState& s) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f s", seconds);
  std::string text = "traxgen: " + source_.path() + ": " + Megabytes(source_.Offset());
  if (sourceSize_ > 0) text += " of " + Megabytes(sourceSize_);
  text += " MB read, " + Counted(roads_, "road", "roads") + ", " +
          Counted(static_cast<long long>(s.cells.size()), "cell", "cells") + ", " + elapsed;
  console_.ShowStatus(text);
}

void RunReporter::EndRoad(const ConversionState& s) {
  if (!road_.open) return;
  road_.open = false;
  if (verbose_) {
    const std::int64_t crossings = s.io.written.crossings - road_.start.crossings;
    console_.Diagnostic(Place(road_.line) + "road " + std::to_string(road_.number) + ": " +
                        Written(road_.start, s.io.written) + ", " +
                        Counted(crossings, "cell border crossed", "cell borders crossed"));
  }
}

void RunReporter::EndBlock(const ConversionState& s) {
  // The open road ends first, so its account comes before the block's totals.
  EndRoad(s);
  if (!block_.open) return;
  block_.open = false;
  if (verbose_) {
    console_.Diagnostic(Place(block_.line) + "block " + std::to_string(block_.number) + ": " +
                        Counted(block_.roads, "road", "roads") + ", " +
                        Written(block_.start, s.io.written));
  }
}

void RunReporter::BlockStarted(const ConversionState& s) {
  EndBlock(s);
  blocks_ += 1;
  block_ = Span{true, blocks_, s.io.statementLine, 0, s.io.written};
}

void RunReporter::RoadStarted(const ConversionState& s) {
  EndRoad(s);
  roads_ += 1;
  // A road before the first block adds to a count that BlockStarted resets, so it counts only in
  // the run's total.
  block_.roads += 1;
  road_ = Span{true, roads_, s.io.statementLine, 0, s.io.written};
}

void RunReporter::ScanFinished(const ConversionState& s) {
  EndBlock(s);
  // Drawn whatever the interval, and after EndBlock, whose messages would clear it.
  if (progress_) ShowProgress(s);
  if (verbose_) {
    console_.Diagnostic("traxgen: " + source_.path() + ": " +
                        Counted(blocks_, "block", "blocks") + ", " +
                        Counted(roads_, "road", "roads") + ", " +
                        Written(WrittenCounts{}, s.io.written) + ", " +
                        Counted(static_cast<long long>(s.cells.size()), "cell", "cells"));
  }
}

}  // namespace traxgen
