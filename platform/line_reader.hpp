// Text read line by line: the SCASM source, TEMP.TMP and the terrain file
// read back. A line ends at CR LF, LF alone or CR alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.hpp"

namespace traxgen::platform {

// Files are read in pieces of kReadChunk bytes.
inline constexpr std::size_t kReadChunk = 64 * 1024;

// The longest line a reader takes, its line end not counted: far more than
// any statement of a source or any line of a terrain file can hold.
inline constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;

// Thrown by a reader at a line longer than kMaxLineBytes, every line before
// it read: line is its number among the lines the reader read.
class LineTooLong : public std::exception {
 public:
  explicit LineTooLong(std::uint64_t line) : line_(line) {}
  std::uint64_t line() const { return line_; }
  const char* what() const noexcept override { return "the line is longer than 4 MiB"; }

 private:
  std::uint64_t line_;
};

// Length of the line end at text[pos] (CR LF, LF or CR), 0 when none is there.
// A CR that is the last byte of text counts as a CR alone.
std::size_t LineEndLength(std::string_view text, std::size_t pos);
// Position of the first CR or LF in text at or after pos, text.size() when
// there is none.
std::size_t LineEndPosition(std::string_view text, std::size_t pos);

// Lines in order. A line ends at CR LF, LF alone or CR alone; the last line
// may lack a line end. The line end is not part of the line.
class LineReader {
 public:
  virtual ~LineReader() = default;
  virtual bool AtEnd() = 0;
  // Reads the next line as a view of the reader's own storage, which holds
  // only until the next call on the reader; false (and line left as it
  // was) at the end. Throws LineTooLong at a line beyond the bound.
  virtual bool ReadLineView(std::string_view& line) = 0;
  // Reads the next line into line, reusing its storage; false (and line
  // left as it was) at the end.
  bool ReadLine(std::string& line);
  // Reads the next line; must not be called at the end.
  std::string ReadLine();
};

// Takes lines one at a time with the byte offsets of their start and of the
// next line.
class LineConsumer {
 public:
  virtual ~LineConsumer() = default;
  virtual void Line(std::string_view line, std::uint64_t begin, std::uint64_t next) = 0;
};

// A regular file opened by name that ends before the size it had when it
// was opened was cut short while it was read: its end is not the file's,
// and reading it throws FileError there.
class FileLineReader : public LineReader {
 public:
  // Opens path for reading; throws FileError when it cannot be opened or is
  // a folder.
  explicit FileLineReader(const std::string& path);
  // Reads an open stream (standard input), which stays open; label names it
  // in messages.
  FileLineReader(std::FILE* file, std::string label);
  ~FileLineReader() override;
  FileLineReader(const FileLineReader&) = delete;
  FileLineReader& operator=(const FileLineReader&) = delete;

  bool AtEnd() override;
  bool ReadLineView(std::string_view& line) override;
  // Reads up to size bytes as they are, the buffered ones first; 0 at the end.
  std::size_t ReadRaw(char* to, std::size_t size);
  // Byte offset of the next line to be read.
  std::uint64_t Offset() const { return offset_; }
  // The lines read so far.
  std::uint64_t Lines() const { return lines_; }
  const std::string& path() const { return path_; }

 private:
  bool Fill();
  std::size_t Read(char* to, std::size_t size);
  // The size of a regular file, 0 for any other.
  std::uint64_t RegularFileSize() const;
  // At the end of the file: throws when fewer bytes came than it had.
  void CheckEnd() const;
  // ReadLineView where the buffer may have to be filled first.
  bool ReadLineViewFilling(std::string_view& line);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = true;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t offset_ = 0;
  // The size of a regular file opened by name when it was opened; 0 where
  // the size tells nothing (a stream, a pipe, a device).
  std::uint64_t openedSize_ = 0;
  std::uint64_t lines_ = 0;
};

// Hands every line of reader to consumer; returns the offset of the end.
std::uint64_t FeedLines(FileLineReader& reader, LineConsumer& consumer);

}  // namespace traxgen::platform
