#include "state/source_diagnostics.hpp"

namespace traxgen {

std::string SourcePlace(const RunIo& io) {
  return "traxgen: " + io.sourceLabel + ":" + std::to_string(io.statementLine) + ": ";
}

void FailStatement(const RunIo& io, const std::string& message) {
  throw SourceError(SourcePlace(io) + message);
}

void WarnStatement(const RunIo& io, const std::string& message) {
  io.console->Diagnostic(SourcePlace(io) + "warning: " + message);
}

std::string ReadSourceLine(RunIo& io, const char* what) {
  if (io.source->AtEnd()) FailStatement(io, std::string("the source ends inside ") + what);
  io.sourceLine += 1;
  return io.source->ReadLine();
}

void Pause(RunIo& io) {
  if (io.interactive) platform::Prompt(*io.console, "");
}

}  // namespace traxgen
