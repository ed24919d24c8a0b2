// Points that try the double-precision cell mapping against the extended
// one, of four kinds; shared by the test (10^6 of each) and the long check
// in bench/ (10^8).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "geo/cell_grid.hpp"
#include "geo/grid_geometry.hpp"

namespace traxgen::mapping_points {

enum class Kind {
  kUniform,     // anywhere on the globe
  kSourceLike,  // densified roads: sub-grid lines and metres around reference points
  kNudged,      // a few units in the last place from a position or cell boundary
  kLowBits,     // low mantissa bits cleared, set or random
};
inline constexpr Kind kKinds[] = {Kind::kUniform, Kind::kSourceLike, Kind::kNudged,
                                  Kind::kLowBits};
inline const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kUniform: return "uniform";
    case Kind::kSourceLike: return "source-like";
    case Kind::kNudged: return "nudged onto boundaries";
    case Kind::kLowBits: return "low mantissa bits";
  }
  return "";
}

struct Point {
  double longitude;
  double latitude;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  Point Next(Kind kind) {
    switch (kind) {
      case Kind::kUniform: return {Between(-180, 180), Between(-90, 90)};
      case Kind::kSourceLike: return SourceLike();
      case Kind::kNudged: return {NudgedLongitude(), NudgedLatitude()};
      case Kind::kLowBits: return {LowBits(Between(-180, 180)), LowBits(Between(-90, 90))};
    }
    return {};
  }

 private:
  double Unit() { return static_cast<double>(random_() >> 11) / 9007199254740992.0; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  int Whole(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }

  // Half the points on sub-grid lines as the densification makes them
  // (a line's longitude or latitude and the other coordinate along a road),
  // half a whole number of metres from a reference point.
  Point SourceLike() {
    const double refLon = Between(-179, 179), refLat = Between(-85, 85);
    if (random_() % 2) {
      const auto k = static_cast<float>(std::floor(refLon * 98304 / 360) + Whole(-400, 400));
      const auto longitude = static_cast<double>(k / 98304.0L * 360);
      return {longitude, refLat + Between(-0.3, 0.3)};
    }
    const double east = Whole(-40000, 40000), north = Whole(-40000, 40000);
    const double latitude = refLat + north / 111130.0;
    return {refLon + east / (111130.0 * std::cos(refLat * 3.14159265358979323846 / 180)),
            latitude};
  }

  // The coordinate whose grid value is cell + (unit - 4081.5) / 8160 for a
  // whole unit (a position boundary) or the cell's edge, moved by up to four
  // units in the last place.
  double Nudge(long double exact) {
    double v = static_cast<double>(exact);
    for (int k = Whole(-4, 4); k != 0; k += k > 0 ? -1 : 1) {
      v = std::nextafter(v, k > 0 ? 1e9 : -1e9);
    }
    return v;
  }
  long double BoundaryGrid(int cells) {
    const long double cell = Whole(0, cells - 1);
    if (random_() % 8 == 0) return cell;  // the cell's edge
    return cell + (Whole(4082, 4081 + kUnitsPerCell) - kCellEdgePosition) / kUnitsPerCell;
  }
  double NudgedLongitude() {
    return Nudge(BoundaryGrid(kGridColumns) * kLongitudeSpan / kGridColumns - 180);
  }
  double NudgedLatitude() {
    return Nudge(90 - BoundaryGrid(kGridRows) * kLatitudeSpan / kGridRows);
  }

  // A value with its lowest 0 to 52 mantissa bits all cleared, all set or
  // random.
  double LowBits(double v) {
    const int bits = Whole(0, 52);
    const std::uint64_t mask = bits == 0 ? 0 : (~std::uint64_t{0} >> (64 - bits));
    auto word = std::bit_cast<std::uint64_t>(v) & ~mask;
    switch (random_() % 3) {
      case 0: break;
      case 1: word |= mask; break;
      default: word |= random_() & mask; break;
    }
    return std::bit_cast<double>(word);
  }

  std::mt19937_64 random_;
};

// Bitwise equality of two mapping results.
inline bool SameGridPoint(const GridPoint& a, const GridPoint& b) {
  return std::bit_cast<std::uint32_t>(a.column) == std::bit_cast<std::uint32_t>(b.column) &&
         std::bit_cast<std::uint32_t>(a.row) == std::bit_cast<std::uint32_t>(b.row) &&
         std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

}  // namespace traxgen::mapping_points
