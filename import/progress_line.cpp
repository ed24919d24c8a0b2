/*
 * Overwrites a single percentage line in place; the constructor decides whether anything is shown,
 * and a null console_ turns the other members into no-ops.
 */
#include "import/progress_line.hpp"

#include <algorithm>

namespace traxgen::import {

ProgressLine::ProgressLine(platform::Console* console, const std::string& file,
                           const std::string& what, std::uint64_t total)
    : label_("traxgen: " + file + ": reading " + what + " "), total_(total) {
  if (console != nullptr && console->DiagnosticIsTerminal() && total >= kShownFrom) {
    console_ = console;
  }
}

ProgressLine::~ProgressLine() {
  if (console_ != nullptr && shown_ >= 0) {
    std::string blank(width_ + 2, ' ');
    // The first return goes to the line's start, the blanks cover the widest text, and the last
    // return brings the cursor back.
    blank.front() = blank.back() = '\r';
    console_->DiagnosticText(blank);
  }
}

void ProgressLine::At(std::uint64_t done) {
  if (console_ == nullptr) return;
  // total_ is not zero here, as console_ is set only from kShownFrom bytes up; done beyond total_
  // counts as 100.
  const int percent = static_cast<int>(std::min<std::uint64_t>(done, total_) * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  std::string line = "\r";
  line.append(label_).append(std::to_string(percent)).append("%");
  width_ = std::max(width_, line.size() - 1);
  console_->DiagnosticText(line);
}

}  // namespace traxgen::import
