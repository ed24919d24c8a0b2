// What the import counts while it reads: features and blocks by kind, the
// features skipped and why, where the widths came from, and the vertices of
// each layer that lie beyond the globe.
#pragma once

#include <array>
#include <map>
#include <string>

#include "import/mapping.hpp"

namespace traxgen::import {

// "1 feature", "2 features".
std::string CountOf(long count, std::string_view singular, std::string_view plural);

struct KindCount {
  long features = 0;
  long blocks = 0;
};

// The vertices of a layer, and those beyond the globe among them.
struct LayerVertices {
  long all = 0;
  long beyondTheGlobe = 0;
};

struct ImportStats {
  long read = 0;
  std::array<KindCount, kFeatureKindCount> kinds{};
  std::map<std::string, long> skipped;  // by "attribute=value", "no rule"
  long points = 0, empty = 0, invalid = 0, outside = 0, openOutlines = 0;
  std::array<long, 3> widthSources{};  // by WidthSource
  long unreadableWidths = 0;
  std::map<std::string, LayerVertices> layerVertices;  // of the dataset being read

  void Skip(const std::string& value);
  long Written() const;
  long Blocks() const;
  long Skipped() const;
  // "skipped by value: highway=footway 2, ..., points 1, invalid 2": the
  // counts that are not 0.
  std::string SkippedCounts() const;
  // The lines that --stats shows, without the vertices' line; the values
  // fit for a terminal.
  std::string Table() const;
};

}  // namespace traxgen::import
