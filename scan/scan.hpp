// The scan of the source: hint comments, trailing comments, and the keyword
// tests that hand each statement to its handler.
#pragma once

#include <string>
#include <string_view>

#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

class PreparedSource;

// What the line test says of a line: whether the scan may hand it, as it
// stands, to the road continuation alone, and the continuation's east and
// north.
struct LineTestResult {
  bool plain = false;
  float east = 0;
  float north = 0;
};

// The one answer to whether a line may skip the statement reading and the
// keyword tests: true where they would only hand it to the continuation
// handler, and no hint, warning or further keyword test comes with it. The
// statement is then complete on the line, in the plain form, and holds
// numbers. The line alone decides it.
class ContinuationLineTest {
 public:
  // The form most lines of a large source hold: a continuation in the bare
  // form (statement/continuation_text.hpp ReadBareContinuationStart), alone
  // on its line or followed by « ;» and a comment that does not name a
  // coastline. What the test says of such a line; not plain for every
  // other, which only the keyword tests tell.
  static LineTestResult Bare(std::string_view line);
  // What the test says of any line: Bare, or else the keyword tests run on
  // a copy of the line.
  LineTestResult operator()(std::string_view line);

 private:
  KeywordText words_;
  std::string statement_;
};

// Handles a line as the scan does: a continuation where the line test
// found it plain (and a road has started); else the statement that the
// line begins, copied into s.statement, with its hints, its trailing
// comment and the keyword tests. words is room for the keyword tests.
void ScanLine(ConversionState& s, std::string_view line, const LineTestResult& test,
              KeywordText& words);

// Reads and dispatches every line of the source. With a prepared source
// (the one io.source reads), its threads' line tests are taken, and its
// continuations where they follow on from the run's road and block.
void ScanLines(ConversionState& s, PreparedSource* prepared = nullptr);

// Writes what is still pending and closes the open cell section.
void FinishTempFile(ConversionState& s);

}  // namespace traxgen
