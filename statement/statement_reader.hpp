// Completes a statement that was wrapped over several source lines and
// normalises the blanks between its operands.
#pragma once

#include <string>

#include "state/conversion_state.hpp"

namespace traxgen {

// Most source lines a statement may be continued on.
inline constexpr int kMaxJoinedLines = 5;

// Makes statement a complete statement (a ")" at position 2 or later),
// appending up to five following source lines of io without a separator,
// then normalises it. A statement still without ")" is reported on the
// console and stops the run with a SourceError, as does a source that ends
// while the statement is being completed, and a line that glues two numbers
// or begins the next statement (AppendWrappedLine).
void ReadStatement(RunIo& io, std::string& statement);

// One blank after the first "(" and before the first ")", tabs after the
// "(" turned into blanks and runs of blanks there cut to one. The text
// before the "(" stays. «RoadCont(  10   0 20)» -> «RoadCont( 10 0 20 )».
void NormalizeStatement(std::string& text);

}  // namespace traxgen
