// Cell sections of TEMP.TMP: each cell's records between a start line and
// a data mark, with the cell table recording every cell once.
#pragma once

#include <cstddef>
#include <optional>

#include "geo/grid_geometry.hpp"
#include "platform/line_writer.hpp"
#include "state/cell_table.hpp"
#include "state/temp_writer.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

// Room for the lines that open or close a section; those that close it are
// the longer.
inline constexpr std::size_t kSectionLinesRoom = vtp::kMaxCellEndLines;
// The lines that open the section of cell, ending with its start line,
// written at out, which has room for kSectionLinesRoom bytes; returns their
// end. Those that close one, beginning with its data mark, are the cell's
// end lines (vtp::WriteCellEndLines).
char* WriteSectionStartLines(char* out, const Cell& cell);

// TEMP.TMP written straight to a writer, its section lines as they are.
class PlainTempWriter final : public TempWriter {
 public:
  explicit PlainTempWriter(platform::LineWriter& out) : out_(out) {}
  void StartSection(const Cell& cell) override;
  void EndSection(std::size_t cellsKnown, const Cell& current) override;
  void SwitchSection(std::size_t cellsKnown, const Cell& current, const Cell& next) override;
  void WriteRecord(const RecordStyle& style, const CellPosition* points, std::size_t n) override;

 private:
  platform::LineWriter& out_;
};

// Opens a section for the cell in TEMP.TMP and records the cell in the
// table when it is new.
void StartCellSection(TempWriter& temp, CellTable& cells, const Cell& cell);
// Closes the open section of the current cell, which is none (written as
// column and row -1) when no road has been traced. Its data mark carries the
// number of cells known so far.
void EndCellSection(TempWriter& temp, const CellTable& cells, const std::optional<Cell>& current);
// Closes the open section of the current cell and opens one for next, as
// EndCellSection and then StartCellSection do, in one write.
void SwitchCellSection(TempWriter& temp, CellTable& cells, const std::optional<Cell>& current,
                       const Cell& next);
// Writes the opening of the data area of the terrain file.
void WriteDataAreaOpening(platform::LineWriter& out);

}  // namespace traxgen
