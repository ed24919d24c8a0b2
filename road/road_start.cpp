#include "road/road_start.hpp"

#include <array>
#include <charconv>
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

// A number as a message shows it, to six digits: «6», «12.5», «0.66»,
// «1e+39».
std::string Decimal(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::general, 6).ptr;
  return std::string(text.data(), end);
}

// The type codes of the textures: the whole numbers 2 to 6.
bool IsTypeCode(double code) { return code >= 2 && code <= 6 && code == std::floor(code); }

// Warns, once for the source each, of a negative width (written) and of one
// whose road the terrain file does not hold (metres wide, as the clamp
// reckons it).
void WarnOfWidth(ConversionState& s, std::string_view operand, double written, double metres) {
  RoadTrace& road = s.road;
  const float scale = s.block.scale;
  // As the records write it.
  const std::string kept = Decimal(std::floor(static_cast<double>(road.width) * scale)) + " m";
  const std::string width = "the width " + std::string(operand);
  if (written < 0 && !road.told.negative) {
    road.told.negative = true;
    WarnStatement(s.io, width + " is negative: it is taken as " + Decimal(-written) +
                            ", and the road is written " + kept + " wide" + kToldOnce);
  }
  if (scale == 0) return;
  const bool narrow = metres < kNarrowestWidth, wide = metres > kWidestWidth;
  if ((narrow && !road.told.narrow) || (wide && !road.told.wide)) {
    (narrow ? road.told.narrow : road.told.wide) = true;
    WarnStatement(s.io, width + " makes a road " + Decimal(std::fabs(written) * 2 * scale) +
                            " m wide (twice the width, times the scale); the terrain file holds "
                            "roads of 10 to 255 m, so it is written " + kept + " wide" +
                            kToldOnce);
  }
}

}  // namespace

float TextureForTypeCode(double typeCode) {
  return IsTypeCode(typeCode) ? NarrowToFloat(typeCode - 2) : vtp::kDefaultRoadTexture;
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
  } else if (!IsTypeCode(typeCode) && !road.told.type) {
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
  if (writtenWidth < 0 || (scale != 0 && (metres < kNarrowestWidth || metres > kWidestWidth))) {
    WarnOfWidth(s, operands[1], writtenWidth, metres);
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
  if (s.hooks.observer) s.hooks.observer->RoadStarted(s);
}

}  // namespace traxgen
