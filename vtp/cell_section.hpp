// Cell sections of TEMP.TMP and the cell table.
#pragma once

#include <cstdint>

#include "platform/text_file.hpp"
#include "run/conversion_state.hpp"

namespace traxgen {

// One number for a cell of the table (column and row are 16-bit values).
// Computed without signed overflow: a start line in a block comment may name
// any 16-bit column and row, also far outside the grid.
inline std::int32_t CellKey(std::int32_t column, std::int32_t row) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * 65536u +
                                   static_cast<std::uint32_t>(column));
}

// Opens a section for the cell (XCell, YCell) in TEMP.TMP and records the
// cell in the table when it is new.
void StartCellSection(ConversionState& s);
// Closes the open section, which belongs to the cell (XCelOld, YCelOld).
void EndCellSection(ConversionState& s);
// Writes the opening of the data area of the terrain file.
void WriteDataAreaOpening(platform::LineWriter& out);

}  // namespace traxgen
