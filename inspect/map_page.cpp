/*
 * Wraps the streamed picture in an HTML page made from a built-in template. Begin fills in the
 * template, writes the part before the picture's place and keeps the part after it in rest_; the
 * roads then go straight to the SVG writer, and End closes the picture and writes rest_. Page and
 * picture share one output, so the calls must come in the order Begin, roads, End.
 */
#include "inspect/map_page.hpp"

#include <string>

#include "inspect/utf8_text.hpp"
#include "map_page_template.hpp"

namespace traxgen::inspect {

namespace {

constexpr std::string_view kPicturePlace = "{{svg}}";

// The template with each "{{name}}" but the picture's replaced.
std::string Filled(std::string_view text, std::string_view title, std::string_view source,
                   std::string_view lines, const std::vector<std::string>& summary) {
  std::string filled;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find("{{", at);
    if (open == std::string_view::npos) {
      filled += text.substr(at);
      break;
    }
    filled += text.substr(at, open - at);
    const std::size_t close = text.find("}}", open);
    if (close == std::string_view::npos) {
      filled += text.substr(open);
      break;
    }
    // For "{{title}}" at 0 the closing braces are at 7, the name is the 5 characters from 2, and
    // the scan goes on at 9, so inserted text is not scanned again.
    const std::string_view name = text.substr(open + 2, close - open - 2);
    if (name == "title") {
      filled += XmlText(title);
    } else if (name == "source") {
      filled += XmlText(source);
    } else if (name == "lines") {
      // Inserted without XmlText, unlike the others: Begin passes one of two fixed words for the
      // form of the file here, not its own lines.
      filled += lines;
    } else if (name == "summary") {
      for (const std::string& line : summary) filled += XmlText(line) + "\n";
    } else {
      // An unknown name stays as it stands, braces included, which is how "{{svg}}" survives for
      // Begin to find.
      filled += text.substr(open, close + 2 - open);
    }
    at = close + 2;
  }
  return filled;
}

}  // namespace

MapPage::MapPage(platform::LineWriter& out, const SvgView& view, const PictureContext& context)
    : out_(out), context_(context), svg_(out, view, context, true) {}

void MapPage::Begin(std::string_view title, const std::vector<std::string>& lines,
                    const std::vector<Cell>& cells, const std::vector<std::string>& summary) {
  const std::string page =
      Filled(kMapPageTemplate, title, context_.source,
             context_.form == FileForm::kTemp ? "TEMP.TMP" : "terrain file", summary);
  const std::size_t picture = page.find(kPicturePlace);
  out_.WriteRaw(std::string_view(page).substr(0, picture));
  rest_ = page.substr(picture + kPicturePlace.size());
  svg_.Begin(title, lines, cells);
}

void MapPage::End() {
  svg_.End();
  out_.WriteRaw(rest_);
}

}  // namespace traxgen::inspect
