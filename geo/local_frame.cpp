/*
 * Converts metres east and north of a frame's reference point into longitude and latitude: scale,
 * divide by the metres per degree, add the reference. The caller fills metresPerDegreeLongitude
 * from MetresPerDegreeLongitude beforehand; left at its default 0, the longitude has no finite
 * result.
 */
#include "geo/local_frame.hpp"

#include <cmath>

namespace traxgen {

double MetresPerDegreeLongitude(double latitude) {
  const long double angle = static_cast<long double>(kSinglePrecisionPi) * latitude / 180;
  return static_cast<double>(std::cos(angle) * kMetresPerDegreeLongitude);
}

GeoPoint LocalToGeographicStart(const LocalFrame& frame, float east, float north) {
  const long double lon = static_cast<long double>(east) * frame.scale /
                              frame.metresPerDegreeLongitude +
                          frame.referenceLongitude;
  const long double lat =
      static_cast<long double>(north) * frame.scale / kMetresPerDegreeLatitude +
      frame.referenceLatitude;
  return {static_cast<double>(lon), static_cast<double>(lat)};
}

GeoPoint LocalToGeographicContinuation(const LocalFrame& frame, float east, float north) {
  // Kept as floats, the products are rounded before the long double division; the start conversion
  // widens first, so the two can differ in the last digits.
  const float scaledEast = frame.scale * east;
  const float scaledNorth = frame.scale * north;
  const long double lon = static_cast<long double>(scaledEast) / frame.metresPerDegreeLongitude +
                          frame.referenceLongitude;
  const long double lat =
      static_cast<long double>(scaledNorth) / kMetresPerDegreeLatitude + frame.referenceLatitude;
  return {static_cast<double>(lon), static_cast<double>(lat)};
}

}  // namespace traxgen
