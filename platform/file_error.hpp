// The error of a file that could not be opened, read, written or closed.
#pragma once

#include <stdexcept>
#include <string>

namespace traxgen::platform {

// A file that could not be opened, read, written or closed.
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

}  // namespace traxgen::platform
