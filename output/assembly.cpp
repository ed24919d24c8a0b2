#include "output/assembly.hpp"

#include <algorithm>

#include "output/cell_section.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/file_parts.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

namespace {

// The cell index is handed to the writer in pieces of about this size.
constexpr std::size_t kIndexPieceBytes = 8 * 1024;

void WriteFileHead(float titleLat, float titleLon, float north, float south, float east,
                   float west, platform::LineWriter& out) {
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine(vtp::kIncludeMacrosLine);
  out.WriteLine(vtp::kIncludeHeadersLine);
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine(vtp::TitleLine(titleLat, titleLon));
  out.WriteLine(vtp::kTitleSpacerLine);
  out.WriteLine(vtp::BglHeaderLine(north, south, east, west));
  out.WriteLine("");
}

}  // namespace

void WriteCellRecords(const CellTable& cells, CellSectionIndex& index,
                      platform::FileRangeCopier& temp, platform::LineWriter& out,
                      std::size_t layoutPieces) {
  // The records are laid out before a byte of them is written, so that a
  // file can be written in several places at once; a layout at a time, each
  // of up to layoutPieces pieces, so that the room it takes does not grow
  // with the number of sections.
  platform::FileLayout layout;
  layout.Reserve(layoutPieces);
  const auto added = [&] {
    if (layout.pieces().size() < layoutPieces) return;
    out.WriteLayout(layout, temp);
    layout.Clear();
  };
  char closing[vtp::kMaxCellEndLines];
  for (std::size_t i = 0; i < cells.size(); ++i) {
    index.ForEachRange(CellKey(cells[i]), [&](const ByteRange& r) {
      layout.AddRange(r.begin, r.end - r.begin);
      added();
    });
    layout.AddLines({closing, vtp::WriteCellEndLines(closing, i + 1, cells[i])});
    added();
  }
  out.WriteLayout(layout, temp);
}

void AssembleOutputFile(CellTable& cells, CellSectionIndex index,
                        platform::FileRangeCopier& temp, platform::LineWriter& out) {
  const vtp::FileBounds b = vtp::BoundsOfCells(cells.cells());
  cells.SortByRowAndColumn();
  WriteFileHead(b.titleLat, b.titleLon, b.north, b.south, b.east, b.west, out);
  WriteDataAreaOpening(out);
  WriteCellRecords(cells, index, temp, out);
}

void WriteCellIndex(const CellTable& cells, platform::LineWriter& out) {
  out.WriteLine("");
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine(vtp::kIndexStartLine);
  out.WriteLine(vtp::IndexHeaderLine(cells.size()));
  out.WriteLine(vtp::kIndexDataLine);
  // The entries are written in place, a piece of them at a time.
  char piece[kIndexPieceBytes + vtp::kMaxIndexEntryLine];
  char* end = piece;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    end = vtp::WriteIndexEntryLine(end, cells[i], i + 1);
    if (static_cast<std::size_t>(end - piece) >= kIndexPieceBytes) {
      out.WriteRaw({piece, end});
      end = piece;
    }
  }
  if (end != piece) out.WriteRaw({piece, end});
  out.WriteLine("");
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine("");
}

void WriteTextureList(platform::LineWriter& out) {
  for (const std::string& line : vtp::TextureListLines()) out.WriteLine(line);
}

}  // namespace traxgen
