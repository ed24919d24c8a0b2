// The scan of the source: hint comments, trailing comments, and the keyword
// tests that hand each statement to its handler; then the end of the run.
#pragma once

#include <string>
#include <string_view>

#include "run/conversion.hpp"
#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

// Opens the output file, scans the whole source, writes the terrain file and
// shows the summary.
void ScanSource(ConversionState& s, RunFiles& files);

class PreparedSource;

// Reads and dispatches every line of the source. With a prepared source
// (the one io.source reads), continuations its threads traced ahead are
// taken from it where they follow on from the run's road and block.
void ScanLines(ConversionState& s, PreparedSource* prepared = nullptr);

// What the scan does with a line, as far as the line alone decides it.
enum class LineKind {
  kNone,               // no keyword test fires (a comment, a blank line)
  kRefPoint,           // the RefPoint handler runs first
  kRoadStart,          // a road start's handler runs first
  kPlainContinuation,  // ContinueRoad alone, on a complete plain statement
  kOther,              // anything else: hints, warnings, other handlers
};
struct LineReading {
  LineKind kind = LineKind::kNone;
  // The coordinates of a plain continuation.
  float east = 0;
  float north = 0;
};
// Reads line as ScanLines would, without the run: a continuation is plain
// only when no hint, warning or further test comes with it, and its
// statement is complete, in the plain form and holds numbers. statement
// ends as the handler first sees it; words is room for the keyword tests.
LineReading ReadLineAlone(std::string_view line, KeywordText& words, std::string& statement);

void HandlePolygonHint(ConversionState& s);
void HandleCoastlineHint(ConversionState& s);

// Writes what is still pending and closes the open cell section.
void FinishTempFile(ConversionState& s);
// The run summary lines.
void ShowSummary(ConversionState& s);

}  // namespace traxgen
