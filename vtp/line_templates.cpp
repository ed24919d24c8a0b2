#include "vtp/line_templates.hpp"

#include "text/number_text.hpp"

namespace traxgen::vtp {

std::string TextureListEntryLine(int k) {
  return "    VTPTextureListEntry TextureDataStart, texturemark_" + std::to_string(k) +
         ", texturemark_" + std::to_string(k + 1);
}

std::string TextureMarkLine(int k) {
  return "    texturemark_" + std::to_string(k) + "   label   word";
}

std::string TextureNameLine(int k) {
  return "        VTPTextureName \"" + std::string(kTextureNames[k]) + "\"";
}

std::string TitleLine(float titleLat, float titleLon) {
  return std::string(kTitlePrefix) + NumberText(titleLat).substr(0, 10) + "  " +
         NumberText(titleLon).substr(0, 10);
}

std::string BglHeaderLine(float north, float south, float east, float west) {
  return "BGLHeader " + NumberText(north) + ", " + NumberText(south) + ", " + NumberText(east) +
         ", " + NumberText(west) + ", TerrainHeaderStart, VTPHeader";
}

std::string CellStartLine(float column, float row) {
  return "VTPStartCellID 0, " + NumberText(column) + ", " + NumberText(row);
}

std::string DataMarkLine(float number) {
  return "    datamark_v" + TrimmedNumberText(number) + "  label word";
}

std::string CellEquLine(float column, float row) {
  return "Cellv_" + TrimmedNumberText(column) + "_" + TrimmedNumberText(row) +
         "    EQU  VTPCellID 0, " + NumberText(column) + ", " + NumberText(row);
}

std::string_view LayerLine(float texture) {
  if (texture == 0) return "        VTPLayer 32, 0";
  if (texture == 2) return "        VTPLayer 33, 0";
  if (texture == 3) return "        VTPLayer 16, 0";
  if (texture == 4) return "        VTPLayer  8, 0";
  return "        VTPLayer 31, 0";
}

std::string TextureIdLine(float texture) {
  return "        VTPTextureId " + TrimmedNumberText(texture) + ", 0";
}

std::string MethodLine(float count) {
  return "         VTPPolyMethod2 " + NumberText(count) + ", 1, 0";
}

std::string MethodExLine(float extra) { return "         VTPPolyMethod2Ex " + NumberText(extra); }

static void AppendPointLine(std::string& out, float x, std::string_view kind, float y) {
  out += "      VTPWidePoint ";
  AppendNumberText(out, x);
  out += kind;
  AppendNumberText(out, y);
  out += ", 0";
}

void AppendGuidePointLine(std::string& out, float x, float y) { AppendPointLine(out, x, ", 1, ", y); }
void AppendRoadPointLine(std::string& out, float x, float y) { AppendPointLine(out, x, ", 0, ", y); }

std::string WidthLine(float width) { return "      VTPWidePointWidth " + NumberText(width); }

std::string IndexHeaderLine(float cells) {
  return "  VTPIndexHeader " + NumberText(cells) + ", VTPIndexData, VTPStart";
}

std::string IndexEntryLine(float column, float row, float entry) {
  return "    VTPIndexEntry Cellv_" + TrimmedNumberText(column) + "_" + TrimmedNumberText(row) +
         ", VTPStart, datamark_v" + TrimmedNumberText(entry - 1) + ", datamark_v" +
         TrimmedNumberText(entry);
}

}  // namespace traxgen::vtp
