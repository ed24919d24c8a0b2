// TEMP.TMP written with the index of its cell sections kept as it is
// written.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/cell_section_index.hpp"
#include "platform/line_writer.hpp"
#include "state/temp_writer.hpp"

namespace traxgen {

// How a piece of TEMP.TMP's lines is told to the index.
enum class TempPiece : char {
  kLines,          // lines that hold no section keyword: only counted
  kComment,        // one line of any text (a record's block comment), read
  kSectionStart,   // the lines that open a section
  kSectionEnd,     // the lines that close one, from its data mark
  kSectionSwitch,  // the lines that close one and open the next
};

// TEMP.TMP as the scan writes it, with the index of its cell sections kept
// from the structure written: the index is told where a section's records
// begin and where its data mark stands. A record's block comment, the one
// text that may hold any words, is read as IndexCellSections reads the
// lines of the file, so that a comment holding a section keyword counts as
// it does there. The index equals the one read back from the file.
class IndexedTempWriter final : public TempWriter {
 public:
  // The sections go to index, which comes empty (with the place of its
  // scratch file and its bound).
  explicit IndexedTempWriter(platform::LineWriter& file, CellSectionIndex index = {});
  IndexedTempWriter(const IndexedTempWriter&) = delete;
  IndexedTempWriter& operator=(const IndexedTempWriter&) = delete;

  void StartSection(const Cell& cell) override;
  void EndSection(std::size_t cellsKnown, const Cell& current) override;
  void SwitchSection(std::size_t cellsKnown, const Cell& current, const Cell& next) override;
  void WriteRecord(const RecordStyle& style, const CellPosition* points, std::size_t n) override;
  // Writes lines formatted elsewhere and tells the index of them as the
  // step that wrote them here would; key is the cell that a section start
  // or switch opens, a comment ends with its line end.
  void WritePiece(TempPiece piece, std::string_view lines, std::int32_t key = 0);
  // The index, once everything has been written.
  CellSectionIndex Finish();

 private:
  CellSectionIndexer indexer_;
  platform::TappedLineWriter tap_;
};

}  // namespace traxgen
