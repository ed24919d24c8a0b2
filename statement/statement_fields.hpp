// Finding the fields of a normalised road statement by its blanks.
#pragma once

#include <string_view>
#include <vector>

namespace traxgen {

// The blanks that separate a road statement's fields: entry 0 is the blank
// right after the "(" at position open (open itself when there is none
// there), entry i the i-th blank after it; 0 once a search finds nothing.
std::vector<long> FieldBlanks(std::string_view text, long open, int count);
// The statement's first ")" when it comes after position from, else 0: the
// fields must lie inside the statement.
long CloseAfter(std::string_view text, long from);

}  // namespace traxgen
