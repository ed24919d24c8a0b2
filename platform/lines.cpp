// The parts of the text files that are the same on every system: splitting
// lines, buffering what is written, and the tap on written lines.
#include "platform/text_file.hpp"

#include "platform/block_pipe.hpp"
#include "platform/signals.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One pass, eight bytes at a time, for a byte below 14 as CR and LF are (see
// HoldsLineEnd): (word - 0x0E..0E) & ~word sets the high bit of the first
// such byte, and maybe of later ones, never of an earlier one. A tab or
// other such byte ends no line: the search goes on after it.
std::size_t LineEndPosition(std::string_view text, std::size_t pos) {
  const char* const p = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a time where the machine compares them at once.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; pos + 16 <= n; pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    const auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (ends != 0) return pos + static_cast<std::size_t>(std::countr_zero(ends));
  }
#endif
  while (pos + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + pos, 8);
    const std::uint64_t low = (word - 0x0E0E0E0E0E0E0E0Eu) & ~word & 0x8080808080808080u;
    if (low == 0) {
      pos += 8;
      continue;
    }
    if constexpr (std::endian::native != std::endian::little) break;
    pos += static_cast<std::size_t>(std::countr_zero(low)) / 8;
    if (p[pos] == '\n' || p[pos] == '\r') return pos;
    ++pos;
  }
  while (pos < n && p[pos] != '\n' && p[pos] != '\r') ++pos;
  return pos;
}

bool LineReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLineView(view)) return false;
  line.assign(view);
  return true;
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

bool FileLineReader::ReadLineView(std::string_view& line) {
  // Nearly always the line and a byte after its end are in the buffer.
  const std::string_view buffered(buffer_.data() + begin_, end_ - begin_);
  if (const std::size_t length = LineEndPosition(buffered, 0); length + 1 < buffered.size()) {
    line = buffered.substr(0, length);
    const std::size_t used = length + LineEndLength(buffered, length);
    begin_ += used;
    offset_ += used;
    return true;
  }
  return ReadLineViewFilling(line);
}

bool FileLineReader::ReadLineViewFilling(std::string_view& line) {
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
  line = std::string_view(rest.data(), length);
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

// ---------------------------------------------------------------------------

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
  // Long runs (copies of whole records) go out as they are, unless a thread
  // writes the buffers in order.
  if (bytes.size() < kReadChunk || behind_) {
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

void FileLineWriter::WriteBehindOnThread() {
  // A write to a pipe or device stays on the thread that a signal breaks
  // off.
  if (behind_ || fd_ < 0 || mayWait_) return;
  behind_ = std::make_unique<WriteBehind>([this, fd = fd_, label = label_](std::string_view bytes) {
    ReserveAhead(bytes.size());
    WriteAll(fd, bytes, false, label);
  });
}

// Writes the buffer out, or hands it to the thread that writes behind. On a
// failure the file is closed and nothing more is written to it.
void FileLineWriter::Flush() {
  if (!behind_) {
    Write(buffer_.view());
    buffer_.Clear();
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
    ReserveAhead(bytes.size());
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
  buffer_.Clear();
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
