// Text positions and pieces. Positions count from 1; a search that finds
// nothing gives 0, as the statement handlers expect.
#pragma once

#include <string>
#include <string_view>

namespace traxgen {

// Position of the first occurrence of b in a at or after position start,
// or 0 (also when start is past the end of a). start below 1 counts as 1.
long Position(long start, std::string_view a, std::string_view b);
inline long Position(std::string_view a, std::string_view b) { return Position(1, a, b); }

// The first n characters (all when n >= length, none when n <= 0).
std::string Left(std::string_view a, long n);
// The last n characters.
std::string Right(std::string_view a, long n);
// n characters from position k: fewer when the text ends earlier, none when
// k is past the end. k below 1 counts as 1; negative n gives none.
std::string Mid(std::string_view a, long k, long n);
// Characters from position k to the end.
std::string Mid(std::string_view a, long k);

// Capital letters A to Z made small; every other byte unchanged.
std::string LowerCase(std::string_view a);
// True when the lower-case copy of a contains the (lower-case) keyword.
bool ContainsKeyword(std::string_view a, std::string_view keyword);

// Leading blanks (code 32) removed; tabs stay.
std::string WithoutLeadingBlanks(std::string_view a);

}  // namespace traxgen
