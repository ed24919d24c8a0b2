/*
 * Carries bytes unchanged between std::string and std::u8string, whose type tells std::filesystem
 * that they are UTF-8.
 */
#include "platform/path_text.hpp"

namespace traxgen::platform {

std::filesystem::path PathOf(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

bool EndsInSeparator(std::string_view name) {
  // back() on an empty view is undefined, hence the first test.
  return !name.empty() &&
         (name.back() == '/' || name.back() == std::filesystem::path::preferred_separator);
}

}  // namespace traxgen::platform
