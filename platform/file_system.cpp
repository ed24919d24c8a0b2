#include "platform/file_system.hpp"



namespace traxgen::platform {

std::string PartialName(const std::string& path) { return path + ".partial"; }

std::string FreePartialName(const std::string& path) {
  const std::string name = PartialName(path);
  std::string reason;
  if (IsRegularFile(name)) {
    if (!RemoveFile(name, &reason)) throw FileError(name, reason);
  } else if (PathExists(name)) {
    throw FileError(name, "is in the way: the file is written under this name until it is "
                          "complete");
  }
  return name;
}

}  // namespace traxgen::platform
