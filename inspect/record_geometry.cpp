/*
 * Positions in a cell's frame become longitude and latitude here, and lines and areas are measured
 * in those degrees. ToGeographic is the base: RoadLine runs it over a record's road points, and
 * LengthInMetres can then sum such a line. EdgesOf and Extent use the same degrees, with columns
 * counted east from -180 and rows south from 90. KindOf sorts a texture number and block comment
 * into a RoadKind, which KindName puts into words.
 */
#include "inspect/record_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "geo/grid_geometry.hpp"
#include "text/text_pieces.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

// MapToCell gives floor(fraction * 8160 + 4081.5): unit x begins at
// fraction (x - 4081.5) / 8160, and its middle half a unit further on, at
// (x - 4081) / 8160.
constexpr double kUnitMiddleOffset = static_cast<double>(kCellEdgePosition) - 0.5;

}  // namespace

// Position 4081 falls on the cell's west or north edge and 8161 half a cell further, since (8161 -
// 4081) / 8160 is 0.5. Positions beyond the cell give a fraction below 0 or above 1 and so land in
// a neighbouring cell.
GeoPoint ToGeographic(const Cell& cell, double x, double y) {
  const double gridColumn = cell.column + (x - kUnitMiddleOffset) / kUnitsPerCell;
  const double gridRow = cell.row + (y - kUnitMiddleOffset) / kUnitsPerCell;
  return {gridColumn * kCellWidthDegrees - 180, 90 - gridRow * kCellHeightDegrees};
}

std::vector<GeoPoint> RoadLine(const Record& record) {
  std::vector<GeoPoint> line;
  for (const WidePoint& point : record.points) {
    if (!point.guide) line.push_back(ToGeographic(record.cell, point.x, point.y));
  }
  return line;
}

double LengthInMetres(const std::vector<GeoPoint>& line) {
  double metres = 0;
  // Starting at 1 leaves the length 0 for a line of one point or none.
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double middleLatitude = (line[i - 1].latitude + line[i].latitude) / 2;
    const double eastMetres = (line[i].longitude - line[i - 1].longitude) *
                              kMetresPerDegreeLongitude *
                              std::cos(middleLatitude * kDegreesToRadians);
    const double northMetres = (line[i].latitude - line[i - 1].latitude) * kMetresPerDegreeLatitude;
    metres += std::hypot(eastMetres, northMetres);
  }
  return metres;
}

CellEdges EdgesOf(const Cell& cell) {
  return {cell.column * kCellWidthDegrees - 180, (cell.column + 1) * kCellWidthDegrees - 180,
          90 - (cell.row + 1) * kCellHeightDegrees, 90 - cell.row * kCellHeightDegrees};
}

void Extent::Add(const GeoPoint& point) {
  Add(CellEdges{point.longitude, point.longitude, point.latitude, point.latitude});
}

void Extent::Add(const CellEdges& edges) {
  // The first box replaces the initial zeros; a min or max against them would pull longitude 0 and
  // latitude 0 into the range.
  if (empty) {
    *this = {false, edges.west, edges.east, edges.south, edges.north};
    return;
  }
  west = std::min(west, edges.west);
  east = std::max(east, edges.east);
  south = std::min(south, edges.south);
  north = std::max(north, edges.north);
}

RoadKind KindOf(int texture, std::string_view comment) {
  if (texture < 0 || texture >= vtp::kTextureCount) return RoadKind::kUnknown;
  if (static_cast<float>(texture) == vtp::kRiverTexture) return RoadKind::kRiver;
  if (static_cast<float>(texture) == vtp::kCoastlineTexture)
    return ContainsKeyword(comment, "coastline") ? RoadKind::kCoastline : RoadKind::kOutline;
  return RoadKind::kRoad;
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
