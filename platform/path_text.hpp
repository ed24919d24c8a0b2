// File names are UTF-8 texts everywhere in the program. std::filesystem::path
// reads a plain string in the system's own code page, which on Windows is
// not UTF-8: names go through these to become paths and back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace traxgen::platform {

std::filesystem::path PathOf(std::string_view name);
std::string NameOf(const std::filesystem::path& path);
// True when name ends in a folder separator ("/", on Windows also "\").
bool EndsInSeparator(std::string_view name);

}  // namespace traxgen::platform
