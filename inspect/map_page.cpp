/*
 * Streams the map page in three stages that must run in order: Begin, OnRoad for each road, End.
 * Begin cuts the template at the place of the roads, writes the filled first half and keeps the
 * second; OnRoad writes one compact JSON object per road; End fills the second half. Roads refer
 * to styles, textures, cells and comments by index, so the arrays written for the script must keep
 * the order in which those indexes were given. Only the distinct comments are held until the end,
 * not the roads.
 */
#include "inspect/map_page.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "inspect/picture_styles.hpp"
#include "inspect/summary.hpp"
#include "inspect/utf8_text.hpp"
#include "map_page_template.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

constexpr std::string_view kRoadsPlace = "{{roads}}";
// Points travel as millionths of a degree (about 0.1 m), each but the first
// as the step from the one before.
constexpr double kPointUnitsPerDegree = 1e6;

void AppendNumber(std::string& out, long long value) {
  // 24 characters hold any 64-bit number with its sign, so the result of to_chars needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendNumber(std::string& out, double value, int decimals) {
  out += DecimalText(value, decimals);
}

// The template with each "{{name}}" of names replaced by its text; other
// names stay as they are.
std::string Filled(std::string_view text,
                   const std::vector<std::pair<std::string_view, std::string>>& names) {
  std::string filled;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find("{{", at);
    const std::size_t close = open == std::string_view::npos ? open : text.find("}}", open);
    // Without a further complete "{{...}}" the remaining text is copied as it is.
    if (close == std::string_view::npos) {
      filled += text.substr(at);
      break;
    }
    filled += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 2, close - open - 2);
    bool known = false;
    for (const auto& [key, value] : names) {
      if (key != name) continue;
      // Only the template is searched, never the value put in, so a "{{" inside a title or summary
      // is not expanded.
      filled += value;
      known = true;
      break;
    }
    if (!known) filled += text.substr(open, close + 2 - open);
    at = close + 2;
  }
  return filled;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += XmlText(line) + "\n";
  return text;
}

// What the page's script is told before the roads: the title, the source,
// which file the record lines count in, the basemap, the styles, the cells
// and the first view.
std::string Config(std::string_view title, const PictureContext& context,
                   const std::string& basemap, const std::vector<Cell>& cells,
                   const Extent& extent) {
  std::string text = "{\"title\": " + PageJsonText(title) +
                     ",\n\"source\": " + PageJsonText(context.source) + ",\n\"lines\": \"" +
                     (context.form == FileForm::kTemp ? "TEMP.TMP" : "terrain file") +
                     "\",\n\"basemap\": " +
                     (basemap == "none" ? std::string("null") : PageJsonText(basemap)) +
                     ",\n\"styles\": [";
  // Written in the order of kPictureStyles, because the "s" of a road is the index that StyleOf
  // gives.
  for (std::size_t i = 0; i < kPictureStyleCount; ++i) {
    const PictureStyle& style = kPictureStyles[i];
    text += std::string(i == 0 ? "" : ",\n  ") + "{\"name\": \"" + style.name +
            "\", \"colour\": \"" + style.colour + "\", \"legend\": " +
            PageJsonText(LegendText(style)) + "}";
  }
  text += "],\n\"textures\": [";
  for (int t = 0; t < vtp::kTextureCount; ++t)
    text += std::string(t == 0 ? "\"" : ", \"") + std::string(vtp::kTextures[t].name) + "\"";
  text += "],\n\"cells\": [";
  // The same order as in Begin's cellIndex_, so that the cell numbers in "r" point into this
  // array. An entry is the name, then west, south, east and north.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const CellEdges edges = EdgesOf(cells[i]);
    text += std::string(i == 0 ? "" : ",\n  ") + "[\"" + CellName(cells[i]) + "\", ";
    AppendNumber(text, edges.west, 7);
    text += ", ";
    AppendNumber(text, edges.south, 7);
    text += ", ";
    AppendNumber(text, edges.east, 7);
    text += ", ";
    AppendNumber(text, edges.north, 7);
    text += "]";
  }
  text += "],\n\"extent\": [";
  // With no points to show, the view is the whole range of longitude and latitudes -80 to 80.
  const Extent shown = extent.empty ? Extent{false, -180, 180, -80, 80} : extent;
  for (const double edge : {shown.west, shown.south, shown.east, shown.north}) {
    AppendNumber(text, edge, 7);
    if (edge != shown.north) text += ", ";
  }
  return text + "]}";
}

// The template, from the literals it is built into the program as.
const std::string& PageTemplate() {
  // Joined once, on the first call, and kept until the program ends; MapPage relies on that, since
  // rest_ is only a view into this string.
  static const std::string text = [] {
    std::string joined;
    for (const std::string_view part : kMapPageParts) joined += part;
    return joined;
  }();
  return text;
}

}  // namespace

