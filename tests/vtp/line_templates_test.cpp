#include "vtp/line_templates.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vtp/line_forms.hpp"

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

// What a writer of a computed line writes, given room of exactly
// kMaxComputedLine bytes (on the heap, so that the sanitizer sees a write
// past it).
template <std::size_t kRoom = kMaxComputedLine, typename... Params, typename... Values>
std::string Written(char* (*write)(char*, Params...), Values... values) {
  const auto room = std::make_unique<char[]>(kRoom);
  char* const end = write(room.get(), values...);
  EXPECT_LE(end - room.get(), static_cast<std::ptrdiff_t>(kRoom));
  return std::string(room.get(), end);
}

// The lines of a cell section: each writer writes the text with CR LF, and
// the string form is that text. Columns and rows of one to three digits, 0,
// beyond the table of number texts, and the longest number texts.
TEST(LineTemplates, WrittenCellLines) {
  struct CellCase {
    Cell cell;
    const char* start;
    const char* equ;
  };
  const CellCase cells[] = {
      {{0, 5}, "VTPStartCellID 0,  0,  5", "Cellv_0_5    EQU  VTPCellID 0,  0,  5"},
      {{7, 24}, "VTPStartCellID 0,  7,  24", "Cellv_7_24    EQU  VTPCellID 0,  7,  24"},
      {{24, 208}, "VTPStartCellID 0,  24,  208", "Cellv_24_208    EQU  VTPCellID 0,  24,  208"},
      {{999, 10}, "VTPStartCellID 0,  999,  10", "Cellv_999_10    EQU  VTPCellID 0,  999,  10"},
      {{-1, -1}, "VTPStartCellID 0, -1, -1", "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1"},
      {{16383, 16384}, "VTPStartCellID 0,  16383,  16384",
       "Cellv_16383_16384    EQU  VTPCellID 0,  16383,  16384"},
      {{-123456789, -123456789}, "VTPStartCellID 0, -1.234568E+08, -1.234568E+08",
       "Cellv_-1.234568E+08_-1.234568E+08    EQU  VTPCellID 0, -1.234568E+08, -1.234568E+08"},
  };
  for (const CellCase& c : cells) {
    SCOPED_TRACE(c.equ);
    EXPECT_EQ(Written(WriteCellStartLine, c.cell), std::string(c.start) + "\r\n");
    EXPECT_EQ(Written(WriteCellEquLine, c.cell), std::string(c.equ) + "\r\n");
    EXPECT_EQ(CellStartLine(c.cell), c.start);
    EXPECT_EQ(CellEquLine(c.cell), c.equ);
  }
  struct MarkCase {
    std::size_t number;
    const char* line;
  };
  const MarkCase marks[] = {
      {0, "    datamark_v0  label word"},
      {9, "    datamark_v9  label word"},
      {16383, "    datamark_v16383  label word"},
      {16384, "    datamark_v16384  label word"},
      {123456789, "    datamark_v1.234568E+08  label word"},
  };
  for (const MarkCase& c : marks) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Written(WriteDataMarkLine, c.number), std::string(c.line) + "\r\n");
    EXPECT_EQ(DataMarkLine(c.number), c.line);
  }
}

