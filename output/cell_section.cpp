#include "output/cell_section.hpp"

#include "output/polyline_record.hpp"

namespace traxgen {

namespace {

// The cell an end line names for no cell.
constexpr Cell kNoCell{-1, -1};

}  // namespace

char* WriteSectionStartLines(char* out, const Cell& cell) {
  return vtp::WriteCellStartLine(vtp::WriteFixedLine(out, ""), cell);
}

void PlainTempWriter::StartSection(const Cell& cell) {
  char lines[kSectionLinesRoom];
  out_.WriteRaw({lines, WriteSectionStartLines(lines, cell)});
}

void PlainTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  char lines[kSectionLinesRoom];
  out_.WriteRaw({lines, vtp::WriteCellEndLines(lines, cellsKnown, current)});
}

void PlainTempWriter::SwitchSection(std::size_t cellsKnown, const Cell& current,
                                    const Cell& next) {
  char lines[2 * kSectionLinesRoom];
  char* const middle = vtp::WriteCellEndLines(lines, cellsKnown, current);
  out_.WriteRaw({lines, WriteSectionStartLines(middle, next)});
}

void PlainTempWriter::WriteRecord(const RecordStyle& style, const CellPosition* points,
                                  std::size_t n) {
  WriteRecordLines(out_, style, points, n);
}

void StartCellSection(TempWriter& temp, CellTable& cells, const Cell& cell) {
  temp.StartSection(cell);
  cells.Add(cell);
}

void EndCellSection(TempWriter& temp, const CellTable& cells, const std::optional<Cell>& current) {
  temp.EndSection(cells.size(), current.value_or(kNoCell));
}

void SwitchCellSection(TempWriter& temp, CellTable& cells, const std::optional<Cell>& current,
                       const Cell& next) {
  temp.SwitchSection(cells.size(), current.value_or(kNoCell), next);
  cells.Add(next);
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
