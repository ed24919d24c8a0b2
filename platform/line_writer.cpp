// The parts of writing lines that are the same on every system: buffering
// what is written, and the tap on written lines.
#include "platform/line_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/signals.hpp"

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

void LineWriter::WriteLayout(const FileLayout& layout, FileRangeCopier& source) {
  for (const FileLayout::Piece& piece : layout.pieces()) {
    ThrowIfInterrupted();
    if (piece.isLine) {
      WriteRaw(layout.text().substr(piece.offset, piece.length));
    } else {
      source.Copy(piece.offset, piece.length, *this);
    }
  }
}

WriteBuffer& WriteBuffer::operator=(WriteBuffer&& other) noexcept {
  storage_ = std::move(other.storage_);
  capacity_ = std::exchange(other.capacity_, 0);
  size_ = std::exchange(other.size_, 0);
  first_ = other.first_;
  return *this;
}

// The storage at least doubles, so that appending stays linear; the bytes
// written so far move with it.
void WriteBuffer::Grow(std::size_t bytes) {
  const std::size_t capacity = std::max({first_, 2 * capacity_, size_ + bytes});
  auto storage = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(storage.get(), storage_.get(), size_);
  storage_ = std::move(storage);
  capacity_ = capacity;
}

void WriteBuffer::Append(std::string_view bytes) {
  char* at = Room(bytes.size());
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  size_ += bytes.size();
}

FileLineWriter::~FileLineWriter() {
  try {
    Close();
  } catch (...) {
  }
}

void FileLineWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  char* at = buffer_.Room(text.size() + 2);
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  *at++ = '\r';
  *at++ = '\n';
  buffer_.Commit(at);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void FileLineWriter::WriteRaw(std::string_view bytes) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  // Long runs (copies of whole records) go out as they are.
  if (bytes.size() < kReadChunk) {
    buffer_.Append(bytes);
    if (buffer_.size() >= kWriteChunk) Flush();
    return;
  }
  Flush();
  Write(bytes);
}

char* FileLineWriter::Room(std::size_t bytes) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  if (!buffer_.HasRoom(bytes) && !buffer_.empty()) Flush();
  return buffer_.Room(bytes);
}

void FileLineWriter::Commit(char* end) {
  buffer_.Commit(end);
  if (buffer_.size() >= kWriteChunk) Flush();
}

// Writes the buffer out. On a failure the file is closed and nothing more
// is written to it.
void FileLineWriter::Flush() {
  Write(buffer_.view());
  buffer_.Clear();
}

// On a failure nothing more is written, so that closing cannot wait again.
void FileLineWriter::Write(std::string_view bytes) {
  try {
    ReserveAhead(bytes.size());
    WriteAll(fd_, bytes, mayWait_, label_);
  } catch (...) {
    Abandon();
    throw;
  }
}

// Gives up the file after a failure: the descriptor is released and what
// waits in the buffer is dropped.
void FileLineWriter::Abandon() {
  Release();
  buffer_.Clear();
}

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

// After bytes that wait for their line end the lines are read as any
// others: they are built elsewhere and come through WriteKnownLines.
char* TappedLineWriter::Room(std::size_t bytes) {
  char* room = pending_.empty() ? out_.Room(bytes) : nullptr;
  room_ = room;
  return room;
}

void TappedLineWriter::Commit(char* end) {
  out_.Commit(end);
  offset_ += static_cast<std::uint64_t>(end - room_);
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

}  // namespace traxgen::platform
