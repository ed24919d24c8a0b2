// The computed lines of TEMP.TMP and the terrain file as strings without
// their line end, for the tests that compare lines: each is what the
// writer of that line in vtp/line_templates.hpp writes.
#pragma once

#include <cstddef>
#include <string>

#include "geo/grid_geometry.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen::vtp {

namespace line_forms {
// A line of a writer, which needs up to kRoom bytes, without its line end.
template <std::size_t kRoom = kMaxComputedLine, typename Write>
std::string LineOf(Write write) {
  char line[kRoom];
  return std::string(line, write(line) - 2);
}
}  // namespace line_forms

// «VTPStartCellID 0,  24,  208»
inline std::string CellStartLine(const Cell& cell) {
  return line_forms::LineOf([&](char* out) { return WriteCellStartLine(out, cell); });
}
// «    datamark_v1  label word»
inline std::string DataMarkLine(std::size_t number) {
  return line_forms::LineOf([&](char* out) { return WriteDataMarkLine(out, number); });
}
// «Cellv_24_208    EQU  VTPCellID 0,  24,  208»
inline std::string CellEquLine(const Cell& cell) {
  return line_forms::LineOf([&](char* out) { return WriteCellEquLine(out, cell); });
}
// «        VTPLayer 31, 0»; texture number 4 gives «        VTPLayer  8, 0»
inline std::string LayerLine(float texture) {
  return line_forms::LineOf([&](char* out) { return WriteLayerLine(out, texture); });
}
// «        VTPTextureId 1, 0»
inline std::string TextureIdLine(float texture) {
  return line_forms::LineOf([&](char* out) { return WriteTextureIdLine(out, texture); });
}
// «         VTPPolyMethod2  5, 1, 0»
inline std::string MethodLine(int count) {
  return line_forms::LineOf([&](char* out) { return WriteMethodLine(out, count); });
}
// «         VTPPolyMethod2Ex  0»
inline std::string MethodExLine(int extra) {
  return line_forms::LineOf([&](char* out) { return WriteMethodExLine(out, extra); });
}
// «      VTPWidePointWidth  20»
inline std::string WidthLine(float width) {
  return line_forms::LineOf([&](char* out) { return WriteWidthLine(out, width); });
}
// «    VTPIndexEntry Cellv_24_208, VTPStart, datamark_v0, datamark_v1» for
// entry 1 of the index.
inline std::string IndexEntryLine(const Cell& cell, std::size_t entry) {
  return line_forms::LineOf<kMaxIndexEntryLine>(
      [&](char* out) { return WriteIndexEntryLine(out, cell, entry); });
}

}  // namespace traxgen::vtp
