// The ways a line reaches its handler give the same run: in memory, the
// scan as it reads a source on one thread against every line through the
// keyword tests and against every line as the line test says; on files,
// the conversion with one thread against several.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "output/cell_section.hpp"
#include "platform/console.hpp"
#include "run/conversion.hpp"
#include "scan/scan.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/string_lines.hpp"

namespace {

using namespace traxgen;
using fuzz::Check;

// Keeps what the run shows and reports.
class RecordingConsole : public platform::Console {
 public:
  void ClearScreen() override { text += '\f'; }
  void Print(std::string_view line, bool lineEnd) override {
    text += line;
    if (lineEnd) text += '\n';
  }
  bool ReadLine(std::string&) override { return false; }
  void Diagnostic(std::string_view message) override {
    text += message;
    text += '\n';
  }
  void DiagnosticText(std::string_view message) override { text += message; }
  std::string text;
};

// TEMP.TMP in memory, up to a bound that keeps each input quick: a few
// lines can make hundreds of megabytes. The paths write the same up to it.
class BoundedTemp : public platform::LineWriter {
 public:
  struct Full {};
  void WriteLine(std::string_view line) override {
    WriteRaw(line);
    WriteRaw("\r\n");
  }
  void WriteRaw(std::string_view bytes) override {
    if (text.size() + bytes.size() > kBound) throw Full{};
    text += bytes;
  }
  static constexpr std::size_t kBound = 4 * 1024 * 1024;
  std::string text;
};

enum class Path { kScan, kKeywordTests, kLineTest };

// What a scan of the source in memory wrote and said, and the error that
// stopped it.
struct Scanned {
  std::string temp;
  std::string said;
  bool full = false;  // TEMP.TMP reached the bound
  bool operator==(const Scanned&) const = default;
};

Scanned ScanInMemory(std::string_view source, Path path) {
  testing::StringLineReader lines(source);
  BoundedTemp file;
  PlainTempWriter temp(file);
  RecordingConsole console;
  ConversionState s;
  s.io.console = &console;
  s.io.source = &lines;
  s.io.temp = &temp;
  s.io.options = {.interactive = false, .progressDots = false, .echoInvertedOutline = false};
  s.io.sourceLabel = "fuzz.sca";
  Scanned out;
  try {
    if (path == Path::kScan) {
      ScanLines(s);
    } else {
      ContinuationLineTest test;
      KeywordText words;
      std::string_view line;
      while (lines.ReadLineView(line)) {
        s.io.statementLine = ++s.io.sourceLine;
        ScanLine(s, line, path == Path::kLineTest ? test(line) : LineTestResult{}, words);
      }
    }
    FinishTempFile(s);
  } catch (const SourceError& e) {
    console.Diagnostic(e.what());
  } catch (const BoundedTemp::Full&) {
    out.full = true;
  }
  out.temp = std::move(file.text);
  out.said = std::move(console.text);
  return out;
}

// What a conversion of the source in the scratch folder with the threads
// given left: its status, messages and files.
std::string Convert(const char* threads) {
  RecordingConsole console;
  const int status = RunProgram(console, {"source.sca", "--threads", threads});
  std::string out = std::to_string(status) + '\x01' + console.text;
  for (const char* name : {"TEMP.TMP", "OUTPUT.ASM"}) {
    out += '\x01';
    if (std::FILE* f = std::fopen(name, "rb")) {
      char buffer[65536];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        out.append(buffer, got);
      }
      std::fclose(f);
      std::remove(name);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input again and again, so that the threads read several blocks of
  // it and each block after lines of the one before.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string source(input);
  while (!input.empty() && source.size() < 20 * 1024) source += input;
  const Scanned scan = ScanInMemory(source, Path::kScan);
  Check(ScanInMemory(source, Path::kKeywordTests) == scan);
  Check(ScanInMemory(source, Path::kLineTest) == scan);
  // A source that writes more than the bound is compared in memory only.
  if (scan.full) return 0;
  fuzz::EnterScratchFolder();
  fuzz::WriteSource(source);
  Check(Convert("3") == Convert("1"));
  fuzz::RemoveRunFiles();
  return 0;
}
