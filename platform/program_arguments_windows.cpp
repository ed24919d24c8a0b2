/*
 * Splits the wide command line with CommandLineToArgvW and passes each argument after the first
 * through Utf8.
 */
#include "platform/program_arguments.hpp"

#include <windows.h>
#include <shellapi.h>

#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Without a split command line, argv serves as it is.
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace traxgen::platform
