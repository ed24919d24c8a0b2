#include "road/road_start.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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
  // Type, width, east, altitude and north; without the north the point lies
  // at north 0.
  const std::vector<std::string_view> operands = Operands(text);
  if (operands.size() < 4) {
    FailStatement(s.io, "a road start needs a type, a width, and east, altitude and north "
                        "coordinates before its \")\": " +
                        std::string(WithoutLeadingBlanks(text)));
  }
  RequireReferenceBlock(s, "RRStart");
  // The type code is one digit.
  const std::string_view typeCode = operands[0].substr(0, 1);
  ReadOperand(s.io, typeCode, "the type", "RRStart", text);
  const double writtenWidth = ReadOperand(s.io, operands[1], "the width", "RRStart", text);
  const float east =
      NarrowToFloat(ReadOperand(s.io, operands[2], "the east coordinate", "RRStart", text));
  RequireNoMoreOperands(s.io, "RRStart", operands, 5,
                        "type, width, and east, altitude and north", text);
  const float north = NarrowToFloat(
      operands.size() < 5
          ? 0
          : ReadOperand(s.io, operands[4], "the north coordinate", "RRStart", text));

  RoadTrace& road = s.road;
  const float scale = s.block.scale;
  road.count += 1;
  road.previousTexture = road.texture;
  road.previousWidth = road.width;
  road.texture = TextureForTypeCode(ReadNumber(typeCode));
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
  if (s.io.observer) s.io.observer->RoadStarted(s);
}

}  // namespace traxgen
