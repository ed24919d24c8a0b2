/*
 * Writes TEMP.TMP and builds the index of its cell sections in the same pass. Records go through
 * the tap, while section lines are written as known lines and reported to the indexer directly,
 * with offsets taken from the tap.
 */
#include "output/indexed_temp_writer.hpp"

#include <utility>

#include "output/cell_section.hpp"
#include "output/polyline_record.hpp"

namespace traxgen {

IndexedTempWriter::IndexedTempWriter(platform::LineWriter& file, CellSectionIndex index)
    : indexer_(std::move(index)), tap_(file, indexer_) {}

void IndexedTempWriter::StartSection(const Cell& cell) {
  WritePiece(TempPiece::kSectionStart, SectionLines().Start(cell), CellKey(cell));
}

void IndexedTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  WritePiece(TempPiece::kSectionEnd, SectionLines().End(cellsKnown, current));
}

void IndexedTempWriter::SwitchSection(std::size_t cellsKnown, const Cell& current,
                                      const Cell& next) {
  WritePiece(TempPiece::kSectionSwitch, SectionLines().Switch(cellsKnown, current, next),
             CellKey(next));
}

void IndexedTempWriter::WriteRecord(const RecordStyle& style, const CellPosition* points,
                                    std::size_t n) {
  WriteRecordLines(tap_, style, points, n);
}

// Every piece ends a line, so that each begins where a line does: the index
// is told the offsets of the tap.
void IndexedTempWriter::WritePiece(TempPiece piece, std::string_view lines, std::int32_t key) {
  switch (piece) {
    case TempPiece::kLines: return tap_.WriteKnownLines(lines);
    // The two characters of the line end are cut off because WriteLine adds its own.
    case TempPiece::kComment: return tap_.WriteLine(lines.substr(0, lines.size() - 2));
    case TempPiece::kSectionStart:
      tap_.WriteKnownLines(lines);
      return indexer_.SectionStarted(key, tap_.Written());
    case TempPiece::kSectionEnd:
      indexer_.DataMarkAt(tap_.Written());
      return tap_.WriteKnownLines(lines);
    case TempPiece::kSectionSwitch:
      // The order sets the ranges: with 1000 bytes written and 120 bytes of lines, the open range
      // ends at 1000, before the mark, and the next begins at 1120, after the start line.
      indexer_.DataMarkAt(tap_.Written());
      tap_.WriteKnownLines(lines);
      return indexer_.SectionStarted(key, tap_.Written());
  }
}

// The tap finishes first, as its result is the end of any range still open. The index is moved
// out, so nothing may be written afterwards.
CellSectionIndex IndexedTempWriter::Finish() { return indexer_.Finish(tap_.Finish()); }

}  // namespace traxgen
