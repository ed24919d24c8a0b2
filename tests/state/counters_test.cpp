// Counts of a large source: the point buffer and the run's counters go on
// exactly past 2^24, where a single-precision count would stop growing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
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

// Appends, appends into the room the buffer has, drops from the front
// (also past the point where the buffer moves its points down) and clears,
// in a random mix: the buffer holds what a plain list of the same steps
// holds, and the room it reports is there to fill.
TEST(PointBuffer, KeepsItsPointsThroughAppendsIntoItsRoomAndDrops) {
  PointBuffer buffer;
  std::deque<std::int64_t> model;
  std::mt19937 random(11);
  std::int64_t next = 0;
  for (int step = 0; step < 200000; ++step) {
    const unsigned what = random() % 100;
    if (what < 45) {
      buffer.Append(PositionOf(next));
      model.push_back(next++);
    } else if (what < 90) {
      for (std::size_t room = buffer.Room(); room > 0; --room) {
        buffer.AppendInRoom(PositionOf(next));
        model.push_back(next++);
        if (random() % 8 == 0) break;
      }
    } else if (what < 99) {
      const std::size_t n = model.empty() ? 0 : random() % (model.size() + 1);
      buffer.DropFront(n);
      model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(n));
    } else if (random() % 20 == 0) {
      buffer.Clear();
      model.clear();
    }
    ASSERT_EQ(buffer.size(), model.size()) << step;
    if (model.empty()) continue;
    ASSERT_EQ(buffer.back().x, PositionOf(model.back()).x) << step;
    ASSERT_EQ(buffer.back().y, PositionOf(model.back()).y) << step;
    const std::size_t i = random() % model.size();
    ASSERT_EQ(buffer[i].x, PositionOf(model[i]).x) << step;
    ASSERT_EQ(buffer.data()[i].y, PositionOf(model[i]).y) << step;
  }
}

TEST(RunCounters, CountOnExactlyPastTwoToTheTwentyFourth) {
  StateFixture f;
  f.s.block.comment = "; road";
  f.s.block.scale = 1;
  f.s.io.written = {kFloatLimit, kFloatLimit + 1, kFloatLimit};
  for (int i = 0; i < 3; ++i) f.s.road.points.Append({5000.0f + static_cast<float>(i), 6000});
  WritePolylineRecord(*f.s.io.temp, {f.s.block.comment, 1, 20, 1}, f.s.road.points,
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
