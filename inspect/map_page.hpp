// The map page: one self-contained HTML file (no network, no script from
// elsewhere) holding the picture with pan and zoom, a switch per kind of
// road and for the cell grid, what a road comes from on hover or click, a
// search for a cell id or a source line, and the inspect summary. The page
// is the template inspect/map_page.html, built into the program and filled
// here; the picture is streamed into it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspect/svg_writer.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::inspect {

class MapPage : public RoadSink {
 public:
  MapPage(platform::LineWriter& out, const SvgView& view, const PictureContext& context);
  // The page up to the picture, and the picture's beginning (see SvgWriter).
  void Begin(std::string_view title, const std::vector<std::string>& lines,
             const std::vector<Cell>& cells, const std::vector<std::string>& summary);
  void OnRoad(const DrawnRoad& road) override { svg_.OnRoad(road); }
  // The end of the picture and the rest of the page.
  void End();

 private:
  platform::LineWriter& out_;
  PictureContext context_;
  SvgWriter svg_;
  std::string rest_;  // the page after the picture
};

}  // namespace traxgen::inspect
