/*
 * Helpers on the shared run state: they count source lines, build the messages that name a
 * statement's line, and store buffered road points.
 */
#include "run/conversion_state.hpp"

namespace traxgen {

std::string SourcePlace(const ConversionState& s) {
  return "traxgen: " + s.io.sourceLabel + ":" + std::to_string(s.io.statementLine) + ": ";
}

void FailStatement(const ConversionState& s, const std::string& message) {
  throw SourceError(SourcePlace(s) + message);
}

void WarnStatement(const ConversionState& s, const std::string& message) {
  s.io.console->Diagnostic(SourcePlace(s) + "warning: " + message);
}

std::string ReadSourceLine(ConversionState& s, const char* what) {
  // The end is tested before the count goes up, so sourceLine stays the number of lines really
  // read.
  if (s.io.source->AtEnd()) FailStatement(s, std::string("the source ends inside ") + what);
  s.io.sourceLine += 1;
  return s.io.source->ReadLine();
}

void Pause(ConversionState& s) {
  if (s.io.interactive) s.Answer = platform::Prompt(*s.io.console, "");
}

void SetPolyPoint(ConversionState& s, float index, float x, float y) {
  const auto i = static_cast<std::size_t>(index);
  // PolyY grows alongside PolyX, so testing one size covers both. With 501 entries, index 501
  // grows them to 1002.
  if (i >= s.PolyX.size()) {
    s.PolyX.resize(i * 2, 0.0f);
    s.PolyY.resize(i * 2, 0.0f);
  }
  s.PolyX[i] = x;
  s.PolyY[i] = y;
}

}  // namespace traxgen
