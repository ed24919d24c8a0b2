// The pictures of a small conversion: the GeoJSON read back with the JSON
// library, the SVG rendered by rsvg-convert.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>

#include "png_image.hpp"
#endif

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "string_lines.hpp"
#include "geo/local_frame.hpp"
#include "inspect/inspect_test_support.hpp"
#include "inspect/summary.hpp"
#include "inspect/svg_writer.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen {
namespace {

using testing::ConvertIn;
using testing::Inspected;
using testing::InspectFile;
using testing::ScratchDir;

// Degrees of one position unit.
constexpr double kUnitLon = 0.46875 / 8160;
// One cell, 0.3515625 degrees high and 0.46875 wide, counts 8160 units each way, so a unit is
// about 0.000043 degrees of latitude and 0.000057 of longitude. The tolerances below are set in
// these units.
constexpr double kUnitLat = 0.3515625 / 8160;

// A road of four turns and a river beside it, all in cell 402_120; the
// river's block comment has a quote, markup and a code page 437 byte.
const char* const kSource =
    "; road net\r\n"
    "RefPoint( rel :town 1 N47:30:00 E008:30:00 )\r\n"
    "RRStart( 3 5 0 0 0 )\r\n"
    "RoadCont( 1500 0 0 )\r\n"
    "RoadCont( 2500 0 1200 )\r\n"
    "RoadCont( 2500 0 3000 )\r\n"
    "RoadCont( 4000 0 3500 )\r\n"
    "; road by the river \"Aare\" & <bank> \x84\r\n"
    "RefPoint( rel :river 1 N47:30:00 E008:30:00 )\r\n"
    "RiverStart( 10 0 0 3000 )\r\n"
    "RiverCont( 1000 0 5000 )\r\n";

// The source's points in degrees, converted the way the road tracer does.
std::vector<GeoPoint> SourceLine(const std::vector<std::pair<float, float>>& metres) {
  // The reference is the RefPoint of kSource, N47:30:00 E008:30:00, as 47.5 and 8.5 degrees. The
  // metres in a degree of longitude depend on the latitude, so the latitude has to be set before
  // they are worked out.
  LocalFrame frame;
  frame.referenceLatitude = 47.5;
  frame.referenceLongitude = 8.5;
  frame.scale = 1;
  frame.metresPerDegreeLongitude = MetresPerDegreeLongitude(frame.referenceLatitude);
  std::vector<GeoPoint> line{LocalToGeographicStart(frame, metres[0].first, metres[0].second)};
  for (std::size_t i = 1; i < metres.size(); ++i) {
    line.push_back(LocalToGeographicContinuation(frame, metres[i].first, metres[i].second));
  }
  return line;
}

// The east and north numbers of the RRStart and RoadCont lines, without the middle one: RoadCont(
// 2500 0 1200 ) is {2500, 1200}. A change to the points in kSource has to be made here or in
// kRiver too.
const std::vector<GeoPoint> kRoad =
    SourceLine({{0, 0}, {1500, 0}, {2500, 1200}, {2500, 3000}, {4000, 3500}});
const std::vector<GeoPoint> kRiver = SourceLine({{0, 3000}, {1000, 5000}});

// Distance from p to the line, in position units.
double UnitsFrom(const GeoPoint& p, const std::vector<GeoPoint>& line) {
  // Each segment is taken with its first point as origin, and t is the foot of the perpendicular
  // from p, held within the segment. From (0, 0) to (10, 0), the point (12, 3) gives t 1.2, cut to
  // 1, and a distance of hypot(2, 3), about 3.6. Neighbouring points must differ, as the squared
  // length is a divisor; fewer than two points leave 1e300.
  double best = 1e300;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double ax = line[i - 1].longitude / kUnitLon, ay = line[i - 1].latitude / kUnitLat;
    const double bx = line[i].longitude / kUnitLon - ax, by = line[i].latitude / kUnitLat - ay;
    const double px = p.longitude / kUnitLon - ax, py = p.latitude / kUnitLat - ay;
    const double t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0, 1.0);
    best = std::min(best, std::hypot(px - t * bx, py - t * by));
  }
  return best;
}

