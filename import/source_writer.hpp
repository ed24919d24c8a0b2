// Writes the SCASM source: the head comment, then one block per line or
// ring, each a hint comment, a RefPoint at its first vertex and the road
// start and continuations or the point list, in local metres to the
// centimetre. Every vertex is converted back as the converter will convert
// it, and the largest distance from its input is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geo/earth.hpp"
#include "geo/local_frame.hpp"
#include "import/mapping.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::import {

// What a road, river or coastline block is drawn with.
struct RoadStyle {
  FeatureKind kind = FeatureKind::kRoad;
  int typeCode = 3;
  double widthMetres = 10;
};

// Text for a comment line: control bytes become blanks, and the words that
// make a comment a hint to the converter (road, poly, lake, island,
// coastline, invert) or that the terrain file reads as the end or start of
// a cell's records (DataMark, VTPStartCellID) are broken with "_" after
// their first letter, so that a name such as "Lakeside" cannot turn a road
// into a lake.
std::string CommentText(std::string_view text);

class SourceWriter {
 public:
  explicit SourceWriter(platform::LineWriter& out) : out_(out) {}

  // The head: what the source was made of and by which version.
  void WriteHead(const std::vector<std::string>& lines);

  // A road, river or coastline along line (two or more distinct vertices);
  // note says which feature it is.
  void WriteRoad(const RoadStyle& style, std::string_view note,
                 const std::vector<GeoPoint>& line);

  // A lake, island or other outline round ring (three or more distinct
  // vertices, not closed).
  void WriteOutline(FeatureKind kind, std::string_view note, const std::vector<GeoPoint>& ring);

  long blocks() const { return blocks_; }
  long vertices() const { return vertices_; }
  // The largest distance, in metres, between an input vertex and the point
  // the converter will make of its printed metres.
  double largestDeviation() const { return largestDeviation_; }

 private:
  // The hint comment and the RefPoint; returns the frame of the block.
  LocalFrame StartBlock(std::string_view hint, std::string_view note, const GeoPoint& first);
  std::string Vertex(const LocalFrame& frame, const GeoPoint& p, bool start);

  platform::LineWriter& out_;
  std::string line_;
  long blocks_ = 0;
  long vertices_ = 0;
  double largestDeviation_ = 0;
};

}  // namespace traxgen::import
