// The final assembly of the terrain file from TEMP.TMP and the cell table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/cell_section_index.hpp"
#include "platform/line_writer.hpp"
#include "state/cell_table.hpp"

namespace traxgen {

// Builds the index of where the records of each cell lie in TEMP.TMP from
// its lines in order, as they are written (or read). A section's records
// start after a line that contains "vtpstartcellid" (any case) naming the
// cell by the numbers after its first and second comma, and run up to the
// next line that contains "datamark" (any case). While a cell's records are
// being gathered, a further start line of the same cell is part of them.
class CellSectionIndexer : public platform::LineConsumer {
 public:
  // Fills index, which comes empty (with the place of its scratch file and
  // its bound).
  explicit CellSectionIndexer(CellSectionIndex index = {}) : index_(std::move(index)) {}
  void Line(std::string_view line, std::uint64_t begin, std::uint64_t next) override;
  // What Line does for a start line of cell that ends at next, and for a
  // data-mark line that begins at begin and holds no start keyword: for the
  // writer that knows it writes them.
  void SectionStarted(std::int32_t key, std::uint64_t next);
  void DataMarkAt(std::uint64_t begin);
  // The index, once the last line, which ends at end, has been taken.
  CellSectionIndex Finish(std::uint64_t end);

 private:
  void Examine(std::string_view line, std::uint64_t begin, std::uint64_t next);

  CellSectionIndex index_;
  // Cells whose records are being gathered, with where they began. All of
  // them end at the next data-mark line.
  std::vector<std::pair<std::int32_t, std::uint64_t>> open_;
  std::vector<std::int32_t> closedHere_;
  // The last line examined that holds neither keyword: the records of a
  // road repeat its block comment, which needs no second look.
  std::string plain_;
};

// The index of a closed TEMP.TMP, read from the file; a scratch file it
// needs lies beside it.
CellSectionIndex IndexCellSections(platform::FileLineReader& temp);

// Pieces of a layout of the cell records written at once at the most.
inline constexpr std::size_t kLayoutPieces = 64 * 1024;

// Writes the records of every cell of the sorted table, copied from the
// closed TEMP.TMP at tempPath where index places them; cell i is closed by
// data mark i, the separator and its equate. They go to out as layouts of
// up to layoutPieces ranges and lines.
void WriteCellRecords(const CellTable& cells, CellSectionIndex& index,
                      const std::string& tempPath, platform::LineWriter& out,
                      std::size_t layoutPieces = kLayoutPieces);
// Sorts the cell table, then writes the file head, the data-area opening
// and the cell records.
void AssembleOutputFile(CellTable& cells, CellSectionIndex index,
                        const std::string& tempPath, platform::LineWriter& out);
// The cell index of the sorted cell table.
void WriteCellIndex(const CellTable& cells, platform::LineWriter& out);
// The fixed texture list and the end of the file.
void WriteTextureList(platform::LineWriter& out);

}  // namespace traxgen
