/*
 * Turns the polyline buffer of the road state into records in the intermediate stream and stops
 * the run on points or roads that have no place in the grid. A flush repeats WriteRecord, which
 * asks StyleFor for the values to write, because the state may already describe the next road or
 * block by then.
 */
#include "road/tracing.hpp"

#include "output/cell_section.hpp"
#include "state/source_diagnostics.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

void FailOutsideGrid(const RunIo& io, const GeoPoint& point) {
  FailStatement(io, "the point at longitude " +
                        std::string(WithoutLeadingBlanks(NumberTextD(point.longitude))) +
                        ", latitude " +
                        std::string(WithoutLeadingBlanks(NumberTextD(point.latitude))) +
                        " lies outside the terrain grid; check the RefPoint and the coordinates");
}

void RequireReferenceBlock(const ConversionState& s, std::string_view name) {
  if (s.block.count > 0) return;
  FailStatement(s.io, std::string(name) + " comes before the first RefPoint, so its points "
                      "have no reference point and would all lie at latitude 0, longitude 0; "
                      "put a RefPoint( rel :label scale latitude longitude ) before it");
}

void OpenFirstCell(ConversionState& s, const Cell& cell) {
  // The optional cell doubles as the mark that a section is open, so later calls change nothing.
  if (s.road.currentCell) return;
  s.road.currentCell = cell;
  StartCellSection(*s.io.temp, s.cells, cell);
}

RecordStyle StyleFor(const ConversionState& s, FlushReason reason) {
  const RoadTrace& road = s.road;
  const ReferenceBlock& block = s.block;
  // StartRoad stores the new texture and width before it flushes, so the ended road needs the
  // previous ones. A new block replaces comment and scale instead.
  switch (reason) {
    case FlushReason::kBlockEnded:
      return {block.previousComment, road.texture, block.previousScale, road.width};
    case FlushReason::kRoadEnded:
      return {block.comment, road.previousTexture, block.scale, road.previousWidth};
    case FlushReason::kNone:
      break;
  }
  return {block.comment, road.texture, block.scale, road.width};
}

void WriteRecord(ConversionState& s, FlushReason reason) {
  WritePolylineRecord(*s.io.temp, StyleFor(s, reason), s.road.points, s.io.written);
}

void FlushPendingRoad(ConversionState& s, FlushReason reason) {
  // A lone point makes no line; it stays in the buffer.
  if (s.road.points.size() <= 1) return;
  while (s.road.points.size() > 1) WriteRecord(s, reason);
  // The loop can leave one point over, which must not lead into the next road.
  s.road.points.Clear();
}

}  // namespace traxgen
