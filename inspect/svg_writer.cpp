/*
 * Draws a map of roads as one SVG document, written piece by piece to out_ while the roads arrive.
 * An SvgView fixes the scale and page size from an extent, and SvgWriter puts positions through
 * its Project, so cells, ticks and roads line up. Begin must come first, since it writes the head,
 * grid and ticks and leaves the group of roads open; OnRoad then adds one polyline per road, and
 * End closes the group. OnRoad also marks the style of each road in drawn_, from which End builds
 * the legend.
 */
#include "inspect/svg_writer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geo/earth.hpp"
#include "inspect/picture_styles.hpp"
#include "inspect/summary.hpp"
#include "inspect/utf8_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen::inspect {

namespace {

constexpr double kMapSize = 1000;  // pixels, the longer side of the map
constexpr double kMargin = 20;
constexpr double kMapLeft = 76;  // room for the latitude labels
constexpr double kTitleHeight = 84;
constexpr double kBelowMap = 30;  // room for the longitude labels
constexpr double kLegendWidth = 270;
constexpr double kLegendRow = 22;
constexpr double kThinnestLine = 1.5;  // pixels, so that every road shows
constexpr double kTickLength = 6;
// This bounds the steps, not the ticks: a span of 7 degrees gets step 1 and, from 0 to 7, eight
// ticks.
constexpr int kMostTicks = 7;

// SVG numbers need a decimal point in any locale, which DecimalText gives; hundredths of a pixel
// are fine enough here.
std::string PixelText(double pixels) { return DecimalText(pixels, 2); }

std::string CellList(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& cell : cells) {
    if (!text.empty()) text += ' ';
    text += CellName(cell);
  }
  return text;
}

// Decimals enough to tell ticks of this step apart.
int DecimalsOf(double step) {
  // For 0.05 the logarithm gives 1.3, so 2 decimals; for 20 it is negative and the clamp gives 0.
  // The 1e-9 keeps a power of ten such as 0.001 at 3 when its logarithm comes out a hair above 3.
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 8);
}

// The letter carries the sign, so the number is printed without one; exactly 0 takes the positive
// letter.
std::string DegreesText(double value, int decimals, char positive, char negative) {
  return DecimalText(std::fabs(value), decimals) + "\u00b0" + (value < 0 ? negative : positive);
}

}  // namespace

// The margin is the same number of degrees on all four sides: points 0.4 wide and 0.2 high get
// 0.02. The floor of 0.002 gives a single point an extent with a size. Without points the map
// shows the cells as they are, with no margin.
Extent MapExtent(const Extent& points, const Extent& cells) {
  if (points.empty) return cells;
  const double margin =
      std::max({0.05 * (points.east - points.west), 0.05 * (points.north - points.south), 0.002});
  return {false, points.west - margin, points.east + margin, points.south - margin,
          points.north + margin};
}

// Returns the smallest of 1, 2 and 5 times a power of ten that divides span into at most `most`
// steps. For 0.47 and 7 the search starts at 0.01, finds 47, 23.5 and 9.4 steps too many, and
// takes 0.1 with 4.7. A span of zero, a negative one or NaN gives 1, since the logarithm needs a
// positive number.
double NiceStep(double span, int most) {
  if (!(span > 0)) return 1;
  double step = std::pow(10.0, std::floor(std::log10(span / most)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (span / (step * factor) <= most) return step * factor;
    }
    step *= 10;
  }
}

