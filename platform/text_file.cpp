#include "platform/text_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/signals.hpp"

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

// True when a write to fd can wait without end: a pipe, socket or device,
// whose reader may be slow or gone.
bool MayWait(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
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

// A read that a signal breaks off is tried again, unless the signal asks the
// run to end.
std::size_t FileLineReader::Read(char* to, std::size_t size) {
  for (;;) {
    const std::size_t got = std::fread(to, 1, size, file_);
    if (got > 0 || !std::ferror(file_)) return got;
    if (errno != EINTR) throw FileError(path_, SystemReason(errno));
    std::clearerr(file_);
    ThrowIfInterrupted();
  }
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

FileLineWriter::FileLineWriter(const std::string& path, Mode mode, std::string label)
    : path_(path), label_(label.empty() ? path : std::move(label)) {
  const int flags = O_WRONLY | O_CREAT | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) throw FileError(label_, SystemReason(errno));
  mayWait_ = MayWait(fd_);
}

FileLineWriter::FileLineWriter(int fd, std::string label)
    : path_(label), label_(std::move(label)), fd_(fd), ownsFd_(false), mayWait_(MayWait(fd)) {}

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

void FileLineWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  buffer_.append(text.data(), text.size()).append("\r\n", 2);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void FileLineWriter::WriteRaw(std::string_view bytes) {
  if (fd_ < 0) throw FileError(label_, "the file is closed");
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
    // A signal that came between two writes would not break off the wait
    // of the next one on a full pipe.
    if (mayWait_) ThrowIfInterrupted();
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      // A write that waits (on a full pipe) ends when the run is to end;
      // nothing more is written, so that closing cannot wait again.
      if (const int signal = InterruptSignal(); signal != 0) {
        Release();
        buffer_.clear();
        throw Interrupted(signal);
      }
      continue;
    }
    const int error = n < 0 ? errno : EIO;
    Release();
    buffer_.clear();
    throw FileError(label_, SystemReason(error));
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
  if (ownsFd_ && ::close(fd) != 0) throw FileError(label_, SystemReason(errno));
}

// ---------------------------------------------------------------------------

FileRangeCopier::FileRangeCopier(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY);
  if (fd_ < 0) throw FileError(path, SystemReason(errno));
}

FileRangeCopier::~FileRangeCopier() { ::close(fd_); }

void FileRangeCopier::Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out) {
  if (length == 0) return;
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

bool IsStreamDevice(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISBLK(info.st_mode)) return false;
  // /dev/stdout and /dev/fd/N lead to whatever the descriptor is, also a
  // regular file: they are written to as the shell's "> /dev/stdout" would.
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
         path.rfind("/dev/", 0) == 0;
}

bool RemoveFile(const std::string& path, std::string* reason) {
  if (::unlink(path.c_str()) == 0) return true;
  if (reason != nullptr) *reason = SystemReason(errno);
  return false;
}

void RenameFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw FileError(to, SystemReason(errno));
}

void RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the flag: a new link fails when the name is
    // taken, just as the flag would.
    error = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (error == 0) {
      if (::unlink(from.c_str()) == 0) return;
      error = errno;
      ::unlink(to.c_str());
    }
  }
  if (error == EEXIST) {
    throw FileError(to, "appeared while this run was writing it; it was left as it is");
  }
  throw FileError(to, SystemReason(error));
}

void CreateFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError(path, error.message());
}

std::string PartialName(const std::string& path) { return path + ".partial"; }

std::unique_ptr<FileLineWriter> CreatePartialFile(const std::string& path) {
  const std::string name = PartialName(path);
  // Only a regular file is taken for one left by a killed run.
  std::string reason;
  if (IsRegularFile(name)) {
    if (!RemoveFile(name, &reason)) throw FileError(name, reason);
  } else if (PathExists(name)) {
    throw FileError(name, "is in the way: the file is written under this name until it is "
                          "complete");
  }
  // Messages name the file the user asked for.
  auto file = std::make_unique<FileLineWriter>(name, FileLineWriter::Mode::kCreateNew, path);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && ::chmod(name.c_str(), info.st_mode & 07777) != 0) {
    const int error = errno;
    file.reset();
    RemoveFile(name);
    throw FileError(name, "cannot take the permissions of " + path + ": " + SystemReason(error));
  }
  return file;
}

ReadableCopy::ReadableCopy(const std::string& path) : path_(path) {
  if (IsRegularFile(path)) return;
  FileLineReader in(path);  // a missing file or a folder is told by its own name
  std::string name = (std::filesystem::temp_directory_path() / "traxgen-read-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw FileError(name, SystemReason(errno));
  path_ = name;
  copied_ = true;
  try {
    FileLineWriter out(fd, name);
    std::vector<char> buffer(kReadChunk);
    for (;;) {
      const std::size_t got = in.ReadRaw(buffer.data(), buffer.size());
      if (got == 0) break;
      out.WriteRaw(std::string_view(buffer.data(), got));
    }
    out.Close();
    if (::close(fd) != 0) throw FileError(name, SystemReason(errno));
  } catch (...) {
    ::close(fd);
    RemoveFile(name);
    throw;
  }
}

std::unique_ptr<FileLineWriter> OpenStandardOutput(const std::string& label) {
  return std::make_unique<FileLineWriter>(STDOUT_FILENO, label);
}

ReadableCopy::~ReadableCopy() {
  if (copied_) RemoveFile(path_);
}

}  // namespace traxgen::platform
