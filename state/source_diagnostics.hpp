// Messages about the source, in the form of a compiler diagnostic
// ("traxgen: FILE:LINE: message"), and the reading of further source lines
// while a statement is completed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "state/conversion_state.hpp"

namespace traxgen {

// A fault in the source that stops the run.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "traxgen: FILE:LINE: " for the line where the current statement began.
std::string SourcePlace(const RunIo& io);
// Throws SourceError for the current statement.
[[noreturn]] void FailStatement(const RunIo& io, const std::string& message);
// Throws SourceError for another line of the source.
[[noreturn]] void FailLine(const RunIo& io, std::int64_t line, const std::string& message);
// Shows a warning for the current statement on the diagnostic stream; with
// io.options.strict it stops the run as FailStatement does.
void WarnStatement(const RunIo& io, const std::string& message);
// The same for another line of the source.
void WarnLine(const RunIo& io, std::int64_t line, const std::string& message);
// The same for the source as a whole ("traxgen: FILE: warning: ...").
void WarnSource(const RunIo& io, const std::string& message);

// Reads the next source line, counting it; throws SourceError when the
// source ends here ("what" says what was being read).
std::string ReadSourceLine(RunIo& io, const char* what);
// The same as a view of the source's storage, which holds only until the
// source is read again.
std::string_view ReadSourceLineView(RunIo& io, const char* what);

// Waits for Enter (the prompt "? "). Nothing happens when the run does not
// ask questions.
void Pause(RunIo& io);

}  // namespace traxgen