// scale_ is pixels per degree of latitude; a degree of longitude gets cosMid_ times as many, so
// shapes keep their proportions at the middle latitude. An extent 0.4 wide and 0.25 high around 60
// degrees north counts as 0.2 across, so scale_ is 4000 and the map 800 by 1000 pixels.
SvgView::SvgView(const Extent& extent) : extent_(extent) {
  if (extent_.empty) extent_ = {false, 0, 0, 0, 0};
  // Near the poles the cosine would squeeze the map to a line.
  cosMid_ = std::max(0.05, std::cos((extent_.north + extent_.south) / 2 * kDegreesToRadians));
  const double across = (extent_.east - extent_.west) * cosMid_;
  const double down = extent_.north - extent_.south;
  const double longer = std::max(across, down);
  // An extent without size, as the empty one becomes above, would divide by zero here.
  scale_ = longer > 0 ? kMapSize / longer : 1;
  mapRight_ = kMapLeft + across * scale_;
  mapBottom_ = kTitleHeight + down * scale_;
  // A narrow map still gets a page 720 pixels wide, which leaves room for the title lines.
  width_ = std::max(mapRight_ + kMargin + kLegendWidth, 720.0);
  // The legend stands beside the map and may reach lower than a flat one. Nine rows below the
  // title height hold its heading and eight entries; more styles than that need a larger number
  // here.
  height_ = std::max(mapBottom_ + kBelowMap, kTitleHeight + 9 * kLegendRow) + kMargin;
}

double SvgView::mapLeft() const { return kMapLeft; }
double SvgView::mapTop() const { return kTitleHeight; }

// Pixel rows grow downwards, hence north minus latitude. Positions outside the extent are not
// clamped; they land outside the map frame, where the clip path hides them.
SvgView::Pixel SvgView::Project(const GeoPoint& point) const {
  return {kMapLeft + (point.longitude - extent_.west) * cosMid_ * scale_,
          kTitleHeight + (extent_.north - point.latitude) * scale_};
}

double SvgView::PixelsPerMetre() const { return scale_ / kMetresPerDegreeLatitude; }
double SvgView::PixelsPerMetreAcross() const { return scale_ / kMetresPerDegreeLongitude; }

// Gives plain text, not yet escaped for XML; OnRoad does that. The source position is left out
// when sourceLine is not positive, and of the file lines only the first is named, the others being
// counted: three records give the first line and 2 more.
std::string RoadDescription(const DrawnRoad& road, const PictureContext& context) {
  std::string text;
  if (road.sourceLine > 0) text = context.source + ":" + std::to_string(road.sourceLine) + ": ";
  text += std::string(KindName(road.kind)) + ", texture " + std::to_string(road.texture) +
          ", width " + std::to_string(road.width) + " m, " +
          (road.cells.size() == 1 ? "cell " : "cells ") + CellList(road.cells) + ", " +
          (context.form == FileForm::kTemp ? "TEMP.TMP" : "terrain file") + " line " +
          (road.fileLines.empty() ? std::string("?") : std::to_string(road.fileLines.front()));
  if (road.fileLines.size() > 1)
    text += " and " + Counted(static_cast<long long>(road.fileLines.size() - 1), "more record",
                              "more records");
  return text + ": " + road.comment;
}

