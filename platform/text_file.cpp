#include "platform/text_file.hpp"

#include "platform/block_pipe.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace traxgen::platform {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteChunk = 1024 * 1024;

std::string SystemReason(int error) { return std::strerror(error); }

// Opens a file for reading as bytes; folders are refused. Pipes and devices
// are read like files.
std::FILE* OpenForReading(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw FileError(path, SystemReason(errno));
  struct stat info {};
  const char* refusal = nullptr;
  if (::fstat(::fileno(file), &info) != 0) {
    refusal = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    refusal = "is a directory";
  }
  if (refusal != nullptr) {
    std::string reason = refusal;
    std::fclose(file);
    throw FileError(path, reason);
  }
  return file;
}

// Length of the line end at text[pos] (CR LF, LF or CR), 0 when none is there.
// A CR that is the last byte of text counts as a CR alone.
std::size_t LineEndLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Position of the first CR or LF in text at or after pos, text.size() when
// there is none. Two memchr scans beat a byte loop or find_first_of, which
// looks each byte up in the set.
std::size_t LineEndPosition(std::string_view text, std::size_t pos) {
  const char* const begin = text.data() + pos;
  const std::size_t n = text.size() - pos;
  const void* lf = std::memchr(begin, '\n', n);
  const std::size_t upToLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : n;
  const void* cr = std::memchr(begin, '\r', upToLf);
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : upToLf;
  return pos + end;
}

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

FileLineReader::FileLineReader(const std::string& path)
    : path_(path), file_(OpenForReading(path)) {}

FileLineReader::FileLineReader(std::FILE* file, std::string label)
    : path_(std::move(label)), file_(file), ownsFile_(false) {}

FileLineReader::~FileLineReader() {
  ahead_.reset();  // the thread ends before its file is closed
  if (ownsFile_) std::fclose(file_);
}

void FileLineReader::ReadAheadOnThread() {
  struct stat info {};
  if (ahead_ || eof_ || ::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return;
  ahead_ = std::make_unique<ReadAhead>(file_, path_);
}

// Up to room bytes of the file, from the thread's blocks when it reads
// ahead; 0 at the end.
std::size_t FileLineReader::ReadMore(char* to, std::size_t room) {
  if (!ahead_) {
    const std::size_t got = std::fread(to, 1, room, file_);
    if (got == 0 && std::ferror(file_)) throw FileError(path_, SystemReason(errno));
    return got;
  }
  if (aheadUsed_ == aheadBlock_.size()) {
    aheadUsed_ = 0;
    if (!ahead_->Next(aheadBlock_)) return 0;
  }
  const std::size_t n = std::min(room, aheadBlock_.size() - aheadUsed_);
  std::memcpy(to, aheadBlock_.data() + aheadUsed_, n);
  aheadUsed_ += n;
  return n;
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
  const std::size_t got = ReadMore(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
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

FileLineWriter::FileLineWriter(const std::string& path, Mode mode) : path_(path) {
  const int flags = O_WRONLY | O_CREAT | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) throw FileError(path, SystemReason(errno));
}

FileLineWriter::FileLineWriter(int fd, std::string label)
    : path_(std::move(label)), fd_(fd), ownsFd_(false) {}

FileLineWriter::~FileLineWriter() {
  try {
    Close();
  } catch (...) {
  }
}

void FileLineWriter::Reserve(std::uint64_t bytes) {
#ifdef FALLOC_FL_KEEP_SIZE
  // Only blocks are reserved: the size stays, so a short reserve or one that
  // the file system refuses changes nothing but the speed.
  if (fd_ >= 0 && bytes > 0) {
    ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  }
#else
  static_cast<void>(bytes);
#endif
}

void FileLineWriter::CopyFromFile(int fd, std::uint64_t offset, std::uint64_t length,
                                  const std::string& sourcePath) {
  if (fd_ < 0) throw FileError(path_, "the file is closed");
  while (length > 0) {
    if (buffer_.size() >= kWriteChunk) Flush();
    const std::size_t kept = buffer_.size();
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kWriteChunk - kept));
    buffer_.resize(kept + want);
    const ssize_t got = ::pread(fd, buffer_.data() + kept, want, static_cast<off_t>(offset));
    const int error = errno;
    buffer_.resize(kept + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
      if (error == EINTR) continue;
      throw FileError(sourcePath, SystemReason(error));
    }
    if (got == 0) throw FileError(sourcePath, "unexpected end of file");
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
}

void FileLineWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw FileError(path_, "the file is closed");
  buffer_.append(text.data(), text.size()).append("\r\n", 2);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void FileLineWriter::WriteRaw(std::string_view bytes) {
  if (fd_ < 0) throw FileError(path_, "the file is closed");
  if (bytes.size() < kReadChunk) {
    buffer_ += bytes;
    if (buffer_.size() >= kWriteChunk) Flush();
    return;
  }
  // Long runs (copies of whole records) go out as they are.
  Flush();
  Write(bytes);
}

// Writes the buffer out. On a failure the file is closed and nothing more is
// written to it.
void FileLineWriter::Flush() {
  Write(buffer_);
  buffer_.clear();
}

void FileLineWriter::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n < 0 ? errno : EIO;
    Release();
    buffer_.clear();
    throw FileError(path_, SystemReason(error));
  }
}

