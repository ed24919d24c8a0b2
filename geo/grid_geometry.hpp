// The geometry of the global terrain cell grid: 768 columns eastward from
// 180 W and 512 rows southward from the North Pole, each cell 8160 position
// units across with its west and north edges at position 4081.5.
#pragma once

#include <cstdint>
#include <limits>

namespace traxgen {

// Positions are computed in the x87 unit's 80-bit extended precision, whose
// roundings are part of the terrain file's bytes; a compiler whose long
// double is narrower (MSVC, or an ARM target) would write other positions.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format of the x87 unit");

inline constexpr int kGridColumns = 768;
inline constexpr int kGridRows = 512;
// Degrees of longitude and latitude a cell spans: 0.46875 and 0.3515625.
inline constexpr int kLongitudeSpan = 360;
inline constexpr int kLatitudeSpan = 180;
inline constexpr double kCellWidthDegrees = static_cast<double>(kLongitudeSpan) / kGridColumns;
inline constexpr double kCellHeightDegrees = static_cast<double>(kLatitudeSpan) / kGridRows;

// Position units across a cell in its own frame, and in the frame of a
// neighbouring cell that a point beyond the border is re-expressed in.
inline constexpr int kUnitsPerCell = 8160;
inline constexpr int kUnitsPerNeighbourCell = 8158;
// Each segment of a road is cut by the lines of a sub-grid of kLinesPerCell
// lines across each cell along each axis: kSubGridColumns column lines round
// the globe (98304), kSubGridRows row lines from pole to pole (65536).
inline constexpr int kLinesPerCell = 128;
inline constexpr int kSubGridColumns = kGridColumns * kLinesPerCell;
inline constexpr int kSubGridRows = kGridRows * kLinesPerCell;

// The position of a cell's west and north edges in its frame.
inline constexpr long double kCellEdgePosition = 4081.5L;
// Positions that a cell's records may hold: up to a cell beyond either edge.
inline constexpr int kHighestPosition = 2 * kUnitsPerCell;

// A cell of the grid, also one outside it (a column of -1 names none).
struct Cell {
  int column = 0;
  int row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A position in a cell's frame.
struct CellPosition {
  float x;  // growing eastward
  float y;  // growing southward
};

inline constexpr bool InGrid(const Cell& c) {
  return c.column >= 0 && c.column < kGridColumns && c.row >= 0 && c.row < kGridRows;
}

// One number for a cell whose column and row are 16-bit values: row *
// kCellKeyRow + column, computed without signed overflow, since a start
// line in a block comment may name any such cell, also far outside the grid.
inline constexpr std::uint32_t kCellKeyRow = 1u << 16;
constexpr std::int32_t CellKey(const Cell& c) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.row) * kCellKeyRow +
                                   static_cast<std::uint32_t>(c.column));
}

}  // namespace traxgen
