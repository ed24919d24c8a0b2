// Files and folders by name: what a name refers to, removing, renaming and
// making them, and copies of streams that must be read more than once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_error.hpp"
#include "platform/signals.hpp"

namespace traxgen::platform {

// True when something exists at path (file, folder or anything else).
bool PathExists(const std::string& path);
// True when path names a folder, and when it names a regular file.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// True when path names a character device, a pipe, a socket or anything
// else that exists under /dev/ but a block device: something that is
// written to as it is, never replaced (/dev/null, /dev/stdout).
bool IsStreamDevice(const std::string& path);
// The size of a regular file; 0 for anything else or when it cannot be told.
std::uint64_t FileSize(const std::string& path);
// True when both paths exist and name the same file.
bool SameFile(const std::string& a, const std::string& b);
// True when both paths name the same file, also one that does not exist yet
// (the same name once links and ".." are resolved).
bool SamePath(const std::string& a, const std::string& b);
// Removes a file; false, with the reason in *reason when given, when it
// could not be removed (callers cleaning up after a failure may ignore that).
bool RemoveFile(const std::string& path, std::string* reason = nullptr);
// Renames from to to, replacing to; throws FileError.
void RenameFile(const std::string& from, const std::string& to);
// Renames from to to only when nothing of the name to exists, also when
// something appears there meanwhile; false, from left as it was, when to
// exists. Throws FileError when the rename fails otherwise.
bool RenameIfFree(const std::string& from, const std::string& to);
// RenameIfFree, with a FileError when to exists.
void RenameWithoutReplacing(const std::string& from, const std::string& to);
// Creates the folder and the folders above it that are missing, as
// `mkdir -p` does; throws FileError.
void CreateFolders(const std::string& path);
// Where path leads when it is a link: its target, followed as far as links
// lead (up to 40), also to a name where nothing exists yet; path itself
// when it is no link.
std::string LinkedPath(const std::string& path);
// Creates a new folder in the temporary folder whose name begins with
// prefix; returns its name. Throws FileError.
std::string CreateTemporaryFolder(const std::string& prefix);
// The most bytes a copy of a stream holds.
inline constexpr std::uint64_t kMostStreamCopy = std::uint64_t{4} << 30;

// A file that can be read more than once.
class ReadableCopy {
 public:
  // For a regular file, path itself; for anything else (a FIFO, a process
  // substitution, a device) a copy in the temporary folder, made by reading
  // path once, so that the copy can be read as often as needed. On Linux
  // the copy has no name (it is read as /proc/self/fd/N) and goes with the
  // process however it ends; elsewhere a second signal removes it too. The
  // copy ends after a line longer than a line may be (kMaxLineBytes), which
  // its reading tells; a stream of more than most bytes is a FileError, and
  // a signal stops the copy. Throws FileError. The copy goes with this
  // object.
  explicit ReadableCopy(const std::string& path, std::uint64_t most = kMostStreamCopy);
  ~ReadableCopy();
  ReadableCopy(const ReadableCopy&) = delete;
  ReadableCopy& operator=(const ReadableCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;          // the copy, open while it lives
  bool named_ = false;   // the copy has a name, removed with this object
  std::unique_ptr<RemovedOnSignal> noted_;
};

class FileLineReader;
class LineWriter;
// Copies in to out for ReadableCopy: up to most bytes (more is a FileError
// naming label), stopping after a line longer than kMaxLineBytes.
void CopyStream(FileLineReader& in, LineWriter& out, const std::string& label,
                std::uint64_t most);

}  // namespace traxgen::platform