// The lines written once per cell in the terrain file: the lines that close
// its records, the data mark numbered as the cell, and its entry of the cell
// index, written with CR LF in room of exactly their bound; the string form
// of the entry is its text. Numbers in and beyond the table of number texts
// and the longest number texts.
TEST(LineTemplates, WrittenCellEndAndIndexLines) {
  const std::string separator = std::string(kSeparatorLine) + "\r\n";
  struct Case {
    Cell cell;
    std::size_t number;
    const char* end;  // the data mark and the equate, around the separator
    const char* equ;
    const char* entry;
  };
  const Case cases[] = {
      {{24, 208}, 1, "    datamark_v1  label word", "Cellv_24_208    EQU  VTPCellID 0,  24,  208",
       "    VTPIndexEntry Cellv_24_208, VTPStart, datamark_v0, datamark_v1"},
      {{3, 40}, 10, "    datamark_v10  label word", "Cellv_3_40    EQU  VTPCellID 0,  3,  40",
       "    VTPIndexEntry Cellv_3_40, VTPStart, datamark_v9, datamark_v10"},
      {{0, 0}, 16384, "    datamark_v16384  label word", "Cellv_0_0    EQU  VTPCellID 0,  0,  0",
       "    VTPIndexEntry Cellv_0_0, VTPStart, datamark_v16383, datamark_v16384"},
      {{767, 511}, 16385, "    datamark_v16385  label word",
       "Cellv_767_511    EQU  VTPCellID 0,  767,  511",
       "    VTPIndexEntry Cellv_767_511, VTPStart, datamark_v16384, datamark_v16385"},
      {{-1, -1}, 2, "    datamark_v2  label word", "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1",
       "    VTPIndexEntry Cellv_-1_-1, VTPStart, datamark_v1, datamark_v2"},
      {{-123456789, -123456789}, 123456789, "    datamark_v1.234568E+08  label word",
       "Cellv_-1.234568E+08_-1.234568E+08    EQU  VTPCellID 0, -1.234568E+08, -1.234568E+08",
       "    VTPIndexEntry Cellv_-1.234568E+08_-1.234568E+08, VTPStart, datamark_v1.234568E+08, "
       "datamark_v1.234568E+08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Written<kMaxCellEndLines>(WriteCellEndLines, c.number, c.cell),
              std::string(c.end) + "\r\n" + separator + c.equ + "\r\n");
    EXPECT_EQ(Written<kMaxIndexEntryLine>(WriteIndexEntryLine, c.cell, c.number),
              std::string(c.entry) + "\r\n");
    EXPECT_EQ(IndexEntryLine(c.cell, c.number), c.entry);
  }
}

