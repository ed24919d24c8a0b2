/*
 * Creates a file in the temporary folder, named by process id and a counter, which the system
 * deletes once its last descriptor is closed.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/path_text.hpp"
#include "platform/scratch_file.hpp"
#include "platform/file_error.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

ScratchDescriptor::ScratchDescriptor(const std::string&) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string process = std::to_string(::GetCurrentProcessId());
  for (unsigned n = 0;; ++n) {
    const std::string name = NameOf(folder / ("traxgen-" + process + "-" + std::to_string(n)));
    // _O_EXCL makes a name already taken fail with EEXIST instead of opening that file.
    const int error = ::_wsopen_s(&fd_, Utf16(name).c_str(),
                                  _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY |
                                      _O_NOINHERIT,
                                  _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (error == 0) return;
    // Only a taken name is retried: n runs from 0 to 99, so the hundredth clash throws.
    if (error != EEXIST || n >= 99) throw FileError(name, std::strerror(error));
  }
}

ScratchDescriptor::~ScratchDescriptor() { ::_close(fd_); }

}  // namespace traxgen::platform
