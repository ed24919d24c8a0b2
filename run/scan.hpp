// The scan of the source: hint comments, trailing comments, and the keyword
// tests that hand each statement to its handler; then the end of the run.
#pragma once

#include "run/conversion.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// Opens the output file, scans the whole source, writes the terrain file and
// shows the summary.
void ScanSource(ConversionState& s, RunFiles& files);

// Reads and dispatches every line of the source.
void ScanLines(ConversionState& s);

void HandlePolygonHint(ConversionState& s);
void HandleCoastlineHint(ConversionState& s);

// Writes what is still pending and closes the open cell section.
void FinishTempFile(ConversionState& s);
// The run summary lines.
void ShowSummary(ConversionState& s);

}  // namespace traxgen
