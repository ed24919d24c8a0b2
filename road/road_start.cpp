#include "road/road_start.hpp"

#include <cmath>

#include "geo/local_frame.hpp"
#include "output/cell_section.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen {

namespace {

// Written widths are kept between these, in metres once scaled.
constexpr double kNarrowestWidth = 10;
constexpr double kWidestWidth = 255;

}  // namespace

float TextureForTypeCode(double typeCode) {
  const auto texture = NarrowToFloat(typeCode - 2);
  return texture < 0 || texture > 4 ? vtp::kDefaultRoadTexture : texture;
}

void StartRoad(ConversionState& s) {
  ReadStatement(s.io, s.statement);
  const std::string& text = s.statement;
  const long p = Position(text, "(");
  const FieldBlankList b = FieldBlanks(text, p, 4);
  const long b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4];
  const long c = CloseAfter(text, b4);
  if (p == 0 || c == 0) {
    FailStatement(s.io, "a road start needs a type, a width, and east, altitude and north "
                        "coordinates before its \")\": " +
                        std::string(WithoutLeadingBlanks(text)));
  }
  RequireReferenceBlock(s, "RRStart");
  ReadOperand(s.io, Mid(text, p + 1, 2), "the type", "RRStart", text);
  const double writtenWidth =
      ReadOperand(s.io, Mid(text, b1, b2 - b1), "the width", "RRStart", text);
  const float east = NarrowToFloat(
      ReadOperand(s.io, Mid(text, b2, b3 - b2), "the east coordinate", "RRStart", text));
  // A missing north coordinate (four fields) reads as 0, as it always has.
  const std::string_view northText = Mid(text, b4, c - b4);
  const float north = NarrowToFloat(
      northText == " " ? 0
                       : ReadOperand(s.io, northText, "the north coordinate", "RRStart", text));

  RoadTrace& road = s.road;
  const float scale = s.block.scale;
  road.count += 1;
  road.previousTexture = road.texture;
  road.previousWidth = road.width;
  road.texture = TextureForTypeCode(ReadNumber(Mid(text, p + 1, 2)));
  road.coastline = s.hints.pendingCoastlineTexture != 0;
  if (road.coastline) {  // a coastline hint overrides one road's type
    road.texture = s.hints.pendingCoastlineTexture;
    s.hints.pendingCoastlineTexture = 0;
  }
  if (road.count < 2) road.previousTexture = road.texture;

  // Twice the written width, kept between the narrowest and widest once
  // scaled.
  road.width = NarrowToFloat(std::fabs(writtenWidth) * 2);
  if (static_cast<double>(road.width) * scale < kNarrowestWidth && scale != 0) {
    road.width = static_cast<float>(kNarrowestWidth) / scale;
  }
  if (static_cast<double>(road.width) * scale > kWidestWidth && scale != 0) {
    road.width = static_cast<float>(kWidestWidth) / scale;
  }
  if (road.count < 2) road.previousWidth = road.width;

  s.block.metresPerDegreeLongitude = MetresPerDegreeLongitude(s.block.referenceLatitude);
  road.lastPoint = LocalToGeographicStart(s.block, east, north);

  // The previous road is written while its cell's section is still open.
  FlushPendingRoad(s, FlushReason::kRoadEnded);

  const PlacedPoint placed = PlacePoint(s.io, road.lastPoint);
  OpenFirstCell(s, placed.cell);
  if (placed.cell != *road.currentCell) {
    SwitchCellSection(*s.io.temp, s.cells, road.currentCell, placed.cell);
    road.currentCell = placed.cell;
  }
  road.points.Clear();
  road.points.Append(placed.position);
  if (s.hooks.observer) s.hooks.observer->RoadStarted(s);
}

}  // namespace traxgen
