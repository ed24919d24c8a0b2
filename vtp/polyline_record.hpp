// Polyline records: the buffered points of a road piece written to TEMP.TMP
// as one VTPPolyMethod2 polyline with its guide points and width lines.
#pragma once

#include "run/conversion_state.hpp"

namespace traxgen {

// Points one record takes at most; further points are carried over.
inline constexpr int kMaxRecordPoints = 155;

// Writes one record of the buffered points (at least two) into the open cell
// section of TEMP.TMP. Comment, texture, scale and width are those in force
// for the points, chosen by FlushOld. Leaves PointCount at 0, or, when more
// than kMaxRecordPoints were buffered, keeps the last written point and the
// rest for the next record.
void WritePolylineRecord(ConversionState& s);

}  // namespace traxgen
