// Appending a source line to a statement that goes on over it, and the two
// slips that wrapping makes silent: a line break that glues two numbers
// into one, and a statement without ")" that swallows the next statement.
#pragma once

#include <string>
#include <string_view>

#include "state/conversion_state.hpp"

namespace traxgen {

// The keywords of the statements that the scan hands to a handler, and
// AreaMX, which it knows too, in lower case.
inline constexpr std::string_view kStatementKeywords[] = {
    "refpoint", "rrstart",  "point",     "roadstart",  "riverstart", "roadmoveto",
    "areamx",   "roadcont", "rivercont", "roadlineto",
};

// Appends line, the source line just read (io.sourceLine), to statement
// without a separator. When the last character of statement and the first
// of line both belong to numbers, the first such message is kept in
// gluedNumbers, for the caller to stop the run with once the statement is
// complete. A line that holds, before any ";", a statement keyword
// followed by "(" stops the run at once with a SourceError.
void AppendWrappedLine(const RunIo& io, std::string& statement, std::string_view line,
                       std::string& gluedNumbers);

// The statement keyword followed by "(" in line (before any ";"), in lower
// case; empty when there is none.
std::string_view StatementKeywordIn(std::string_view line);

}  // namespace traxgen
