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

// The end of a warning told once for the source.
constexpr const char* kToldOnce = " (told once for the source)";

// A width in metres as a message shows it: «6», «12.5».
std::string Metres(double metres) {
  return std::string(WithoutLeadingBlanks(NumberTextD(metres))) + " m";
}

}  // namespace

float TextureForTypeCode(double typeCode) {
  const auto texture = NarrowToFloat(typeCode - 2);
  return texture < 0 || texture > 4 || texture != std::floor(texture) ? vtp::kDefaultRoadTexture
                                                                       : texture;
}

void WarnOfRoadWithoutContinuation(ConversionState& s) {
  RoadTrace& road = s.road;
  if (road.count == 0 || road.points.size() != 1 || road.told.alone) return;
  road.told.alone = true;
  WarnLine(s.io, road.startLine, "this road start has no continuation after it, so no record "
                                 "is written for it" + std::string(kToldOnce));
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
  const double typeCode = ReadOperand(s.io, operands[0], "the type", "RRStart", text);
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
  WarnOfRoadWithoutContinuation(s);  // the road before
  road.count += 1;
  road.previousTexture = road.texture;
  road.previousWidth = road.width;
  road.texture = TextureForTypeCode(typeCode);
  road.coastline = s.hints.pendingCoastlineTexture != 0;
  if (road.coastline) {  // a coastline hint overrides one road's type
    road.texture = s.hints.pendingCoastlineTexture;
    s.hints.pendingCoastlineTexture = 0;
  } else if (TextureForTypeCode(typeCode) != NarrowToFloat(typeCode - 2) && !road.told.type) {
    road.told.type = true;
    WarnStatement(s.io, "the RRStart type " + std::string(operands[0]) + " is none of 2 to 6, "
                        "so the road is written as type 3, a road" + kToldOnce);
  }
  if (road.count < 2) road.previousTexture = road.texture;

  // Twice the written width, kept between the narrowest and widest once
  // scaled.
  road.width = NarrowToFloat(std::fabs(writtenWidth) * 2);
  const double metres = static_cast<double>(road.width) * scale;
  if (metres < kNarrowestWidth && scale != 0) {
    road.width = static_cast<float>(kNarrowestWidth) / scale;
  }
  if (static_cast<double>(road.width) * scale > kWidestWidth && scale != 0) {
    road.width = static_cast<float>(kWidestWidth) / scale;
  }
  if (road.count < 2) road.previousWidth = road.width;
  // As the records write it.
  const std::string written = Metres(std::floor(static_cast<double>(road.width) * scale));
  const std::string width = "the width " + std::string(operands[1]);
  if (writtenWidth < 0 && !road.told.negative) {
    road.told.negative = true;
    WarnStatement(s.io, width + " is negative: it is taken as " +
                            std::string(WithoutLeadingBlanks(NumberTextD(-writtenWidth))) +
                            ", and the road is written " + written + " wide" + kToldOnce);
  }
  // Scaled, the width is kept within what the terrain file holds.
  const bool narrow = metres < kNarrowestWidth, wide = metres > kWidestWidth;
  if (scale != 0 && ((narrow && !road.told.narrow) || (wide && !road.told.wide))) {
    (narrow ? road.told.narrow : road.told.wide) = true;
    WarnStatement(s.io, width + " makes a road " + Metres(metres) + " wide (twice the width, "
                            "times the scale); the terrain file holds roads of 10 to 255 m, so "
                            "it is written " + written + " wide" + kToldOnce);
  }

  s.block.metresPerDegreeLongitude = MetresPerDegreeLongitude(s.block.referenceLatitude);
  road.lastPoint = LocalToGeographicStart(s.block, east, north);

  // The previous road is written while its cell's section is still open.
  FlushPendingRoad(s, FlushReason::kRoadEnded);
  road.startLine = s.io.statementLine;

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
