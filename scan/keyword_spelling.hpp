// Lines that look like a road statement with its keyword misspelt, which
// the scan would otherwise skip without a word.
#pragma once

#include <string>
#include <string_view>

namespace traxgen {

// A word followed by "(" that is not a statement keyword but close to one:
// the word as written and the keyword it is likely meant to be.
struct Misspelling {
  std::string word;
  std::string_view keyword;  // as the README writes it: "RoadStart"
};

// The first misspelt keyword in line (its comment already cut); an empty
// word when there is none.
Misspelling FindMisspeltKeyword(std::string_view line);

}  // namespace traxgen
