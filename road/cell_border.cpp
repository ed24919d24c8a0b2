#include "road/cell_border.hpp"

#include "geo/cell_grid.hpp"
#include "geo/grid_geometry.hpp"
#include "output/cell_section.hpp"

namespace traxgen {

namespace {

// A buffered position moves by one cell's units into the frame of the
// neighbouring cell.
constexpr float kCellShift = kUnitsPerCell;
// Positions that may start the new polyline lie strictly between these.
constexpr float kStartLow = 0;
constexpr float kStartHigh = kHighestPosition;

bool Between(float low, float v, float high) { return low < v && v < high; }

float Shift(float p, int newCell, int oldCell) {
  if (newCell > oldCell) return p - kCellShift;
  if (newCell < oldCell) return p + kCellShift;
  return p;
}

// The previous point in the new frame lies on a border of the new cell.
bool OnNewBorder(float p) { return Between(12239, p, 12249) || Between(4079, p, 4089); }

// The placed point in the old frame lies just beyond a border of the old cell.
bool JustBeyondOldBorder(float p) { return Between(12239, p, 12249) || Between(4069, p, 4083); }

// The added point stays within a short way past the border it follows.
float AdjustAdded(float placed, float added, float eastLow) {
  if (Between(12239, placed, 12249)) return Between(eastLow, added, 13249) ? added : 12250;
  if (Between(4070, placed, 4083)) return Between(3249, added, 4071) ? added : 4070;
  return added;
}

bool CanStart(float x, float y) {
  return Between(kStartLow, x, kStartHigh) && Between(kStartLow, y, kStartHigh);
}

}  // namespace

void CrossCellBorder(ConversionState& s, const RoadPoint& placed, const GeoPoint& next) {
  s.io.written.crossings += 1;
  PointBuffer& points = s.road.points;
  const Cell oldCell = *s.road.currentCell;
  const Cell newCell = placed.placed.cell;
  const std::size_t n = points.size();
  const CellPosition placedOld =
      PositionInCell(placed.point.longitude, placed.point.latitude, oldCell);
  points.back() = placedOld;

  // The point before it, and when that lies on a border of the new cell the
  // one before that, in the new cell's frame.
  float prevX = 0, prevY = 0;
  if (n > 1) {
    prevX = Shift(points[n - 2].x, newCell.column, oldCell.column);
    prevY = Shift(points[n - 2].y, newCell.row, oldCell.row);
  }
  float prev2X = 0, prev2Y = 0;
  if (n > 2 && (OnNewBorder(prevX) || OnNewBorder(prevY))) {
    prev2X = Shift(points[n - 3].x, newCell.column, oldCell.column);
    prev2Y = Shift(points[n - 3].y, newCell.row, oldCell.row);
  }

  if (JustBeyondOldBorder(placedOld.x) || JustBeyondOldBorder(placedOld.y)) {
    // One more point towards the next point of the road, kept near the border.
    const CellPosition nextOld = PositionInCell(next.longitude, next.latitude, oldCell);
    points.Append({AdjustAdded(placedOld.x, nextOld.x, 12248),
                   AdjustAdded(placedOld.y, nextOld.y, 12249)});
  }

  while (points.size() > 1) WriteRecord(s);
  SwitchCellSection(*s.io.temp, s.cells, s.road.currentCell, newCell);
  s.road.currentCell = newCell;

  points.Clear();
  // A start point that does not lie in the new cell's reach drops the
  // point before it too: the placed point then begins the polyline alone.
  if (CanStart(prevX, prevY)) {
    if (CanStart(prev2X, prev2Y)) points.Append({prev2X, prev2Y});
    points.Append({prevX, prevY});
  }
  points.Append(placed.placed.position);
}

}  // namespace traxgen
