// What the fuzz targets share: a console that answers and shows nothing,
// a check that stops the run so that libFuzzer keeps the input, and a
// scratch folder for the targets that convert files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace traxgen::fuzz {

using platform::SilentConsole;

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The files a conversion in the scratch folder may leave.
inline void RemoveRunFiles() {
  for (const char* name : {"source.sca", "TEMP.TMP", "OUTPUT.ASM"}) std::remove(name);
}

// Makes a scratch folder the current one, once per process; it is removed
// at the exit. It lies in the temporary folder of the environment, which
// scripts/run-fuzz makes for the run and removes with all that a crash left
// in it.
inline void EnterScratchFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  folder = (std::filesystem::temp_directory_path() / "traxgen-fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) {
    std::perror("traxgen fuzz: scratch folder");
    std::abort();
  }
  std::atexit([] {
    RemoveRunFiles();
    ::rmdir(folder.c_str());
  });
}

// Saves bytes as the source of a conversion in the scratch folder.
inline void WriteSource(std::string_view bytes) {
  std::FILE* f = std::fopen("source.sca", "wb");
  Check(f != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  Check(std::fclose(f) == 0);
}

}  // namespace traxgen::fuzz
