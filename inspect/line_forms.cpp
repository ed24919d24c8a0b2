/*
 * Compares lines with the converter's forms after cutting both into a first word and
 * comma-separated fields, so that case and the number of blanks do not count. CheckForm judges a
 * single line; FixedLines walks a run of forms, with Line called in file order and End once the
 * part is over. Its position next_ only moves forward. The FaultList is held by reference and must
 * outlive the object.
 */
#include "inspect/line_forms.hpp"

#include <utility>

#include "inspect/line_fields.hpp"
#include "text/text_pieces.hpp"

namespace traxgen::inspect::detail {

namespace {

// Lines that are missing before a line that the run has further on are
// looked for this far ahead.
constexpr std::size_t kMissingAtMost = 4;

// The first word and the fields of a line, each with single blanks.
std::vector<std::string> Parts(std::string_view line) {
  const Words words = SplitKeyword(line);
  std::vector<std::string> parts = {std::string(words.keyword)};
  for (std::string_view field : Fields(words.rest)) {
    std::string part;
    for (const char c : field) {
      const bool blank = c == ' ' || c == '\t';
      if (blank && (part.empty() || part.back() == ' ')) continue;
      part += blank ? ' ' : c;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // A blank follows the first word, a comma each later field: {"VTPLayer", "12", "0"} gives
    // "VTPLayer 12, 0".
    text += (i == 1 ? " " : ", ") + parts[i];
  }
  return text;
}

std::string Quoted(std::string_view line) { return Joined(Parts(line)); }

}  // namespace

bool MatchesForm(std::string_view line, std::string_view form) {
  const std::vector<std::string> have = Parts(line), want = Parts(form);
  // Equal counts keep have[i] in range below, and make each "*" stand for exactly one field.
  if (have.size() != want.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != "*" && !EqualsNoCase(have[i], want[i])) return false;
  }
  return true;
}

bool SameKeyword(std::string_view line, std::string_view form) {
  return EqualsNoCase(SplitKeyword(line).keyword, SplitKeyword(form).keyword);
}

std::string FilledForm(std::string_view line, std::string_view form) {
  const std::vector<std::string> have = Parts(line);
  std::vector<std::string> want = Parts(form);
  for (std::size_t i = 0; i < want.size(); ++i) {
    // "VTPLayer 12, 5" against "VTPLayer *, 0" gives "VTPLayer 12, 0"; a "*" without a counterpart
    // in the line stays.
    if (want[i] == "*" && i < have.size()) want[i] = have[i];
  }
  return Joined(want);
}

void CheckForm(long line, std::string_view text, std::string_view form, FaultList& faults) {
  if (MatchesForm(text, form)) return;
  faults.Add(line, "the line reads " + Quoted(text) + "; the converter writes " +
                       FilledForm(text, form));
}

FixedLines::FixedLines(std::vector<std::string> forms, std::string part, FaultList& faults)
    : forms_(std::move(forms)), part_(std::move(part)), faults_(faults) {}

void FixedLines::Line(long line, std::string_view text) {
  if (next_ < forms_.size() && MatchesForm(text, forms_[next_])) {
    ++next_;
    return;
  }
  // The line that is due, with other values.
  if (next_ < forms_.size() && SameKeyword(text, forms_[next_])) {
    // The form is used up although the line differs, so the next line is held against the next
    // form.
    CheckForm(line, text, forms_[next_], faults_);
    ++next_;
    return;
  }
  // A line further on: those before it are missing.
  for (std::size_t ahead = next_ + 1; ahead < forms_.size() && ahead <= next_ + kMissingAtMost;
       ++ahead) {
    if (!MatchesForm(text, forms_[ahead])) continue;
    // With form 1 due, a line that matches form 3 reports forms 1 and 2 as missing and leaves form
    // 4 due.
    for (; next_ < ahead; ++next_) {
      faults_.Add(line, "the converter writes " + FilledForm("", forms_[next_]) +
                            " before this line in " + part_);
    }
    ++next_;
    return;
  }
  // next_ stays where it is: after a foreign line the same form is still due.
  faults_.Add(line, "the line " + Quoted(text) + " is not one that the converter writes in " +
                        part_);
}

void FixedLines::End(long line) {
  for (; next_ < forms_.size(); ++next_) {
    faults_.Add(line, part_ + " lacks " + FilledForm("", forms_[next_]) + ", which the converter "
                                                                           "writes before this line");
  }
}

}  // namespace traxgen::inspect::detail
