#include "platform/text_file.hpp"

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

}  // namespace

FileLineReader::FileLineReader(const std::string& path)
    : path_(path), file_(OpenForReading(path)) {}

FileLineReader::FileLineReader(std::FILE* file, std::string label)
    : path_(std::move(label)), file_(file), ownsFile_(false) {}

// ---------------------------------------------------------------------------

FileLineWriter::FileLineWriter(const std::string& path, Mode mode) : path_(path) {
  const int flags = O_WRONLY | O_CREAT | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) throw FileError(path, SystemReason(errno));
}

FileLineWriter::FileLineWriter(int fd, std::string label)
    : path_(std::move(label)), fd_(fd), ownsFd_(false) {}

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
