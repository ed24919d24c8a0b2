// Files and folders by name on POSIX systems.
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/line_reader.hpp"
#include "platform/line_writer.hpp"
#include "platform/signals.hpp"

namespace traxgen::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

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

bool RenameIfFree(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the flag: a new link fails when the name is
    // taken, just as the flag would.
    error = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (error == 0) {
      if (::unlink(from.c_str()) == 0) return true;
      error = errno;
      ::unlink(to.c_str());
    }
  }
  if (error == EEXIST) return false;
  throw FileError(to, SystemReason(error));
}

void CreateFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError(path, error.message());
}

ReadableCopy::ReadableCopy(const std::string& path, std::uint64_t most) : path_(path) {
  if (IsRegularFile(path)) return;
  FileLineReader in(path);  // a missing file or a folder is told by its own name
  // Read again through the process's own descriptor, the copy needs no
  // name: it has none from the start where the system makes such files;
  // where the system cannot open it so, it keeps its name.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const auto again = [](int fd) { return "/proc/self/fd/" + std::to_string(fd); };
  std::string name = folder.string();
#ifdef O_TMPFILE
  fd_ = ::open(name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0 && !IsRegularFile(again(fd_))) {
    ::close(fd_);
    fd_ = -1;
  }
#endif
  if (fd_ < 0) {
    name = (folder / "traxgen-read-XXXXXX").string();
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) throw FileError(name, SystemReason(errno));
    named_ = true;
    noted_ = std::make_unique<RemovedOnSignal>(name);
    if (IsRegularFile(again(fd_))) {
      ::unlink(name.c_str());
      named_ = false;
      noted_.reset();
    }
  }
  path_ = named_ ? name : again(fd_);
  try {
    const int writing = ::dup(fd_);
    if (writing < 0) throw FileError(name, SystemReason(errno));
    FileLineWriter out(writing, "the copy of " + path + " in " + name,
                       FileLineWriter::Descriptor::kOwned);
    CopyStream(in, out, path, most);
    out.Close();
  } catch (...) {
    if (named_) RemoveFile(name);
    ::close(fd_);
    throw;
  }
}

ReadableCopy::~ReadableCopy() {
  if (named_) RemoveFile(path_);
  if (fd_ >= 0) ::close(fd_);
}

std::string CreateTemporaryFolder(const std::string& prefix) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) throw FileError(name, SystemReason(errno));
  return name;
}

}  // namespace traxgen::platform
