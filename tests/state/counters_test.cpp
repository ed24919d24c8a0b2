// Counts of a large source: the point buffer and the run's counters go on
// exactly past 2^24, where a single-precision count would stop growing.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "output/polyline_record.hpp"
#include "road/reference_block.hpp"
#include "road/road_start.hpp"
#include "state/point_buffer.hpp"
#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;

constexpr std::int64_t kFloatLimit = std::int64_t{1} << 24;  // 16777216

// The position of point i, exact in single precision.
CellPosition PositionOf(std::int64_t i) {
  return {static_cast<float>(i % 8192), static_cast<float>(i / 8192)};
}

// Points stream through the buffer as through a long road: appended, and
// taken from the front record by record. Every point comes out as it went
// in, also past 2^24, and the buffer stays small.
TEST(PointBuffer, StreamsPastTwoToTheTwentyFourthWithoutLosingAPoint) {
  PointBuffer buffer;
  constexpr std::int64_t kTotal = kFloatLimit + 1000;
  constexpr std::size_t kRecord = 155;
  std::int64_t appended = 0;
  std::int64_t taken = 0;
  while (appended < kTotal) {
    for (std::size_t k = 0; k < kRecord && appended < kTotal; ++k) buffer.Append(PositionOf(appended++));
    ASSERT_EQ(static_cast<std::int64_t>(buffer.size()), appended - taken);
    const CellPosition front = buffer[0];
    const CellPosition expected = PositionOf(taken);
    ASSERT_EQ(front.x, expected.x) << taken;
    ASSERT_EQ(front.y, expected.y) << taken;
    const std::size_t drop = buffer.size() > 1 ? buffer.size() - 1 : 0;
    buffer.DropFront(drop);
    taken += static_cast<std::int64_t>(drop);
  }
  EXPECT_EQ(taken, kTotal - 1);
  ASSERT_EQ(buffer.size(), 1u);
  EXPECT_EQ(buffer[0].x, PositionOf(kTotal - 1).x);
  EXPECT_EQ(buffer[0].y, PositionOf(kTotal - 1).y);
}

TEST(RunCounters, CountOnExactlyPastTwoToTheTwentyFourth) {
  StateFixture f;
  f.s.block.comment = "; road";
  f.s.block.scale = 1;
  f.s.io.written = {kFloatLimit, kFloatLimit + 1, kFloatLimit};
  for (int i = 0; i < 3; ++i) f.s.road.points.Append({5000.0f + static_cast<float>(i), 6000});
  WritePolylineRecord(*f.s.io.temp, {&f.s.block.comment, 1, 20, 1}, f.s.road.points,
                      f.s.io.written);
  EXPECT_EQ(f.s.io.written.records, kFloatLimit + 1);
  EXPECT_EQ(f.s.io.written.points, kFloatLimit + 4);

  // A block and a road more, each counted.
  f.s.block.count = kFloatLimit;
  f.s.statement = "RefPoint( rel :a 1 N47:30:00 E008:30:00 )";
  HandleRefPoint(f.s);
  EXPECT_EQ(f.s.block.count, kFloatLimit + 1);
  f.s.road.count = kFloatLimit;
  f.s.statement = "RRStart( 4 5 0 0 0 )";
  StartRoad(f.s);
  EXPECT_EQ(f.s.road.count, kFloatLimit + 1);
}

}  // namespace
}  // namespace traxgen
