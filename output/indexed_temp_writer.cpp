#include "output/indexed_temp_writer.hpp"

#include <utility>

#include "output/cell_section.hpp"
#include "output/polyline_record.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

IndexedTempWriter::IndexedTempWriter(platform::LineWriter& file, CellSectionIndex index)
    : indexer_(std::move(index)), tap_(file, indexer_) {}

void IndexedTempWriter::StartSection(const Cell& cell) {
  char lines[kSectionLinesRoom];
  WritePiece(TempPiece::kSectionStart, {lines, WriteSectionStartLines(lines, cell)},
             CellKey(cell));
}

void IndexedTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  char lines[kSectionLinesRoom];
  WritePiece(TempPiece::kSectionEnd, {lines, vtp::WriteCellEndLines(lines, cellsKnown, current)});
}

void IndexedTempWriter::SwitchSection(std::size_t cellsKnown, const Cell& current,
                                      const Cell& next) {
  char lines[2 * kSectionLinesRoom];
  char* const middle = vtp::WriteCellEndLines(lines, cellsKnown, current);
  WritePiece(TempPiece::kSectionSwitch, {lines, WriteSectionStartLines(middle, next)},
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
    case TempPiece::kComment: return tap_.WriteLine(lines.substr(0, lines.size() - 2));
    case TempPiece::kSectionStart:
      tap_.WriteKnownLines(lines);
      return indexer_.SectionStarted(key, tap_.Written());
    case TempPiece::kSectionEnd:
      indexer_.DataMarkAt(tap_.Written());
      return tap_.WriteKnownLines(lines);
    case TempPiece::kSectionSwitch:
      indexer_.DataMarkAt(tap_.Written());
      tap_.WriteKnownLines(lines);
      return indexer_.SectionStarted(key, tap_.Written());
  }
}

CellSectionIndex IndexedTempWriter::Finish() { return indexer_.Finish(tap_.Finish()); }

}  // namespace traxgen
