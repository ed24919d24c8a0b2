// The parts of reading lines that are the same on every system: finding the
// line ends and splitting the buffered bytes into lines.
#include "platform/line_reader.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/signals.hpp"

namespace traxgen::platform {

std::size_t LineEndLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// One pass, eight bytes at a time, for a byte below 14 as CR and LF are:
// (word - 0x0E..0E) & ~word sets the high bit of the first such byte, and
// maybe of later ones, never of an earlier one. A tab or other such byte
// ends no line: the search goes on after it.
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

FileLineReader::~FileLineReader() {
  if (ownsFile_) std::fclose(file_);
}

// Keeps the unread bytes, moved to the front of the buffer, and appends what
// the file has next; the buffer grows only when one line fills it. Returns
// false at the end of the file.
bool FileLineReader::Fill() {
  if (eof_) return false;
  // A long line of a file that never waits is read without a signal
  // breaking off a read.
  ThrowIfInterrupted();
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::max(kReadChunk, 2 * buffer_.size()));
  const std::size_t got = Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    CheckEnd();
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
  if (got == 0) {
    CheckEnd();
    eof_ = true;
  }
  offset_ += got;
  return got;
}

void FileLineReader::CheckEnd() const {
  const std::uint64_t read = offset_ + (end_ - begin_);
  if (read >= openedSize_) return;
  throw FileError(path_, "was cut short while it was read: " +
                             std::to_string(RegularFileSize()) + " of its " +
                             std::to_string(openedSize_) + " bytes are left");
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
    if (length > kMaxLineBytes) throw LineTooLong(lines_ + 1);
    line = buffered.substr(0, length);
    const std::size_t used = length + LineEndLength(buffered, length);
    begin_ += used;
    offset_ += used;
    ++lines_;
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
    // Also a line whose end has not come yet: it is at least that long.
    if (length > kMaxLineBytes) throw LineTooLong(lines_ + 1);
    // A CR at the end of the buffer may be the first half of CR LF.
    const bool needMore = length == rest.size() || (rest[length] == '\r' && length + 1 == rest.size());
    if (!needMore || !Fill()) break;
  }
  const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
  line = std::string_view(rest.data(), length);
  const std::size_t used = length + LineEndLength(rest, length);
  begin_ += used;
  offset_ += used;
  ++lines_;
  return true;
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
