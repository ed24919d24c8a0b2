// The final assembly of the terrain file from TEMP.TMP and the cell table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output/cell_section_index.hpp"
#include "platform/line_writer.hpp"
#include "state/cell_table.hpp"

namespace traxgen {

// Pieces of a layout of the cell records written at once at the most.
inline constexpr std::size_t kLayoutPieces = 64 * 1024;

// Writes the records of every cell of the sorted table, copied from
// TEMP.TMP, written to its end, by temp where index places them; cell i is
// closed by data mark i, the separator and its equate. They go to out as
// layouts of up to layoutPieces ranges and lines.
void WriteCellRecords(const CellTable& cells, CellSectionIndex& index,
                      platform::FileRangeCopier& temp, platform::LineWriter& out,
                      std::size_t layoutPieces = kLayoutPieces);
// Sorts the cell table, then writes the file head, the data-area opening
// and the cell records.
void AssembleOutputFile(CellTable& cells, CellSectionIndex index,
                        platform::FileRangeCopier& temp, platform::LineWriter& out);
// The cell index of the sorted cell table.
void WriteCellIndex(const CellTable& cells, platform::LineWriter& out);
// The fixed texture list and the end of the file.
void WriteTextureList(platform::LineWriter& out);

}  // namespace traxgen