// The computed lines of a record's head, as written with CR LF and as
// strings: layers below and above 10, textures and widths in and beyond the
// table of number texts, both method forms.
TEST(LineTemplates, WrittenRecordHeadLines) {
  struct Case {
    std::string written;
    std::string line;
    const char* expected;
  };
  const Case cases[] = {
      {Written(WriteLayerLine, 4.0f), LayerLine(4), "        VTPLayer  8, 0"},
      {Written(WriteLayerLine, 3.0f), LayerLine(3), "        VTPLayer 16, 0"},
      {Written(WriteLayerLine, 7.0f), LayerLine(7), "        VTPLayer 31, 0"},
      {Written(WriteTextureIdLine, 0.0f), TextureIdLine(0), "        VTPTextureId 0, 0"},
      {Written(WriteTextureIdLine, 4.0f), TextureIdLine(4), "        VTPTextureId 4, 0"},
      {Written(WriteTextureIdLine, 2.5f), TextureIdLine(2.5f), "        VTPTextureId 2.5, 0"},
      {Written(WriteTextureIdLine, -3.0f), TextureIdLine(-3), "        VTPTextureId -3, 0"},
      {Written(WriteTextureIdLine, 16384.0f), TextureIdLine(16384),
       "        VTPTextureId 16384, 0"},
      {Written(WriteTextureIdLine, -1.2345678e-30f), TextureIdLine(-1.2345678e-30f),
       "        VTPTextureId -1.234568E-30, 0"},
      {Written(WriteMethodLine, 5), MethodLine(5), "         VTPPolyMethod2  5, 1, 0"},
      {Written(WriteMethodLine, 30), MethodLine(30), "         VTPPolyMethod2  30, 1, 0"},
      {Written(WriteMethodExLine, 0), MethodExLine(0), "         VTPPolyMethod2Ex  0"},
      {Written(WriteMethodExLine, 127), MethodExLine(127), "         VTPPolyMethod2Ex  127"},
      {Written(WriteWidthLine, 0.0f), WidthLine(0), "      VTPWidePointWidth  0"},
      {Written(WriteWidthLine, 20.0f), WidthLine(20), "      VTPWidePointWidth  20"},
      {Written(WriteWidthLine, 20000.0f), WidthLine(20000), "      VTPWidePointWidth  20000"},
      {Written(WriteWidthLine, -1e30f), WidthLine(-1e30f), "      VTPWidePointWidth -1E+30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.written, std::string(c.expected) + "\r\n");
    EXPECT_EQ(c.line, c.expected);
  }
}

// A point line as its parts give it: the head, the two number texts, the
// kind and the tail.
std::string PointLineOf(float x, std::string_view kind, float y) {
  return "      VTPWidePoint " + NumberText(x) + std::string(kind) + NumberText(y) + ", 0\r\n";
}

// Numbers of either way of writing: the table's whole numbers and those
// around its ends, zeros of both signs, negative and fractional values,
// beyond the range, infinities and NaN.
std::vector<float> PointNumbers() {
  std::vector<float> numbers;
  for (int v = 0; v < 16400; ++v) numbers.push_back(static_cast<float>(v));
  for (const float v : {-0.0f, -1.0f, -2.0f, -8160.0f, 0.5f, 8159.75f, 16383.5f, 1e-45f,
                        std::nextafter(16384.0f, 0.0f), 1e7f, -1.2345678e-30f,
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
    numbers.push_back(v);
  }
  return numbers;
}

// Each point line, of a guide and of a road point, in a room of exactly
// kMaxPointLine bytes (the sanitizer build sees any byte beyond): every x
// of PointNumbers against a few y and every y against a few x.
TEST(LineTemplates, WrittenPointLinesAsTheirNumberTexts) {
  const std::vector<float> numbers = PointNumbers();
  const float others[] = {0.0f, 7.0f, 16383.0f, -0.0f, 2.5f, -16384.0f};
  const auto room = std::make_unique<char[]>(kMaxPointLine);
  for (const float a : numbers) {
    for (const float b : others) {
      for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        SCOPED_TRACE(NumberText(x) + "," + NumberText(y));
        ASSERT_EQ(std::string(room.get(), WriteGuidePointLine(room.get(), x, y)),
                  PointLineOf(x, ", 1, ", y));
        ASSERT_EQ(std::string(room.get(), WriteRoadPointLine(room.get(), x, y)),
                  PointLineOf(x, ", 0, ", y));
      }
    }
  }
}

// A record's road point lines, one line after the other, in a room of
// exactly m lines: of records of every length up to a record's longest,
// wholly in the table and with one point out of it at the start, in the
// middle or at the end.
TEST(LineTemplates, WrittenRoadPointLinesOfARecord) {
  const std::vector<float> numbers = PointNumbers();
  const float outside[] = {-1.0f, -16383.0f, 0.5f, -0.0f, 1e-45f, 16384.0f,
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (std::size_t m = 0; m <= 155; ++m) {
    std::vector<CellPosition> points;
    for (std::size_t i = 0; i < m; ++i) {
      points.push_back({static_cast<float>((m * 131 + i * 61) % 16384),
                        static_cast<float>((m * 17 + i * 1009) % 16384)});
    }
    std::vector<std::vector<CellPosition>> records = {points};
    for (const float v : outside) {
      for (const std::size_t at : {std::size_t{0}, m / 2, m - 1}) {
        if (at >= m) continue;
        records.push_back(points);
        records.back()[at].x = v;
        records.push_back(points);
        records.back()[at].y = v;
      }
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
      SCOPED_TRACE(std::to_string(m) + " points, record " + std::to_string(r));
      std::string expected;
      for (const CellPosition& p : records[r]) expected += PointLineOf(p.x, ", 0, ", p.y);
      // The room begins at an odd address and ends where m lines end.
      const auto room = std::make_unique<char[]>(m * kMaxPointLine + 1);
      char* const begin = room.get() + 1;
      ASSERT_EQ(std::string(begin, WriteRoadPointLines(begin, records[r].data(), m)), expected);
    }
  }
  // The table's numbers all once, a record's longest at a time.
  for (std::size_t first = 0; first < numbers.size(); first += 155) {
    std::vector<CellPosition> points;
    std::string expected;
    for (std::size_t i = first; i < std::min(first + 155, numbers.size()); ++i) {
      points.push_back({numbers[i], numbers[numbers.size() - 1 - i]});
      expected += PointLineOf(points.back().x, ", 0, ", points.back().y);
    }
    const auto room = std::make_unique<char[]>(points.size() * kMaxPointLine);
    ASSERT_EQ(std::string(room.get(), WriteRoadPointLines(room.get(), points.data(), points.size())),
              expected);
  }
}

}  // namespace
}  // namespace traxgen::vtp
