#include "reference/per_cell_assembly.hpp"

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen::reference {

void WriteCellRecordsPerCell(const ConversionState& s, const std::string& tempPath,
                             platform::LineWriter& out) {
  const auto count = static_cast<std::size_t>(s.CellCount);
  for (std::size_t cell = 1; cell <= count; ++cell) {
    const double c = s.CellX[cell], r = s.CellY[cell];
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
    out.WriteLine(vtp::DataMarkLine(static_cast<float>(cell)));
    out.WriteLine(vtp::kSeparatorLine);
    out.WriteLine(vtp::CellEquLine(s.CellX[cell], s.CellY[cell]));
  }
}

}  // namespace traxgen::reference
