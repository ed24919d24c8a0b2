// How far a reader has come through a large file, as a line on the terminal
// that is written over as it goes: "traxgen: FILE: reading WHAT 42%".
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.hpp"

namespace traxgen::import {

class ProgressLine {
 public:
  // Shows nothing unless console is given and its diagnostic stream is a
  // terminal, and the file holds at least kShownFrom bytes.
  ProgressLine(platform::Console* console, const std::string& file, const std::string& what,
               std::uint64_t total);
  // Takes the line off the terminal again.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // done of the total bytes are read.
  void At(std::uint64_t done);

  static constexpr std::uint64_t kShownFrom = 16 * 1024 * 1024;

 private:
  platform::Console* console_ = nullptr;
  std::string label_;
  std::uint64_t total_ = 0;
  int shown_ = -1;  // the percentage on the line
  std::size_t width_ = 0;
};

}  // namespace traxgen::import
