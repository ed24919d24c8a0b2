// Feature geometries taken apart into the lines and polygons that become
// SCASM blocks, clipped to a box and simplified, in longitude and latitude.
#pragma once

#include <string>
#include <vector>

#include "geo/earth.hpp"

namespace traxgen::import {

using Line = std::vector<GeoPoint>;

// Rings without their closing vertex.
struct Polygon {
  Line outer;
  std::vector<Line> holes;
};

struct GeometryParts {
  std::vector<Line> lines;
  std::vector<Polygon> polygons;
  long points = 0;       // points and multipoints, which draw nothing
  long unsupported = 0;  // surfaces of other kinds
};

// Why the parts cannot be drawn ("" when they can): coordinates beyond the
// globe or not numbers, lines of fewer than two distinct points, rings of
// fewer than three.
std::string InvalidReason(const GeometryParts& parts);

// True when a ring of the polygon crosses itself or another of its rings,
// or a hole lies outside the outer ring (either way round is taken).
bool RingsCross(const Polygon& polygon);

// The pieces of a line that crosses the 180th meridian, cut there, each
// within -180..180 degrees of longitude: a step of more than 180 degrees
// between two vertices goes the short way, across the meridian. A line that
// comes back to its start is cut only where it crosses the meridian. A line
// that does not cross it comes back as it is.
std::vector<Line> SplitAtDateline(const Line& line);

// The polygons that make up a polygon crossing the 180th meridian, one on
// either side (its holes cut with it). A polygon that does not cross it, or
// whose outer ring goes round a pole, comes back as it is.
std::vector<Polygon> SplitAtDateline(const Polygon& polygon);

// A rectangle in degrees.
struct Box {
  double west, south, east, north;
};

// The pieces of line inside the box (its edge included), in the line's
// direction: a line that leaves the box and comes back is split at the edge.
std::vector<Line> ClipLine(const Line& line, const Box& box);

// The polygons that make up the part of polygon inside the box.
std::vector<Polygon> ClipPolygon(const Polygon& polygon, const Box& box);

// The line without the vertices that lie within tolerance metres of the
// simplified line (Douglas-Peucker in local metres around the first vertex).
// A closed ring keeps at least three vertices.
Line Simplify(const Line& line, double tolerance, bool closed);

// A ring as the data writes it, closed, without its closing vertex; a ring
// that the data leaves open stays as it is.
Line OpenRing(Line ring);

// The line without vertices that repeat the one before (and, for a ring,
// without a last vertex that repeats the first).
Line WithoutRepeats(const Line& line, bool closed);

}  // namespace traxgen::import
