/*
 * Builds messages that say where in the source a fault lies, throws them as SourceError or shows
 * them as warnings, and reads the further lines of a statement. Everything works on the run's
 * RunIo: each line read advances sourceLine, while messages about the current statement take
 * statementLine, which nothing here changes.
 */
#include "state/source_diagnostics.hpp"

namespace traxgen {

std::string SourcePlace(const RunIo& io) {
  return "traxgen: " + io.sourceLabel + ":" + std::to_string(io.statementLine) + ": ";
}

void FailStatement(const RunIo& io, const std::string& message) {
  throw SourceError(SourcePlace(io) + message);
}

void FailLine(const RunIo& io, std::int64_t line, const std::string& message) {
  throw SourceError("traxgen: " + io.sourceLabel + ":" + std::to_string(line) + ": " + message);
}

namespace {

constexpr const char* kStrictNote = " (an error with --strict)";

// Under strict the text is thrown and nothing reaches the console, so code after a warning runs
// only without it.
void Warn(const RunIo& io, const std::string& place, const std::string& message) {
  if (io.options.strict) throw SourceError(place + message + kStrictNote);
  io.console->Diagnostic(place + "warning: " + message);
}

}  // namespace

void WarnStatement(const RunIo& io, const std::string& message) {
  Warn(io, SourcePlace(io), message);
}

void WarnLine(const RunIo& io, std::int64_t line, const std::string& message) {
  Warn(io, "traxgen: " + io.sourceLabel + ":" + std::to_string(line) + ": ", message);
}

void WarnSource(const RunIo& io, const std::string& message) {
  Warn(io, "traxgen: " + io.sourceLabel + ": ", message);
}

// The copy stays valid after the next read, unlike the view.
std::string ReadSourceLine(RunIo& io, const char* what) {
  return std::string(ReadSourceLineView(io, what));
}

std::string_view ReadSourceLineView(RunIo& io, const char* what) {
  std::string_view line;
  if (!io.source->ReadLineView(line)) {
    FailStatement(io, std::string("the source ends inside ") + what);
  }
  // Counted only once the read has succeeded.
  io.sourceLine += 1;
  return line;
}

void Pause(RunIo& io) {
  if (io.options.interactive) platform::Prompt(*io.console, "");
}

}  // namespace traxgen
