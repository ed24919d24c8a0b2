/*
 * Checks the conversion from block-local metres to longitude and latitude, from the constants up
 * to whole points. A frame holds the reference point, the scale and the metres per degree of
 * longitude, which each test computes for its latitude before it converts anything. Start and
 * continuation points go through separate functions because they round differently, and the tests
 * pin down that difference.
 */
#include "geo/local_frame.hpp"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

namespace traxgen {
namespace {

TEST(EarthModel, Constants) {
  EXPECT_EQ(kMetresPerDegreeLongitude, 20037500.0 / 180);
  EXPECT_EQ(kMetresPerDegreeLatitude, 20003500.0 / 180);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kSinglePrecisionPi), 0x40490FDBu);
}

TEST(LongitudeScale, UsesSinglePrecisionPi) {
  struct Case {
    double latitude;
    double scale;
  };
  const Case cases[] = {
      {47.5, 75206.3247},
      {60, 55659.7194},  // an exact pi would give 55659.7222
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    EXPECT_NEAR(MetresPerDegreeLongitude(c.latitude), c.scale, 5e-5);
  }
  // At the equator the cosine is 1, so the result must equal the constant exactly, without a
  // tolerance.
  EXPECT_EQ(MetresPerDegreeLongitude(0), kMetresPerDegreeLongitude);
}

TEST(LocalToGeographic, StartPointOfTheBlock) {
  LocalFrame s;
  s.referenceLatitude = 47.5;
  s.referenceLongitude = 8.5;
  s.scale = 0.5;
  s.metresPerDegreeLongitude = MetresPerDegreeLongitude(s.referenceLatitude);
  // With scale 0.5 the offsets are 500 m east and 1000 m north; 500 / 75206.3247 adds 0.0066484
  // degrees and 1000 / 111130.5556 adds 0.0089984.
  const GeoPoint p = LocalToGeographicStart(s, 1000, 2000);
  EXPECT_NEAR(p.longitude, 8.5066484, 5e-8);
  EXPECT_NEAR(p.latitude, 47.5089984, 5e-8);
}

TEST(LocalToGeographic, ScaleMultipliesBeforeTheDivision) {
  LocalFrame s;
  s.scale = 0.25;
  s.metresPerDegreeLongitude = MetresPerDegreeLongitude(0);
  const GeoPoint start = LocalToGeographicStart(s, 400, 0);
  EXPECT_EQ(start.longitude, 100 / 111319.44444444444);
  EXPECT_EQ(start.latitude, 0);
  const GeoPoint next = LocalToGeographicContinuation(s, 400, -800);
  EXPECT_EQ(next.longitude, 100 / 111319.44444444444);
  EXPECT_EQ(next.latitude, -200 / 111130.55555555556);
}

TEST(LocalToGeographic, ContinuationRoundsTheScaledMetres) {
  // 0.1 (single) x 3 is 0.3000000045 exactly, 0.3000000119 once rounded to
  // single precision; the start keeps the unrounded product.
  LocalFrame s;
  s.scale = 0.1f;
  s.metresPerDegreeLongitude = MetresPerDegreeLongitude(0);
  const double unrounded = static_cast<double>(0.1f) * 3;
  const float rounded = 0.1f * 3.0f;
  // If the two products were equal, the expectations below could not tell the start's arithmetic
  // from the continuation's.
  ASSERT_NE(unrounded, static_cast<double>(rounded));
  EXPECT_DOUBLE_EQ(LocalToGeographicStart(s, 3, 0).longitude, unrounded / kMetresPerDegreeLongitude);
  const GeoPoint p = LocalToGeographicContinuation(s, 3, 0);
  EXPECT_DOUBLE_EQ(p.longitude, static_cast<double>(rounded) / kMetresPerDegreeLongitude);
}

TEST(LocalToGeographic, BeforeAnyRefPointEverythingLiesAtTheOrigin) {
  LocalFrame s;  // scale 0 until the first RefPoint
  // The divisor is set to a nonzero value, so the zero scale turns any offset into exactly 0.
  s.metresPerDegreeLongitude = MetresPerDegreeLongitude(0);
  const GeoPoint p = LocalToGeographicStart(s, 12345, -678);
  EXPECT_EQ(p.longitude, 0);
  EXPECT_EQ(p.latitude, 0);
}

}  // namespace
}  // namespace traxgen
