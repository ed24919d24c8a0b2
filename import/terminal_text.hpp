// Texts from the data (names, tag values, file and layer names, GDAL's
// messages) made safe to print on a terminal, where a control character in
// a value could move the cursor or rewrite the screen.
#pragma once

#include <string>
#include <string_view>

namespace traxgen::import {

// The text with its control characters shown as escapes: tab, line feed and
// carriage return as \t, \n, \r, the other C0 controls and DEL as \xNN,
// the C1 controls U+0080 to U+009F as \u0080 to \u009f, and bytes that are
// not UTF-8 as \xNN. A backslash stays as it is, and so do all other
// characters.
std::string TerminalText(std::string_view text);

}  // namespace traxgen::import
