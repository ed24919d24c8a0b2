#include "road/cell_border.hpp"

#include "geo/cell_grid.hpp"
#include "road/road_start.hpp"
#include "vtp/cell_section.hpp"
#include "vtp/polyline_record.hpp"

namespace traxgen {

namespace {

// Position units of one cell; a buffered position moves by this into the
// frame of the neighbouring cell.
constexpr float kCellShift = 8160;
// Positions that may start the new polyline lie strictly between these.
constexpr float kStartLow = 0;
constexpr float kStartHigh = 16320;

bool Between(float low, float v, float high) { return low < v && v < high; }

float Shift(float p, float newCell, float oldCell) {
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

void CrossCellBorder(ConversionState& s) {
  s.io.written.crossings += 1;
  auto n = static_cast<std::size_t>(s.PointCount);
  const CellPosition placedOld = PositionInCell(s.XPlace, s.YPlace, s.XCelOld, s.YCelOld);
  s.PolyX[n] = placedOld.x;
  s.PolyY[n] = placedOld.y;

  float prevX = 0, prevY = 0;
  if (n > 1) {
    prevX = Shift(s.PolyX[n - 1], s.XCell, s.XCelOld);
    prevY = Shift(s.PolyY[n - 1], s.YCell, s.YCelOld);
  }
  float prev2X = 0, prev2Y = 0;
  if (n > 2 && (OnNewBorder(prevX) || OnNewBorder(prevY))) {
    prev2X = Shift(s.PolyX[n - 2], s.XCell, s.XCelOld);
    prev2Y = Shift(s.PolyY[n - 2], s.YCell, s.YCelOld);
  }

  if (JustBeyondOldBorder(placedOld.x) || JustBeyondOldBorder(placedOld.y)) {
    // One more point towards the next point of the road, kept near the border.
    const auto next = static_cast<std::size_t>(s.PunktNr) + 1;
    if (next <= static_cast<std::size_t>(s.jj)) {
      s.XPlace = s.XPunkt[next];
      s.YPlace = s.YPunkt[next];
    } else {
      s.XPlace = s.XContPos;
      s.YPlace = s.YContPos;
    }
    const CellPosition nextOld = PositionInCell(s.XPlace, s.YPlace, s.XCelOld, s.YCelOld);
    AppendPoint(s, AdjustAdded(placedOld.x, nextOld.x, 12248),
                AdjustAdded(placedOld.y, nextOld.y, 12249));
  }

  while (s.PointCount > 1) WritePolylineRecord(s);
  EndCellSection(s);
  StartCellSection(s);
  s.XCelOld = s.XCell;
  s.YCelOld = s.YCell;

  s.PointCount = 0;
  if (CanStart(prev2X, prev2Y)) AppendPoint(s, prev2X, prev2Y);
  if (CanStart(prevX, prevY)) {
    AppendPoint(s, prevX, prevY);
  } else {
    s.PointCount = 0;  // the placed point alone
  }
  AppendPoint(s, s.XCellP, s.YCellP);
}

}  // namespace traxgen
