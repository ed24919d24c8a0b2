// The final assembly of the terrain file from TEMP.TMP and the cell table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text_file.hpp"
#include "run/conversion_state.hpp"

namespace traxgen {

// A stretch of TEMP.TMP holding records of one cell: bytes [begin, end).
struct ByteRange {
  std::uint64_t begin;
  std::uint64_t end;
};

// Where the records of each cell lie in TEMP.TMP, found in one pass. A
// section's records start after a line that contains "vtpstartcellid" (any
// case) naming the cell by the numbers after its first and second comma,
// and run up to the next line that contains "datamark" (any case). While a
// cell's records are being gathered, a further start line of the same cell
// is part of them. Key: row * 65536 + column.
using CellSectionIndex = std::unordered_map<std::int32_t, std::vector<ByteRange>>;
CellSectionIndex IndexCellSections(platform::FileLineReader& temp);

// Sorts the cell table by ascending row, then ascending column.
void SortCellTable(ConversionState& s);
// Writes the records of every cell of the sorted table, gathered from the
// closed TEMP.TMP at tempPath; cell i is closed by data mark i, the
// separator and its equate.
void WriteCellRecords(const ConversionState& s, const std::string& tempPath,
                      platform::LineWriter& out);
// Sorts the cell table, then writes the file head, the data-area opening
// and the cell records.
void AssembleOutputFile(ConversionState& s, const std::string& tempPath,
                        platform::LineWriter& out);
// The cell index of the sorted cell table.
void WriteCellIndex(const ConversionState& s, platform::LineWriter& out);
// The fixed texture list and the end of the file.
void WriteTextureList(platform::LineWriter& out);

}  // namespace traxgen
