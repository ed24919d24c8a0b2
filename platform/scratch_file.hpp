// Bytes that a run sets aside and reads back before it ends, in a file that
// has no name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace traxgen::platform {

// A file without a name, open for appending and reading at offsets: no
// folder ever lists it, so nothing of it is left however the run ends, and
// no file of the user's can be taken for it. It lies in the folder of
// besidePath where that folder's file system can hold such a file, else in
// the system's temporary folder; on Windows the bytes are kept in memory.
class ScratchFile {
 public:
  // Throws FileError when no such file can be made.
  explicit ScratchFile(const std::string& besidePath);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends bytes; throws FileError.
  void Append(std::string_view bytes);
  // Reads length bytes from offset, all of them within what was appended;
  // throws FileError.
  void ReadAt(std::uint64_t offset, char* to, std::size_t length) const;
  std::uint64_t size() const { return size_; }

 private:
  std::string label_;  // for messages: "scratch file in FOLDER"
  int fd_ = -1;
  std::string kept_;  // the bytes, where they are kept in memory
  std::uint64_t size_ = 0;
};

}  // namespace traxgen::platform

namespace traxgen::platform {

// A file without a name, as a ScratchFile's, open for reading and writing
// through its descriptor, for a library that grows it and maps it into
// memory. In the folder of besidePath where that folder's file system can
// hold such a file, else in the system's temporary folder; on Windows a
// file in the temporary folder that goes when it is closed.
class ScratchDescriptor {
 public:
  // Throws FileError when no such file can be made.
  explicit ScratchDescriptor(const std::string& besidePath);
  ~ScratchDescriptor();
  ScratchDescriptor(const ScratchDescriptor&) = delete;
  ScratchDescriptor& operator=(const ScratchDescriptor&) = delete;
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace traxgen::platform
