/*
 * Gathers figures while terrain records stream past, then turns them into a printable report.
 * OnRecord adds one record to running totals, to its cell and to its texture; Report reads those
 * totals later without changing them, so it belongs after the last record. The facts handed to
 * Report supply the cell list and texture names, and the totals are matched to them by cell column
 * and row and by texture number. The number and degree formatters also serve the picture code.
 */
#include "inspect/summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/text_pieces.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

constexpr std::size_t kReportWidth = 100;

std::string Degrees(double degrees, char positive, char negative) {
  // The sign is carried by the letter alone, so -8.4375 becomes "8.4375 W"; zero takes the
  // positive letter.
  return DecimalText(std::fabs(degrees), 5) + " " + (degrees < 0 ? negative : positive);
}

// Items joined by blanks into lines of at most kReportWidth characters.
void AppendWrapped(std::vector<std::string>& lines, const std::vector<std::string>& items) {
  std::string line;
  for (const std::string& item : items) {
    // The 3 stands for the separator. Items of 13 characters fill 2 + 13 = 15, then 16 more
    // apiece: six reach 95, and a seventh would make 111, so it starts a new line. An item too
    // long for the width is not split but gets a line to itself.
    if (!line.empty() && line.size() + 3 + item.size() > kReportWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "  " : "   ") + item;
  }
  if (!line.empty()) lines.push_back(line);
}

}  // namespace

std::string DecimalText(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A number too long for the buffer gives "?" instead of a cut-off figure.
  if (error != std::errc()) return "?";
  std::string text(buffer, end);
  // Zeros are stripped only behind a decimal point; without this test "100" at 0 decimals would
  // shrink to "1".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value can round to nothing: -0.001 at 2 decimals is "-0.00", stripped to
  // "-0", and must print as plain "0".
  return text == "-0" ? "0" : text;
}

std::string LatitudeText(double latitude) { return Degrees(latitude, 'N', 'S'); }
std::string LongitudeText(double longitude) { return Degrees(longitude, 'E', 'W'); }

std::string ExtentText(const Extent& extent) {
  return LatitudeText(extent.south) + " to " + LatitudeText(extent.north) + ", " +
         LongitudeText(extent.west) + " to " + LongitudeText(extent.east);
}

void Summary::OnRecord(const Record& record) {
  ++records_;
  long road = 0;
  // Guide points are counted apart; what is not a road point is a guide point, so the two totals
  // add up to the record's points.
  for (const WidePoint& point : record.points) road += point.guide ? 0 : 1;
  roadPoints_ += road;
  guidePoints_ += static_cast<long>(record.points.size()) - road;
  if (record.hasCell) {
    // The first record of a cell creates its entry with zero counts. Here points include guide
    // points, unlike the texture figures below.
    CellFigures& cell = cells_[{record.cell.column, record.cell.row}];
    cell.records += 1;
    cell.points += static_cast<long>(record.points.size());
  } else {
    ++withoutCell_;
  }
  const std::vector<GeoPoint> line = RoadLine(record);
  for (const GeoPoint& point : line) points_.Add(point);
  TextureFigures& texture = textures_[record.texture];
  texture.records += 1;
  texture.roadPoints += road;
  texture.metres += LengthInMetres(line);
}

std::vector<std::string> Summary::Report(const std::string& file, FileForm form,
                                         const ReadResult& result) const {
  const FileFacts& facts = result.facts;
  std::vector<std::string> lines;
  lines.push_back(file + ": " + (form == FileForm::kTemp ? "TEMP.TMP" : "terrain file") + ", " +
                  Counted(facts.lines, "line", "lines") + ", " +
                  (result.faultCount == 0
                       ? std::string("sound")
                       : Counted(result.faultCount, "structural fault", "structural faults")));
  if (facts.hasBglHeader) {
    lines.push_back("bounds: BGLHeader north " + std::to_string(facts.north) + ", south " +
                    std::to_string(facts.south) + ", east " + std::to_string(facts.east) +
                    ", west " + std::to_string(facts.west));
  }
  Extent cellExtent;
  for (const Cell& cell : facts.cells) cellExtent.Add(EdgesOf(cell));
  lines.push_back("cells: " + std::to_string(facts.cells.size()) +
                  (cellExtent.empty ? std::string() : ", from " + ExtentText(cellExtent)));
  lines.push_back("records: " + std::to_string(records_) + ", with " +
                  Counted(roadPoints_, "road point", "road points") + " and " +
                  Counted(guidePoints_, "guide point", "guide points"));
  if (!points_.empty) lines.push_back("road points: from " + ExtentText(points_));

  if (!facts.cells.empty()) {
    long fewest = -1, most = 0;
    std::vector<std::string> items;
    for (const Cell& cell : facts.cells) {
      const auto found = cells_.find({cell.column, cell.row});
      // A cell the file lists but no record refers to still appears, as 0/0, and pulls the minimum
      // down to 0.
      const CellFigures figures = found != cells_.end() ? found->second : CellFigures{};
      // -1 means no cell looked at yet, so the first count is taken as it is.
      fewest = fewest < 0 ? figures.records : std::min(fewest, figures.records);
      most = std::max(most, figures.records);
      items.push_back(CellName(cell) + " " + std::to_string(figures.records) + "/" +
                      std::to_string(figures.points));
    }
    // Records outside a cell are left out of the average: 12 records, 2 of them without a cell,
    // over 4 cells give 10 / 4 = 2.5.
    lines.push_back("records per cell: " + std::to_string(fewest) + " to " + std::to_string(most) +
                    ", " +
                    DecimalText(static_cast<double>(records_ - withoutCell_) /
                                    static_cast<double>(facts.cells.size()),
                                1) +
                    " on average; by cell (records/points):");
    AppendWrapped(lines, items);
  }
  if (withoutCell_ > 0)
    lines.push_back("records outside any cell: " + std::to_string(withoutCell_));

  lines.push_back(textures_.empty() ? "textures used: none" : "textures used:");
  for (const auto& [texture, figures] : textures_) {
    const auto& names = facts.textureNames;
    std::string name = "?";
    // Texture numbers come from the records and may lie outside the list, or be negative; the name
    // then stays "?" unless the fixed table below has it.
    if (texture >= 0 && static_cast<std::size_t>(texture) < names.size()) {
      name = names[static_cast<std::size_t>(texture)];
    } else if (form == FileForm::kTemp && texture >= 0 && texture < vtp::kTextureCount) {
      // TEMP.TMP has no texture list; the names are those the terrain file would give.
      name = vtp::kTextures[texture].name;
    }
    // Outlines and coastlines are drawn with the same texture number, so totals kept by texture
    // cannot tell the two apart.
    lines.push_back("  texture " + std::to_string(texture) + " \"" + name + "\" (" +
                    (static_cast<float>(texture) == vtp::kCoastlineTexture
                         ? std::string("outline or coastline")
                         : std::string(KindName(KindOf(texture, "")))) +
                    "): " + Counted(figures.records, "record", "records") + ", " +
                    Counted(figures.roadPoints, "road point", "road points") + ", " +
                    DecimalText(figures.metres, 0) + " m");
  }
  return lines;
}

}  // namespace traxgen::inspect