std::string PageJsonText(std::string_view text) {
  // Bytes that are still not valid UTF-8 are replaced; the library's default handler would throw
  // on them.
  const std::string json = nlohmann::json(ToUtf8(text))
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // No "</script" can end the element early.
  std::string safe;
  safe.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      // The JSON is a single string, so each "<" lies inside it, where the escape reads back as
      // the same character.
      safe += "\\u003c";
    } else {
      safe += c;
    }
  }
  return safe;
}

void MapPage::Begin(std::string_view title, const std::vector<std::string>& lines,
                    const std::vector<Cell>& cells, const std::vector<std::string>& summary,
                    const Extent& extent) {
  // emplace keeps the first index when a cell is listed twice.
  for (std::size_t i = 0; i < cells.size(); ++i)
    cellIndex_.emplace(std::pair{cells[i].column, cells[i].row}, static_cast<long>(i));
  // The template is cut before it is filled, so that no text put in can
  // be taken for the place of the roads.
  const std::string_view page = PageTemplate();
  // The template has to contain the marker, as both halves are cut at its position.
  const std::size_t roads = page.find(kRoadsPlace);
  out_.WriteRaw(Filled(page.substr(0, roads),
                       {{"title", XmlText(title)},
                        {"bounds", Lines(lines)},
                        {"summary", Lines(summary)},
                        {"config", Config(title, context_, basemap_, cells, extent)}}));
  rest_ = page.substr(roads + kRoadsPlace.size());
}

long MapPage::CommentIndex(const std::string& comment) {
  // The index is the number of distinct comments so far: A, B, A give 0, 1, 0.
  const auto [it, added] = commentIndex_.emplace(comment, static_cast<long>(comments_.size()));
  // The pointer stays valid while the map grows, because an unordered_map does not move its
  // elements when it rehashes.
  if (added) comments_.push_back(&it->first);
  return it->second;
}

void MapPage::OnRoad(const DrawnRoad& road) {
  std::string& text = road_;
  // The comma goes before every road but the first, so no road needs to know whether another
  // follows. road_ is reused to keep its memory from road to road.
  text.assign(first_ ? "\n{\"s\":" : ",\n{\"s\":");
  first_ = false;
  AppendNumber(text, static_cast<long long>(StyleOf(road)));
  text += ",\"t\":";
  AppendNumber(text, road.texture);
  text += ",\"w\":";
  AppendNumber(text, road.width);
  text += ",\"y\":";
  AppendNumber(text, road.layer);
  text += ",\"c\":";
  AppendNumber(text, CommentIndex(road.comment));
  // The keys "h", "l" and "d" are left out when the road has no source comment, no source line or
  // a negative largestMetres.
  if (!road.sourceComment.empty()) {
    text += ",\"h\":";
    AppendNumber(text, CommentIndex(road.sourceComment));
  }
  if (road.sourceLine > 0) {
    text += ",\"l\":[";
    AppendNumber(text, road.sourceLine);
    text += ',';
    // The range never ends before it starts: a lastSourceLine below sourceLine gives the single
    // line sourceLine.
    AppendNumber(text, std::max(road.lastSourceLine, road.sourceLine));
    text += ']';
  }
  if (road.largestMetres >= 0) {
    text += ",\"d\":";
    AppendNumber(text, road.largestMetres, 1);
  }
  text += ",\"r\":[";
  // Two numbers per record, its file line and its cell's index, or -1 for a cell that Begin was
  // not given: 120,0,245,3 stands for two records.
  for (std::size_t i = 0; i < road.fileLines.size(); ++i) {
    if (i > 0) text += ',';
    AppendNumber(text, road.fileLines[i]);
    text += ',';
    const Cell cell = i < road.recordCells.size() ? road.recordCells[i] : Cell{};
    const auto found = cellIndex_.find({cell.column, cell.row});
    AppendNumber(text, found == cellIndex_.end() ? -1L : found->second);
  }
  text += "],\"p\":[";
  long long latitude = 0, longitude = 0;
  for (std::size_t i = 0; i < road.points.size(); ++i) {
    // Steps are taken between rounded positions, so adding them up gives each rounded point
    // without growing error. Points 50.1, 8.5 and 50.1002, 8.4999 become
    // 50100000,8500000,200,-100.
    const auto lat = std::llround(road.points[i].latitude * kPointUnitsPerDegree);
    const auto lon = std::llround(road.points[i].longitude * kPointUnitsPerDegree);
    if (i > 0) text += ',';
    AppendNumber(text, lat - latitude);
    text += ',';
    AppendNumber(text, lon - longitude);
    latitude = lat;
    longitude = lon;
  }
  text += "]}";
  out_.WriteRaw(text);
}

void MapPage::End() {
  std::string comments = "[";
  // Can only be written now, as any road may add a comment; the place in this array is the index
  // used by "c" and "h".
  for (std::size_t i = 0; i < comments_.size(); ++i) {
    if (i > 0) comments += ",\n";
    comments += PageJsonText(*comments_[i]);
  }
  comments += "]";
  out_.WriteRaw(Filled(rest_, {{"comments", comments}}));
}

}  // namespace traxgen::inspect
