/*
 * Turns local metres into degrees by scaling with SFaktor, dividing by the metres per degree and
 * adding the reference angles Owink and Nwink. ComputeLongitudeScale must run first, since both
 * conversions divide by the MetersPerDegLonRef it stores.
 */
#include "geo/geo_convert.hpp"

#include <cmath>

namespace traxgen {

void ComputeLongitudeScale(ConversionState& s) {
  const long double angle = static_cast<long double>(kSinglePrecisionPi) * s.Nwink / 180;
  s.MetersPerDegLonRef = static_cast<double>(std::cos(angle) * kMetresPerDegreeLongitude);
}

GeoPoint LocalToGeographicStart(const ConversionState& s, float x, float y) {
  const long double lon =
      static_cast<long double>(x) * s.SFaktor / s.MetersPerDegLonRef + s.Owink;
  const long double lat = static_cast<long double>(y) * s.SFaktor / kMetresPerDegreeLatitude + s.Nwink;
  return {static_cast<double>(lon), static_cast<double>(lat)};
}

GeoPoint LocalToGeographicContinuation(const ConversionState& s, float x, float y,
                                       float& scaledX, float& scaledY) {
  // Storing into the float outputs rounds the products, so the divisions below work on exactly the
  // values the caller gets back.
  scaledX = s.SFaktor * x;
  scaledY = s.SFaktor * y;
  const long double lon = static_cast<long double>(scaledX) / s.MetersPerDegLonRef + s.Owink;
  const long double lat = static_cast<long double>(scaledY) / kMetresPerDegreeLatitude + s.Nwink;
  return {static_cast<double>(lon), static_cast<double>(lat)};
}

}  // namespace traxgen
