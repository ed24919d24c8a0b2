// The mapping of longitude and latitude into the terrain cell grid of
// geo/grid_geometry.hpp: the cell that holds a point and its position there.
#pragma once

#include <cmath>
#include <limits>

#include "geo/grid_geometry.hpp"

namespace traxgen {

// std::floor of an extended-precision value without the x87 control-word
// switches that std::floor costs. Where long double has a 64-bit significand
// (x86), adding 2^63 (or -2^63 for a negative value) and taking it away
// again rounds to the nearest whole number, since no fraction bits are left
// at that size; a result above v is then one too high. Exact for |v| < 2^62;
// other values, zeros (which keep their sign), infinities, NaN and other
// long double formats go to std::floor.
inline long double FloorExact(long double v) {
  constexpr long double kLimit = 4611686018427387904.0L;  // 2^62
  constexpr long double kShift = 9223372036854775808.0L;  // 2^63
  if constexpr (std::numeric_limits<long double>::digits != 64) return std::floor(v);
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

// The cell that holds the point (a border point belongs to the cell east and
// south of it) and the point's position there, 8160 units per cell.
// Longitude 8.5, latitude 47.5 -> cell 402, 120 at 5169, 11334.
GridPoint MapToCell(double longitude, double latitude);
// The two ways MapToCell takes: in double precision, deciding only the points
// whose result it can prove equal to the extended-precision one (false for
// the others, p then unspecified), and the extended-precision computation
// itself, for every point.
bool MapToCellFast(double longitude, double latitude, GridPoint& p);
GridPoint MapToCellExtended(double longitude, double latitude);

// True when the point's cell lies in the grid.
bool InGrid(const GridPoint& p);
// The point's cell; only for a point InGrid.
inline Cell CellOf(const GridPoint& p) {
  return {static_cast<int>(p.column), static_cast<int>(p.row)};
}

// The position of the point in the frame of the given cell, 8158 units per
// cell (not 8160), also for points outside that cell.
CellPosition PositionInCell(double longitude, double latitude, const Cell& cell);

}  // namespace traxgen
