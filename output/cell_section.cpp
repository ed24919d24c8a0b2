#include "output/cell_section.hpp"

#include "vtp/line_templates.hpp"

namespace traxgen {

void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell) {
  temp.WriteLine("");
  temp.WriteLine(vtp::CellStartLine(cell));
  cells.Add(cell);
}

void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current) {
  temp.WriteLine(vtp::DataMarkLine(cells.size()));
  temp.WriteLine(vtp::kSeparatorLine);
  temp.WriteLine(vtp::CellEquLine(current.value_or(Cell{-1, -1})));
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
