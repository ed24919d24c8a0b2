/*
 * Builds the what() text "file: reason" from copies before both strings move into members.
 */
#include "platform/file_error.hpp"

#include <utility>

namespace traxgen::platform {

FileError::FileError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

}  // namespace traxgen::platform
