// Positions turned into the local metres of a SCASM block, the way back of
// the converter's own conversion: each block's reference point is printed,
// read back as the converter reads it, and every vertex is expressed in the
// frame built from that value, with the same arithmetic and constants.
#pragma once

#include <string>

#include "geo/earth.hpp"
#include "geo/local_frame.hpp"

namespace traxgen::import {

// A block's reference point as printed in its RefPoint statement, and the
// frame the converter builds from that text (scale 1, the longitude scale at
// the latitude read back).
struct ReferencePoint {
  std::string latitudeText;   // "N47.3769123"
  std::string longitudeText;  // "E008.5417456"
  LocalFrame frame;
};

// The reference point at position, to 7 decimals of a degree (about 1 cm).
ReferencePoint ReferencePointAt(const GeoPoint& position);

// The first point of a road is converted otherwise than the points after it.
enum class PointRole { kStart, kContinuation };

// One vertex in local metres as printed, and where the converter puts it.
struct LocalPoint {
  std::string east;   // metres to the centimetre: "-1234.56"
  std::string north;
  GeoPoint converted;  // the printed metres converted back to degrees
};

LocalPoint ToLocalMetres(const LocalFrame& frame, const GeoPoint& position, PointRole role);

// True when the converter places the point in a cell of its grid: longitude
// from -180 up to (not including) 180, latitude above -90 up to 90.
bool InTerrainGrid(const GeoPoint& position);

// The position moved to the nearest point within the terrain grid that the
// RefPoint text holds: 180 E becomes 179.9999999 E, 90 S 89.9999999 S.
GeoPoint WithinTerrainGrid(const GeoPoint& position);

// ToLocalMetres, moved inward by the centimetres it takes where the printed
// metres would put the point beyond an edge of the grid (a vertex on the
// 180th meridian or at the South Pole); the frame's reference point lies in
// the grid.
LocalPoint ToLocalMetresInGrid(const LocalFrame& frame, const GeoPoint& position,
                               PointRole role);

// The metres east and north of the frame's reference point, unrounded.
struct Offset {
  double east;
  double north;
};
Offset OffsetInFrame(const LocalFrame& frame, const GeoPoint& position);

// Metres between two nearby positions on the sphere of the conversion.
double DistanceInMetres(const GeoPoint& a, const GeoPoint& b);

// Metres to the centimetre, without a sign for a value that rounds to 0.
std::string CentimetreText(double metres);

}  // namespace traxgen::import
