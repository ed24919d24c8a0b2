// Cell sections of TEMP.TMP: each cell's records between a start line and
// a data mark, with the cell table recording every cell once.
#pragma once

#include <optional>

#include "geo/grid_geometry.hpp"
#include "platform/text_file.hpp"
#include "state/cell_table.hpp"

namespace traxgen {

// Opens a section for the cell in TEMP.TMP and records the cell in the
// table when it is new.
void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell);
// Closes the open section of the current cell, which is none (written as
// column and row -1) when no road has been traced. Its data mark carries the
// number of cells known so far.
void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current);
// Writes the opening of the data area of the terrain file.
void WriteDataAreaOpening(platform::LineWriter& out);

}  // namespace traxgen
