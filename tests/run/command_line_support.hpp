// The folder of sources that the command-line tests run the executable in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"

namespace traxgen::testing {

inline std::string Fixture(const std::string& name) {
  return ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

inline const std::string kBadSource =
    "RefPoint( rel :a 1 N47:30:00 E008:30:00 )\r\nRRStart( 4 5 0 0 0\r\n";

// A folder holding one_road.sca (the fixture) and bad.sca (no ")").
struct Sources : ScratchDir {
  Sources() {
    Write("one_road.sca", Fixture("one_road.sca"));
    Write("bad.sca", kBadSource);
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path() / name); }
  ExeRun Run(const std::vector<std::string>& args, std::string_view input = {}) const {
    return RunTraxgen(path(), args, input);
  }
};

}  // namespace traxgen::testing
