// Local metres to latitude and longitude on a sphere of fixed metres per
// degree.
#pragma once

#include "geo/earth.hpp"
#include "run/conversion_state.hpp"

namespace traxgen {

// The metres of one degree of longitude at the reference latitude Nwink,
// stored in MetersPerDegLonRef. Called at every road start.
void ComputeLongitudeScale(ConversionState& s);

// The first point of a road: the scaled metres are not rounded before the
// division.
GeoPoint LocalToGeographicStart(const ConversionState& s, float x, float y);

// A following point: x and y are scaled and rounded to single precision
// (kept in scaledX, scaledY), then divided.
GeoPoint LocalToGeographicContinuation(const ConversionState& s, float x, float y,
                                       float& scaledX, float& scaledY);

}  // namespace traxgen
