/*
 * Writes the lines that open and close one cell's records in the temporary file while keeping the
 * cell table and its count in step, and writes the fixed opening of the terrain file's data area.
 */
#include "vtp/cell_section.hpp"

#include "vtp/line_templates.hpp"

namespace traxgen {

void StartCellSection(ConversionState& s) {
  s.CellCount += 1;
  s.io.temp->WriteLine("");
  s.io.temp->WriteLine(vtp::CellStartLine(s.XCell, s.YCell));
  const auto column = static_cast<std::int16_t>(s.XCell);
  const auto row = static_cast<std::int16_t>(s.YCell);
  if (!s.KnownCells.insert(CellKey(column, row)).second) {
    s.CellCount -= 1;  // a cell met again keeps its first entry
    return;
  }
  const auto entry = static_cast<std::size_t>(s.CellCount);
  // The raised count is itself the index: with three slots and a count of 3, both vectors grow to
  // four.
  if (s.CellX.size() <= entry) {
    s.CellX.resize(entry + 1, 0);
    s.CellY.resize(entry + 1, 0);
  }
  s.CellX[entry] = column;
  s.CellY[entry] = row;
}

void EndCellSection(ConversionState& s) {
  s.io.temp->WriteLine(vtp::DataMarkLine(s.CellCount));
  s.io.temp->WriteLine(vtp::kSeparatorLine);
  s.io.temp->WriteLine(vtp::CellEquLine(s.XCelOld, s.YCelOld));
}

void WriteDataAreaOpening(platform::LineWriter& out) {
  out.WriteLine(vtp::kVtpHeaderLine);
  out.WriteLine(vtp::kFileHeaderLine);
  out.WriteLine("");
  out.WriteLine(vtp::kVtpStartLine);
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine(vtp::kDataMarkZeroLine);
  out.WriteLine("");
}

}  // namespace traxgen
