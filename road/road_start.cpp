#include "road/road_start.hpp"

#include <cmath>

#include "geo/cell_grid.hpp"
#include "geo/geo_convert.hpp"
#include "geo/ref_point.hpp"
#include "run/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/cell_section.hpp"

namespace traxgen {

float TextureForTypeCode(double typeCode) {
  const auto texture = static_cast<float>(typeCode - 2);
  return texture < 0 || texture > 4 ? 1.0f : texture;
}

void PlacePoint(ConversionState& s) {
  const CellPoint p = MapToCell(s.XPlace, s.YPlace);
  if (!InGrid(p.column, p.row)) {
    FailStatement(s, "the point at longitude " + WithoutLeadingBlanks(NumberTextD(s.XPlace)) +
                         ", latitude " + WithoutLeadingBlanks(NumberTextD(s.YPlace)) +
                         " lies outside the terrain grid; check the RefPoint and the coordinates");
  }
  s.XCell = p.column;
  s.YCell = p.row;
  s.XCellP = p.x;
  s.YCellP = p.y;
}

void OpenFirstCell(ConversionState& s) {
  if (s.XCelOld != -1) return;
  s.XCelOld = s.XCell;
  s.YCelOld = s.YCell;
  if (s.CellOpen == 0) {
    StartCellSection(s);
    s.CellOpen = 1;
  }
}

std::vector<long> FieldBlanks(std::string_view text, long open, int count) {
  std::vector<long> blanks(static_cast<std::size_t>(count) + 1, 0);
  long b = Position(open + 1, text, " ");
  blanks[0] = b > open + 1 ? open : b;
  for (std::size_t i = 1; i < blanks.size() && blanks[i - 1] > 0; ++i) {
    blanks[i] = Position(blanks[i - 1] + 1, text, " ");
  }
  return blanks;
}

long CloseAfter(std::string_view text, long from) {
  const long close = Position(text, ")");
  return from > 0 && close > from ? close : 0;
}

void AppendPoint(ConversionState& s, float x, float y) {
  s.PointCount += 1;
  SetPolyPoint(s, s.PointCount, x, y);
}

void StartRoad(ConversionState& s) {
  ReadStatement(s);
  const std::string& text = s.StatementText;
  const long p = Position(text, "(");
  const std::vector<long> b = FieldBlanks(text, p, 4);
  const long b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4];
  const long c = CloseAfter(text, b4);
  if (p == 0 || c == 0) {
    FailStatement(s, "a road start needs a type, a width, and east, altitude and north "
                     "coordinates before its \")\": " + WithoutLeadingBlanks(text));
  }

  s.RoadCount += 1;
  s.rFaktorA = s.rFaktor;
  s.RoadWidthOld = s.RoadWidth;
  s.rFaktor = TextureForTypeCode(ReadNumber(Mid(text, p + 1, 2)));
  if (s.rFaktor2 != 0) {  // a coastline hint overrides one road's type
    s.rFaktor = s.rFaktor2;
    s.rFaktor2 = 0;
  }
  if (s.RoadCount < 2) s.rFaktorA = s.rFaktor;

  // Twice the written width, kept between 10 and 255 metres once scaled.
  s.RoadWidth = static_cast<float>(std::fabs(ReadNumber(Mid(text, b1, b2 - b1))) * 2);
  if (static_cast<double>(s.RoadWidth) * s.SFaktor < 10 && s.SFaktor != 0) {
    s.RoadWidth = 10 / s.SFaktor;
  }
  if (static_cast<double>(s.RoadWidth) * s.SFaktor > 255 && s.SFaktor != 0) {
    s.RoadWidth = 255 / s.SFaktor;
  }
  if (s.RoadCount < 2) s.RoadWidthOld = s.RoadWidth;

  const auto xSta = static_cast<float>(ReadNumber(Mid(text, b2, b3 - b2)));
  const auto ySta = static_cast<float>(ReadNumber(Mid(text, b4, c - b4)));
  ComputeLongitudeScale(s);
  const GeoPoint start = LocalToGeographicStart(s, xSta, ySta);
  s.XStaPos1 = start.longitude;
  s.YStaPos1 = start.latitude;

  // The previous road is written while its cell's section is still open.
  FlushPendingRoad(s, FlushReason::kRoadEnded);

  s.XPlace = s.XStaPos1;
  s.YPlace = s.YStaPos1;
  PlacePoint(s);
  OpenFirstCell(s);
  if (s.XCell != s.XCelOld || s.YCell != s.YCelOld) {
    EndCellSection(s);
    StartCellSection(s);
    s.XCelOld = s.XCell;
    s.YCelOld = s.YCell;
  }
  s.PointCount = 0;
  AppendPoint(s, s.XCellP, s.YCellP);
  if (s.io.observer) s.io.observer->RoadStarted(s);
}

}  // namespace traxgen
