// What the fuzz targets share: a console that answers and shows nothing,
// and a check that stops the run so that libFuzzer keeps the input.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace traxgen::fuzz {

class SilentConsole : public platform::Console {
 public:
  void ClearScreen() override {}
  void Print(std::string_view, bool) override {}
  bool ReadLine(std::string&) override { return false; }
  void Diagnostic(std::string_view) override {}
  void DiagnosticText(std::string_view) override {}
};

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace traxgen::fuzz
