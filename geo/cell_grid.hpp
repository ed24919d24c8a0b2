// The mapping of longitude and latitude into the terrain cell grid of
// geo/grid_geometry.hpp: the cell that holds a point and its position there.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "geo/grid_geometry.hpp"

namespace traxgen {

// std::floor of an extended-precision value without the x87 control-word
// switches that std::floor costs. Most values are not whole in double
// either: rounding v to double cannot pass a whole number, which double
// holds, so v and its double have the same floor. Otherwise, where long
// double has a 64-bit significand (x86), adding 2^63 (or -2^63 for a
// negative value) and taking it away again rounds to the nearest whole
// number, since no fraction bits are left at that size; a result above v is
// then one too high. Exact for |v| < 2^62; other values, zeros (which keep
// their sign), infinities, NaN and other long double formats go to
// std::floor.
inline long double FloorExact(long double v) {
  constexpr long double kLimit = 4611686018427387904.0L;  // 2^62
  constexpr long double kShift = 9223372036854775808.0L;  // 2^63
  if constexpr (std::numeric_limits<long double>::digits != 64) return std::floor(v);
  if (const auto d = static_cast<double>(v); d > -kLimit && d < kLimit) {
    const auto whole = static_cast<std::int64_t>(d);  // toward zero
    if (static_cast<double>(whole) != d) return static_cast<long double>(d < 0 ? whole - 1 : whole);
  }
  if (!(v > -kLimit && v < kLimit) || v == 0) return std::floor(v);
  const long double shift = v > 0 ? kShift : -kShift;
  long double r = (v + shift) - shift;
  if (r > v) r -= 1;
  return r;
}

// A point as the grid sees it. Column and row are kept as reals: a point
// far outside the grid has no whole-number cell.
struct GridPoint {
  float column;
  float row;
  float x;  // position, growing eastward
  float y;  // growing southward
};

// The double-precision computation of the mapping, which decides a point
// only where it provably gives the extended-precision result.
namespace cell_grid {

// The ranges for which the bound below holds, where double arithmetic is
// rounded to double at each step.
inline bool InDoubleRange(double longitude, double latitude) {
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  return longitude >= -180 && longitude <= 180 && latitude >= -90 && latitude <= 90;
}
// The grid coordinates longitude * 32 / 15 + 384 and (90 - latitude) *
// 128 / 45, with the quotients as constants.
inline double DoubleGridX(double longitude) {
  return longitude * (static_cast<double>(kGridColumns) / kLongitudeSpan) + kGridColumns / 2;
}
inline double DoubleGridY(double latitude) {
  return (90 - latitude) * (static_cast<double>(kGridRows) / kLatitudeSpan);
}

// Let G be the exact quotient (longitude * 768 + 138240) / 360, or
// (90 - latitude) * 512 / 180, for |longitude| <= 180, |latitude| <= 90.
// The extended path stores g' = G rounded (a long double sum below 2^19 is
// off by at most 2^-45, the quotient adds 2^-54, the store to double 2^-44):
// |g' - G| < 2^-43. In double, the constant 32 / 15 (off by 2^-52) times a
// longitude below 2^8 is off by 2^-44.5, the product (below 2^9) is rounded
// by 2^-45 and the sum (below 2^10) by 2^-43, so |g - G| < 2^-42; for the
// latitude, the difference (below 2^8, off by 2^-46) times 2.85, the
// constant 128 / 45 (2^-52) and the product (below 2^10, 2^-43) give the
// same bound. So |g - g'| < 2^-41. Both paths take c = floor, then the position
// floor((v - c) * 8160 + 4081.5): exact in long double for v = g' (within
// 2^-50 where c is 0); in double the product and the sum, below 2^14, are
// off by 2^-41 and 2^-40, and 8160 * |g - g'| < 2^-28. The double position
// is thus within 2^-27 of the extended one before the floor. Where it lies
// 2^-24 or more from every whole number, and (v - c) * 8160 2^-24 or more
// from 0 and 8160 (the cell's edges, where c itself could differ), both
// floors agree. Fused multiply-adds would only shrink the errors.
constexpr double kMargin = 1.0 / (1 << 24);

// The grid coordinates of the double path lie in [0, kDoubleGridBound):
// below 2^10, as the bound above assumes for the sums.
inline constexpr double kDoubleGridBound = 1024;

// MapAxisWithMargin for a g known to lie in [0, kDoubleGridBound).
inline bool MapAxisInRangeWithMargin(double g, float& cell, float& position) {
  const auto column = static_cast<double>(static_cast<int>(g));  // floor, as g >= 0
  const double offset = (g - column) * kUnitsPerCell;            // g - column is exact
  if (!(offset >= kMargin && offset <= kUnitsPerCell - kMargin)) return false;
  const double p = offset + static_cast<double>(kCellEdgePosition);
  const auto whole = static_cast<double>(static_cast<int>(p));  // floor, as p > 0
  if (!(p - whole >= kMargin && p - whole <= 1 - kMargin)) return false;
  cell = static_cast<float>(column);
  position = static_cast<float>(whole);
  return true;
}
// The cell and position along one axis from the double grid coordinate g;
// false where the margin is not kept.
inline bool MapAxisWithMargin(double g, float& cell, float& position) {
  if (!(g >= 0 && g < kDoubleGridBound)) return false;  // also NaN
  return MapAxisInRangeWithMargin(g, cell, position);
}

}  // namespace cell_grid

// MapToCell for the points that the margin leaves along either axis.
GridPoint MapToCellRest(double longitude, double latitude);

// The cell that holds the point (a border point belongs to the cell east and
// south of it) and the point's position there, 8160 units per cell.
// Longitude 8.5, latitude 47.5 -> cell 402, 120 at 5169, 11334.
inline GridPoint MapToCell(double longitude, double latitude) {
  GridPoint p;
  if (cell_grid::InDoubleRange(longitude, latitude) &&
      cell_grid::MapAxisWithMargin(cell_grid::DoubleGridX(longitude), p.column, p.x) &&
      cell_grid::MapAxisWithMargin(cell_grid::DoubleGridY(latitude), p.row, p.y)) {
    return p;
  }
  return MapToCellRest(longitude, latitude);
}
// MapToCell along one axis: the column and x of a longitude, the row and y
// of a latitude.
void MapLongitudeRest(double longitude, float& column, float& x);
void MapLatitudeRest(double latitude, float& row, float& y);
inline void MapLongitude(double longitude, float& column, float& x) {
  if (cell_grid::InDoubleRange(longitude, 0) &&
      cell_grid::MapAxisWithMargin(cell_grid::DoubleGridX(longitude), column, x)) {
    return;
  }
  MapLongitudeRest(longitude, column, x);
}
inline void MapLatitude(double latitude, float& row, float& y) {
  if (cell_grid::InDoubleRange(0, latitude) &&
      cell_grid::MapAxisWithMargin(cell_grid::DoubleGridY(latitude), row, y)) {
    return;
  }
  MapLatitudeRest(latitude, row, y);
}
// MapLongitude and MapLatitude for a coordinate a cell or more inside the
// grid's edges, or within a latitude's rounding to single precision of one
// that is: it lies in the range of the double path, and its grid
// coordinate, about a cell or more from 0 and from the last column or row,
// in [0, kDoubleGridBound), so only the margin is left to test.
inline void MapLongitudeInGrid(double longitude, float& column, float& x) {
  if (FLT_EVAL_METHOD == 0 &&
      cell_grid::MapAxisInRangeWithMargin(cell_grid::DoubleGridX(longitude), column, x)) {
    return;
  }
  MapLongitudeRest(longitude, column, x);
}
inline void MapLatitudeInGrid(double latitude, float& row, float& y) {
  if (FLT_EVAL_METHOD == 0 &&
      cell_grid::MapAxisInRangeWithMargin(cell_grid::DoubleGridY(latitude), row, y)) {
    return;
  }
  MapLatitudeRest(latitude, row, y);
}

// The sub-grid of 128 lines across each cell: column line k at longitude
// k * 15 / 4096, row line k at latitude k * 45 / 16384 (both exact in
// double). A point on a line has the exact grid coordinate 384 + k / 128
// or 256 - k / 128, whose floor and position every path of MapToCell
// computes without rounding: they follow from k alone. False for a line
// beyond the columns or rows that MapToCell's double path covers.
namespace cell_grid {
// The position of each line of a cell, floor(j * 8160 / 128 + 4081.5),
// from quarters of a unit.
inline constexpr std::array<float, kLinesPerCell> kLinePositions = [] {
  constexpr long kQuartersPerLine = 4L * kUnitsPerCell / kLinesPerCell;
  constexpr auto kEdgeQuarters = static_cast<long>(4 * kCellEdgePosition);
  std::array<float, kLinesPerCell> positions{};
  for (long j = 0; j < kLinesPerCell; ++j) {
    positions[static_cast<std::size_t>(j)] =
        static_cast<float>((j * kQuartersPerLine + kEdgeQuarters) / 4);
  }
  return positions;
}();
}  // namespace cell_grid
inline bool MapGridLine(long line, float& cell, float& position) {
  if (line < 0 || line >= static_cast<long>(cell_grid::kDoubleGridBound) * kLinesPerCell) {
    return false;
  }
  const auto j = static_cast<unsigned long>(line);
  cell = static_cast<float>(static_cast<int>(j / kLinesPerCell));
  position = cell_grid::kLinePositions[j % kLinesPerCell];
  return true;
}
inline bool MapColumnLine(float k, float& column, float& x) {
  return MapGridLine(static_cast<long>(k) + kGridColumns / 2 * kLinesPerCell, column, x);
}
inline bool MapRowLine(float k, float& row, float& y) {
  return MapGridLine(kGridRows / 2 * kLinesPerCell - static_cast<long>(k), row, y);
}

// The two ways MapToCell takes: in double precision, deciding only the points
// whose result it can prove equal to the extended-precision one (false for
// the others, p then unspecified), and the extended-precision computation
// itself, for every point.
bool MapToCellFast(double longitude, double latitude, GridPoint& p);
GridPoint MapToCellExtended(double longitude, double latitude);

// True when the point's cell lies in the grid.
inline bool InGrid(const GridPoint& p) {
  return p.column >= 0 && p.column < kGridColumns && p.row >= 0 && p.row < kGridRows;
}
// The point's cell; only for a point InGrid.
inline Cell CellOf(const GridPoint& p) {
  return {static_cast<int>(p.column), static_cast<int>(p.row)};
}

// The position of the point in the frame of the given cell, 8158 units per
// cell (not 8160), also for points outside that cell.
CellPosition PositionInCell(double longitude, double latitude, const Cell& cell);

}  // namespace traxgen
