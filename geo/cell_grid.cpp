#include "geo/cell_grid.hpp"

#include <cstdint>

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

// Where g is nearer a boundary than the margin of MapAxisWithMargin, it may
// still be the exact grid coordinate: source points on sub-grid lines, cell
// edges and whole degrees are short dyadic numbers whose grid coordinates
// are too. For a coordinate and a g that are both multiples of 2^-32 (below
// 2^40 and 2^42 when scaled by 2^32), every product and sum below is exact
// in double, so g * 360 == longitude * 768 + 138240 (or g * 180 == (90 -
// latitude) * 512) holds only where g is the exact quotient G. Then the
// extended path computes the same exact values (each of its results is
// representable), and the position (g - c) * 8160 + 4081.5, a multiple of
// 2^-32 below 2^14, is exact in both; the floors agree, also on a boundary.
bool MultipleOfTwoToMinus32(double v) {
  const double scaled = v * 4294967296.0;
  return scaled == static_cast<double>(static_cast<std::int64_t>(scaled));
}
// The quotients in double, and whether they are exact.
double QuotientGridX(double longitude) {
  return (longitude * kGridColumns + kGridColumns * 180.0) / kLongitudeSpan;
}
double QuotientGridY(double latitude) { return ((90 - latitude) * kGridRows) / kLatitudeSpan; }
bool ExactGridX(double longitude, double g) {
  return MultipleOfTwoToMinus32(longitude) && MultipleOfTwoToMinus32(g) &&
         g * kLongitudeSpan == longitude * kGridColumns + kGridColumns * 180.0;
}
bool ExactGridY(double latitude, double g) {
  return MultipleOfTwoToMinus32(latitude) && MultipleOfTwoToMinus32(g) &&
         g * kLatitudeSpan == (90 - latitude) * kGridRows;
}

// The cell and position along one axis where g is the exact grid coordinate.
void MapAxisExact(double g, float& cell, float& position) {
  const auto column = static_cast<double>(static_cast<int>(g));  // floor, as g >= 0
  const double p = (g - column) * kUnitsPerCell + static_cast<double>(kCellEdgePosition);
  cell = static_cast<float>(column);
  position = static_cast<float>(static_cast<int>(p));  // floor, as p > 0
}

// The same from the extended grid coordinate.
void MapAxisExtended(double g, float& cell, float& position) {
  cell = static_cast<float>(FloorExact(g));
  position = PositionIn(g, cell, kUnitsPerCell);
}

bool InRange(double g) { return g >= 0 && g < cell_grid::kDoubleGridBound; }

bool MapX(double longitude, GridPoint& p) {
  if (cell_grid::MapAxisWithMargin(cell_grid::DoubleGridX(longitude), p.column, p.x)) return true;
  const double g = QuotientGridX(longitude);
  if (!InRange(g) || !ExactGridX(longitude, g)) return false;
  MapAxisExact(g, p.column, p.x);
  return true;
}
bool MapY(double latitude, GridPoint& p) {
  if (cell_grid::MapAxisWithMargin(cell_grid::DoubleGridY(latitude), p.row, p.y)) return true;
  const double g = QuotientGridY(latitude);
  if (!InRange(g) || !ExactGridY(latitude, g)) return false;
  MapAxisExact(g, p.row, p.y);
  return true;
}

}  // namespace

bool MapToCellFast(double longitude, double latitude, GridPoint& p) {
  return cell_grid::InDoubleRange(longitude, latitude) && MapX(longitude, p) && MapY(latitude, p);
}

GridPoint MapToCellExtended(double longitude, double latitude) {
  GridPoint p;
  MapAxisExtended(GridX(longitude), p.column, p.x);
  MapAxisExtended(GridY(latitude), p.row, p.y);
  return p;
}

GridPoint MapToCellRest(double longitude, double latitude) {
  if (!cell_grid::InDoubleRange(longitude, latitude)) {
    return MapToCellExtended(longitude, latitude);
  }
  // Each axis on its own: a point on a sub-grid line is near a boundary
  // along one of them only.
  GridPoint p;
  if (!MapX(longitude, p)) MapAxisExtended(GridX(longitude), p.column, p.x);
  if (!MapY(latitude, p)) MapAxisExtended(GridY(latitude), p.row, p.y);
  return p;
}

void MapLongitudeRest(double longitude, float& column, float& x) {
  GridPoint p;
  if (cell_grid::InDoubleRange(longitude, 0) && MapX(longitude, p)) {
    column = p.column;
    x = p.x;
    return;
  }
  MapAxisExtended(GridX(longitude), column, x);
}

void MapLatitudeRest(double latitude, float& row, float& y) {
  GridPoint p;
  if (cell_grid::InDoubleRange(0, latitude) && MapY(latitude, p)) {
    row = p.row;
    y = p.y;
    return;
  }
  MapAxisExtended(GridY(latitude), row, y);
}

CellPosition PositionInCell(double longitude, double latitude, const Cell& cell) {
  return {PositionIn(GridX(longitude), static_cast<float>(cell.column), kUnitsPerNeighbourCell),
          PositionIn(GridY(latitude), static_cast<float>(cell.row), kUnitsPerNeighbourCell)};
}

}  // namespace traxgen
