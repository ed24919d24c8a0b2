// Times the gathering of the cell records from one TEMP.TMP: the one-pass
// assembly (the index read from the file, then the copy of the ranges)
// against the reference that reads the file once per cell, and the copy
// alone, which is what is left for the conversion, whose index is built as
// TEMP.TMP is written. Writes what the reference gives to
// OUT_DIR/records.reference, for the caller to compare with the terrain
// file of the conversion.
//
// usage: traxgen_assembly_bench TEMP.TMP OUT_DIR [one-pass|both]
// Prints: cells, one-pass seconds, copy seconds (both best of three),
// reference seconds (or -).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include "output/assembly.hpp"
#include "platform/line_writer.hpp"
#include "reference/per_cell_assembly.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {
namespace {

// The cell table as the tracer built it: every cell named by a start line
// that the tracer wrote ("VTPStartCellID 0, " at the start of the line), in
// the order first met.
CellTable ReadCellTable(const std::string& tempPath) {
  CellTable cells;
  platform::FileLineReader temp(tempPath);
  while (!temp.AtEnd()) {
    const std::string line = temp.ReadLine();
    if (line.rfind("VTPStartCellID 0, ", 0) != 0) continue;
    const long p1 = Position(line, ",");
    const long p2 = Position(p1 + 1, line, ",");
    cells.Add({static_cast<int>(ReadNumber(Mid(line, p1 + 1))),
               static_cast<int>(ReadNumber(Mid(line, p2 + 1)))});
  }
  return cells;
}

// The time to write a new file at path, as the conversion writes its
// terrain file (a file emptied on opening would add the time to free what
// it held).
double SecondsWriting(const std::string& path,
                      const std::function<void(platform::LineWriter&)>& write) {
  std::remove(path.c_str());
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
    CellTable cells = ReadCellTable(temp);
    cells.SortByRowAndColumn();
    double onePass = 1e300, copy = 1e300;  // the best of three runs
    for (int run = 0; run < 3; ++run) {
      onePass = std::min(onePass, SecondsWriting(onePassPath, [&](platform::LineWriter& out) {
                           platform::FileLineReader reader(temp);
                           CellSectionIndex index = IndexCellSections(reader);
                           platform::FileRangeCopier ranges(temp);
                           WriteCellRecords(cells, index, ranges, out);
                         }));
    }
    platform::FileLineReader reader(temp);
    CellSectionIndex index = IndexCellSections(reader);
    for (int run = 0; run < 3; ++run) {
      copy = std::min(copy, SecondsWriting(onePassPath, [&](platform::LineWriter& out) {
                        platform::FileRangeCopier ranges(temp);
                        WriteCellRecords(cells, index, ranges, out);
                      }));
    }
    std::remove(onePassPath.c_str());
    std::cout << cells.size() << ' ' << onePass << ' ' << copy;
    if (mode == "one-pass") {
      std::cout << " -\n";
      return 0;
    }
    const double perCell = SecondsWriting(referencePath, [&](platform::LineWriter& out) {
      reference::WriteCellRecordsPerCell(cells.cells(), temp, out);
    });
    std::cout << ' ' << perCell << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "traxgen_assembly_bench: " << e.what() << '\n';
    return 3;
  }
}
