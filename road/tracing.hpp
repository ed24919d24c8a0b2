// What every road statement shares: placing a point in the grid, keeping
// the polyline buffer, and writing the pending road out as records.
#pragma once

#include <string_view>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "output/polyline_record.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// A point placed in the grid: its cell and its position there.
struct PlacedPoint {
  Cell cell;
  CellPosition position;
};

// Stops the run with an error for the current statement: the point lies
// outside the grid.
[[noreturn]] void FailOutsideGrid(const RunIo& io, const GeoPoint& point);

// The point placed where MapToCell put it (p). A point outside the grid
// stops the run with an error for the current statement.
inline PlacedPoint PlaceMapped(const RunIo& io, const GeoPoint& point, const GridPoint& p) {
  if (!InGrid(p)) [[unlikely]] FailOutsideGrid(io, point);
  return {CellOf(p), {p.x, p.y}};
}

// Maps the point into the grid. A point outside the grid stops the run with
// an error for the current statement.
inline PlacedPoint PlacePoint(const RunIo& io, const GeoPoint& point) {
  return PlaceMapped(io, point, MapToCell(point.longitude, point.latitude));
}

// Stops the run when no RefPoint has come before the road start named:
// its points would have no reference point and no scale.
void RequireReferenceBlock(const ConversionState& s, std::string_view name);

// Opens the first cell section of the run, for the cell given, when no cell
// is current yet.
void OpenFirstCell(ConversionState& s, const Cell& cell);

// Why the pending road is being written out: the records of a road that a
// new block or a new road start ends take the values that were in force
// for it.
enum class FlushReason { kNone, kBlockEnded, kRoadEnded };

// The comment, texture, scale and width of the records written now.
RecordStyle StyleFor(const ConversionState& s, FlushReason reason);

// Writes one record of the buffered points of the current road into the
// open cell section.
void WriteRecord(ConversionState& s, FlushReason reason = FlushReason::kNone);

// Writes out the pending road (two or more points) for the given reason;
// a single point stays pending.
void FlushPendingRoad(ConversionState& s, FlushReason reason);

}  // namespace traxgen