// Gives up the descriptor; closes it when it is the writer's own.
void FileLineWriter::Release() {
  if (ownsFd_) ::close(fd_);
  fd_ = -1;
}

void FileLineWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (ownsFd_ && ::close(fd) != 0) throw FileError(path_, SystemReason(errno));
}

// ---------------------------------------------------------------------------

FileRangeCopier::FileRangeCopier(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY);
  if (fd_ < 0) throw FileError(path, SystemReason(errno));
}

FileRangeCopier::~FileRangeCopier() { ::close(fd_); }

void FileRangeCopier::Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out) {
  if (length == 0) return;
  // A file is filled straight from this one, without a copy in between.
  if (auto* file = dynamic_cast<FileLineWriter*>(&out)) {
    return file->CopyFromFile(fd_, offset, length, path_);
  }
  if (buffer_.empty()) buffer_.resize(kReadChunk);
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer_.size()));
    const ssize_t got = ::pread(fd_, buffer_.data(), want, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(path_, SystemReason(errno));
    }
    if (got == 0) throw FileError(path_, "unexpected end of file");
    out.WriteRaw(std::string_view(buffer_.data(), static_cast<std::size_t>(got)));
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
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

std::uint64_t FeedLines(FileLineReader& reader, LineConsumer& consumer) {
  std::string line;
  for (;;) {
    const std::uint64_t begin = reader.Offset();
    if (!reader.ReadLine(line)) break;
    consumer.Line(line, begin, reader.Offset());
  }
  return reader.Offset();
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::uint64_t FileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SamePath(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code errorA, errorB;
  namespace fs = std::filesystem;
  const fs::path pathA = fs::weakly_canonical(fs::absolute(a, errorA), errorA);
  const fs::path pathB = fs::weakly_canonical(fs::absolute(b, errorB), errorB);
  return !errorA && !errorB && pathA == pathB;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

void RenameFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw FileError(to, SystemReason(errno));
}

std::unique_ptr<FileLineWriter> CreatePartialFile(const std::string& path) {
  for (int n = 0;; ++n) {
    const std::string name = path + ".partial" + (n == 0 ? std::string() : std::to_string(n));
    try {
      auto file = std::make_unique<FileLineWriter>(name, FileLineWriter::Mode::kCreateNew);
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0) ::chmod(name.c_str(), info.st_mode & 07777);
      return file;
    } catch (const FileError&) {
      // Another file has this name: try the next number, up to a point.
      if (!PathExists(name) || n >= 99) throw;
    }
  }
}

}  // namespace traxgen::platform
