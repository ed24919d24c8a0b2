// Polyline records: the buffered points of a road piece written to TEMP.TMP
// as one VTPPolyMethod2 polyline with its guide points and width lines.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/line_writer.hpp"
#include "state/conversion_state.hpp"
#include "state/temp_writer.hpp"

namespace traxgen {

// Points one record takes at most; further points are carried over.
inline constexpr std::size_t kMaxRecordPoints = 155;

// Writes one record of the buffered points (at least two; fewer write
// nothing) to out, and counts it. The points leave the buffer; when more
// than kMaxRecordPoints were buffered, the last point written and the rest
// stay for the next record.
void WritePolylineRecord(TempWriter& out, const RecordStyle& style, PointBuffer& points,
                         WrittenCounts& written);

// A record's lines are its opening, its block comment (the one line that
// may hold any text) and its body, the lines after the comment.
//
// The opening: an empty line and the data area line.
std::string_view RecordOpening();
// Room the body of a record of n points takes at the most.
std::size_t RecordBodyRoom(std::size_t n);
// The body of a record of n points, at least 2, written at out, which has
// room for RecordBodyRoom(n) bytes; returns its end.
char* WriteRecordBody(char* out, const RecordStyle& style, const CellPosition* points,
                      std::size_t n);
// The lines of one record of n points, at least 2, written to out: the
// opening and the body as known lines (the body in place in the room of
// out where it has room), the comment as a line.
void WriteRecordLines(platform::LineWriter& out, const RecordStyle& style,
                      const CellPosition* points, std::size_t n);

}  // namespace traxgen
