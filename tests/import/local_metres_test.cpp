#include "import/local_metres.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/coordinate_text.hpp"
#include "text/number_text.hpp"

namespace traxgen::import {
namespace {

TEST(ReferencePointAt, PrintsHemisphereAndSevenDecimals) {
  struct Case {
    GeoPoint at;
    const char* latitude;
    const char* longitude;
  };
  const Case cases[] = {
      {{8.54174564, 47.37691234}, "N47.3769123", "E008.5417456"},
      {{-122.3006059, 37.8073779}, "N37.8073779", "W122.3006059"},
      {{151.2, -33.875}, "S33.8750000", "E151.2000000"},
      {{-0.00000001, -0.00000004}, "N00.0000000", "E000.0000000"},  // no "S" for a 0
      {{179.99999999, 89.99999999}, "N90.0000000", "E180.0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    const ReferencePoint r = ReferencePointAt(c.at);
    EXPECT_EQ(r.latitudeText, c.latitude);
    EXPECT_EQ(r.longitudeText, c.longitude);
    // The frame holds what the converter reads back, not the position given.
    EXPECT_EQ(r.frame.referenceLatitude, ParseCoordinate(c.latitude, 'n', 's'));
    EXPECT_EQ(r.frame.referenceLongitude, ParseCoordinate(c.longitude, 'e', 'w'));
    EXPECT_EQ(r.frame.scale, 1.0f);
    EXPECT_EQ(r.frame.metresPerDegreeLongitude, MetresPerDegreeLongitude(r.frame.referenceLatitude));
  }
}

TEST(ToLocalMetres, ConvertsBackWithinTheRoundingOfThePrintedMetres) {
  // Points at growing distances from the reference, both roles: the printed
  // centimetres and the single precision of the continuation stay below a
  // centimetre up to 100 km.
  const GeoPoint origin{8.5417456, 47.3769123};
  const ReferencePoint r = ReferencePointAt({8.54174564, 47.37691234});
  struct Case {
    double east, north;  // degrees from the origin
    double within;       // metres
  };
  const Case cases[] = {
      {0, 0, 0.008},        {0.00001234, -0.00000987, 0.008}, {0.013, 0.0089, 0.008},
      {-0.131, 0.0899, 0.008}, {1.31, -0.899, 0.012},         {-5.0, 4.0, 0.05},
  };
  for (const Case& c : cases) {
    for (const PointRole role : {PointRole::kStart, PointRole::kContinuation}) {
      SCOPED_TRACE(std::to_string(c.east) + " " + std::to_string(c.north) +
                   (role == PointRole::kStart ? " start" : " continuation"));
      const GeoPoint p{origin.longitude + c.east, origin.latitude + c.north};
      const LocalPoint local = ToLocalMetres(r.frame, p, role);
      EXPECT_LT(DistanceInMetres(p, local.converted), c.within);
      // Two decimals, read back by the operand rule.
      EXPECT_EQ(local.east.size() - local.east.find('.'), 3u) << local.east;
      const double east = ReadNumber(local.east);
      EXPECT_NEAR(east, (p.longitude - r.frame.referenceLongitude) * r.frame.metresPerDegreeLongitude,
                  0.005 + 1e-9);
    }
  }
}

TEST(ToLocalMetresInGrid, PointsOnTheGridsEdgesAreMovedInsideByCentimetres) {
  // Vertices on the east edge (180 E), the west edge (180 W), the South Pole
  // and the North Pole, from a reference nearby and from one on the edge:
  // the printed centimetres may put them just beyond it.
  struct Case {
    const char* name;
    GeoPoint reference;
    GeoPoint vertex;
  };
  const Case cases[] = {
      {"180 E from the west", {179.5, -16.6}, {180, -16.6}},
      {"180 E from a reference on it", {180, -16.6}, {180, -16.7}},
      {"180 W", {-179.5, -16.6}, {-180, -16.6}},
      {"180 W from a reference on it", {-180, -16.6}, {-180, -16.7}},
      {"the South Pole", {10, -89.99}, {10, -90}},
      {"the North Pole", {10, 89.99}, {10, 90}},
      {"a corner", {179.9, -89.9}, {180, -90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferencePoint r = ReferencePointAt(WithinTerrainGrid(c.reference));
    EXPECT_TRUE(InTerrainGrid({r.frame.referenceLongitude, r.frame.referenceLatitude}));
    for (const PointRole role : {PointRole::kStart, PointRole::kContinuation}) {
      const LocalPoint local = ToLocalMetresInGrid(r.frame, c.vertex, role);
      EXPECT_TRUE(InTerrainGrid(local.converted));
      EXPECT_LT(DistanceInMetres(c.vertex, local.converted), 0.03);
    }
  }
  // A point inside is written as it is.
  const ReferencePoint r = ReferencePointAt({8.5, 47.5});
  const LocalPoint plain = ToLocalMetres(r.frame, {8.6, 47.4}, PointRole::kContinuation);
  const LocalPoint local = ToLocalMetresInGrid(r.frame, {8.6, 47.4}, PointRole::kContinuation);
  EXPECT_EQ(local.east + " " + local.north, plain.east + " " + plain.north);
  EXPECT_EQ(ReferencePointAt(WithinTerrainGrid({180, -90})).longitudeText, "E179.9999999");
  EXPECT_EQ(ReferencePointAt(WithinTerrainGrid({180, -90})).latitudeText, "S89.9999999");
}

TEST(CentimetreText, RoundsAndDropsTheSignOfZero) {
  EXPECT_EQ(CentimetreText(0), "0.00");
  EXPECT_EQ(CentimetreText(-0.004), "0.00");
  EXPECT_EQ(CentimetreText(-0.006), "-0.01");
  EXPECT_EQ(CentimetreText(1234.565001), "1234.57");
  EXPECT_EQ(CentimetreText(-98765.4321), "-98765.43");
}

// The centimetres are written as std::to_chars writes a double to two
// places (the nearest, a tie to even), also at and beside the ties.
TEST(CentimetreText, TheDigitsOfStdToCharsAlsoAtTheTies) {
  const auto reference = [](double metres) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, metres,
                                   std::chars_format::fixed, 2).ptr;
    const std::string text(buffer, end);
    return text == "-0.00" ? std::string("0.00") : text;
  };
  std::vector<double> values = {0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.015, 0.125, 0.135,
                                2.675, 1.005, 123456.785, -98765.435, 1e11 + 0.005, 4e12,
                                1e300, 0.00999999, 9.995, 99.995};
  for (int k = 1; k < 20000; ++k) {
    const double v = k * 0.005 * (k % 2 ? 1 : -1);
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e9)});
  }
  for (const double v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(CentimetreText(v), reference(v));
  }
}

}  // namespace
}  // namespace traxgen::import
