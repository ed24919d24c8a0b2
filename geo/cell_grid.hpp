// The global terrain cell grid: 768 columns eastward from 180 W and 512 rows
// southward from the North Pole. A point is a cell and a position in it;
// the cell's west and north edges lie at position 4081.5.
#pragma once

namespace traxgen {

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
