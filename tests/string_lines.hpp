// Lines held in memory in place of the source and TEMP.TMP: a reader that
// splits a text at CR LF, LF or CR the way the file reader does, and a
// writer that keeps what was written.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_writer.hpp"

namespace traxgen::testing {

class StringLineReader : public platform::LineReader {
 public:
  explicit StringLineReader(std::string_view text) : text_(text) {}
  bool AtEnd() override { return pos_ >= text_.size(); }
  bool ReadLineView(std::string_view& line) override {
    if (AtEnd()) return false;
    const std::size_t end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
    line = std::string_view(text_).substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (pos_ < text_.size()) {
      ++pos_;  // LF alone
    }
    return true;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

class StringLineWriter : public platform::LineWriter {
 public:
  void WriteLine(std::string_view text) override {
    text_ += text;
    text_ += "\r\n";
  }
  void WriteRaw(std::string_view bytes) override { text_ += bytes; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The lines of text, split as the readers split a file.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  StringLineReader reader(text);
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace traxgen::testing
