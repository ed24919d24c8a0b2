#include "vtp/line_templates.hpp"

#include <algorithm>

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

}  // namespace

std::string CellStartLine(const Cell& cell) {
  return "VTPStartCellID 0, " + NumberText(ColumnNumber(cell)) + ", " + NumberText(RowNumber(cell));
}

std::string DataMarkLine(std::size_t number) {
  return "    datamark_v" + TrimmedNumberText(CountNumber(number)) + "  label word";
}

std::string CellEquLine(const Cell& cell) {
  return "Cellv_" + TrimmedNumberText(ColumnNumber(cell)) + "_" +
         TrimmedNumberText(RowNumber(cell)) + "    EQU  VTPCellID 0, " +
         NumberText(ColumnNumber(cell)) + ", " + NumberText(RowNumber(cell));
}

std::string LayerLine(float texture) {
  // The layer right-aligned in two places: «VTPLayer  8, 0».
  const int layer = LayerOfTexture(texture);
  return std::string("        VTPLayer ") + (layer < 10 ? " " : "") + std::to_string(layer) +
         ", 0";
}

std::string TextureIdLine(float texture) {
  return "        VTPTextureId " + TrimmedNumberText(texture) + ", 0";
}

std::string MethodLine(int count) {
  return "         VTPPolyMethod2 " + NumberText(static_cast<float>(count)) + ", 1, 0";
}

std::string MethodExLine(int extra) {
  return "         VTPPolyMethod2Ex " + NumberText(static_cast<float>(extra));
}

namespace {

// «      VTPWidePoint » x kind y «, 0» and CR LF: 19 + 5 + 5 bytes and the two
// numbers.
char* WritePointLine(char* out, float x, std::string_view kind, float y) {
  constexpr std::string_view kHead = "      VTPWidePoint ";
  constexpr std::string_view kTail = ", 0\r\n";
  out = std::copy(kHead.begin(), kHead.end(), out);
  out = WriteNumberText(out, x);
  out = std::copy(kind.begin(), kind.end(), out);
  out = WriteNumberText(out, y);
  return std::copy(kTail.begin(), kTail.end(), out);
}

constexpr std::string_view kGuideKind = ", 1, ";
constexpr std::string_view kRoadKind = ", 0, ";

void AppendPointLine(std::string& out, float x, std::string_view kind, float y) {
  char line[kMaxPointLine];
  out.append(line, WritePointLine(line, x, kind, y) - 2);  // without the line end
}

}  // namespace

void AppendGuidePointLine(std::string& out, float x, float y) {
  AppendPointLine(out, x, kGuideKind, y);
}
void AppendRoadPointLine(std::string& out, float x, float y) {
  AppendPointLine(out, x, kRoadKind, y);
}
char* WriteGuidePointLine(char* out, float x, float y) {
  return WritePointLine(out, x, kGuideKind, y);
}
char* WriteRoadPointLine(char* out, float x, float y) {
  return WritePointLine(out, x, kRoadKind, y);
}

std::string WidthLine(float width) { return "      VTPWidePointWidth " + NumberText(width); }

std::string IndexHeaderLine(std::size_t cells) {
  return "  VTPIndexHeader " + NumberText(CountNumber(cells)) + ", VTPIndexData, VTPStart";
}

std::string IndexEntryLine(const Cell& cell, std::size_t entry) {
  const float number = CountNumber(entry);
  return "    VTPIndexEntry Cellv_" + TrimmedNumberText(ColumnNumber(cell)) + "_" +
         TrimmedNumberText(RowNumber(cell)) + ", VTPStart, datamark_v" +
         TrimmedNumberText(number - 1) + ", datamark_v" + TrimmedNumberText(number);
}

}  // namespace traxgen::vtp
