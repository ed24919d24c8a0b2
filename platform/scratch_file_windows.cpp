// On Windows the bytes set aside stay in memory: a file without a name has
// no plain counterpart there.
#include "platform/scratch_file.hpp"

#include <cstring>

#include "platform/text_file.hpp"

namespace traxgen::platform {

ScratchFile::ScratchFile(const std::string&) : label_("scratch file in memory") {}

ScratchFile::~ScratchFile() = default;

void ScratchFile::Append(std::string_view bytes) {
  kept_.append(bytes);
  size_ = kept_.size();
}

void ScratchFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  if (offset > kept_.size() || length > kept_.size() - offset) {
    throw FileError(label_, "unexpected end of file");
  }
  std::memcpy(to, kept_.data() + offset, length);
}

}  // namespace traxgen::platform
