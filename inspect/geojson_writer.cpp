/*
 * Turns each road handed to OnRoad into one JSON feature and streams it between the opening,
 * written by the constructor, and the closing, written by End. A feature is built as a JSON value
 * first, so quoting and escaping are left to the library. The flag first_ ties the steps together,
 * since commas stand between features and the last road is not known ahead. End has to follow the
 * last road, or the output is not valid JSON.
 */
#include "inspect/geojson_writer.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "inspect/record_geometry.hpp"
#include "inspect/utf8_text.hpp"

namespace traxgen::inspect {

namespace {

// Seven decimals are about a centimetre, well below a position unit.
double RoundedToSevenDecimals(double degrees) { return std::round(degrees * 1e7) / 1e7; }

}  // namespace

GeoJsonWriter::GeoJsonWriter(platform::LineWriter& out, PictureContext context)
    : out_(out), context_(std::move(context)) {
  out_.WriteRaw("{\"type\": \"FeatureCollection\", \"features\": [\n");
}

void GeoJsonWriter::OnRoad(const DrawnRoad& road) {
  nlohmann::ordered_json coordinates = nlohmann::ordered_json::array();
  for (const GeoPoint& point : road.points) {
    coordinates.push_back(
        {RoundedToSevenDecimals(point.longitude), RoundedToSevenDecimals(point.latitude)});
  }
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  for (const Cell& cell : road.cells) cells.push_back(CellName(cell));
  const long fileLine = road.fileLines.empty() ? 0 : road.fileLines.front();
  nlohmann::ordered_json properties = {
      {"kind", KindName(road.kind)},
      {"cell", road.cells.empty() ? std::string() : CellName(road.cells.front())},
      {"cells", std::move(cells)},
      {"texture", road.texture},
      {"layer", road.layer},
      {"width", road.width},
      {"comment", ToUtf8(road.comment)},
      {"records", road.fileLines.size()},
      {context_.form == FileForm::kTemp ? "temp_line" : "terrain_line", fileLine},
      {"line", fileLine},
  };
  if (road.sourceLine > 0) {
    properties["source"] = ToUtf8(context_.source);
    properties["source_line"] = road.sourceLine;
  }
  const nlohmann::ordered_json feature = {
      {"type", "Feature"},
      {"properties", std::move(properties)},
      {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coordinates)}}},
  };
  // The comma is written when the next road arrives, so two roads give "A,\nB" with nothing after
  // B.
  out_.WriteRaw(first_ ? "" : ",\n");
  // The comment is UTF-8 already; replace guards the output all the same.
  out_.WriteRaw(feature.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  first_ = false;
}

void GeoJsonWriter::End() { out_.WriteRaw(first_ ? "]}\n" : "\n]}\n"); }

}  // namespace traxgen::inspect
