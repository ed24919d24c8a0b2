/*
 * Opens a nameless file with O_TMPFILE in the folder of the given path, or failing that through
 * tmpfile, and holds its descriptor until destruction.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/scratch_file.hpp"
#include "platform/file_error.hpp"

namespace traxgen::platform {

ScratchDescriptor::ScratchDescriptor(const std::string& besidePath) {
  std::filesystem::path folder = std::filesystem::path(besidePath).parent_path();
  if (folder.empty()) folder = ".";
#ifdef O_TMPFILE
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
#endif
  std::FILE* file = std::tmpfile();
  const std::string label = std::string("scratch file in ") + P_tmpdir;
  if (file == nullptr) throw FileError(label, std::strerror(errno));
  // The duplicate outlives fclose, which closes the stream's own descriptor; errno is saved first,
  // since fclose may change it.
  fd_ = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  const int error = errno;
  std::fclose(file);
  if (fd_ < 0) throw FileError(label, std::strerror(error));
}

ScratchDescriptor::~ScratchDescriptor() { ::close(fd_); }

}  // namespace traxgen::platform
