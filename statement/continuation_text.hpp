// The operands of a road continuation read from its text: the plain form
// of a normalised statement, and the bare form of a source line, which most
// lines of a large source hold and which is read where the source holds it.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/number_text.hpp"

namespace traxgen {

// The east and north of a continuation in the plain form (normalised, its
// three fields parted by single blanks and holding numbers); false for any
// other form, which ContinueRoad reads with the general searches.
bool ReadPlainContinuation(std::string_view statement, float& east, float& north);
// Reads, at i of text, a point in the bare form: east, altitude and north,
// each a bare whole number (ReadBareWholeNumber) followed by a blank; moves
// i past it. False, with i anywhere, for any other text. Inline, as the
// scan reads most lines with it.
inline bool ReadBarePoint(std::string_view text, std::size_t& i, float& east, float& north) {
  if (!ReadBareWholeNumber(text, i, ' ', east)) return false;
  // The altitude is not kept: the usual «0 » is only passed over.
  if (i + 1 < text.size() && text[i] == '0' && text[i + 1] == ' ') {
    i += 2;
  } else if (float altitude; !ReadBareWholeNumber(text, i, ' ', altitude)) {
    return false;
  }
  return ReadBareWholeNumber(text, i, ' ', north);
}
// The east and north of a source line that begins with a continuation in
// the form the program's users' tools write: «RoadCont( » or «RiverCont( »,
// three whole numbers of at most seven digits parted by single blanks, and
// « )»; rest is what follows its « )». Such a line is read as every other
// line reads it; false for any other line.
inline bool ReadBareContinuationStart(std::string_view line, float& east, float& north,
                                      std::string_view& rest) {
  constexpr std::string_view kRoad = "RoadCont( ", kRiver = "RiverCont( ";
  std::size_t i;
  if (line.starts_with(kRoad)) {
    i = kRoad.size();
  } else if (line.starts_with(kRiver)) {
    i = kRiver.size();
  } else {
    return false;
  }
  if (!ReadBarePoint(line, i, east, north) || i >= line.size() || line[i] != ')') return false;
  rest = line.substr(i + 1);
  return true;
}

}  // namespace traxgen
