// Cell sections of TEMP.TMP and the cell table.
#pragma once

#include <cstdint>

#include "platform/text_file.hpp"
#include "run/conversion_state.hpp"

namespace traxgen {

// One number for a cell of the table (column and row are 16-bit values).
inline std::int32_t CellKey(std::int32_t column, std::int32_t row) { return row * 65536 + column; }

// Opens a section for the cell (XCell, YCell) in TEMP.TMP and records the
// cell in the table when it is new.
void StartCellSection(ConversionState& s);
// Closes the open section, which belongs to the cell (XCelOld, YCelOld).
void EndCellSection(ConversionState& s);
// Writes the opening of the data area of the terrain file.
void WriteDataAreaOpening(platform::LineWriter& out);

}  // namespace traxgen
