// The parts of partial files that are the same on every system: their
// names and their renaming.
#include "platform/partial_file.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>

#include "platform/file_system.hpp"

namespace traxgen::platform {

namespace {

constexpr std::string_view kEnding = ".partial";
// Lower case only: Windows does not tell case apart in names.
constexpr std::string_view kMarkCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kMarkLength = 6;

}  // namespace

PartialFile::~PartialFile() { Remove(); }

void PartialFile::Commit(Naming naming) {
  if (done_) return;
  if (naming == Naming::kNew) {
    RenameWithoutReplacing(partial_, final_);
  } else {
    RenameFile(partial_, final_);
  }
  Release();
}

bool PartialFile::CommitIfFree(const std::string& final) {
  if (done_ || !RenameIfFree(partial_, final)) return false;
  Release();
  return true;
}

std::string PartialName(const std::string& final, const std::string& mark) {
  return final + "." + mark + std::string(kEnding);
}

bool IsPartialNameOf(const std::string& name, const std::string& finalName) {
  const std::string_view n(name);
  if (n.size() != finalName.size() + 1 + kMarkLength + kEnding.size()) return false;
  if (n.substr(0, finalName.size()) != finalName || n[finalName.size()] != '.') return false;
  if (n.substr(n.size() - kEnding.size()) != kEnding) return false;
  const std::string_view mark = n.substr(finalName.size() + 1, kMarkLength);
  return mark.find_first_not_of(kMarkCharacters) == std::string_view::npos;
}

std::string NewPartialMark() {
  // The system's random bytes, mixed with the time and a count of the
  // calls, so that a weak source still gives a new mark each time.
  static std::atomic<std::uint64_t> calls{0};
  std::random_device device;
  std::seed_seq seed{device(), device(),
                     static_cast<unsigned>(calls.fetch_add(1)),
                     static_cast<unsigned>(
                         std::chrono::high_resolution_clock::now().time_since_epoch().count())};
  std::mt19937 random(seed);
  std::string mark(kMarkLength, ' ');
  for (char& c : mark) c = kMarkCharacters[random() % kMarkCharacters.size()];
  return mark;
}

}  // namespace traxgen::platform
