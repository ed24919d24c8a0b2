#include "road/road_continue.hpp"

#include <cmath>
#include <utility>

#include "geo/cell_grid.hpp"
#include "geo/geo_convert.hpp"
#include "road/cell_border.hpp"
#include "road/road_start.hpp"
#include "run/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/polyline_record.hpp"

namespace traxgen {

namespace {

// Points buffered beyond which a record is written before the next
// intermediate point.
constexpr float kEarlyWriteOut = 150;

// Sub-grid coordinates: eastward from longitude 0, northward from the
// equator, evaluated in this order, unrounded.
long double SubGridX(const ConversionState& s, double longitude) {
  return static_cast<long double>(s.SubGrid) * longitude * 24576 / 360;
}
long double SubGridY(const ConversionState& s, double latitude) {
  return static_cast<long double>(s.SubGrid) * latitude * 16384 / 180;
}

// Start and end line index along one axis: a start or end that lies less
// than half a line before the next line in the direction of travel moves on.
void LineIndices(long double start, long double end, double from, double to, float& first,
                 float& last) {
  if (from < to) {
    first = static_cast<float>(FloorExact(start + 0.5L));
    last = static_cast<float>(FloorExact(end));
  } else if (from > to) {
    first = static_cast<float>(FloorExact(start));
    last = static_cast<float>(FloorExact(end + 0.5L));
  } else {
    first = last = static_cast<float>(FloorExact(start));
  }
}

void ReserveIntermediatePoints(ConversionState& s, float span) {
  const auto needed = static_cast<std::size_t>(span) + 1;
  if (s.XPunkt.size() < needed) {
    s.XPunkt.resize(needed, 0.0);
    s.YPunkt.resize(needed, 0.0);
  }
}

// Steps 9 and 10: one intermediate point on every sub-grid line strictly
// between the ends, along the axis that crosses more lines.
void Densify(ConversionState& s) {
  s.jj = 0;
  s.XStep = s.Xanf <= s.Xend ? 1.0f : -1.0f;
  s.YStep = s.Yanf <= s.Yend ? 1.0f : -1.0f;
  const float xSpan = std::fabs(s.Xend - s.Xanf);
  const float ySpan = std::fabs(s.Yend - s.Yanf);
  if (xSpan > 2 && s.XContPos != s.XStaPos1 && xSpan >= ySpan) {
    ReserveIntermediatePoints(s, xSpan);
    const long double lines = static_cast<long double>(s.SubGrid) * 24576;
    for (float k = s.Xanf + s.XStep; s.XStep > 0 ? k <= s.Xend - s.XStep : k >= s.Xend - s.XStep;
         k += s.XStep) {
      s.jj += 1;
      const auto j = static_cast<std::size_t>(s.jj);
      s.Xtemp = static_cast<double>(k / lines * 360);
      s.XPunkt[j] = s.Xtemp;
      s.YPunkt[j] = static_cast<double>(static_cast<long double>(s.Aa) * s.Xtemp + s.Bb);
    }
  } else if (ySpan > 2 && xSpan < ySpan) {
    ReserveIntermediatePoints(s, ySpan);
    const long double lines = static_cast<long double>(s.SubGrid) * 16384;
    for (float k = s.Yanf + s.YStep; s.YStep > 0 ? k <= s.Yend - s.YStep : k >= s.Yend - s.YStep;
         k += s.YStep) {
      s.jj += 1;
      const auto j = static_cast<std::size_t>(s.jj);
      s.Ytemp = static_cast<double>(k / lines * 180);
      s.YPunkt[j] = s.Ytemp;
      s.XPunkt[j] = s.Aa != 0
                        ? static_cast<double>((static_cast<long double>(s.Ytemp) - s.Bb) / s.Aa)
                        : s.XStaPos1;
    }
  }
}

// Step 11: the points in the order of travel. Exchanging latitudes through
// a single-precision temporary rounds them, also where nothing moves.
void OrderIntermediatePoints(ConversionState& s) {
  const int n = static_cast<int>(s.jj);
  if (n == 0) return;
  if (s.XStaPos1 != s.XContPos) {
    const auto swap = [&s](int i, int m) {
      std::swap(s.XPunkt[i], s.XPunkt[m]);
      const auto latitude = static_cast<float>(s.YPunkt[i]);
      s.YPunkt[i] = s.YPunkt[m];
      s.YPunkt[m] = latitude;
    };
    const bool ascending = s.XStaPos1 < s.XContPos;
    // Densified points are mostly in order already: the pass would only
    // swap each with itself, which is done here without its calls.
    if (!StrictlyOrdered(s.XPunkt, n, ascending)) {
      SelectionPass(s.XPunkt, n, ascending, swap);
      return;
    }
    for (int i = 1; i <= n; ++i) swap(i, i);
  } else if (const bool ascending = s.YStaPos1 < s.YContPos;
             !StrictlyOrdered(s.YPunkt, n, ascending)) {
    // Ordered latitudes would only be swapped with themselves.
    SelectionPass(s.YPunkt, n, ascending,
                  [&s](int i, int m) { std::swap(s.YPunkt[i], s.YPunkt[m]); });
  }
}

bool Between(double a, double v, double b) { return a < v && v < b; }

// A point is used only where it lies strictly between the ends on each
// axis on which they differ.
bool InSegment(const ConversionState& s, double x, double y) {
  if (s.XStaPos1 < s.XContPos && !Between(s.XStaPos1, x, s.XContPos)) return false;
  if (s.XStaPos1 > s.XContPos && !Between(s.XContPos, x, s.XStaPos1)) return false;
  if (s.YStaPos1 < s.YContPos && !Between(s.YStaPos1, y, s.YContPos)) return false;
  if (s.YStaPos1 > s.YContPos && !Between(s.YContPos, y, s.YStaPos1)) return false;
  return true;
}

// Places (XPlace, YPlace) and appends it; an intermediate point may first
// open the run's first cell and write out a long buffer.
void PlaceAndAppend(ConversionState& s, bool intermediate) {
  PlacePoint(s);
  if (intermediate) OpenFirstCell(s);
  if (intermediate && s.PointCount > kEarlyWriteOut) {
    const auto last = static_cast<std::size_t>(s.PointCount);
    WritePolylineRecord(s);
    // The next record starts at the last point written, so that the road
    // has no gap between the two records.
    if (s.PointCount == 0) {
      s.PolyX[1] = s.PolyX[last];
      s.PolyY[1] = s.PolyY[last];
      s.PointCount = 1;
    }
  }
  AppendPoint(s, s.XCellP, s.YCellP);
  if (s.XCell != s.XCelOld || s.YCell != s.YCelOld) CrossCellBorder(s);
}

}  // namespace

bool StrictlyOrdered(const std::vector<double>& keys, int n, bool ascending) {
  for (int i = 1; i < n; ++i) {
    if (ascending ? !(keys[i] < keys[i + 1]) : !(keys[i] > keys[i + 1])) return false;
  }
  return true;
}

void SelectionPass(std::vector<double>& keys, int n, bool ascending,
                   const std::function<void(int, int)>& swap) {
  if (StrictlyOrdered(keys, n, ascending)) {
    for (int i = 1; i <= n; ++i) swap(i, i);
    return;
  }
  // A tournament tree over the entries: each node holds the entry that the
  // selection takes from its range (the last of the best keys).
  int size = 1;
  while (size < n) size *= 2;
  std::vector<int> tree(2 * static_cast<std::size_t>(size), 0);
  const auto better = [&](int a, int b) {  // the entry the selection keeps, a before b
    if (a == 0) return b;
    if (b == 0) return a;
    return (ascending ? keys[b] <= keys[a] : keys[b] >= keys[a]) ? b : a;
  };
  for (int i = 1; i <= n; ++i) tree[size + i - 1] = i;
  for (int v = size - 1; v >= 1; --v) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
  const auto update = [&](int i) {
    for (int v = (size + i - 1) / 2; v >= 1; v /= 2) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
  };
  for (int i = 1; i <= n; ++i) {
    const int m = tree[1];
    swap(i, m);
    // Entry i is final; entry m now holds what i held.
    tree[size + i - 1] = 0;
    update(i);
    if (m != i) update(m);
  }
}

void ContinueRoad(ConversionState& s) {
  ReadStatement(s);
  if (s.RoadCount == 0) {
    WarnStatement(s, "a road continuation before the first road start is skipped");
    return;
  }
  const std::string& text = s.StatementText;
  const long p = Position(text, "(");
  const std::vector<long> b = FieldBlanks(text, p, 2);
  const long b0 = b[0], b1 = b[1], b2 = b[2];
  const long c = CloseAfter(text, b2);
  if (p == 0 || c == 0) {
    FailStatement(s, "a road continuation needs east, altitude and north coordinates before "
                     "its \")\": " + WithoutLeadingBlanks(text));
  }
  s.Xcont = static_cast<float>(ReadNumber(Mid(text, b0, b1 - b0)));
  s.YCont = static_cast<float>(ReadNumber(Mid(text, b2, c - b2)));
  const GeoPoint end = LocalToGeographicContinuation(s, s.Xcont, s.YCont, s.Xcont1, s.YCont1);
  s.XContPos = end.longitude;
  s.YContPos = end.latitude;
  // The end must lie in the grid before the segment is cut into points.
  const CellPoint endCell = MapToCell(s.XContPos, s.YContPos);
  if (!InGrid(endCell.column, endCell.row)) {
    s.XPlace = s.XContPos, s.YPlace = s.YContPos;
    PlacePoint(s);
  }

  LineIndices(SubGridX(s, s.XStaPos1), SubGridX(s, s.XContPos), s.XStaPos1, s.XContPos, s.Xanf,
              s.Xend);
  LineIndices(SubGridY(s, s.YStaPos1), SubGridY(s, s.YContPos), s.YStaPos1, s.YContPos, s.Yanf,
              s.Yend);
  if (s.XContPos - s.XStaPos1 != 0) {
    s.Aa = static_cast<double>((static_cast<long double>(s.YContPos) - s.YStaPos1) /
                               (static_cast<long double>(s.XContPos) - s.XStaPos1));
    s.Bb = static_cast<double>(s.YStaPos1 - static_cast<long double>(s.Aa) * s.XStaPos1);
  } else {
    s.Aa = 0;
    s.Bb = 0;
  }
  Densify(s);
  OrderIntermediatePoints(s);

  const auto count = static_cast<int>(s.jj);
  for (int k = 1; k <= count; ++k) {
    s.PunktNr = static_cast<float>(k);
    s.Xtemp = s.XPunkt[static_cast<std::size_t>(k)];
    s.Ytemp = s.YPunkt[static_cast<std::size_t>(k)];
    if (!InSegment(s, s.Xtemp, s.Ytemp)) continue;
    s.XPlace = s.Xtemp;
    s.YPlace = s.Ytemp;
    PlaceAndAppend(s, true);
  }
  s.PunktNr = s.jj + 1;
  s.XPlace = s.XContPos;
  s.YPlace = s.YContPos;
  PlaceAndAppend(s, false);
  s.XStaPos1 = s.XContPos;
  s.YStaPos1 = s.YContPos;
}

}  // namespace traxgen
