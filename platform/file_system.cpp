// The parts of files by name that are the same on every system.
#include "platform/file_system.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/line_reader.hpp"
#include "platform/line_writer.hpp"
#include "platform/path_text.hpp"

namespace traxgen::platform {

void RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (!RenameIfFree(from, to)) {
    throw FileError(to, "appeared while this run was writing it; it was left as it is");
  }
}

namespace {

// "4 GiB", "16 MiB" or "4096 bytes".
std::string SizeText(std::uint64_t bytes) {
  if (bytes > 0 && bytes % (std::uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes > 0 && bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

void CopyStream(FileLineReader& in, LineWriter& out, const std::string& label,
                std::uint64_t most) {
  std::vector<char> buffer(kReadChunk);
  std::uint64_t copied = 0;
  std::uint64_t sinceLineEnd = 0;  // the bytes of the line not yet ended
  for (;;) {
    // The reader looks at the note of a signal before each read.
    const std::size_t got = in.ReadRaw(buffer.data(), buffer.size());
    if (got == 0) return;
    copied += got;
    if (copied > most) {
      throw FileError(label, "holds more than " + SizeText(most) + ", the most that is read of "
                                 "a stream");
    }
    const std::string_view bytes(buffer.data(), got);
    out.WriteRaw(bytes);
    const std::size_t end = bytes.find_last_of("\r\n");
    sinceLineEnd = end == std::string_view::npos ? sinceLineEnd + got : got - end - 1;
    // Its reading goes no further than that line.
    if (sinceLineEnd > kMaxLineBytes + 1) return;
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
