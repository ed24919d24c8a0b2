/*
 * Turns trouble in the source into text that begins with its place, then throws it as a
 * SourceError or shows it on the console. Both warning functions meet in Warn, where io.strict
 * chooses between the two.
 */
#include "state/source_diagnostics.hpp"

namespace traxgen {

std::string SourcePlace(const RunIo& io) {
  return "traxgen: " + io.sourceLabel + ":" + std::to_string(io.statementLine) + ": ";
}

void FailStatement(const RunIo& io, const std::string& message) {
  throw SourceError(SourcePlace(io) + message);
}

namespace {

constexpr const char* kStrictNote = " (an error with --strict)";

void Warn(const RunIo& io, const std::string& place, const std::string& message) {
  if (io.strict) throw SourceError(place + message + kStrictNote);
  io.console->Diagnostic(place + "warning: " + message);
}

}  // namespace

void WarnStatement(const RunIo& io, const std::string& message) {
  Warn(io, SourcePlace(io), message);
}

void WarnSource(const RunIo& io, const std::string& message) {
  Warn(io, "traxgen: " + io.sourceLabel + ": ", message);
}

std::string ReadSourceLine(RunIo& io, const char* what) {
  std::string line;
  ReadSourceLine(io, what, line);
  return line;
}

void ReadSourceLine(RunIo& io, const char* what, std::string& line) {
  // Tested before the line is counted, so at the end of the source sourceLine stays as it was and
  // the message names the line where the statement began.
  if (io.source->AtEnd()) FailStatement(io, std::string("the source ends inside ") + what);
  io.sourceLine += 1;
  io.source->ReadLine(line);
}

void Pause(RunIo& io) {
  if (io.interactive) platform::Prompt(*io.console, "");
}

}  // namespace traxgen
