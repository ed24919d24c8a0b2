// The parts of files by name that are the same on every system.
#include "platform/file_system.hpp"

#include <filesystem>
#include <system_error>

#include "platform/path_text.hpp"

namespace traxgen::platform {

void RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (!RenameIfFree(from, to)) {
    throw FileError(to, "appeared while this run was writing it; it was left as it is");
  }
}

std::string LinkedPath(const std::string& path) {
  namespace fs = std::filesystem;
  constexpr int kMostLinks = 40;
  fs::path at = PathOf(path);
  std::error_code error;
  for (int i = 0; i < kMostLinks && fs::is_symlink(at, error); ++i) {
    const fs::path target = fs::read_symlink(at, error);
    if (error) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return NameOf(at);
}

}  // namespace traxgen::platform
