/*
 * Builds the computed lines of the terrain text by joining fixed pieces with number texts. Some
 * functions return a std::string without a line end. The others write straight into the caller's
 * buffer, close each line with CR LF and return the place after it, so that calls chain; the room
 * has to be there beforehand. Nothing is kept between calls.
 */
#include "vtp/line_templates.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "text/number_text.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::vtp {

std::string TextureListEntryLine(int k) {
  return "    VTPTextureListEntry TextureDataStart, texturemark_" + std::to_string(k) +
         ", texturemark_" + std::to_string(k + 1);
}

std::string TextureMarkLine(int k) {
  return "    texturemark_" + std::to_string(k) + "   label   word";
}

std::string TextureNameLine(int k) {
  return "        VTPTextureName \"" + std::string(kTextures[k].name) + "\"";
}

// Each number text is cut to ten characters, its sign place included; a shorter one, such as that
// of 16.875, stays whole.
std::string TitleLine(float titleLat, float titleLon) {
  return std::string(kTitlePrefix) + NumberText(titleLat).substr(0, 10) + "  " +
         NumberText(titleLon).substr(0, 10);
}

std::string BglHeaderLine(float north, float south, float east, float west) {
  return "BGLHeader " + NumberText(north) + ", " + NumberText(south) + ", " + NumberText(east) +
         ", " + NumberText(west) + ", TerrainHeaderStart, VTPHeader";
}

namespace {

// Column and row as the number texts of the file write them.
float ColumnNumber(const Cell& cell) { return static_cast<float>(cell.column); }
float RowNumber(const Cell& cell) { return static_cast<float>(cell.row); }
// Counts below 2^24 are exact in single precision.
float CountNumber(std::size_t n) { return static_cast<float>(n); }

char* Put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// «Cellv_24_208», the label of a cell in the terrain file.
char* PutCellLabel(char* out, const Cell& cell) {
  // Trimmed numbers leave no blank inside the label. The equate and the index entry both take it
  // from here, so that the name defined and the name referred to agree.
  out = Put(out, "Cellv_");
  out = WriteTrimmedNumberText(out, ColumnNumber(cell));
  *out++ = '_';
  return WriteTrimmedNumberText(out, RowNumber(cell));
}

}  // namespace

char* WriteCellStartLine(char* out, const Cell& cell) {
  out = Put(out, "VTPStartCellID 0, ");
  out = WriteNumberText(out, ColumnNumber(cell));
  out = Put(out, ", ");
  out = WriteNumberText(out, RowNumber(cell));
  return WriteFixedLine(out, "");
}

char* WriteDataMarkLine(char* out, std::size_t number) {
  out = Put(out, "    datamark_v");
  out = WriteTrimmedNumberText(out, CountNumber(number));
  return WriteFixedLine(out, "  label word");
}

char* WriteCellEquLine(char* out, const Cell& cell) {
  out = PutCellLabel(out, cell);
  out = Put(out, "    EQU  VTPCellID 0, ");
  out = WriteNumberText(out, ColumnNumber(cell));
  out = Put(out, ", ");
  out = WriteNumberText(out, RowNumber(cell));
  return WriteFixedLine(out, "");
}

char* WriteCellEndLines(char* out, std::size_t number, const Cell& cell) {
  out = WriteDataMarkLine(out, number);
  out = WriteFixedLine(out, kSeparatorLine);
  return WriteCellEquLine(out, cell);
}

char* WriteLayerLine(char* out, float texture) {
  // The layer right-aligned in two places: «VTPLayer  8, 0».
  const int layer = LayerOfTexture(texture);
  out = Put(out, "        VTPLayer ");
  // Layer 8 gets a blank before it, 31 none. A texture number that the table does not hold gives
  // 31 as well.
  if (layer < 10) *out++ = ' ';
  out = std::to_chars(out, out + kMaxNumberText, layer).ptr;
  return WriteFixedLine(out, ", 0");
}

char* WriteTextureIdLine(char* out, float texture) {
  out = Put(out, "        VTPTextureId ");
  out = WriteTrimmedNumberText(out, texture);
  return WriteFixedLine(out, ", 0");
}

char* WriteMethodLine(char* out, int count) {
  out = Put(out, "         VTPPolyMethod2 ");
  out = WriteNumberText(out, static_cast<float>(count));
  return WriteFixedLine(out, ", 1, 0");
}

char* WriteMethodExLine(char* out, int extra) {
  out = Put(out, "         VTPPolyMethod2Ex ");
  return WriteFixedLine(WriteNumberText(out, static_cast<float>(extra)), "");
}

char* WriteWidthLine(char* out, float width) {
  out = Put(out, "      VTPWidePointWidth ");
  return WriteFixedLine(WriteNumberText(out, width), "");
}

char* WriteRoadPointLines(char* out, const CellPosition* points, std::size_t m) {
  // Apart for x and y, so that a vector register takes the points as they
  // lie.
  std::uint32_t outside[2] = {0, 0};
  for (std::size_t i = 0; i < m; ++i) {
    outside[0] |= number_text::OutsideTable(points[i].x);
    outside[1] |= number_text::OutsideTable(points[i].y);
  }
  // One value outside the table sends all the points through the general form, which looks up each
  // number again and can write those that the table lacks.
  if ((outside[0] | outside[1]) != 0) {
    for (std::size_t i = 0; i < m; ++i) out = WriteRoadPointLine(out, points[i].x, points[i].y);
    return out;
  }
  // The loop below writes a point before it tests for the end, so zero points have to leave here.
  if (m == 0) return out;
  // The tail of each line and the head of the next are put together, with
  // two stores.
  constexpr std::string_view kTailAndHead = ", 0\r\n      VTPWidePoint ";
  // Only the lengths are compared: a change of wording in kHead or kTail has to be made in
  // kTailAndHead too.
  static_assert(kTailAndHead.size() == point_line::kTailBytes + point_line::kHead.size());
  std::memcpy(out, point_line::kHead.data(), point_line::kHead.size());
  out += point_line::kHead.size();
  // The exit in the middle gives m points m - 1 joints: three points become head, point, joint,
  // point, joint, point, and the tail follows after the loop.
  for (std::size_t i = 0;;) {
    out = point_line::PutTabledNumbers(out, number_text::TabledTextOfHeld(points[i].x),
                                       point_line::kRoadKind,
                                       number_text::TabledTextOfHeld(points[i].y));
    if (++i == m) break;
    std::memcpy(out, kTailAndHead.data(), kTailAndHead.size());
    out += kTailAndHead.size();
  }
  // A whole store is written, but the end returned counts the tail's five bytes alone, so whatever
  // is written next covers the rest.
  std::memcpy(out, point_line::kTail, point_line::kStore);
  return out + point_line::kTailBytes;
}

std::string IndexHeaderLine(std::size_t cells) {
  return "  VTPIndexHeader " + NumberText(CountNumber(cells)) + ", VTPIndexData, VTPStart";
}

char* WriteIndexEntryLine(char* out, const Cell& cell, std::size_t entry) {
  // Entries count from 1, and entry n runs from mark n - 1 to mark n: entry 3 names datamark_v2
  // and datamark_v3.
  const float number = CountNumber(entry);
  out = Put(out, "    VTPIndexEntry ");
  out = PutCellLabel(out, cell);
  out = Put(out, ", VTPStart, datamark_v");
  out = WriteTrimmedNumberText(out, number - 1);
  out = Put(out, ", datamark_v");
  out = WriteTrimmedNumberText(out, number);
  return WriteFixedLine(out, "");
}

}  // namespace traxgen::vtp
