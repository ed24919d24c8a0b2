#include "geo/cell_grid.hpp"

#include <cfloat>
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

// Where g is not kept that far from the boundaries, it may still be the
// exact grid coordinate: source points on sub-grid lines, cell edges and
// whole degrees are short dyadic numbers whose grid coordinates are too. For
// a coordinate and a g that are both multiples of 2^-32 (below 2^40 and 2^42
// when scaled by 2^32), every product and sum below is exact in double, so
// g * 360 == longitude * 768 + 138240 (or g * 180 == (90 - latitude) * 512)
// holds only where g is the exact quotient G. Then the extended path computes
// the same exact values (each of its results is representable), and the
// position (g - c) * 8160 + 4081.5, a multiple of 2^-32 below 2^14, is exact
// in both; the floors agree, also on a boundary.
bool MultipleOfTwoToMinus32(double v) {
  const double scaled = v * 4294967296.0;
  return scaled == static_cast<double>(static_cast<std::int64_t>(scaled));
}
bool ExactGridX(double longitude, double g) {
  return MultipleOfTwoToMinus32(longitude) && MultipleOfTwoToMinus32(g) &&
         g * kLongitudeSpan == longitude * kGridColumns + kGridColumns * 180.0;
}
bool ExactGridY(double latitude, double g) {
  return MultipleOfTwoToMinus32(latitude) && MultipleOfTwoToMinus32(g) &&
         g * kLatitudeSpan == (90 - latitude) * kGridRows;
}

// The cell and position along one axis from the double grid coordinate g:
// where the margin is kept, or where g is exact (then every step is exact).
// False otherwise.
bool MapAxisFast(double g, bool exact, float& cell, float& position) {
  if (!(g >= 0 && g < 1024)) return false;  // also NaN
  const auto column = static_cast<double>(static_cast<int>(g));  // floor, as g >= 0
  const double offset = (g - column) * kUnitsPerCell;            // g - column is exact
  const double p = offset + static_cast<double>(kCellEdgePosition);
  const auto whole = static_cast<double>(static_cast<int>(p));  // floor, as p > 0
  if (!exact && !(offset >= kMargin && offset <= kUnitsPerCell - kMargin &&
                  p - whole >= kMargin && p - whole <= 1 - kMargin)) {
    return false;
  }
  cell = static_cast<float>(column);
  position = static_cast<float>(whole);
  return true;
}

// The same along one axis from the extended grid coordinate.
void MapAxisExtended(double g, float& cell, float& position) {
  cell = static_cast<float>(FloorExact(g));
  position = PositionIn(g, cell, kUnitsPerCell);
}

bool InFastRange(double longitude, double latitude) {
  // The bound needs double arithmetic rounded to double at each step.
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  return longitude >= -180 && longitude <= 180 && latitude >= -90 && latitude <= 90;
}
double FastGridX(double longitude) {
  return (longitude * kGridColumns + kGridColumns * 180.0) / kLongitudeSpan;
}
double FastGridY(double latitude) { return ((90 - latitude) * kGridRows) / kLatitudeSpan; }

bool MapX(double longitude, double g, GridPoint& p) {
  return MapAxisFast(g, false, p.column, p.x) ||
         (ExactGridX(longitude, g) && MapAxisFast(g, true, p.column, p.x));
}
bool MapY(double latitude, double g, GridPoint& p) {
  return MapAxisFast(g, false, p.row, p.y) ||
         (ExactGridY(latitude, g) && MapAxisFast(g, true, p.row, p.y));
}

}  // namespace

bool MapToCellFast(double longitude, double latitude, GridPoint& p) {
  if (!InFastRange(longitude, latitude)) return false;
  return MapX(longitude, FastGridX(longitude), p) && MapY(latitude, FastGridY(latitude), p);
}

GridPoint MapToCellExtended(double longitude, double latitude) {
  GridPoint p;
  MapAxisExtended(GridX(longitude), p.column, p.x);
  MapAxisExtended(GridY(latitude), p.row, p.y);
  return p;
}

GridPoint MapToCell(double longitude, double latitude) {
  if (!InFastRange(longitude, latitude)) return MapToCellExtended(longitude, latitude);
  // Each axis on its own: a point on a sub-grid line is near a boundary
  // along one of them only.
  GridPoint p;
  if (!MapX(longitude, FastGridX(longitude), p)) {
    MapAxisExtended(GridX(longitude), p.column, p.x);
  }
  if (!MapY(latitude, FastGridY(latitude), p)) MapAxisExtended(GridY(latitude), p.row, p.y);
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
