#include "import/local_metres.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "geo/cell_grid.hpp"
#include "geo/coordinate_text.hpp"
#include "text/number_text.hpp"

namespace traxgen::import {

namespace {

// Fixed notation with the given decimals (2 or 7), as std::to_chars writes
// it: the value rounded to the nearest, a tie to even. Below 1e12 the value
// scaled by the power of ten is within 1e-4 of the exact product, so where
// it lies farther than that from a tie its nearest whole number is the
// rounding; the rest goes to std::to_chars.
std::string FixedText(double value, int decimals) {
  const double scaled = std::fabs(value) * (decimals == 2 ? 1e2 : 1e7);
  if (scaled < 1e12 && std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-3) {
    std::string digits = std::to_string(static_cast<unsigned long long>(std::llround(scaled)));
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
    return std::signbit(value) ? "-" + digits : digits;
  }
  std::array<char, 400> buffer;  // the longest double in fixed notation
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

// "N47.3769123", "E008.5417456": hemisphere letter, degrees with at least
// the given digits before the point.
std::string CoordinateText(double degrees, char positive, char negative, int wholeDigits) {
  const double magnitude = std::fabs(degrees);
  std::string digits = FixedText(magnitude, 7);
  const std::size_t point = digits.find('.');
  if (point < static_cast<std::size_t>(wholeDigits)) digits.insert(0, wholeDigits - point, '0');
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return (degrees < 0 && !zero ? negative : positive) + digits;
}

}  // namespace

ReferencePoint ReferencePointAt(const GeoPoint& position) {
  ReferencePoint r;
  r.latitudeText = CoordinateText(position.latitude, 'N', 'S', 2);
  r.longitudeText = CoordinateText(position.longitude, 'E', 'W', 3);
  // What the converter reads back from the RefPoint statement.
  r.frame.referenceLatitude = ParseCoordinate(r.latitudeText + " ", 'n', 's');
  r.frame.referenceLongitude = ParseCoordinate(r.longitudeText + " ", 'e', 'w');
  r.frame.scale = 1.0f;
  r.frame.metresPerDegreeLongitude = MetresPerDegreeLongitude(r.frame.referenceLatitude);
  return r;
}

Offset OffsetInFrame(const LocalFrame& frame, const GeoPoint& position) {
  const long double east = (static_cast<long double>(position.longitude) -
                            frame.referenceLongitude) * frame.metresPerDegreeLongitude;
  const long double north = (static_cast<long double>(position.latitude) -
                             frame.referenceLatitude) * kMetresPerDegreeLatitude;
  return {static_cast<double>(east), static_cast<double>(north)};
}

std::string CentimetreText(double metres) {
  std::string text = FixedText(metres, 2);
  if (text == "-0.00") text = "0.00";
  return text;
}

LocalPoint ToLocalMetres(const LocalFrame& frame, const GeoPoint& position, PointRole role) {
  const Offset offset = OffsetInFrame(frame, position);
  LocalPoint p;
  p.east = CentimetreText(offset.east);
  p.north = CentimetreText(offset.north);
  // Read back as the road statements are read: a number, then single precision.
  const auto east = static_cast<float>(ReadNumber(p.east));
  const auto north = static_cast<float>(ReadNumber(p.north));
  p.converted = role == PointRole::kStart ? LocalToGeographicStart(frame, east, north)
                                          : LocalToGeographicContinuation(frame, east, north);
  return p;
}

bool InTerrainGrid(const GeoPoint& position) {
  return InGrid(MapToCell(position.longitude, position.latitude));
}

GeoPoint WithinTerrainGrid(const GeoPoint& position) {
  // The last step of the RefPoint's 7 decimals inside the grid's east and
  // south edges.
  constexpr double kEast = 179.9999999, kSouth = -89.9999999;
  return {std::min(position.longitude, kEast), std::max(position.latitude, kSouth)};
}

LocalPoint ToLocalMetresInGrid(const LocalFrame& frame, const GeoPoint& position,
                               PointRole role) {
  // Each step moves the aim by the overshoot and twice the centimetres of
  // the step before; after the last the point is the reference point.
  constexpr int kSteps = 24;
  LocalPoint local = ToLocalMetres(frame, position, role);
  GeoPoint aim = position;
  for (int step = 0; step < kSteps; ++step) {
    const GridPoint placed = MapToCell(local.converted.longitude, local.converted.latitude);
    if (InGrid(placed)) return local;
    const double metres = 0.01 * static_cast<double>(1L << step);
    const double longitudeStep = metres / std::fabs(frame.metresPerDegreeLongitude);
    const double latitudeStep = metres / kMetresPerDegreeLatitude;
    const GeoPoint& at = local.converted;
    if (placed.column >= kGridColumns) {
      aim.longitude -= std::max(0.0, at.longitude - 180) + longitudeStep;
    } else if (placed.column < 0) {
      aim.longitude += std::max(0.0, -180 - at.longitude) + longitudeStep;
    }
    if (placed.row >= kGridRows) {
      aim.latitude += std::max(0.0, -90 - at.latitude) + latitudeStep;
    } else if (placed.row < 0) {
      aim.latitude -= std::max(0.0, at.latitude - 90) + latitudeStep;
    }
    local = ToLocalMetres(frame, aim, role);
  }
  if (InTerrainGrid(local.converted)) return local;
  return ToLocalMetres(frame, {frame.referenceLongitude, frame.referenceLatitude}, role);
}

double DistanceInMetres(const GeoPoint& a, const GeoPoint& b) {
  const double middle = (a.latitude + b.latitude) / 2 * kDegreesToRadians;
  const double east = (a.longitude - b.longitude) * kMetresPerDegreeLongitude * std::cos(middle);
  const double north = (a.latitude - b.latitude) * kMetresPerDegreeLatitude;
  return std::sqrt(east * east + north * north);
}

}  // namespace traxgen::import
