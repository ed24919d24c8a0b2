// Local metres east and north of a reference point converted into longitude
// and latitude, on the sphere of fixed metres per degree of geo/earth.hpp.
#pragma once

#include "geo/earth.hpp"

namespace traxgen {

// The frame of a block of the source. The longitude scale is worked out at
// each road start from the reference latitude then in force, so it may lag
// behind a RefPoint that moved the block.
struct LocalFrame {
  double referenceLatitude = 0;   // degrees north
  double referenceLongitude = 0;  // degrees east
  float scale = 0;                // local metres are multiplied by it
  double metresPerDegreeLongitude = 0;
};

// The metres of one degree of longitude at the latitude, with degrees
// turned into radians by the single-precision pi.
double MetresPerDegreeLongitude(double latitude);

// The first point of a road: the scaled metres are not rounded before the
// division.
GeoPoint LocalToGeographicStart(const LocalFrame& frame, float east, float north);

// A following point: the scaled metres are rounded to single precision,
// then divided.
GeoPoint LocalToGeographicContinuation(const LocalFrame& frame, float east, float north);

}  // namespace traxgen
