// The Earth model of the conversion: a sphere of fixed metres per degree,
// and positions on it in decimal degrees.
#pragma once

namespace traxgen {

// Longitude east positive, latitude north positive, in degrees.
struct GeoPoint {
  double longitude;
  double latitude;
};

// Metres per degree of longitude at the equator: 20037.5 km per 180 degrees.
inline constexpr double kMetresPerDegreeLongitude = 111319.44444444444;
// Metres per degree of latitude: 20003.5 km per 180 degrees.
inline constexpr double kMetresPerDegreeLatitude = 111130.55555555556;

// Pi rounded to single precision (bit pattern 40490FDB): the conversion
// turns degrees into radians with it, which makes the longitude scale at
// 60 N 55659.7194, not 55659.7222.
inline constexpr float kSinglePrecisionPi = 3.1415927410125732f;

// Degrees to radians at full double precision, for what is measured on
// positions read back (lengths, picture scales).
inline constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

}  // namespace traxgen
