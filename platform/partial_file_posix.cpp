// Partial files on POSIX systems: a run holds an exclusive lock (flock) on
// each of its own until it ends, which is how a run tells a file that a
// live run is writing from one left by a run that was killed.
#include "platform/partial_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>


namespace traxgen::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Attempts at a new name before the run gives up.
constexpr int kMostAttempts = 100;

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when name still is the file open at fd.
bool StillNamed(int fd, const std::string& name) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && SameInode(held, named);
}

// Removes the partial files of final that no live run holds: a file that
// can be locked at once, and still is the file of that name. A file system
// without locks leaves them all.
void RemoveLeftPartialFiles(const std::string& final) {
  namespace fs = std::filesystem;
  const fs::path path(final);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string base = path.filename().string();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!IsPartialNameOf(it->path().filename().string(), base)) continue;
    const std::string name = (folder / it->path().filename()).string();
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.c_str(), O_WRONLY | kFlags);
    if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | kFlags);
    if (fd < 0) continue;
    struct stat held {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, name)) {
      ::unlink(name.c_str());
    }
    ::close(fd);
  }
}

// Creates name, new, for reading and writing. Its access time is left as it
// is where the system allows it, which spares the many reads of the
// assembly the time check.
int CreateNew(const std::string& name) {
  constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = -1;
  do {
#ifdef O_NOATIME
    fd = ::open(name.c_str(), kFlags | O_NOATIME, 0666);
    if (fd < 0 && errno == EPERM) fd = ::open(name.c_str(), kFlags, 0666);
#else
    fd = ::open(name.c_str(), kFlags, 0666);
#endif
  } while (fd < 0 && errno == EINTR && InterruptSignal() == 0);
  return fd;
}

// Takes the lock of a file just made; waits while a run that took it for a
// left one holds it. False when the lock cannot be had for a signal.
bool Lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return true;  // no locks here: nobody else locks either
    if (InterruptSignal() != 0) return false;
  }
  return true;
}

}  // namespace

PartialFile::PartialFile(const std::string& path, std::string label)
    : final_(path), label_(label.empty() ? path : std::move(label)) {
  RemoveLeftPartialFiles(path);
  for (int attempt = 1; fd_ < 0; ++attempt) {
    std::string name = PartialName(path, NewPartialMark());
    // Noted before it exists, so that no second signal can come between.
    auto noted = std::make_unique<RemovedOnSignal>(name);
    const int fd = CreateNew(name);
    if (fd < 0) {
      const int error = errno;
      noted.reset();
      if (error == EEXIST && attempt < kMostAttempts) continue;
      ThrowIfInterrupted();
      throw FileError(label_, SystemReason(error));
    }
    const bool locked = Lock(fd);
    // A run that took it for a left one before the lock has removed it.
    if (locked && StillNamed(fd, name)) {
      fd_ = fd;
      partial_ = std::move(name);
      noted_ = std::move(noted);
      break;
    }
    if (!locked) ::unlink(name.c_str());
    noted.reset();
    ::close(fd);
    ThrowIfInterrupted();
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      ::fchmod(fd_, info.st_mode & 07777) != 0) {
    const int error = errno;
    Remove();
    throw FileError(partial_, "cannot take the permissions of " + path + ": " + SystemReason(error));
  }
}

std::unique_ptr<FileLineWriter> PartialFile::Writer() const {
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) throw FileError(label_, SystemReason(errno));
  return std::make_unique<FileLineWriter>(fd, label_, FileLineWriter::Descriptor::kOwned);
}

void PartialFile::Release() {
  done_ = true;
  noted_.reset();
  ::close(fd_);
  fd_ = -1;
}

void PartialFile::Remove() {
  if (done_) return;
  ::unlink(partial_.c_str());
  Release();
}

}  // namespace traxgen::platform
