#include "inspect/record_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "text/text_pieces.hpp"

namespace traxgen::inspect {

namespace {

constexpr double kCellWidth = 360.0 / 768;   // degrees of longitude
constexpr double kCellHeight = 180.0 / 512;  // degrees of latitude
constexpr double kUnitsPerCell = 8160;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

}  // namespace

GeoPoint ToGeographic(const Cell& cell, double x, double y) {
  // MapToCell gives floor(fraction * 8160 + 4081.5); the middle of unit x
  // lies at fraction (x + 0.5 - 4081.5) / 8160.
  const double gx = cell.column + (x - 4081) / kUnitsPerCell;
  const double gy = cell.row + (y - 4081) / kUnitsPerCell;
  return {gx * kCellWidth - 180, 90 - gy * kCellHeight};
}

std::vector<GeoPoint> RoadLine(const Record& record) {
  std::vector<GeoPoint> line;
  for (const WidePoint& p : record.points) {
    if (!p.guide) line.push_back(ToGeographic(record.cell, p.x, p.y));
  }
  return line;
}

double LengthInMetres(const std::vector<GeoPoint>& line) {
  double metres = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double midLat = (line[i - 1].latitude + line[i].latitude) / 2;
    const double dx = (line[i].longitude - line[i - 1].longitude) * kMetresPerDegreeLongitude *
                      std::cos(midLat * kDegreesToRadians);
    const double dy = (line[i].latitude - line[i - 1].latitude) * kMetresPerDegreeLatitude;
    metres += std::hypot(dx, dy);
  }
  return metres;
}

CellEdges EdgesOf(const Cell& cell) {
  return {cell.column * kCellWidth - 180, (cell.column + 1) * kCellWidth - 180,
          90 - (cell.row + 1) * kCellHeight, 90 - cell.row * kCellHeight};
}

void Extent::Add(const GeoPoint& p) {
  Add(CellEdges{p.longitude, p.longitude, p.latitude, p.latitude});
}

void Extent::Add(const CellEdges& e) {
  if (empty) {
    *this = {false, e.west, e.east, e.south, e.north};
    return;
  }
  west = std::min(west, e.west);
  east = std::max(east, e.east);
  south = std::min(south, e.south);
  north = std::max(north, e.north);
}

RoadKind KindOf(int texture, std::string_view comment) {
  if (texture >= 0 && texture <= 2) return RoadKind::kRoad;
  if (texture == 3) return RoadKind::kRiver;
  if (texture == 4)
    return ContainsKeyword(comment, "coastline") ? RoadKind::kCoastline : RoadKind::kOutline;
  return RoadKind::kUnknown;
}

std::string_view KindName(RoadKind kind) {
  switch (kind) {
    case RoadKind::kRoad:
      return "road";
    case RoadKind::kRiver:
      return "river";
    case RoadKind::kOutline:
      return "outline";
    case RoadKind::kCoastline:
      return "coastline";
    case RoadKind::kUnknown:
      break;
  }
  return "unknown texture";
}

}  // namespace traxgen::inspect