// Checks both ways. The vertices must lie on the source line, which allows extra points along a
// segment but would also pass a line cut short; the second loop closes that gap by asking for each
// source point among the vertices.
void ExpectOnTheSourceLine(const nlohmann::json& coordinates, const std::vector<GeoPoint>& source) {
  std::vector<GeoPoint> vertices;
  for (const auto& c : coordinates)
    vertices.push_back({c.at(0).get<double>(), c.at(1).get<double>()});
  for (const GeoPoint& v : vertices)
    EXPECT_LE(UnitsFrom(v, source), 1.0) << v.longitude << " " << v.latitude;
  // Every point of the source is a vertex, within a unit in each direction.
  for (const GeoPoint& p : source) {
    bool found = false;
    for (const GeoPoint& v : vertices) {
      found = found || (std::fabs(v.longitude - p.longitude) <= kUnitLon &&
                        std::fabs(v.latitude - p.latitude) <= kUnitLat);
    }
    EXPECT_TRUE(found) << p.longitude << " " << p.latitude;
  }
}

nlohmann::json ReadJson(const ScratchDir& dir, const std::string& name) {
  return nlohmann::json::parse(dir.Read(name));  // throws on anything but valid JSON
}

TEST(GeoJson, RoundTripsWithTheSourcesPointsWithinAUnit) {
  ScratchDir dir;
  ConvertIn(dir, "net.sca", kSource);
  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run, {"", dir.File("net.geojson")});
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;

  const nlohmann::json collection = ReadJson(dir, "net.geojson");
  EXPECT_EQ(collection.at("type"), "FeatureCollection");
  const auto& features = collection.at("features");
  ASSERT_EQ(features.size(), 2u);
  const auto lines = testing::SplitLines(dir.Read("OUTPUT.ASM"));
  struct Expected {
    int texture, layer, width;
    std::string comment;
    const std::vector<GeoPoint>* source;
  };
  // Here the width comes out as twice the number in the source: 5 in RRStart gives 10, and 10 in
  // RiverStart gives 20. The river's comment ends in byte 84 of code page 437, an a with two dots,
  // which is expected back as the UTF-8 bytes C3 A4.
  const Expected expected[] = {
      {1, 31, 10, "; road net", &kRoad},
      {3, 16, 20, "; road by the river \"Aare\" & <bank> \xC3\xA4", &kRiver},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& f = features[i];
    EXPECT_EQ(f.at("type"), "Feature");
    EXPECT_EQ(f.at("geometry").at("type"), "LineString");
    const auto& p = f.at("properties");
    EXPECT_EQ(p.at("cell"), "402_120");
    EXPECT_EQ(p.at("texture"), expected[i].texture);
    EXPECT_EQ(p.at("layer"), expected[i].layer);
    EXPECT_EQ(p.at("width"), expected[i].width);
    EXPECT_EQ(p.at("comment"), expected[i].comment);
    const auto line = p.at("line").get<std::size_t>();
    ASSERT_LE(line, lines.size());
    EXPECT_NE(lines[line - 1].find("VTPDataArea"), std::string::npos);
    ExpectOnTheSourceLine(f.at("geometry").at("coordinates"), *expected[i].source);
  }
}

