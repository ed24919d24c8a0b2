// Every line form of TEMP.TMP and of the terrain file, in one place. Fixed
// lines are constants; computed lines are built by the functions below,
// each with an example of the line it gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "geo/grid_geometry.hpp"
#include "text/number_text.hpp"

namespace traxgen::vtp {

inline constexpr std::string_view kSeparatorLine =
    "; ---------------------------------------------------------------------------------------------------------";
inline constexpr std::string_view kIncludeMacrosLine = "include TDFMacros.inc";
inline constexpr std::string_view kIncludeHeadersLine = "include TDFHeaders.inc";
inline constexpr std::string_view kTitlePrefix = ";  VTP Method2 Roads  ";
inline constexpr std::string_view kTitleSpacerLine = " ";
inline constexpr std::string_view kVtpHeaderLine = "VTPHeader   label   word";
inline constexpr std::string_view kFileHeaderLine =
    "    VTPFileHeader 256, VTPIndexStart, TextureStart, VTPEnd";
inline constexpr std::string_view kVtpStartLine = "VTPStart        label   word";
inline constexpr std::string_view kDataMarkZeroLine = "    datamark_v0 label   word";
inline constexpr std::string_view kDataAreaLine = "        VTPDataArea 1, 1, 0, 0";
inline constexpr std::string_view kNumTexturesLine = "        VTPNumTexturesInLayer 1, 0";
inline constexpr std::string_view kPolyCountLine = "        VTPPolyCount 1, 0";
inline constexpr std::string_view kIndexStartLine = "    VTPIndexStart   label   word";
inline constexpr std::string_view kIndexDataLine = "    VTPIndexData    label   word";
inline constexpr std::string_view kTextureStartLine = "TextureStart    label   word";
inline constexpr std::string_view kTextureListHeaderLine =
    "    VTPTextureListHeader 5, TextureIndexStart, TextureDataStart, TextureDataEnd";
inline constexpr std::string_view kTextureIndexStartLine = "TextureIndexStart   label   word";
inline constexpr std::string_view kTextureDataStartLine = "TextureDataStart    label   word";
inline constexpr std::string_view kTextureTypeLine = "        VTPTextureType 2, 0, 0, 4";
inline constexpr std::string_view kTextureDataEndLine = "TextureDataEnd  label   word";
inline constexpr std::string_view kVtpEndLine = "VTPEnd      label   word";
// A method line counts a polyline's points below kMethodFullCount; the
// full method line stands for that many, and its Ex line counts the rest.
inline constexpr int kMethodFullCount = 31;
inline constexpr std::string_view kMethodFullLine = "         VTPPolyMethod2 31, 1, 0";
static_assert(
    [] {
      const std::string_view digits = kMethodFullLine.substr(24, 2);
      return digits[0] - '0' == kMethodFullCount / 10 && digits[1] - '0' == kMethodFullCount % 10;
    }(),
    "the full method line holds the count it stands for");
inline constexpr std::string_view kWidthOneLine = "      VTPWidePointWidth 1 ";
inline constexpr std::string_view kWidthZeroLine = "      VTPWidePointWidth 0 ";

// «    VTPTextureListEntry TextureDataStart, texturemark_0, texturemark_1»
std::string TextureListEntryLine(int k);
// «    texturemark_0   label   word»
std::string TextureMarkLine(int k);
// «        VTPTextureName "1162"»
std::string TextureNameLine(int k);

// «;  VTP Method2 Roads   16.875  -168.75»
std::string TitleLine(float titleLat, float titleLon);
// «BGLHeader  18,  15, -168, -170, TerrainHeaderStart, VTPHeader»
std::string BglHeaderLine(float north, float south, float east, float west);
// The computed lines, each with its CR LF line end, written at out, which
// has room for kMaxComputedLine bytes; each returns the end of what it
// wrote.
inline constexpr std::size_t kMaxComputedLine = 48 + 4 * kMaxNumberText;
// «VTPStartCellID 0,  24,  208»
char* WriteCellStartLine(char* out, const Cell& cell);
// «    datamark_v1  label word»
char* WriteDataMarkLine(char* out, std::size_t number);
// «Cellv_24_208    EQU  VTPCellID 0,  24,  208»
char* WriteCellEquLine(char* out, const Cell& cell);
// «        VTPLayer 31, 0»; texture number 4 gives «        VTPLayer  8, 0»
char* WriteLayerLine(char* out, float texture);
// «        VTPTextureId 1, 0»
char* WriteTextureIdLine(char* out, float texture);
// «         VTPPolyMethod2  5, 1, 0»
char* WriteMethodLine(char* out, int count);
// «         VTPPolyMethod2Ex  0»
char* WriteMethodExLine(char* out, int extra);
// «      VTPWidePointWidth  20»
char* WriteWidthLine(char* out, float width);
// The lines that close a cell's records: the data mark numbered number, the
// separator and the cell's equate («Cellv_24_208    EQU ...»), written at
// out, which has room for kMaxCellEndLines bytes; returns the end.
inline constexpr std::size_t kMaxCellEndLines =
    2 * kMaxComputedLine + kSeparatorLine.size() + 2;
char* WriteCellEndLines(char* out, std::size_t number, const Cell& cell);
// A fixed line (one of the constants above, or an empty one), or the fixed
// end of a computed one, with the CR LF line end, written at out, which has
// room for it; returns the end.
constexpr char* WriteFixedLine(char* out, std::string_view line) {
  out = std::copy(line.begin(), line.end(), out);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}
// «      VTPWidePoint  4998, 1,  6000, 0» (a guide point) and
// «      VTPWidePoint  5000, 0,  6000, 0» (a road point), with their CR LF
// line end, written at out, which has room for kMaxPointLine bytes; each
// returns the end of what it wrote.
namespace point_line {
// Bytes put with one store: a tabled number text (its length in its last
// byte), the kind and the tail.
inline constexpr std::size_t kStore = sizeof(number_text::TabledText);
// The kind between the two numbers, in the first kKindBytes of a store.
struct Kind {
  char bytes[kStore];
};
inline constexpr std::size_t kKindBytes = 5;
inline constexpr Kind kGuideKind{", 1, "};
inline constexpr Kind kRoadKind{", 0, "};
inline constexpr std::string_view kHead = "      VTPWidePoint ";
// The tail, in the first kTailBytes of a store.
inline constexpr std::size_t kTailBytes = 5;
inline constexpr char kTail[kStore] = ", 0\r\n";
// The length of a tabled number text.
inline std::size_t TabledBytes(const number_text::TabledText& text) {
  return static_cast<std::size_t>(text.bytes[kStore - 1]);
}
}  // namespace point_line
inline constexpr std::size_t kMaxPointLine = point_line::kHead.size() + point_line::kKindBytes +
                                             point_line::kTailBytes + 2 * kMaxNumberText;
namespace point_line {
// x kind y, both numbers from the table, each put with one store, as is
// the kind; the bytes past the text of each are written over by the next,
// and kStore - kTailBytes past y are left in the room.
inline char* PutTabledNumbers(char* out, const number_text::TabledText& x, const Kind& kind,
                              const number_text::TabledText& y) {
  std::memcpy(out, x.bytes, kStore);
  out += TabledBytes(x);
  std::memcpy(out, kind.bytes, kStore);
  out += kKindBytes;
  std::memcpy(out, y.bytes, kStore);
  return out + TabledBytes(y);
}
// «      VTPWidePoint » x kind y «, 0» and CR LF: the head, the kind, the
// tail and the two numbers, here both from the table. The tail is put with
// one store too: a tabled number text is far shorter than kMaxNumberText,
// and the bytes past the line's end are left in the room.
inline char* WriteTabled(char* out, const number_text::TabledText& x, const Kind& kind,
                         const number_text::TabledText& y) {
  std::memcpy(out, kHead.data(), kHead.size());
  out = PutTabledNumbers(out + kHead.size(), x, kind, y);
  std::memcpy(out, kTail, kStore);
  return out + kTailBytes;
}
// The same line of any two numbers. Inline, as a record writes one for
// each of its guide points.
inline char* Write(char* out, float x, const Kind& kind, float y) {
  const number_text::TabledText* tx = number_text::TabledTextOf(x);
  const number_text::TabledText* ty = number_text::TabledTextOf(y);
  if (tx && ty) return WriteTabled(out, *tx, kind, *ty);
  out = std::copy(kHead.begin(), kHead.end(), out);
  out = WriteNumberText(out, x);
  out = std::copy(kind.bytes, kind.bytes + kKindBytes, out);
  out = WriteNumberText(out, y);
  return std::copy(kTail, kTail + kTailBytes, out);
}
}  // namespace point_line
inline char* WriteGuidePointLine(char* out, float x, float y) {
  return point_line::Write(out, x, point_line::kGuideKind, y);
}
inline char* WriteRoadPointLine(char* out, float x, float y) {
  return point_line::Write(out, x, point_line::kRoadKind, y);
}
// The road point lines of the m points, one after the other, written at
// out, which has room for m * kMaxPointLine bytes; returns their end. The
// points of a record are nearly always whole numbers of the table: they are
// tested all at once, and the lines then written without a test.
char* WriteRoadPointLines(char* out, const CellPosition* points, std::size_t m);
// «  VTPIndexHeader  3, VTPIndexData, VTPStart»
std::string IndexHeaderLine(std::size_t cells);
// «    VTPIndexEntry Cellv_24_208, VTPStart, datamark_v0, datamark_v1» for
// entry 1 of the index, with its CR LF line end, written at out, which has
// room for kMaxIndexEntryLine bytes; returns the end of what it wrote.
inline constexpr std::size_t kMaxIndexEntryLine = 64 + 4 * kMaxNumberText;
char* WriteIndexEntryLine(char* out, const Cell& cell, std::size_t entry);

}  // namespace traxgen::vtp
