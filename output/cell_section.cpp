/*
 * Builds the lines that open, close and switch cell sections and sends them to a TempWriter, while
 * the cell table gathers the cells. The free functions choose the count and the cell to name,
 * SectionLines makes the text, and PlainTempWriter passes it straight to its output.
 */
#include "output/cell_section.hpp"

#include "output/polyline_record.hpp"

namespace traxgen {

namespace {

// The cell an end line names for no cell.
constexpr Cell kNoCell{-1, -1};

}  // namespace

namespace {

// Returns the end of what it wrote, so that Switch can chain it behind the end lines in the same
// room.
char* WriteStartLines(char* out, const Cell& cell) {
  return vtp::WriteCellStartLine(vtp::WriteFixedLine(out, ""), cell);
}

}  // namespace

std::string_view SectionLines::Start(const Cell& cell) {
  return {room_, WriteStartLines(room_, cell)};
}

std::string_view SectionLines::End(std::size_t cellsKnown, const Cell& current) {
  return {room_, vtp::WriteCellEndLines(room_, cellsKnown, current)};
}

std::string_view SectionLines::Switch(std::size_t cellsKnown, const Cell& current,
                                      const Cell& next) {
  return {room_, WriteStartLines(vtp::WriteCellEndLines(room_, cellsKnown, current), next)};
}

// The view points into a temporary that lives only until this statement ends, so it must not be
// kept.
void PlainTempWriter::StartSection(const Cell& cell) { out_.WriteRaw(SectionLines().Start(cell)); }

void PlainTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  out_.WriteRaw(SectionLines().End(cellsKnown, current));
}

void PlainTempWriter::SwitchSection(std::size_t cellsKnown, const Cell& current,
                                    const Cell& next) {
  out_.WriteRaw(SectionLines().Switch(cellsKnown, current, next));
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
  // The mark is written before next is added: with 3 cells known and a new next, it carries 3 and
  // the table then holds 4.
  temp.SwitchSection(cells.size(), current.value_or(kNoCell), next);
  cells.Add(next);
}

void WriteDataAreaOpening(platform::LineWriter& out) {
  out.WriteLine(vtp::kVtpHeaderLine);
  out.WriteLine(vtp::kFileHeaderLine);
  out.WriteLine("");
  out.WriteLine(vtp::kVtpStartLine);
  out.WriteLine(vtp::kSeparatorLine);
  // Mark 0 precedes all cell records; WriteCellRecords numbers its marks from 1.
  out.WriteLine(vtp::kDataMarkZeroLine);
  out.WriteLine("");
}

}  // namespace traxgen
