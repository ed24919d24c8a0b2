// The global terrain cell grid: 768 columns eastward from 180 W and 512 rows
// southward from the North Pole. A point is a cell and a position in it;
// the cell's west and north edges lie at position 4081.5.
#pragma once

#include <cmath>
#include <limits>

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

inline constexpr int kGridColumns = 768;
inline constexpr int kGridRows = 512;

struct CellPoint {
  float column;
  float row;
  float x;  // 8160 units per cell, growing eastward
  float y;  // growing southward
};

// The cell that holds the point (a border point belongs to the cell east and
// south of it) and the point's position there, 8160 units per cell.
// Longitude 8.5, latitude 47.5 -> cell 402, 120 at 5169, 11334.
CellPoint MapToCell(double longitude, double latitude);

struct CellPosition {
  float x;
  float y;
};

// The position of the point in the frame of the given cell, 8158 units per
// cell (not 8160), also for points outside that cell.
CellPosition PositionInCell(double longitude, double latitude, float column, float row);

// True when the cell lies in the grid.
bool InGrid(float column, float row);

}  // namespace traxgen
