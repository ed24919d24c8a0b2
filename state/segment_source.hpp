// The segment of a road continuation: what it follows from, its points on
// their way into the road, and where it comes from, which the road handlers
// leave to the run: worked out by the continuation itself, or by threads
// that run ahead of the scan over the source.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <tuple>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "geo/local_frame.hpp"

namespace traxgen {

struct ConversionState;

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

// True when both are the same, bit for bit, in every field. The bindings
// name each field of the inputs and of the frame, so that a field added to
// either does not compile until it is compared too.
inline bool SameInputs(const SegmentInputs& a, const SegmentInputs& b) {
  const auto bits = [](const SegmentInputs& in) {
    const auto& [frame, start, east, north] = in;
    const auto& [referenceLatitude, referenceLongitude, scale, metresPerDegree] = frame;
    const auto& [longitude, latitude] = start;
    return std::tuple(std::bit_cast<std::uint64_t>(referenceLatitude),
                      std::bit_cast<std::uint64_t>(referenceLongitude),
                      std::bit_cast<std::uint32_t>(scale),
                      std::bit_cast<std::uint64_t>(metresPerDegree),
                      std::bit_cast<std::uint64_t>(longitude),
                      std::bit_cast<std::uint64_t>(latitude), std::bit_cast<std::uint32_t>(east),
                      std::bit_cast<std::uint32_t>(north));
  };
  return bits(a) == bits(b);
}

// A segment worked out: its end, where that maps, and the points before it.
struct WorkedSegment {
  GeoPoint end;
  GridPoint endMapped;
  std::span<const SegmentPoint> points;
};

// Where a road continuation's segment comes from once its statement has
// given the inputs, and what becomes of it. Without a source, the
// continuation works the segment out and traces the road through it. The
// scan's source, the source file prepared ahead, takes the segment from the
// work done ahead where that had the same inputs, else works it out; the
// source of a thread's own run ahead of the scan keeps the segment for the
// scan and only moves the road on to its end.
class SegmentSource {
 public:
  virtual ~SegmentSource() = default;
  // Continues the road of s, which has started, along the segment of inputs.
  virtual void Continue(ConversionState& s, const SegmentInputs& inputs) = 0;
};

}  // namespace traxgen
