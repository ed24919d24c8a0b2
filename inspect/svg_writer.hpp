// The picture of a terrain file: the cells with their ids and every road
// as a polyline coloured by what it draws, in an equirectangular view with
// a scale bar and latitude and longitude ticks on the frame.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inspect/drawn_road.hpp"
#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::inspect {

// What the map shows: the road points with a margin of a twentieth of
// their extent around them, or the cells when there are none.
Extent MapExtent(const Extent& points, const Extent& cells);

// Where longitudes and latitudes fall in the picture: north up, longitudes
// scaled by the cosine of the middle latitude, the longer side of the map
// 1000 pixels, a title above, the tick labels left of and below the map,
// and the legend to the right.
class SvgView {
 public:
  explicit SvgView(const Extent& extent);
  struct Pixel {
    double x, y;
  };
  Pixel Project(const GeoPoint& point) const;
  double PixelsPerMetre() const;
  // Along a parallel, on the sphere of the conversion.
  double PixelsPerMetreAcross() const;
  const Extent& extent() const { return extent_; }
  double width() const { return width_; }
  double height() const { return height_; }
  // The map: left, top, right and bottom edges in pixels.
  double mapLeft() const;
  double mapTop() const;
  double mapRight() const { return mapRight_; }
  double mapBottom() const { return mapBottom_; }

 private:
  Extent extent_;
  double cosMid_ = 1;
  double scale_ = 1;  // pixels per degree of latitude
  double width_ = 0, height_ = 0, mapRight_ = 0, mapBottom_ = 0;
};

// A step for ticks or a scale bar: the smallest of 1, 2 and 5 times a power
// of ten that divides span into at most `most` steps.
double NiceStep(double span, int most);

// What the picture says about the roads it draws.
struct PictureContext {
  FileForm form = FileForm::kTerrain;  // which file the record lines count in
  std::string source;                  // the source as given; empty when unknown
};

// Streams the picture: Begin, one polyline per road, End. Inline, the
// picture is written without its XML declaration, to stand in a page.
class SvgWriter : public RoadSink {
 public:
  SvgWriter(platform::LineWriter& out, const SvgView& view, PictureContext context,
            bool inlined = false)
      : out_(out), view_(view), context_(std::move(context)), inline_(inlined) {}
  // The title (the file name) and the lines under it (bounds), then the
  // cells, cut off at the edges of the map, and the frame with its ticks.
  void Begin(std::string_view title, const std::vector<std::string>& lines,
             const std::vector<Cell>& cells);
  void OnRoad(const DrawnRoad& road) override;
  // The scale bar and the legend of the kinds drawn.
  void End();

 private:
  void WriteTicks();
  void WriteScaleBar();

  platform::LineWriter& out_;
  const SvgView& view_;
  PictureContext context_;
  bool inline_;
  std::vector<bool> drawn_;  // by style
};

// The text a road's tooltip shows: «town.sca:7: road, texture 1, width 10 m,
// cell 402_121, terrain file line 40: ; road».
std::string RoadDescription(const DrawnRoad& road, const PictureContext& context);

}  // namespace traxgen::inspect
