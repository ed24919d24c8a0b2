// Local metres to latitude and longitude on a sphere of fixed metres per
// degree.
#pragma once

#include "run/conversion_state.hpp"

namespace traxgen {

// Metres per degree of longitude at the equator: 20037.5 km per 180 degrees.
inline constexpr double kMetersPerDegLon = 111319.44444444444;
// Metres per degree of latitude: 20003.5 km per 180 degrees.
inline constexpr double kMetersPerDegLat = 111130.55555555556;
// Pi rounded to single precision (bit pattern 40490FDB), used for degrees to
// radians; it makes the longitude scale at 60 N 55659.7194, not 55659.7222.
inline constexpr float kPi = 3.1415927410125732f;

// The metres of one degree of longitude at the reference latitude Nwink,
// stored in MetersPerDegLonRef. Called at every road start.
void ComputeLongitudeScale(ConversionState& s);

struct GeoPoint {
  double longitude;
  double latitude;
};

// The first point of a road: the scaled metres are not rounded before the
// division.
GeoPoint LocalToGeographicStart(const ConversionState& s, float x, float y);

// A following point: x and y are scaled and rounded to single precision
// (kept in scaledX, scaledY), then divided.
GeoPoint LocalToGeographicContinuation(const ConversionState& s, float x, float y,
                                       float& scaledX, float& scaledY);

}  // namespace traxgen
