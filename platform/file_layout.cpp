/*
 * Appends pieces in write order, each starting at the running size_, leaving no gaps.
 */
#include "platform/file_layout.hpp"

namespace traxgen::platform {

void FileLayout::AddRange(std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
  pieces_.push_back({size_, offset, length, false});
  size_ += length;
}

void FileLayout::AddLines(std::string_view lines) {
  if (lines.empty()) return;
  // Taken before the append, text_.size() is where these lines will begin.
  pieces_.push_back({size_, text_.size(), lines.size(), true});
  text_.append(lines);
  size_ += lines.size();
}

void FileLayout::Clear() {
  pieces_.clear();
  text_.clear();
  size_ = 0;
}

}  // namespace traxgen::platform
