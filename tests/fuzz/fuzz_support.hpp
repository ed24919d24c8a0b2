// What the fuzz targets share: a console that answers and shows nothing,
// and a check that stops the run so that libFuzzer keeps the input.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace traxgen::fuzz {

using platform::SilentConsole;

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace traxgen::fuzz
