#include "geo/cell_grid.hpp"

#include <cmath>

namespace traxgen {

namespace {

// Fractional column and row, each evaluated unrounded and stored as double.
double GridX(double longitude) {
  return static_cast<double>((static_cast<long double>(longitude) * 768 + 138240) / 360);
}
double GridY(double latitude) {
  return static_cast<double>((90 - static_cast<long double>(latitude)) * 512 / 180);
}

float PositionIn(double g, float cell, int unitsPerCell) {
  return static_cast<float>(FloorExact((static_cast<long double>(g) - cell) * unitsPerCell + 4081.5L));
}

}  // namespace

CellPoint MapToCell(double longitude, double latitude) {
  const double gx = GridX(longitude);
  const double gy = GridY(latitude);
  CellPoint p;
  p.column = static_cast<float>(FloorExact(gx));
  p.row = static_cast<float>(FloorExact(gy));
  p.x = PositionIn(gx, p.column, 8160);
  p.y = PositionIn(gy, p.row, 8160);
  return p;
}

CellPosition PositionInCell(double longitude, double latitude, float column, float row) {
  return {PositionIn(GridX(longitude), column, 8158), PositionIn(GridY(latitude), row, 8158)};
}

bool InGrid(float column, float row) {
  return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

}  // namespace traxgen
