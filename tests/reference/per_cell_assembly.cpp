/*
 * Writes the records of the sorted cells by rescanning the temporary file for each one. A cell
 * with several sections gets them all, in file order, and one with none still gets its mark,
 * separator and equate.
 */
#include "reference/per_cell_assembly.hpp"

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/line_forms.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen::reference {

void WriteCellRecordsPerCell(const std::vector<Cell>& sortedCells, const std::string& tempPath,
                             platform::LineWriter& out) {
  for (std::size_t i = 0; i < sortedCells.size(); ++i) {
    const Cell& cell = sortedCells[i];
    const double c = cell.column, r = cell.row;
    // Opened anew for each cell, so that the scan begins at the first line again.
    platform::FileLineReader temp(tempPath);
    while (!temp.AtEnd()) {
      const std::string line = temp.ReadLine();
      if (!ContainsKeyword(line, "vtpstartcellid")) continue;
      const long p1 = Position(line, ",");
      const long p2 = Position(p1 + 1, line, ",");
      if (ReadNumber(Mid(line, p1 + 1)) != c || ReadNumber(Mid(line, p2 + 1)) != r) continue;
      while (!temp.AtEnd()) {
        const std::string record = temp.ReadLine();
        if (ContainsKeyword(record, "datamark")) break;
        out.WriteLine(record);
      }
    }
    // Marks count from 1: the first sorted cell, i = 0, gets mark 1.
    out.WriteLine(vtp::DataMarkLine(i + 1));
    out.WriteLine(vtp::kSeparatorLine);
    out.WriteLine(vtp::CellEquLine(cell));
  }
}

}  // namespace traxgen::reference