void SvgWriter::Begin(std::string_view title, const std::vector<std::string>& lines,
                      const std::vector<Cell>& cells) {
  // OnRoad and End index drawn_ by style, so it must have its full size before either runs; the
  // reset also keeps an earlier picture's styles out of this legend.
  drawn_.assign(kPictureStyleCount, false);
  const std::string svgWidth = PixelText(view_.width()), svgHeight = PixelText(view_.height());
  const std::string left = PixelText(view_.mapLeft()), top = PixelText(view_.mapTop());
  const std::string mapWidth = PixelText(view_.mapRight() - view_.mapLeft());
  const std::string mapHeight = PixelText(view_.mapBottom() - view_.mapTop());
  // An XML declaration may stand only at the very start of a document, so a picture placed inside
  // another one goes without it.
  std::string markup = inline_ ? "" : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  markup += "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"picture\" width=\"" + svgWidth +
            "\" height=\"" + svgHeight + "\" viewBox=\"0 0 " + svgWidth + " " + svgHeight +
            "\">\n<style>\n"
            "text{font-family:sans-serif}\n"
            ".cell{fill:#f1f3f5;stroke:#adb5bd;stroke-width:0.5}\n"
            ".id{fill:#868e96}\n"
            ".tick{stroke:#495057}\n"
            "polyline{fill:none;stroke-linecap:round;stroke-linejoin:round}\n";
  // These class names are used again by the polylines and the legend lines. Names and colours go
  // in unescaped, so the style table must hold none with XML or CSS special characters.
  for (const PictureStyle& style : kPictureStyles)
    markup += std::string(".") + style.name + "{stroke:" + style.colour + "}\n";
  markup += "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  markup += "<text x=\"" + left + "\" y=\"28\" font-size=\"20\" font-weight=\"bold\">" +
            XmlText(title) + "</text>\n";
  // Two lines fit above the map, with baselines at 50 and 67; a third would sit at 84, on the
  // map's top edge.
  double y = 50;
  for (const std::string& line : lines) {
    markup += "<text x=\"" + left + "\" y=\"" + PixelText(y) + "\" font-size=\"13\">" +
              XmlText(line) + "</text>\n";
    y += 17;
  }
  markup += "<clipPath id=\"map-frame\"><rect x=\"" + left + "\" y=\"" + top + "\" width=\"" +
            mapWidth + "\" height=\"" + mapHeight +
            "\"/></clipPath>\n<g id=\"cells\" clip-path=\"url(#map-frame)\">\n";
  out_.WriteRaw(markup);
  for (const Cell& cell : cells) {
    const CellEdges edges = EdgesOf(cell);
    const SvgView::Pixel nw = view_.Project({edges.west, edges.north});
    const SvgView::Pixel se = view_.Project({edges.east, edges.south});
    // Cells wholly outside the map are left out; one that crosses the frame is written in full and
    // cut by the clip path.
    if (se.x < view_.mapLeft() || nw.x > view_.mapRight() || se.y < view_.mapTop() ||
        nw.y > view_.mapBottom()) {
      continue;
    }
    // The id stands in the visible north-west corner of the cell.
    const double font = std::clamp((se.x - nw.x) / 7, 1.0, 14.0);
    const double idX = std::max(nw.x, view_.mapLeft()) + font / 3;
    // The y of a text is its baseline, so the id has to start more than one font height below the
    // edge.
    const double idY = std::max(nw.y, view_.mapTop()) + font * 1.2;
    const std::string name = CellName(cell);
    markup = "<g data-cell=\"" + name + "\"><rect class=\"cell\" x=\"" + PixelText(nw.x) +
             "\" y=\"" + PixelText(nw.y) + "\" width=\"" + PixelText(se.x - nw.x) + "\" height=\"" +
             PixelText(se.y - nw.y) + "\"/><text class=\"id\" x=\"" + PixelText(idX) + "\" y=\"" +
             PixelText(idY) + "\" font-size=\"" + PixelText(font) + "\">" + name + "</text></g>\n";
    out_.WriteRaw(markup);
  }
  // SVG paints in document order: the frame and ticks come after the cells, whose fill would cover
  // them, and before the roads, which run over them.
  out_.WriteRaw("</g>\n<rect x=\"" + left + "\" y=\"" + top + "\" width=\"" + mapWidth +
                "\" height=\"" + mapHeight + "\" fill=\"none\" stroke=\"#495057\"/>\n");
  WriteTicks();
  out_.WriteRaw("<g id=\"records\" clip-path=\"url(#map-frame)\">\n");
}

