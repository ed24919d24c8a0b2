// Runs traxgen import in the test program and reads back what it wrote.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/earth.hpp"
#include "run/command_line.hpp"
#include "test_support.hpp"

namespace traxgen::testing {

struct Imported {
  int status = -1;
  std::string source;  // the written file, "" when there is none
  std::string diagnostics;
  std::string screen;
};

// Runs "traxgen import ARGS" in dir; the source is read from output. Every
// source the import writes is converted too, and the converter takes it.
inline Imported Import(const ScratchDir& dir, std::vector<std::string> args,
                        const std::string& output = "out.sca") {
  ScriptedConsole console;
  Imported run;
  {
    CurrentDir in(dir.path());
    args.insert(args.begin(), "import");
    run.status = RunCommandLine(console, args);
  }
  if (std::filesystem::exists(dir.path() / output)) run.source = dir.Read(output);
  run.diagnostics = console.diagnostics;
  run.screen = console.screen;
  if (run.status == 0 && !run.source.empty()) {
    ScriptedConsole converter;
    CurrentDir in(dir.path());
    EXPECT_EQ(RunCommandLine(converter, {output, "-o", output + ".asm", "-q"}), 0)
        << output << ": " << converter.diagnostics;
    std::filesystem::remove(dir.path() / (output + ".asm"));
    std::filesystem::remove(dir.path() / "TEMP.TMP");
  }
  return run;
}

// The vertices of a line, each printed by form (of its longitude and its
// latitude) and joined by ", ": "%g %g" gives "8 47, 8.1 47.1".
inline std::string VerticesText(const std::vector<GeoPoint>& line, const char* form) {
  std::string text;
  for (const GeoPoint& p : line) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, form, p.longitude, p.latitude);
    text += (text.empty() ? "" : ", ") + std::string(buffer);
  }
  return text;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Lines of text (CR LF ends) from the one that begins with first, count of them.
inline std::string Block(const std::string& text, const std::string& first, int lines) {
  const std::size_t begin = text.find(first);
  if (begin == std::string::npos) return "(no " + first + ")";
  std::size_t end = begin;
  for (int k = 0; k < lines && end != std::string::npos; ++k) end = text.find("\r\n", end) + 2;
  return text.substr(begin, end - begin);
}

}  // namespace traxgen::testing
