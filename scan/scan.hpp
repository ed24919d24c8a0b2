// The scan of the source: hint comments, trailing comments, and the keyword
// tests that hand each statement to its handler.
#pragma once

#include <string>
#include <string_view>

#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

class PreparedSource;

// Handles the line just read into the statement: its hints, its trailing
// comment and the keyword tests; words is room for the tests.
void ScanLine(ConversionState& s, KeywordText& words);

// Reads and dispatches every line of the source. With a prepared source
// (the one io.source reads), continuations its threads traced ahead are
// taken from it where they follow on from the run's road and block.
void ScanLines(ConversionState& s, PreparedSource* prepared = nullptr);

// True when ScanLines hands line, as it stands, to the continuation
// handler alone: no hint, warning or further keyword test comes with it,
// and the statement is complete on the line, in the plain form, and holds
// numbers. The line alone decides it; words and statement are room for the
// keyword tests. east and north are the statement's coordinates.
bool IsPlainContinuationLine(std::string_view line, KeywordText& words, std::string& statement,
                             float& east, float& north);

void HandlePolygonHint(ConversionState& s);
void HandleCoastlineHint(ConversionState& s);

// Writes what is still pending and closes the open cell section.
void FinishTempFile(ConversionState& s);

}  // namespace traxgen
