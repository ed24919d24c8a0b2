// The answer fields of the dialogue, the same on every system.
#include "platform/console.hpp"

#include <algorithm>

namespace traxgen::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

bool ParseAnswerField(std::string_view line, std::string& field) {
  std::size_t pos = SkipBlanks(line, 0);
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    // An unclosed quote is accepted: the field runs to the end of the line, commas and trailing
    // blanks included.
    if (close == std::string_view::npos) {
      field = line.substr(pos + 1);
      return true;
    }
    field = line.substr(pos + 1, close - pos - 1);
    // Only blanks may follow the closing quote. The field is already set when this returns false,
    // so callers must go by the result.
    return SkipBlanks(line, close + 1) == line.size();
  }
  // Without a comma find gives npos, which min turns into the line's length. For "ab ,c" end is 3,
  // last drops to 2, the field is "ab" and the result false.
  const std::size_t end = std::min(line.find(',', pos), line.size());
  std::size_t last = end;
  while (last > pos && line[last - 1] == ' ') --last;  // trailing blanks only; tabs stay
  field = line.substr(pos, last - pos);
  return end == line.size();
}

std::string Prompt(Console& console, std::string_view prompt) {
  std::string text(prompt);
  text += "? ";
  for (;;) {
    console.Print(text, false);
    std::string line;
    if (!console.ReadLine(line)) return {};
    std::string field;
    if (ParseAnswerField(line, field)) return field;
    console.Print("Redo from start");
  }
}

}  // namespace traxgen::platform
