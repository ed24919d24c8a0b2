// Polyline records: the buffered points of a road piece written to TEMP.TMP
// as one VTPPolyMethod2 polyline with its guide points and width lines.
#pragma once

#include <string>

#include "platform/line_writer.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// Points one record takes at most; further points are carried over.
inline constexpr std::size_t kMaxRecordPoints = 155;

// What a record says besides its points: the block comment, the texture,
// and the block scale and road width whose product is its width.
struct RecordStyle {
  const std::string* comment;
  float texture;
  float scale;
  float width;
};

// Writes one record of the buffered points (at least two; fewer write
// nothing) to out, and counts it. The points leave the buffer; when more
// than kMaxRecordPoints were buffered, the last point written and the rest
// stay for the next record.
void WritePolylineRecord(platform::LineWriter& out, const RecordStyle& style,
                         PointBuffer& points, WrittenCounts& written);

// The lines of one record of n points, at least 2 (WritePolylineRecord
// writes up to kMaxRecordPoints), written to out.
void WriteRecordLines(platform::LineWriter& out, const RecordStyle& style,
                      const CellPosition* points, std::size_t n);

}  // namespace traxgen
