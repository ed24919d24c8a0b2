// The picture of a terrain file: the cells with their ids and every record
// as a polyline coloured by what it draws, in an equirectangular view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"
#include "platform/text_file.hpp"

namespace traxgen::inspect {

// What the map shows: the road points with a margin of a twentieth of
// their extent around them, or the cells when there are none.
Extent MapExtent(const Extent& points, const Extent& cells);

// Where longitudes and latitudes fall in the picture: north up, longitudes
// scaled by the cosine of the middle latitude, the longer side of the map
// 1000 pixels, a title above and the legend to the right.
class SvgView {
 public:
  explicit SvgView(const Extent& extent);
  struct Pixel {
    double x, y;
  };
  Pixel Project(const GeoPoint& point) const;
  double PixelsPerMetre() const;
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

// Streams the picture: Begin, one polyline per record, End.
class SvgWriter : public RecordSink {
 public:
  SvgWriter(platform::LineWriter& out, const SvgView& view) : out_(out), view_(view) {}
  // The title (the file name) and the lines under it (bounds), then the
  // cells, cut off at the edges of the map.
  void Begin(std::string_view title, const std::vector<std::string>& lines,
             const std::vector<Cell>& cells);
  // Road points only; guide points are left out.
  void OnRecord(const Record& record) override;
  void End();

 private:
  platform::LineWriter& out_;
  const SvgView& view_;
};

}  // namespace traxgen::inspect