// Longitude ticks on the top and bottom edges, latitude ticks on the left
// and right, labelled below and left of the map.
void SvgWriter::WriteTicks() {
  const Extent& e = view_.extent();
  std::string markup = "<g id=\"ticks\" font-size=\"11\" fill=\"#495057\">\n";
  const auto ticks = [](double from, double to) {
    std::vector<double> values;
    const double step = NiceStep(to - from, kMostTicks);
    // Starts at the first multiple of the step inside the range: 8.4375 to 8.90625 with step 0.1
    // gives 8.5 to 8.9. The small allowance keeps a last tick that repeated adding has pushed just
    // past the end.
    for (double v = std::ceil(from / step) * step; v <= to + step * 1e-9; v += step)
      values.push_back(v);
    return std::pair{values, step};
  };
  const auto [longitudes, lonStep] = ticks(e.west, e.east);
  for (const double longitude : longitudes) {
    const double x = view_.Project({longitude, e.north}).x;
    const std::string px = PixelText(x);
    markup += "<line class=\"tick\" x1=\"" + px + "\" y1=\"" + PixelText(view_.mapTop()) +
              "\" x2=\"" + px + "\" y2=\"" + PixelText(view_.mapTop() + kTickLength) +
              "\"/><line class=\"tick\" x1=\"" + px + "\" y1=\"" +
              PixelText(view_.mapBottom() - kTickLength) + "\" x2=\"" + px + "\" y2=\"" +
              PixelText(view_.mapBottom()) + "\"/><text x=\"" + px + "\" y=\"" +
              PixelText(view_.mapBottom() + 16) + "\" text-anchor=\"middle\">" +
              DegreesText(longitude, DecimalsOf(lonStep), 'E', 'W') + "</text>\n";
  }
  const auto [latitudes, latStep] = ticks(e.south, e.north);
  for (const double latitude : latitudes) {
    const double y = view_.Project({e.west, latitude}).y;
    const std::string py = PixelText(y);
    markup += "<line class=\"tick\" x1=\"" + PixelText(view_.mapLeft()) + "\" y1=\"" + py +
              "\" x2=\"" + PixelText(view_.mapLeft() + kTickLength) + "\" y2=\"" + py +
              "\"/><line class=\"tick\" x1=\"" + PixelText(view_.mapRight() - kTickLength) +
              "\" y1=\"" + py + "\" x2=\"" + PixelText(view_.mapRight()) + "\" y2=\"" + py +
              "\"/><text x=\"" + PixelText(view_.mapLeft() - 4) + "\" y=\"" + PixelText(y + 4) +
              "\" text-anchor=\"end\">" + DegreesText(latitude, DecimalsOf(latStep), 'N', 'S') +
              "</text>\n";
  }
  out_.WriteRaw(markup + "</g>\n");
}

void SvgWriter::OnRoad(const DrawnRoad& road) {
  const std::size_t style = StyleOf(road);
  drawn_[style] = true;
  // Roads are drawn to scale until they get too thin to see: at 0.01 pixels per metre a road 10 m
  // wide would be 0.1 pixels, and is drawn 1.5 wide.
  const double width = std::max(kThinnestLine, road.width * view_.PixelsPerMetre());
  std::string markup = std::string("<polyline class=\"") + kPictureStyles[style].name + "\" data-kind=\"" +
                       kPictureStyles[style].name + "\" data-cells=\"" + CellList(road.cells) +
                       "\" data-texture=\"" + std::to_string(road.texture) + "\" data-width=\"" +
                       std::to_string(road.width) + "\" data-file-line=\"" +
                       (road.fileLines.empty() ? "" : std::to_string(road.fileLines.front())) +
                       "\"";
  if (road.sourceLine > 0)
    markup += " data-source-line=\"" + std::to_string(road.sourceLine) + "\"";
  // The comment is free text, and a quote or angle bracket in it would break the attribute unless
  // escaped.
  markup += " data-comment=\"" + XmlText(road.comment) + "\" stroke-width=\"" + PixelText(width) +
            "\" points=\"";
  for (std::size_t i = 0; i < road.points.size(); ++i) {
    const SvgView::Pixel pixel = view_.Project(road.points[i]);
    if (i > 0) markup += ' ';
    markup += PixelText(pixel.x) + "," + PixelText(pixel.y);
  }
  // Browsers show the title element as a tooltip over the line.
  markup += "\"><title>" + XmlText(RoadDescription(road, context_)) + "</title></polyline>\n";
  out_.WriteRaw(markup);
}

