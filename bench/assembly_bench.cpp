// Times the gathering of the cell records from one TEMP.TMP: the one-pass
// assembly against the reference that reads the file once per cell, and
// checks that both give the same bytes.
//
// usage: traxgen_assembly_bench TEMP.TMP OUT_DIR [one-pass|both]
// Prints: cells, one-pass seconds, reference seconds (or -), "same" or
// "DIFFERENT". Exit status 1 when the outputs differ.

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "platform/text_file.hpp"
#include "reference/per_cell_assembly.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/assembly.hpp"

namespace traxgen {
namespace {

// The cell table as the tracer built it: every cell named by a start line
// that the tracer wrote ("VTPStartCellID 0, " at the start of the line), in
// the order first met.
void ReadCellTable(const std::string& tempPath, ConversionState& s) {
  s.CellCount = 0;
  s.CellX.assign(1, 0);
  s.CellY.assign(1, 0);
  platform::FileLineReader temp(tempPath);
  while (!temp.AtEnd()) {
    const std::string line = temp.ReadLine();
    if (line.rfind("VTPStartCellID 0, ", 0) != 0) continue;
    const long p1 = Position(line, ",");
    const long p2 = Position(p1 + 1, line, ",");
    const auto column = static_cast<std::int16_t>(ReadNumber(Mid(line, p1 + 1)));
    const auto row = static_cast<std::int16_t>(ReadNumber(Mid(line, p2 + 1)));
    bool known = false;
    for (std::size_t i = 1; i < s.CellX.size() && !known; ++i) {
      known = s.CellX[i] == column && s.CellY[i] == row;
    }
    if (known) continue;
    s.CellX.push_back(column);
    s.CellY.push_back(row);
    s.CellCount += 1;
  }
}

double SecondsWriting(const std::string& path,
                      const std::function<void(platform::LineWriter&)>& write) {
  const auto start = std::chrono::steady_clock::now();
  platform::FileLineWriter out(path, platform::FileLineWriter::Mode::kReplace);
  write(out);
  out.Close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace traxgen

int main(int argc, char** argv) {
  using namespace traxgen;
  const std::string mode = argc > 3 ? argv[3] : "both";
  if (argc < 3 || argc > 4 || (mode != "one-pass" && mode != "both")) {
    std::cerr << "usage: traxgen_assembly_bench TEMP.TMP OUT_DIR [one-pass|both]\n";
    return 2;
  }
  const std::string temp = argv[1];
  const std::string onePassPath = std::string(argv[2]) + "/records.one-pass";
  const std::string referencePath = std::string(argv[2]) + "/records.reference";
  try {
    ConversionState s;
    ReadCellTable(temp, s);
    SortCellTable(s);
    const double onePass =
        SecondsWriting(onePassPath, [&](platform::LineWriter& out) { WriteCellRecords(s, temp, out); });
    std::cout << s.CellCount << ' ' << onePass;
    if (mode == "one-pass") {
      std::cout << " - -\n";
      return 0;
    }
    const double perCell = SecondsWriting(referencePath, [&](platform::LineWriter& out) {
      reference::WriteCellRecordsPerCell(s, temp, out);
    });
    const bool same = platform::ReadWholeFile(onePassPath) == platform::ReadWholeFile(referencePath);
    std::remove(referencePath.c_str());
    std::remove(onePassPath.c_str());
    std::cout << ' ' << perCell << ' ' << (same ? "same" : "DIFFERENT") << '\n';
    return same ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "traxgen_assembly_bench: " << e.what() << '\n';
    return 3;
  }
}