TEST(GeoJson, FromTempAtConversionTimeHasTheSameFeatures) {
  ScratchDir dir;
  ConvertIn(dir, "net.sca", kSource);
  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run, {"", dir.File("terrain.geojson")});
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;
  // These pictures are made straight from TEMP.TMP, without an inspection run, under the name
  // net.sca, which must then show as text in the SVG.
  inspect::WritePictures(dir.File("TEMP.TMP"), true, "net.sca",
                         {dir.File("temp.svg"), dir.File("temp.geojson")});
  nlohmann::json a = ReadJson(dir, "terrain.geojson"), b = ReadJson(dir, "temp.geojson");
  // The records stand on other lines of the two files.
  for (auto* collection : {&a, &b}) {
    // Erasing a key that a feature lacks does nothing, so one list of keys serves both files, and
    // everything else must be equal.
    for (auto& f : collection->at("features")) {
      for (const char* key : {"line", "terrain_line", "temp_line"}) f.at("properties").erase(key);
    }
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(dir.Read("temp.svg").find(">net.sca</text>"), std::string::npos);
}

#ifndef _WIN32
// rsvg-convert and libpng are tools of the build machine: the Windows build
// checks the SVG text only.
using testing::Image;
using testing::ReadPng;

TEST(Svg, RenderedTheRoadsAreWhereTheRoadsAre) {
  ScratchDir dir;
  ConvertIn(dir, "net.sca", kSource);
  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run, {dir.File("net.svg"), ""});
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;
  const std::string command =
      "rsvg-convert -o '" + dir.File("net.png") + "' '" + dir.File("net.svg") + "' 2>&1";
  // On these systems std::system gives a wait status, not an exit code, so it has to be taken
  // apart; a shell that cannot find the tool exits with 127 and fails here.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rsvg-convert failed: " << status;
  const Image image = ReadPng(dir.File("net.png"));

  // The view the picture was drawn in.
  inspect::Summary summary;
  // The file is read again to rebuild the view from its points and cells, so that Project gives
  // the pixel at which a coordinate should have been drawn.
  const inspect::ReadResult read =
      inspect::ReadTerrainFile(dir.File("OUTPUT.ASM"), inspect::FileForm::kTerrain, summary);
  inspect::Extent cells;
  for (const inspect::Cell& c : read.facts.cells) cells.Add(inspect::EdgesOf(c));
  const inspect::SvgView view(inspect::MapExtent(summary.points(), cells));
  EXPECT_NEAR(image.width, view.width(), 1);
  EXPECT_NEAR(image.height, view.height(), 1);

  constexpr unsigned kRoadColour = 0xE03131, kRiverColour = 0x1971C2;
  struct Line {
    const std::vector<GeoPoint>* points;
    unsigned colour, other;
  };
  for (const Line& line :
       {Line{&kRoad, kRoadColour, kRiverColour}, Line{&kRiver, kRiverColour, kRoadColour}}) {
    const auto& pts = *line.points;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const auto a = view.Project(pts[i - 1]), b = view.Project(pts[i]);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // The unit vector along the segment turned by a right angle: (dx, dy) becomes (-dy, dx) over
      // the length.
      const double nx = (a.y - b.y) / length, ny = (b.x - a.x) / length;  // across the segment
      // Nine samples, 0.1 to 0.9. The sum of the steps is inexact, so the bound lies halfway to
      // the next one; the ends are left out because segments meet there.
      for (double t = 0.1; t < 0.95; t += 0.1) {
        SCOPED_TRACE("segment " + std::to_string(i) + " at " + std::to_string(t));
        const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
        EXPECT_TRUE(image.Near(x, y, line.colour, 1)) << x << " " << y;
        EXPECT_FALSE(image.Near(x, y, line.other, 1)) << x << " " << y;
        // 20 pixels to either side lies the background.
        for (const double side : {-20.0, 20.0}) {
          // Without this, a picture filled with the line's colour would pass the check on that
          // colour above.
          EXPECT_FALSE(image.Near(x + side * nx, y + side * ny, line.colour, 2)) << x << " " << y;
        }
      }
    }
  }
  // North is up: the river's north end lies above its start.
  EXPECT_LT(view.Project(kRiver[1]).y, view.Project(kRiver[0]).y);
}

#endif  // _WIN32

}  // namespace
}  // namespace traxgen
