// The layout of bytes to be written that are all known before the first is:
// ranges of a file and lines of text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace traxgen::platform {

// Bytes to be written that are all known before the first is: in order,
// ranges of a source file and lines of text. Its pieces are never empty. A
// long stretch of bytes is laid out and written a layout at a time, each
// written after the one before.
class FileLayout {
 public:
  struct Piece {
    std::uint64_t at;      // where its first byte lies in the layout
    std::uint64_t offset;  // where it begins in the source file, or in text() for a line
    std::uint64_t length;
    bool isLine;
  };
  // length bytes of the source file from offset; nothing for 0 bytes.
  void AddRange(std::uint64_t offset, std::uint64_t length);
  // Whole lines that carry their CR LF ends, as one piece; nothing for none.
  void AddLines(std::string_view lines);
  // Room for this many ranges and lines.
  void Reserve(std::size_t pieces) { pieces_.reserve(pieces); }
  // Empty again, keeping its room.
  void Clear();
  const std::vector<Piece>& pieces() const { return pieces_; }
  std::string_view text() const { return text_; }
  std::uint64_t size() const { return size_; }

 private:
  std::vector<Piece> pieces_;
  std::string text_;
  std::uint64_t size_ = 0;
};

}  // namespace traxgen::platform
