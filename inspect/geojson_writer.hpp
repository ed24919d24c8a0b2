// The roads of a terrain file as a GeoJSON FeatureCollection (RFC 7946):
// one LineString of longitude, latitude pairs per record, or per road when
// the records of a road are joined.
#pragma once

#include "inspect/drawn_road.hpp"
#include "inspect/svg_writer.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::inspect {

// Streams the collection: the opening when constructed, one feature per
// road, the closing in End. Each feature is made and escaped by the JSON
// library; only the fixed frame around the list of features is written as
// text, so that no more than one road is held in memory.
class GeoJsonWriter : public RoadSink {
 public:
  GeoJsonWriter(platform::LineWriter& out, PictureContext context);
  // Properties: kind; cell (the first) and cells (all it crosses); texture,
  // layer, width (metres), comment (as UTF-8); records (how many were
  // joined); the line of the first record's VTPDataArea as terrain_line (or
  // temp_line for TEMP.TMP) and also as line; source and source_line
  // when the source is known.
  void OnRoad(const DrawnRoad& road) override;
  void End();

 private:
  platform::LineWriter& out_;
  PictureContext context_;
  bool first_ = true;
};

}  // namespace traxgen::inspect