// A bar of a round number of metres, about a quarter of the map wide, in
// the lower left corner of the map.
void SvgWriter::WriteScaleBar() {
  const double perMetre = view_.PixelsPerMetreAcross();
  const double mapWidth = view_.mapRight() - view_.mapLeft();
  // Without a positive scale the logarithm below has no usable value, and a map under 40 pixels
  // wide would leave the bar less than 10.
  if (!(perMetre > 0) || mapWidth < 40) return;
  // The largest of 1, 2 and 5 times a power of ten within a quarter of the map.
  const double most = mapWidth / 4 / perMetre;
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  double length = power;
  // The larger factor is tried first, so the first that fits is the longest. With 1000 pixels at
  // 0.01 per metre, most is 25000 and power 10000: 50000 is too long, 20000 fits, and the bar is
  // 200 pixels labelled 20 km.
  for (const double factor : {5.0, 2.0}) {
    if (factor * power <= most) {
      length = factor * power;
      break;
    }
  }
  const double pixels = length * perMetre;
  const double x = view_.mapLeft() + 12, y = view_.mapBottom() - 14;
  const std::string label =
      length >= 1000 ? DecimalText(length / 1000, 3) + " km" : DecimalText(length, 0) + " m";
  out_.WriteRaw("<g id=\"scale\"><rect x=\"" + PixelText(x - 6) + "\" y=\"" + PixelText(y - 20) +
                "\" width=\"" + PixelText(pixels + 12) +
                "\" height=\"28\" fill=\"#ffffff\" fill-opacity=\"0.8\"/><path d=\"M" +
                PixelText(x) + " " + PixelText(y - 5) + "V" + PixelText(y) + "H" +
                PixelText(x + pixels) + "V" + PixelText(y - 5) +
                "\" fill=\"none\" stroke=\"#212529\" stroke-width=\"2\"/><text x=\"" +
                PixelText(x + pixels / 2) + "\" y=\"" + PixelText(y - 8) +
                "\" font-size=\"12\" text-anchor=\"middle\">" + label + "</text></g>\n");
}

void SvgWriter::End() {
  // Closes the group that Begin left open, so that the scale bar is neither clipped with the roads
  // nor painted under them.
  out_.WriteRaw("</g>\n");
  WriteScaleBar();
  const double left = view_.mapRight() + kMargin;
  std::string markup = "<g id=\"legend\">\n<text x=\"" + PixelText(left) + "\" y=\"" +
                       PixelText(kTitleHeight + 14) +
                       "\" font-size=\"14\" font-weight=\"bold\">Legend</text>\n";
  double y = kTitleHeight + 14 + kLegendRow;
  bool any = false;
  for (std::size_t i = 0; i < kPictureStyleCount; ++i) {
    // Entries follow the order of the style table, not the order of drawing, and a skipped style
    // leaves no gap because y moves only for a written row.
    if (!drawn_[i]) continue;
    any = true;
    const PictureStyle& style = kPictureStyles[i];
    markup += "<g data-kind=\"" + std::string(style.name) + "\"><line class=\"" + style.name +
              "\" x1=\"" + PixelText(left) + "\" y1=\"" + PixelText(y - 4) + "\" x2=\"" +
              PixelText(left + 30) + "\" y2=\"" + PixelText(y - 4) +
              "\" stroke-width=\"4\"/><text x=\"" + PixelText(left + 38) + "\" y=\"" +
              PixelText(y) + "\" font-size=\"12\">" + LegendText(style) + "</text></g>\n";
    y += kLegendRow;
  }
  if (!any) {
    markup += "<text x=\"" + PixelText(left) + "\" y=\"" + PixelText(y) +
              "\" font-size=\"12\">no roads</text>\n";
  }
  markup += "</g>\n</svg>\n";
  out_.WriteRaw(markup);
}

}  // namespace traxgen::inspect
