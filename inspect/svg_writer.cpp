#include "inspect/svg_writer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geo/earth.hpp"
#include "inspect/summary.hpp"
#include "inspect/utf8_text.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

constexpr double kMapSize = 1000;  // pixels, the longer side of the map
constexpr double kMargin = 20;
constexpr double kTitleHeight = 84;
constexpr double kLegendWidth = 270;
constexpr double kLegendRow = 22;
constexpr double kThinnestLine = 1.5;  // pixels, so that every road shows

constexpr int kRiverTexture = static_cast<int>(vtp::kRiverTexture);
constexpr int kCoastlineTexture = static_cast<int>(vtp::kCoastlineTexture);
constexpr int kNoTexture = -1;

struct Style {
  const char* name;  // CSS class
  const char* colour;
  const char* what;  // in the legend, followed by the texture
  int texture;       // kNoTexture for other textures
};

// By texture 0 to 2, then river, outline, coastline, unknown texture.
constexpr Style kStyles[] = {
    {"road0", "#f76707", "road", 0},
    {"road1", "#e03131", "road", 1},
    {"road2", "#8c5a2b", "road", 2},
    {"river", "#1971c2", "river", kRiverTexture},
    {"outline", "#2f9e44", "polygon outline", kCoastlineTexture},
    {"coast", "#9c36b5", "coastline", kCoastlineTexture},
    {"other", "#000000", "other texture", kNoTexture},
};

// «road, texture 0 (1162)»
std::string LegendText(const Style& style) {
  std::string text = style.what;
  if (style.texture != kNoTexture) {
    text += ", texture " + std::to_string(style.texture) + " (" +
            std::string(vtp::kTextures[style.texture].name) + ")";
  }
  return text;
}

const Style& StyleOf(const Record& record) {
  switch (KindOf(record.texture, record.comment)) {
    case RoadKind::kRoad:
      return kStyles[record.texture];
    case RoadKind::kRiver:
      return kStyles[3];
    case RoadKind::kOutline:
      return kStyles[4];
    case RoadKind::kCoastline:
      return kStyles[5];
    case RoadKind::kUnknown:
      break;
  }
  return kStyles[6];
}

std::string PixelText(double pixels) { return DecimalText(pixels, 2); }

}  // namespace

Extent MapExtent(const Extent& points, const Extent& cells) {
  if (points.empty) return cells;
  const double margin =
      std::max({0.05 * (points.east - points.west), 0.05 * (points.north - points.south), 0.002});
  return {false, points.west - margin, points.east + margin, points.south - margin,
          points.north + margin};
}

SvgView::SvgView(const Extent& extent) : extent_(extent) {
  if (extent_.empty) extent_ = {false, 0, 0, 0, 0};
  // Near the poles the cosine would squeeze the map to a line.
  cosMid_ = std::max(0.05, std::cos((extent_.north + extent_.south) / 2 * kDegreesToRadians));
  const double across = (extent_.east - extent_.west) * cosMid_;
  const double down = extent_.north - extent_.south;
  const double longer = std::max(across, down);
  scale_ = longer > 0 ? kMapSize / longer : 1;
  mapRight_ = kMargin + across * scale_;
  mapBottom_ = kTitleHeight + down * scale_;
  width_ = std::max(mapRight_ + kMargin + kLegendWidth, 720.0);
  height_ = std::max(mapBottom_, kTitleHeight + 9 * kLegendRow) + kMargin;
}

double SvgView::mapLeft() const { return kMargin; }
double SvgView::mapTop() const { return kTitleHeight; }

SvgView::Pixel SvgView::Project(const GeoPoint& point) const {
  return {kMargin + (point.longitude - extent_.west) * cosMid_ * scale_,
          kTitleHeight + (extent_.north - point.latitude) * scale_};
}

double SvgView::PixelsPerMetre() const { return scale_ / kMetresPerDegreeLatitude; }

