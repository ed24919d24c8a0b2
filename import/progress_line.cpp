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
    console_->DiagnosticText("\r" + std::string(width_, ' ') + "\r");
  }
}

void ProgressLine::At(std::uint64_t done) {
  if (console_ == nullptr) return;
  const int percent = static_cast<int>(std::min<std::uint64_t>(done, total_) * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  const std::string line = label_ + std::to_string(percent) + "%";
  width_ = std::max(width_, line.size());
  console_->DiagnosticText("\r" + line);
}

}  // namespace traxgen::import
