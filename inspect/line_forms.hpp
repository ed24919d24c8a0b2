// The forms in which the converter writes its lines, and the checks of a
// line against them. A form is a line as the converter writes it, with "*"
// for a word or field whose value the line itself gives (checked
// elsewhere, or free): "VTPLayer *, 0". A line matches when its first word
// and its comma-separated fields are the form's, without regard to case
// and to the number of blanks between words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspect/fault_list.hpp"

namespace traxgen::inspect::detail {

// The forms of a data mark and of a cell equate, whose first words hold
// their numbers.
inline constexpr std::string_view kDataMarkForm = "* label word";
inline constexpr std::string_view kCellEquateForm = "* EQU VTPCellID 0, *, *";

bool MatchesForm(std::string_view line, std::string_view form);
// True when the line and the form begin with the same word.
bool SameKeyword(std::string_view line, std::string_view form);
// The line the converter writes there: the form, with the line's own
// words and fields in place of its "*", and single blanks.
std::string FilledForm(std::string_view line, std::string_view form);
// A line that does not match its form is a fault at its line, which names
// the line and what the converter writes.
void CheckForm(long line, std::string_view text, std::string_view form, FaultList& faults);

// A run of lines that the converter writes the same in every file (the
// file head, the texture list), each a form, checked one after the other
// against the lines of the file's part, blank and comment lines left out.
class FixedLines {
 public:
  // part names the run in faults: "the file head".
  FixedLines(std::vector<std::string> forms, std::string part, FaultList& faults);
  void Line(long line, std::string_view text);
  // The part ends before line: the lines still due are missing.
  void End(long line);

 private:
  std::vector<std::string> forms_;
  std::string part_;
  FaultList& faults_;
  std::size_t next_ = 0;
};

}  // namespace traxgen::inspect::detail
