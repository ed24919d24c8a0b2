#include "geo/cell_grid.hpp"

namespace traxgen {

namespace {

// Fractional column and row, each evaluated unrounded and stored as double.
double GridX(double longitude) {
  return static_cast<double>(
      (static_cast<long double>(longitude) * kGridColumns + kGridColumns * 180) / kLongitudeSpan);
}
double GridY(double latitude) {
  return static_cast<double>((90 - static_cast<long double>(latitude)) * kGridRows / kLatitudeSpan);
}

float PositionIn(double g, float cell, int unitsPerCell) {
  return static_cast<float>(
      FloorExact((static_cast<long double>(g) - cell) * unitsPerCell + kCellEdgePosition));
}

}  // namespace

GridPoint MapToCell(double longitude, double latitude) {
  const double gx = GridX(longitude);
  const double gy = GridY(latitude);
  GridPoint p;
  p.column = static_cast<float>(FloorExact(gx));
  p.row = static_cast<float>(FloorExact(gy));
  p.x = PositionIn(gx, p.column, kUnitsPerCell);
  p.y = PositionIn(gy, p.row, kUnitsPerCell);
  return p;
}

bool InGrid(const GridPoint& p) {
  return p.column >= 0 && p.column < kGridColumns && p.row >= 0 && p.row < kGridRows;
}

CellPosition PositionInCell(double longitude, double latitude, const Cell& cell) {
  return {PositionIn(GridX(longitude), static_cast<float>(cell.column), kUnitsPerNeighbourCell),
          PositionIn(GridY(latitude), static_cast<float>(cell.row), kUnitsPerNeighbourCell)};
}

}  // namespace traxgen
