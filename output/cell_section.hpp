// Cell sections of TEMP.TMP: each cell's records between a start line and
// a data mark, with the cell table recording every cell once.
#pragma once

#include <optional>
#include <string_view>

#include "geo/grid_geometry.hpp"
#include "output/assembly.hpp"
#include "platform/text_file.hpp"
#include "state/cell_table.hpp"

namespace traxgen {

// TEMP.TMP as the scan writes it, with the index of its cell sections kept
// from the structure written: StartCellSection and EndCellSection tell it
// where a section's records begin and where its data mark stands. Every
// other line written with WriteLine (a record's block comment, the one text
// that may hold any words) is read as IndexCellSections reads the lines of
// the file, so that a comment holding a section keyword counts as it always
// has. The index equals the one read back from the file.
class IndexedTempWriter : public platform::LineWriter {
 public:
  explicit IndexedTempWriter(platform::LineWriter& file) : tap_(file, indexer_) {}
  void WriteLine(std::string_view text) override { tap_.WriteLine(text); }
  void WriteRaw(std::string_view bytes) override { tap_.WriteRaw(bytes); }
  void WriteKnownLines(std::string_view lines) override { tap_.WriteKnownLines(lines); }
  // Writes the lines that open the section of cell, ending with its start
  // line, and the lines that close a section, beginning with its data mark.
  void WriteSectionStart(std::string_view lines, const Cell& cell);
  void WriteSectionEnd(std::string_view lines);
  // The index, once everything has been written.
  CellSectionIndex Finish() { return indexer_.Finish(tap_.Finish()); }

 private:
  CellSectionIndexer indexer_;
  platform::TappedLineWriter tap_;
};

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
