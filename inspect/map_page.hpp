// The map page: one HTML file that opens from file:// and needs nothing
// else but the tiles of its basemap. Leaflet, built into the program,
// draws the roads over the tiles on a canvas, at their widths once a metre
// is a pixel or more; the page has the cell grid with its ids, a legend by
// kind (and by the tag of an imported source) with a switch per layer, the
// pointer's latitude and longitude, a scale bar, a link to the view, a
// search for a cell or a source line, a panel of what a road comes from,
// and the inspect summary. The page is the template inspect/map_page.html
// (with inspect/map_page.js and Leaflet put in by CMake), filled here; the
// roads are streamed into it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inspect/drawn_road.hpp"
#include "inspect/svg_writer.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::inspect {

// The JSON text of a string (from a terrain file: ToUtf8 first), safe
// inside a script element of the page.
std::string PageJsonText(std::string_view text);

class MapPage : public RoadSink {
 public:
  // basemap: a tile template with {z}, {x} and {y}, or "none".
  MapPage(platform::LineWriter& out, PictureContext context, std::string basemap)
      : out_(out), context_(std::move(context)), basemap_(std::move(basemap)) {}
  // The page up to the roads. lines: the bounds under the title; summary:
  // the inspect summary; extent: what the page shows first.
  void Begin(std::string_view title, const std::vector<std::string>& lines,
             const std::vector<Cell>& cells, const std::vector<std::string>& summary,
             const Extent& extent);
  void OnRoad(const DrawnRoad& road) override;
  // The comments of the roads and the rest of the page.
  void End();

 private:
  long CommentIndex(const std::string& comment);

  platform::LineWriter& out_;
  PictureContext context_;
  std::string basemap_;
  std::string_view rest_;  // the template after the roads
  std::map<std::pair<int, int>, long> cellIndex_;  // by column and row
  std::unordered_map<std::string, long> commentIndex_;
  std::vector<const std::string*> comments_;  // in the order of their indexes
  bool first_ = true;
  std::string road_;  // room for the text of one road
};

}  // namespace traxgen::inspect
