#include "inspect/geojson_writer.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "inspect/record_geometry.hpp"
#include "inspect/utf8_text.hpp"

namespace traxgen::inspect {

namespace {

// Seven decimals are about a centimetre, well below a position unit.
double RoundedToSevenDecimals(double degrees) { return std::round(degrees * 1e7) / 1e7; }

}  // namespace

GeoJsonWriter::GeoJsonWriter(platform::LineWriter& out) : out_(out) {
  out_.WriteRaw("{\"type\": \"FeatureCollection\", \"features\": [\n");
}

void GeoJsonWriter::OnRecord(const Record& record) {
  const std::vector<GeoPoint> line = RoadLine(record);
  if (!record.hasCell || line.size() < 2) return;  // a LineString has two positions or more
  nlohmann::ordered_json coordinates = nlohmann::ordered_json::array();
  for (const GeoPoint& point : line) {
    coordinates.push_back(
        {RoundedToSevenDecimals(point.longitude), RoundedToSevenDecimals(point.latitude)});
  }
  const nlohmann::ordered_json feature = {
      {"type", "Feature"},
      {"properties",
       {{"cell", CellName(record.cell)},
        {"texture", record.texture},
        {"layer", record.layer},
        {"width", record.width},
        {"comment", ToUtf8(record.comment)},
        {"line", record.line}}},
      {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coordinates)}}},
  };
  out_.WriteRaw(first_ ? "" : ",\n");
  // The comment is UTF-8 already; replace guards the output all the same.
  out_.WriteRaw(feature.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  first_ = false;
}

void GeoJsonWriter::End() { out_.WriteRaw(first_ ? "]}\n" : "\n]}\n"); }

}  // namespace traxgen::inspect
