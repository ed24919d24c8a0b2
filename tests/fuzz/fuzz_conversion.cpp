// The whole conversion: the input is saved as a source in a scratch folder
// made once per process and converted from the command line; the files of
// the run are removed afterwards, and the folder when the process ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run/conversion.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace traxgen;
  using fuzz::Check;
  fuzz::EnterScratchFolder();
  fuzz::WriteSource(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::SilentConsole console;
  const int status = RunProgram(console, {"source.sca"});
  // The source is malformed or converted, and a failed run leaves no
  // terrain file behind.
  Check(status == platform::kExitSuccess || status == platform::kExitBadInput);
  Check(status == platform::kExitSuccess || ::access("OUTPUT.ASM", F_OK) != 0);
  fuzz::RemoveRunFiles();
  return 0;
}
