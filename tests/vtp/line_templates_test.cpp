#include "vtp/line_templates.hpp"

#include <string>

#include <gtest/gtest.h>

namespace traxgen::vtp {
namespace {

TEST(LineTemplates, ComputedLines) {
  struct Case {
    std::string line;
    const char* expected;
  };
  const Case cases[] = {
      {CellStartLine({24, 208}), "VTPStartCellID 0,  24,  208"},
      {CellStartLine({-1, -1}), "VTPStartCellID 0, -1, -1"},
      {CellEquLine({24, 208}), "Cellv_24_208    EQU  VTPCellID 0,  24,  208"},
      {CellEquLine({-1, -1}), "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1"},
      {DataMarkLine(0), "    datamark_v0  label word"},
      {DataMarkLine(12), "    datamark_v12  label word"},
      {IndexEntryLine({24, 208}, 1), "    VTPIndexEntry Cellv_24_208, VTPStart, datamark_v0, datamark_v1"},
      {IndexEntryLine({3, 40}, 10), "    VTPIndexEntry Cellv_3_40, VTPStart, datamark_v9, datamark_v10"},
      {IndexHeaderLine(3), "  VTPIndexHeader  3, VTPIndexData, VTPStart"},
      {IndexHeaderLine(0), "  VTPIndexHeader  0, VTPIndexData, VTPStart"},
      {TitleLine(16.875f, -168.75f), ";  VTP Method2 Roads   16.875  -168.75"},
      {TitleLine(90, -180), ";  VTP Method2 Roads   90  -180"},
      // Each value is cut to the first 10 characters of its number text.
      {TitleLine(12345678.0f, -12345678.0f), ";  VTP Method2 Roads   1.234568E  -1.234568E"},
      {BglHeaderLine(18, 15, -168, -170), "BGLHeader  18,  15, -168, -170, TerrainHeaderStart, VTPHeader"},
      {TextureIdLine(4), "        VTPTextureId 4, 0"},
      {MethodLine(30), "         VTPPolyMethod2  30, 1, 0"},
      {MethodExLine(127), "         VTPPolyMethod2Ex  127"},
      {WidthLine(254), "      VTPWidePointWidth  254"},
      {TextureNameLine(0), "        VTPTextureName \"1162\""},
      {TextureNameLine(4), "        VTPTextureName \"1059\""},
      {TextureListEntryLine(4), "    VTPTextureListEntry TextureDataStart, texturemark_4, texturemark_5"},
      {TextureMarkLine(5), "    texturemark_5   label   word"},
      {LayerLine(0), "        VTPLayer 32, 0"},
      {LayerLine(1), "        VTPLayer 31, 0"},
      {LayerLine(2), "        VTPLayer 33, 0"},
      {LayerLine(3), "        VTPLayer 16, 0"},
      {LayerLine(4), "        VTPLayer  8, 0"},
      {LayerLine(-1), "        VTPLayer 31, 0"},
      {LayerLine(2.5f), "        VTPLayer 31, 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.line, c.expected);
  }
  EXPECT_EQ(std::string(kSeparatorLine), "; " + std::string(105, '-'));
}

}  // namespace
}  // namespace traxgen::vtp
