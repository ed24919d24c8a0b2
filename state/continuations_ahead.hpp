// Road continuations worked out apart from the scan: on threads that run
// ahead of it over the source, each of which keeps what its continuations
// give, and the scan takes a segment from them where its own continuation
// has the same inputs.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <span>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "geo/local_frame.hpp"

namespace traxgen {

// A point of a segment on its way into the road: where it lies, where it
// maps, and the point after it, which a border crossing looks ahead to.
struct SegmentPoint {
  GeoPoint point;
  GridPoint mapped;
  GeoPoint next;
};

// What a continuation's segment follows from: the block's frame, the road's
// last point and the statement's east and north.
struct SegmentInputs {
  LocalFrame frame;
  GeoPoint start;
  float east = 0;
  float north = 0;
};

// True when both are the same, bit for bit.
inline bool SameInputs(const SegmentInputs& a, const SegmentInputs& b) {
  const auto same = [](auto x, auto y) {
    return std::bit_cast<std::array<char, sizeof x>>(x) == std::bit_cast<std::array<char, sizeof y>>(y);
  };
  return same(a.frame.referenceLatitude, b.frame.referenceLatitude) &&
         same(a.frame.referenceLongitude, b.frame.referenceLongitude) &&
         same(a.frame.scale, b.frame.scale) &&
         same(a.frame.metresPerDegreeLongitude, b.frame.metresPerDegreeLongitude) &&
         same(a.start.longitude, b.start.longitude) && same(a.start.latitude, b.start.latitude) &&
         same(a.east, b.east) && same(a.north, b.north);
}

// A segment worked out: its end, where that maps, and the points before it.
struct WorkedSegment {
  GeoPoint end;
  GridPoint endMapped;
  std::span<const SegmentPoint> points;
};

// What the scan asks of the threads.
class ContinuationsAhead {
 public:
  virtual ~ContinuationsAhead() = default;
  // The segment worked out for the next continuation of the statement being
  // read, when it had these inputs; false when there is none.
  virtual bool Find(const SegmentInputs& inputs, WorkedSegment& segment) = 0;
};

// What a thread's own run over the source does with its continuations:
// keeps them, and traces none.
class ContinuationLog {
 public:
  virtual ~ContinuationLog() = default;
  // False once the log holds as much as it may: a continuation then only
  // moves the road on to its end.
  virtual bool Wants() const = 0;
  virtual void Keep(const SegmentInputs& inputs, const GeoPoint& end, const GridPoint& endMapped,
                    std::span<const SegmentPoint> points) = 0;
};

}  // namespace traxgen
