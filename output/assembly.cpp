#include "output/assembly.hpp"

#include <algorithm>
#include <cmath>

#include "output/cell_section.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/line_templates.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen {

namespace {

// The cell index is handed to the writer in pieces of about this size.
constexpr std::size_t kIndexPieceBytes = 8 * 1024;

// Without cells the bounds start from a column and a row beyond the grid.
constexpr float kBoundsStartColumn = 800;
constexpr float kBoundsStartRow = 520;
static_assert(kBoundsStartColumn >= kGridColumns && kBoundsStartRow >= kGridRows);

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
                      const std::string& tempPath, platform::LineWriter& out,
                      std::size_t layoutPieces) {
  // The records are laid out before a byte of them is written, so that a
  // file can be written in several places at once; a layout at a time, each
  // of up to layoutPieces pieces, so that the room it takes does not grow
  // with the number of sections.
  platform::FileLayout layout;
  layout.Reserve(layoutPieces);
  const auto added = [&] {
    if (layout.pieces().size() < layoutPieces) return;
    out.WriteLayout(layout, tempPath);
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
  out.WriteLayout(layout, tempPath);
}

void AssembleOutputFile(CellTable& cells, CellSectionIndex index,
                        const std::string& tempPath, platform::LineWriter& out) {
  float minX = kBoundsStartColumn, maxX = 0, minY = kBoundsStartRow, maxY = 0;
  for (const Cell& c : cells.cells()) {
    minX = std::min(minX, static_cast<float>(c.column));
    maxX = std::max(maxX, static_cast<float>(c.column));
    minY = std::min(minY, static_cast<float>(c.row));
    maxY = std::max(maxY, static_cast<float>(c.row));
  }
  cells.SortByRowAndColumn();

  // West edges of the outer columns and north edges of the outer rows, in
  // single precision.
  const float westLon = minX * kLongitudeSpan / kGridColumns - 180;
  const float eastLon = maxX * kLongitudeSpan / kGridColumns - 180;
  const float northLat = 90 - minY * kLatitudeSpan / kGridRows;
  const float southLat = 90 - maxY * kLatitudeSpan / kGridRows;
  WriteFileHead(southLat, eastLon, std::floor(northLat + 0.5f) + 1, std::floor(southLat) - 1,
                std::floor(eastLon + 0.5f) + 1, std::floor(westLon) - 1, out);
  WriteDataAreaOpening(out);
  WriteCellRecords(cells, index, tempPath, out);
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
  out.WriteLine("");
  out.WriteLine(vtp::kTextureStartLine);
  out.WriteLine(vtp::kTextureListHeaderLine);
  out.WriteLine("");
  out.WriteLine(vtp::kTextureIndexStartLine);
  for (int k = 0; k < vtp::kTextureCount; ++k) out.WriteLine(vtp::TextureListEntryLine(k));
  out.WriteLine("");
  out.WriteLine(vtp::kTextureDataStartLine);
  for (int k = 0; k < vtp::kTextureCount; ++k) {
    out.WriteLine(vtp::TextureMarkLine(k));
    out.WriteLine(vtp::TextureNameLine(k));
    out.WriteLine(vtp::kTextureTypeLine);
  }
  out.WriteLine(vtp::TextureMarkLine(vtp::kTextureCount));
  out.WriteLine("");
  out.WriteLine(vtp::kTextureDataEndLine);
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine("");
  out.WriteLine(vtp::kVtpEndLine);
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine("");
}

}  // namespace traxgen
