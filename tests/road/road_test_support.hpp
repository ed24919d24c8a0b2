// Helpers for the road tracing tests: geographic positions from sub-grid
// coordinates and cell positions, and the road points of the polyline
// records in TEMP.TMP.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace traxgen::testing {

// Longitude of sub-grid column coordinate gx (128 columns per cell, counted
// eastward from longitude 0) and latitude of sub-grid row coordinate gy
// (counted northward from the equator).
inline double LonOfGx(double gx) { return gx * 15 / 4096; }
inline double LatOfGy(double gy) { return gy * 45 / 16384; }

// The longitude whose unrounded position in the frame of cell column
// `column` is x, and the latitude whose unrounded position in the frame of
// cell row `row` is y, in the 8158-unit frame that re-expresses a point in
// a cell it is not in (the cell's west and north edges lie at 4081.5).
inline double LonAtFramePosition(float column, double x) {
  return ((column + (x - 4081.5) / 8158) * 360 - 138240) / 768;
}
inline double LatAtFramePosition(float row, double y) {
  return 90 - (row + (y - 4081.5) / 8158) * 180 / 512;
}

struct Pt {
  float x;
  float y;
  bool operator==(const Pt&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Pt& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
using Pts = std::vector<Pt>;

// The road points (not the guide points) of each polyline record, in order.
inline std::vector<Pts> RecordPoints(const std::vector<std::string>& lines) {
  std::vector<Pts> records;
  for (const std::string& line : lines) {
    if (line == "        VTPDataArea 1, 1, 0, 0") {
      records.emplace_back();
      continue;
    }
    float x = 0, y = 0;
    int kind = -1;
    if (std::sscanf(line.c_str(), "      VTPWidePoint %f, %d, %f, 0", &x, &kind, &y) == 3 &&
        kind == 0 && !records.empty()) {
      records.back().push_back({x, y});
    }
  }
  return records;
}

}  // namespace traxgen::testing