void SvgWriter::Begin(std::string_view title, const std::vector<std::string>& lines,
                      const std::vector<Cell>& cells) {
  const std::string svgWidth = PixelText(view_.width()), svgHeight = PixelText(view_.height());
  const std::string left = PixelText(view_.mapLeft()), top = PixelText(view_.mapTop());
  const std::string mapWidth = PixelText(view_.mapRight() - view_.mapLeft());
  const std::string mapHeight = PixelText(view_.mapBottom() - view_.mapTop());
  std::string markup =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      svgWidth + "\" height=\"" + svgHeight + "\" viewBox=\"0 0 " + svgWidth + " " + svgHeight +
      "\">\n<style>\n"
      "text{font-family:sans-serif}\n"
      ".cell{fill:#f1f3f5;stroke:#adb5bd;stroke-width:0.5}\n"
      ".id{fill:#868e96}\n"
      "polyline{fill:none;stroke-linecap:round;stroke-linejoin:round}\n";
  for (const Style& style : kStyles)
    markup += std::string(".") + style.name + "{stroke:" + style.colour + "}\n";
  markup += "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  markup += "<text x=\"" + left + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
            XmlText(title) + "</text>\n";
  double y = 50;
  for (const std::string& line : lines) {
    markup += "<text x=\"" + left + "\" y=\"" + PixelText(y) + "\" font-size=\"13\">" +
              XmlText(line) + "</text>\n";
    y += 17;
  }
  markup += "<clipPath id=\"map\"><rect x=\"" + left + "\" y=\"" + top + "\" width=\"" + mapWidth +
            "\" height=\"" + mapHeight +
            "\"/></clipPath>\n<g id=\"cells\" clip-path=\"url(#map)\">\n";
  out_.WriteRaw(markup);
  for (const Cell& cell : cells) {
    const CellEdges edges = EdgesOf(cell);
    const SvgView::Pixel nw = view_.Project({edges.west, edges.north});
    const SvgView::Pixel se = view_.Project({edges.east, edges.south});
    if (se.x < view_.mapLeft() || nw.x > view_.mapRight() || se.y < view_.mapTop() ||
        nw.y > view_.mapBottom()) {
      continue;
    }
    // The id stands in the visible north-west corner of the cell.
    const double font = std::clamp((se.x - nw.x) / 7, 1.0, 14.0);
    const double idX = std::max(nw.x, view_.mapLeft()) + font / 3;
    const double idY = std::max(nw.y, view_.mapTop()) + font * 1.2;
    markup = "<rect class=\"cell\" x=\"" + PixelText(nw.x) + "\" y=\"" + PixelText(nw.y) +
             "\" width=\"" + PixelText(se.x - nw.x) + "\" height=\"" + PixelText(se.y - nw.y) +
             "\"/><text class=\"id\" x=\"" + PixelText(idX) + "\" y=\"" + PixelText(idY) +
             "\" font-size=\"" + PixelText(font) + "\">" + CellName(cell) + "</text>\n";
    out_.WriteRaw(markup);
  }
  out_.WriteRaw("</g>\n<rect x=\"" + left + "\" y=\"" + top + "\" width=\"" + mapWidth +
                "\" height=\"" + mapHeight +
                "\" fill=\"none\" stroke=\"#495057\"/>\n<g id=\"records\">\n");
}

void SvgWriter::OnRecord(const Record& record) {
  const std::vector<GeoPoint> line = RoadLine(record);
  if (!record.hasCell || line.size() < 2) return;
  const Style& style = StyleOf(record);
  const double width = std::max(kThinnestLine, record.width * view_.PixelsPerMetre());
  std::string markup = std::string("<polyline class=\"") + style.name + "\" stroke-width=\"" +
                       PixelText(width) + "\" points=\"";
  for (std::size_t i = 0; i < line.size(); ++i) {
    const SvgView::Pixel pixel = view_.Project(line[i]);
    if (i > 0) markup += ' ';
    markup += PixelText(pixel.x) + "," + PixelText(pixel.y);
  }
  markup += "\"><title>" +
            XmlText("cell " + CellName(record.cell) + ", texture " +
                    std::to_string(record.texture) + ", width " + std::to_string(record.width) +
                    " m, line " + std::to_string(record.line) + ": " + record.comment) +
            "</title></polyline>\n";
  out_.WriteRaw(markup);
}

void SvgWriter::End() {
  const double left = view_.mapRight() + kMargin;
  std::string markup = "</g>\n<g id=\"legend\">\n<text x=\"" + PixelText(left) + "\" y=\"" +
                       PixelText(kTitleHeight + 14) +
                       "\" font-size=\"14\" font-weight=\"bold\">Legend</text>\n";
  double y = kTitleHeight + 14 + kLegendRow;
  for (const Style& style : kStyles) {
    markup += "<line class=\"" + std::string(style.name) + "\" x1=\"" + PixelText(left) +
              "\" y1=\"" + PixelText(y - 4) + "\" x2=\"" + PixelText(left + 30) + "\" y2=\"" +
              PixelText(y - 4) + "\" stroke-width=\"4\"/><text x=\"" + PixelText(left + 38) +
              "\" y=\"" + PixelText(y) + "\" font-size=\"12\">" + LegendText(style) + "</text>\n";
    y += kLegendRow;
  }
  markup += "</g>\n</svg>\n";
  out_.WriteRaw(markup);
}

}  // namespace traxgen::inspect
