// The parts of the text files that are the same on every system: splitting
// lines, buffering what is written, and the tap on written lines.
#include "platform/text_file.hpp"

#include "platform/block_pipe.hpp"
#include "platform/signals.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace traxgen::platform {

namespace {

// True when text holds a CR or an LF. Words of eight bytes none of which is
// below 14 hold neither: for such a word x, (x - 0x0E..0E) & ~x has no high
// bit set.
bool HoldsLineEnd(std::string_view text) {
  const auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
  if (text.size() < 8) return std::any_of(text.begin(), text.end(), isEnd);
  std::uint64_t low = 0;
  const auto look = [&](std::size_t i) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    low |= (word - 0x0E0E0E0E0E0E0E0Eu) & ~word;
  };
  for (std::size_t i = 0; i + 8 <= text.size(); i += 8) look(i);
  look(text.size() - 8);  // the last bytes, in a word that overlaps the one before
  return (low & 0x8080808080808080u) != 0 && std::any_of(text.begin(), text.end(), isEnd);
}

}  // namespace

std::size_t LineEndLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Two memchr scans beat a byte loop or find_first_of, which looks each byte
// up in the set.
std::size_t LineEndPosition(std::string_view text, std::size_t pos) {
  const char* const begin = text.data() + pos;
  const std::size_t n = text.size() - pos;
  const void* lf = std::memchr(begin, '\n', n);
  const std::size_t upToLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : n;
  const void* cr = std::memchr(begin, '\r', upToLf);
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : upToLf;
  return pos + end;
}

std::string LineReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

FileError::FileError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

// ---------------------------------------------------------------------------

FileLineReader::~FileLineReader() {
  if (ownsFile_) std::fclose(file_);
}

// Keeps the unread bytes, moved to the front of the buffer, and appends what
// the file has next; the buffer grows only when one line fills it. Returns
// false at the end of the file.
bool FileLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::max(kReadChunk, 2 * buffer_.size()));
  const std::size_t got = Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

std::size_t FileLineReader::ReadRaw(char* to, std::size_t size) {
  if (begin_ < end_) {
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(to, buffer_.data() + begin_, n);
    begin_ += n;
    offset_ += n;
    return n;
  }
  if (eof_) return 0;
  const std::size_t got = Read(to, size);
  if (got == 0) eof_ = true;
  offset_ += got;
  return got;
}

bool FileLineReader::AtEnd() {
  while (begin_ == end_) {
    if (!Fill()) return true;
  }
  return false;
}

bool FileLineReader::ReadLine(std::string& line) {
  if (AtEnd()) return false;
  std::size_t length = 0;  // counted from begin_, which Fill may move
  for (;;) {
    const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
    length = LineEndPosition(rest, length);
    // A CR at the end of the buffer may be the first half of CR LF.
    const bool needMore = length == rest.size() || (rest[length] == '\r' && length + 1 == rest.size());
    if (!needMore || !Fill()) break;
  }
  const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
  line.assign(rest.data(), length);
  const std::size_t used = length + LineEndLength(rest, length);
  begin_ += used;
  offset_ += used;
  return true;
}

// ---------------------------------------------------------------------------

void FileLayout::AddRange(std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
  pieces_.push_back({size_, offset, length, false});
  size_ += length;
}

void FileLayout::AddLine(std::string_view text) {
  pieces_.push_back({size_, text_.size(), text.size() + 2, true});
  text_.append(text).append("\r\n", 2);
  size_ += text.size() + 2;
}

void FileLayout::AddLines(std::string_view lines) {
  if (lines.empty()) return;
  pieces_.push_back({size_, text_.size(), lines.size(), true});
  text_.append(lines);
  size_ += lines.size();
}

void FileLayout::Clear() {
  pieces_.clear();
  text_.clear();
  size_ = 0;
}

void LineWriter::WriteLayout(const FileLayout& layout, const std::string& sourcePath) {
  FileRangeCopier copier(sourcePath);
  for (const FileLayout::Piece& piece : layout.pieces()) {
    ThrowIfInterrupted();
    if (piece.isLine) {
      WriteRaw(layout.text().substr(piece.offset, piece.length));
    } else {
      copier.Copy(piece.offset, piece.length, *this);
    }
  }
}

// ---------------------------------------------------------------------------

FileLineWriter::~FileLineWriter() {
  try {
    Close();
  } catch (...) {
  }
}

void FileLineWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  buffer_.append(text.data(), text.size()).append("\r\n", 2);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void FileLineWriter::WriteRaw(std::string_view bytes) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  // Long runs (copies of whole records) go out as they are, unless a thread
  // writes the buffers in order.
  if (bytes.size() < kReadChunk || behind_) {
    buffer_ += bytes;
    if (buffer_.size() >= kWriteChunk) Flush();
    return;
  }
  Flush();
  Write(bytes);
}

void FileLineWriter::WriteBehindOnThread() {
  // A write to a pipe or device stays on the thread that a signal breaks
  // off.
  if (behind_ || fd_ < 0 || mayWait_) return;
  behind_ = std::make_unique<WriteBehind>([fd = fd_, label = label_](std::string_view bytes) {
    WriteAll(fd, bytes, false, label);
  });
}

// Writes the buffer out, or hands it to the thread that writes behind. On a
// failure the file is closed and nothing more is written to it.
void FileLineWriter::Flush() {
  if (!behind_) {
    Write(buffer_);
    buffer_.clear();
    return;
  }
  if (buffer_.empty()) return;
  try {
    behind_->Hand(buffer_);
  } catch (...) {
    Abandon();
    throw;
  }
}

// Flushes and waits until the thread behind, if any, has written it all.
void FileLineWriter::Drain() {
  Flush();
  if (!behind_) return;
  try {
    behind_->Finish();
  } catch (...) {
    Abandon();
    throw;
  }
  behind_.reset();
}

// On a failure nothing more is written, so that closing cannot wait again.
void FileLineWriter::Write(std::string_view bytes) {
  try {
    WriteAll(fd_, bytes, mayWait_, label_);
  } catch (...) {
    Abandon();
    throw;
  }
}

// Gives up the file after a failure: the thread ends, the descriptor is
// released and what waits in the buffer is dropped.
void FileLineWriter::Abandon() {
  behind_.reset();
  Release();
  buffer_.clear();
}

// ---------------------------------------------------------------------------

void TappedLineWriter::WriteLine(std::string_view text) {
  out_.WriteLine(text);
  if (pending_.empty() && !HoldsLineEnd(text)) {
    const std::uint64_t next = offset_ + text.size() + 2;
    consumer_.Line(text, offset_, next);
    offset_ = next;
    return;
  }
  pending_.append(text).append("\r\n", 2);
  Take();
}

void TappedLineWriter::WriteRaw(std::string_view bytes) {
  out_.WriteRaw(bytes);
  pending_ += bytes;
  Take();
}

void TappedLineWriter::WriteKnownLines(std::string_view lines) {
  if (!pending_.empty()) return WriteRaw(lines);
  out_.WriteKnownLines(lines);
  offset_ += lines.size();
}

// Hands over the complete lines of pending_. A CR as its last byte waits: it
// may be the first half of CR LF.
void TappedLineWriter::Take() {
  const std::string_view rest(pending_);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t end = LineEndPosition(rest, pos);
    if (end == rest.size() || (rest[end] == '\r' && end + 1 == rest.size())) break;
    const std::size_t next = end + LineEndLength(rest, end);
    consumer_.Line(rest.substr(pos, end - pos), offset_ + pos, offset_ + next);
    pos = next;
  }
  offset_ += pos;
  pending_.erase(0, pos);
}

std::uint64_t TappedLineWriter::Finish() {
  if (!pending_.empty()) {
    const std::size_t end = LineEndPosition(pending_, 0);
    consumer_.Line(std::string_view(pending_).substr(0, end), offset_, offset_ + pending_.size());
    offset_ += pending_.size();
    pending_.clear();
  }
  return offset_;
}

std::string PartialName(const std::string& path) { return path + ".partial"; }

std::string FreePartialName(const std::string& path) {
  const std::string name = PartialName(path);
  std::string reason;
  if (IsRegularFile(name)) {
    if (!RemoveFile(name, &reason)) throw FileError(name, reason);
  } else if (PathExists(name)) {
    throw FileError(name, "is in the way: the file is written under this name until it is "
                          "complete");
  }
  return name;
}

std::uint64_t FeedLines(FileLineReader& reader, LineConsumer& consumer) {
  std::string line;
  for (;;) {
    const std::uint64_t begin = reader.Offset();
    if (!reader.ReadLine(line)) break;
    consumer.Line(line, begin, reader.Offset());
  }
  return reader.Offset();
}

}  // namespace traxgen::platform
