/*
 * Keeps the bytes in a nameless file reached through fd_, made by O_TMPFILE or, failing that, by
 * tmpfile. Append writes at size_ and ReadAt at the caller's offset, both with positioned calls,
 * so neither uses or moves the descriptor's file position. Both go on after partial transfers and
 * throw FileError on failure; a call broken off by a signal is tried again unless
 * ThrowIfInterrupted ends the run.
 */
#include "platform/scratch_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/signals.hpp"
#include "platform/text_file.hpp"

namespace traxgen::platform {

namespace {

// The folder of path, as absolute as it can be told.
std::string FolderOf(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as "out.txt" has no parent path; the current folder stands in.
  if (folder.empty()) folder = ".";
  std::error_code ignored;
  const fs::path absolute = fs::absolute(folder, ignored);
  return (absolute.empty() ? folder : absolute.lexically_normal()).string();
}

}  // namespace

ScratchFile::ScratchFile(const std::string& besidePath) {
  const std::string folder = FolderOf(besidePath);
  label_ = "scratch file in " + folder;
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  // A file system without such files: a file of the C library's, which
  // loses its name as it is made.
  label_ = std::string("scratch file in ") + P_tmpdir;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw FileError(label_, std::strerror(errno));
  // The duplicate keeps the file alive once fclose has closed the stream's own descriptor; errno
  // is saved before fclose can change it.
  fd_ = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  const int error = errno;
  std::fclose(file);
  if (fd_ < 0) throw FileError(label_, std::strerror(error));
}

ScratchFile::~ScratchFile() { ::close(fd_); }

void ScratchFile::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      // Counted per partial write, so size_ stays right when a later write throws.
      size_ += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    throw FileError(label_, std::strerror(n < 0 ? errno : EIO));
  }
}

void ScratchFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  while (length > 0) {
    const ssize_t got = ::pread(fd_, to, length, static_cast<off_t>(offset));
    if (got > 0) {
      to += got;
      length -= static_cast<std::size_t>(got);
      offset += static_cast<std::uint64_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    throw FileError(label_, got < 0 ? std::strerror(errno) : "unexpected end of file");
  }
}

}  // namespace traxgen::platform
