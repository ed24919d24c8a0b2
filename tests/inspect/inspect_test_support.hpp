// Conversions made for the inspect tests: a source converted in a scratch
// folder, and the inspection of the files it gave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/inspect.hpp"
#include "platform/line_reader.hpp"
#include "run/conversion.hpp"
#include "test_support.hpp"

namespace traxgen::testing {

inline std::string ReadFixture(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

// Converts source (saved as name) in dir; OUTPUT.ASM and TEMP.TMP are there
// afterwards.
inline void ConvertIn(const ScratchDir& dir, const std::string& name, const std::string& source) {
  dir.Write(name, source);
  ScriptedConsole console;
  CurrentDir in(dir.path());
  ASSERT_EQ(RunProgram(console, {name}), platform::kExitSuccess) << console.diagnostics;
}

struct Inspected {
  int status = -1;
  ScriptedConsole console;
};

inline void InspectFile(const std::string& path, bool temp, Inspected& out,
                        const inspect::PictureFiles& pictures = {}) {
  out.status = inspect::RunInspect(out.console, {path, temp, pictures});
}

}  // namespace traxgen::testing
