// Records turned back into longitude and latitude, and what the pictures and
// the summary measure on them.
#pragma once

#include <string_view>
#include <vector>

#include "geo/earth.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect {

// The longitude and latitude of a position in the cell's frame of 8160 units
// per cell: the middle of the unit that MapToCell gives for the point, so
// that MapToCell of the result gives the cell and position back. Positions
// that the cell-border splitting placed in the frame of 8158 units come back
// within two units.
GeoPoint ToGeographic(const Cell& cell, double x, double y);

// The road points of a record (guide points left out), in degrees.
std::vector<GeoPoint> RoadLine(const Record& record);

// Length of a line in metres, on the sphere of fixed metres per degree that
// the conversion uses, each segment at the cosine of its middle latitude.
double LengthInMetres(const std::vector<GeoPoint>& line);

// The west, east, south and north edges of a cell in degrees.
struct CellEdges {
  double west, east, south, north;
};
CellEdges EdgesOf(const Cell& cell);

// The smallest longitude and latitude ranges holding the points added.
struct Extent {
  bool empty = true;
  double west = 0, east = 0, south = 0, north = 0;
  void Add(const GeoPoint& point);
  void Add(const CellEdges& edges);
};

// What a record draws: roads (three textures), rivers, polygon outlines and
// coastlines. Outlines and coastlines share texture 4; a coastline's block
// comment names it, as its hint comment did.
enum class RoadKind { kRoad, kRiver, kOutline, kCoastline, kUnknown };
RoadKind KindOf(int texture, std::string_view comment);
std::string_view KindName(RoadKind kind);

}  // namespace traxgen::inspect
