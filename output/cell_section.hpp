// Cell sections of TEMP.TMP: each cell's records between a start line and
// a data mark, with the cell table recording every cell once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "geo/grid_geometry.hpp"
#include "platform/line_writer.hpp"
#include "state/cell_table.hpp"
#include "state/temp_writer.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

// The lines that open and close the sections, each made in the room of
// the object, which keeps them until the next is made.
class SectionLines {
 public:
  // The lines that open the section of cell, ending with its start line.
  std::string_view Start(const Cell& cell);
  // The lines that close the section of current, beginning with its data
  // mark, which carries the number of cells known: the cell's end lines.
  std::string_view End(std::size_t cellsKnown, const Cell& current);
  // Those that close the section of current and then those that open the
  // section of next.
  std::string_view Switch(std::size_t cellsKnown, const Cell& current, const Cell& next);

 private:
  // Those that close a section are the longer.
  char room_[2 * vtp::kMaxCellEndLines];
};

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
