/*
 * Turns a set of grid cells into latitude and longitude bounds and builds the texture list that
 * ends the terrain file. The bounds take one pass for the outermost columns and rows, which are
 * then scaled to degrees. The list depends on the texture table and fixed lines alone, and the two
 * functions share no state.
 */
#include "vtp/file_parts.hpp"

#include <algorithm>
#include <cmath>

#include "vtp/line_templates.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::vtp {

namespace {

// Without cells the bounds start from a column and a row beyond the grid.
constexpr float kBoundsStartColumn = 800;
constexpr float kBoundsStartRow = 520;
static_assert(kBoundsStartColumn >= kGridColumns && kBoundsStartRow >= kGridRows);

}  // namespace

FileBounds BoundsOfCells(std::span<const Cell> cells) {
  float minX = kBoundsStartColumn, maxX = 0, minY = kBoundsStartRow, maxY = 0;
  for (const Cell& c : cells) {
    minX = std::min(minX, static_cast<float>(c.column));
    maxX = std::max(maxX, static_cast<float>(c.column));
    minY = std::min(minY, static_cast<float>(c.row));
    maxY = std::max(maxY, static_cast<float>(c.row));
  }
  // West edges of the outer columns and north edges of the outer rows, in
  // single precision.
  const float westLon = minX * kLongitudeSpan / kGridColumns - 180;
  const float eastLon = maxX * kLongitudeSpan / kGridColumns - 180;
  const float northLat = 90 - minY * kLatitudeSpan / kGridRows;
  const float southLat = 90 - maxY * kLatitudeSpan / kGridRows;
  // In the member order of FileBounds. A latitude of 16.875 gives floor(17.375) + 1 = 18 as north
  // and 16 - 1 = 15 as south; a longitude of -168.75 gives -168 as east and -170 as west.
  return {southLat,
          eastLon,
          std::floor(northLat + 0.5f) + 1,
          std::floor(southLat) - 1,
          std::floor(eastLon + 0.5f) + 1,
          std::floor(westLon) - 1};
}

std::vector<std::string> TextureListLines() {
  std::vector<std::string> lines = {"", std::string(kTextureStartLine),
                                    std::string(kTextureListHeaderLine), "",
                                    std::string(kTextureIndexStartLine)};
  for (int k = 0; k < kTextureCount; ++k) lines.push_back(TextureListEntryLine(k));
  lines.emplace_back("");
  lines.emplace_back(kTextureDataStartLine);
  for (int k = 0; k < kTextureCount; ++k) {
    lines.push_back(TextureMarkLine(k));
    lines.push_back(TextureNameLine(k));
    lines.emplace_back(kTextureTypeLine);
  }
  // The last entry line names the mark after its own, texturemark_5 for texture 4, so the list
  // needs one mark more than it has textures.
  lines.push_back(TextureMarkLine(kTextureCount));
  lines.emplace_back("");
  lines.emplace_back(kTextureDataEndLine);
  lines.emplace_back(kSeparatorLine);
  lines.emplace_back("");
  lines.emplace_back(kVtpEndLine);
  lines.emplace_back(kSeparatorLine);
  lines.emplace_back("");
  return lines;
}

}  // namespace traxgen::vtp
