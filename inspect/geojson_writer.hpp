// The records of a terrain file as a GeoJSON FeatureCollection (RFC 7946):
// one LineString of longitude, latitude pairs per record.
#pragma once

#include "inspect/terrain_reader.hpp"
#include "platform/text_file.hpp"

namespace traxgen::inspect {

// Streams the collection: the opening when constructed, one feature per
// record, the closing in End. Each feature is made and escaped by the JSON
// library; only the fixed frame around the list of features is written as
// text, so that no more than one record is held in memory.
class GeoJsonWriter : public RecordSink {
 public:
  explicit GeoJsonWriter(platform::LineWriter& out);
  // Properties: cell, texture, layer, width (metres), comment (as UTF-8),
  // line (of the record's VTPDataArea). Guide points are left out.
  void OnRecord(const Record& record) override;
  void End();

 private:
  platform::LineWriter& out_;
  bool first_ = true;
};

}  // namespace traxgen::inspect
