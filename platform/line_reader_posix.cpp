// Reading lines on POSIX systems.
#include "platform/line_reader.hpp"

#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/signals.hpp"

namespace traxgen::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Opens a file for reading as bytes; folders are refused. Pipes and devices
// are read like files. The open of a FIFO waits for its writer; a signal
// that asks the run to end ends that wait.
std::FILE* OpenForReading(const std::string& path) {
  std::FILE* file = nullptr;
  while ((file = std::fopen(path.c_str(), "rb")) == nullptr && errno == EINTR) {
    ThrowIfInterrupted();
  }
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
    : path_(path), file_(OpenForReading(path)) {
  openedSize_ = RegularFileSize();
}

FileLineReader::FileLineReader(std::FILE* file, std::string label)
    : path_(std::move(label)), file_(file), ownsFile_(false) {}


std::uint64_t FileLineReader::RegularFileSize() const {
  struct stat info {};
  if (::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// A read that a signal breaks off is tried again, unless the signal asks the
// run to end.
std::size_t FileLineReader::Read(char* to, std::size_t size) {
  for (;;) {
    // A signal that came while the run did something else would not break
    // off this read.
    ThrowIfInterrupted();
    const std::size_t got = std::fread(to, 1, size, file_);
    if (!std::ferror(file_)) return got;
    // Bytes read before the signal count; the error comes with the next read.
    if (errno != EINTR && got == 0) throw FileError(path_, SystemReason(errno));
    if (errno == EINTR) std::clearerr(file_);
    ThrowIfInterrupted();
    if (got > 0) return got;
  }
}

}  // namespace traxgen::platform
