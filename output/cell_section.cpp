#include "output/cell_section.hpp"

#include "vtp/line_templates.hpp"

namespace traxgen {

void IndexedTempWriter::WriteSectionStart(std::string_view lines, const Cell& cell) {
  // After bytes that wait for their line end the lines are read as any
  // others (the program writes none such).
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  tap_.WriteKnownLines(lines);
  indexer_.SectionStarted(CellKey(cell), tap_.Written());
}

void IndexedTempWriter::WriteSectionEnd(std::string_view lines) {
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  indexer_.DataMarkAt(tap_.Written());
  tap_.WriteKnownLines(lines);
}

namespace {

void AppendLine(std::string& text, std::string_view line) { text.append(line).append("\r\n"); }

}  // namespace

void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell) {
  std::string lines;
  AppendLine(lines, "");
  AppendLine(lines, vtp::CellStartLine(cell));
  // An indexed TEMP.TMP is told what the lines are; any other writer takes
  // them as they are.
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionStart(lines, cell);
  } else {
    temp.WriteRaw(lines);
  }
  cells.Add(cell);
}

void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current) {
  std::string lines;
  AppendLine(lines, vtp::DataMarkLine(cells.size()));
  AppendLine(lines, vtp::kSeparatorLine);
  AppendLine(lines, vtp::CellEquLine(current.value_or(Cell{-1, -1})));
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionEnd(lines);
  } else {
    temp.WriteRaw(lines);
  }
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
