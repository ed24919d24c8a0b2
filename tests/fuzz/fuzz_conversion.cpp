// The whole conversion: the input is saved as a source in a scratch folder
// made once per process and converted from the command line; the files of
// the run are removed afterwards, and the folder when the process ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run/conversion.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

constexpr const char* kSourceName = "source.sca";

void RemoveRunFiles() {
  std::remove(kSourceName);
  std::remove(traxgen::kTempFileName);
  std::remove("OUTPUT.ASM");
}

std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

void LeaveScratchFolder() {
  RemoveRunFiles();
  ::rmdir(ScratchFolder().c_str());
}

void EnterScratchFolder() {
  std::string& folder = ScratchFolder();
  if (!folder.empty()) return;
  // In the temporary folder of the environment, which scripts/run-fuzz
  // makes for the run and removes with all that a crash left in it.
  folder = (std::filesystem::temp_directory_path() / "traxgen-fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) {
    std::perror("traxgen fuzz: scratch folder");
    std::abort();
  }
  std::atexit(LeaveScratchFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace traxgen;
  using fuzz::Check;
  EnterScratchFolder();
  std::FILE* f = std::fopen(kSourceName, "wb");
  Check(f != nullptr);
  Check(std::fwrite(data, 1, size, f) == size);
  Check(std::fclose(f) == 0);
  fuzz::SilentConsole console;
  const int status = RunProgram(console, {kSourceName});
  // The source is malformed or converted, and a failed run leaves no
  // terrain file behind.
  Check(status == platform::kExitSuccess || status == platform::kExitBadInput);
  Check(status == platform::kExitSuccess || ::access("OUTPUT.ASM", F_OK) != 0);
  RemoveRunFiles();
  return 0;
}
