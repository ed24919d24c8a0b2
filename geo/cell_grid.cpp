#include "geo/cell_grid.hpp"

#include <cfloat>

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

// The double computation below decides a point only where it provably gives
// the extended-precision result, and leaves every other point to it.
//
// Let G be the exact quotient (longitude * 768 + 138240) / 360, or
// (90 - latitude) * 512 / 180, for |longitude| <= 180, |latitude| <= 90.
// The extended path stores g' = G rounded (a long double sum below 2^19 is
// off by at most 2^-45, the quotient adds 2^-54, the store to double 2^-44):
// |g' - G| < 2^-43. In double, the product (below 2^18, off by 2^-36), the
// sum (below 2^19, 2^-35) and the quotient (below 2^10, 2^-44) give g with
// |g - G| < 2^-42; the latitude's difference (2^-46) does better. So
// |g - g'| < 2^-41. Both paths take c = floor, then the position
// floor((v - c) * 8160 + 4081.5): exact in long double for v = g' (within
// 2^-50 where c is 0); in double the product and the sum, below 2^14, are
// off by 2^-41 and 2^-40, and 8160 * |g - g'| < 2^-28. The double position
// is thus within 2^-27 of the extended one before the floor. Where it lies
// 2^-24 or more from every whole number, and (v - c) * 8160 2^-24 or more
// from 0 and 8160 (the cell's edges, where c itself could differ), both
// floors agree. Fused multiply-adds would only shrink the errors.
constexpr double kMargin = 1.0 / (1 << 24);

// The cell and position along one axis from the double grid coordinate g;
// false where the margin is not kept.
bool MapAxisFast(double g, float& cell, float& position) {
  if (!(g >= 0 && g < 1024)) return false;  // also NaN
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

}  // namespace

bool MapToCellFast(double longitude, double latitude, GridPoint& p) {
  // The bound needs double arithmetic rounded to double at each step.
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  if (!(longitude >= -180 && longitude <= 180 && latitude >= -90 && latitude <= 90)) return false;
  const double gx = (longitude * kGridColumns + kGridColumns * 180.0) / kLongitudeSpan;
  const double gy = ((90 - latitude) * kGridRows) / kLatitudeSpan;
  return MapAxisFast(gx, p.column, p.x) && MapAxisFast(gy, p.row, p.y);
}

GridPoint MapToCellExtended(double longitude, double latitude) {
  const double gx = GridX(longitude);
  const double gy = GridY(latitude);
  GridPoint p;
  p.column = static_cast<float>(FloorExact(gx));
  p.row = static_cast<float>(FloorExact(gy));
  p.x = PositionIn(gx, p.column, kUnitsPerCell);
  p.y = PositionIn(gy, p.row, kUnitsPerCell);
  return p;
}

GridPoint MapToCell(double longitude, double latitude) {
  GridPoint p;
  if (MapToCellFast(longitude, latitude, p)) return p;
  return MapToCellExtended(longitude, latitude);
}

bool InGrid(const GridPoint& p) {
  return p.column >= 0 && p.column < kGridColumns && p.row >= 0 && p.row < kGridRows;
}

CellPosition PositionInCell(double longitude, double latitude, const Cell& cell) {
  return {PositionIn(GridX(longitude), static_cast<float>(cell.column), kUnitsPerNeighbourCell),
          PositionIn(GridY(latitude), static_cast<float>(cell.row), kUnitsPerNeighbourCell)};
}

}  // namespace traxgen
