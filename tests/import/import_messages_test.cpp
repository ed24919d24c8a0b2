// What traxgen import says about data it cannot use as it stands:
// coordinates in another system than the layer's, values with control
// characters; and what the built-in mapping leaves out.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;

// A GeoJSON feature collection of LineStrings: properties, coordinates.
std::string Lines(const std::vector<std::pair<std::string, std::string>>& features) {
  // Ids count from 1 in list order, so "feature N" in the tests below means the Nth pair handed
  // in. Both strings of a pair go in verbatim and must already be JSON. The comma goes before each
  // feature but the first, so the list has no trailing comma.
  std::string text = R"({"type": "FeatureCollection", "features": [)";
  int id = 0;
  for (const auto& [properties, coordinates] : features) {
    id += 1;
    text += std::string(id == 1 ? "" : ",") + "\n {\"type\": \"Feature\", \"id\": " +
            std::to_string(id) + ", \"properties\": " + properties +
            ", \"geometry\": {\"type\": \"LineString\", \"coordinates\": " + coordinates + "}}";
  }
  return text + "\n]}\n";
}

TEST(ImportMessages, WaysInTunnelsAreLeftOutAndCountedUnlessARuleKeepsThem) {
  ScratchDir dir;
  dir.Write("ways.geojson",
            Lines({{R"({"highway": "primary", "tunnel": "yes"})", "[[8.5, 47.5], [8.51, 47.5]]"},
                   {R"({"highway": "service", "tunnel": "building_passage"})",
                    "[[8.5, 47.51], [8.51, 47.51]]"},
                   {R"({"waterway": "river", "tunnel": "culvert"})", "[[8.5, 47.52], [8.51, 47.52]]"},
                   {R"({"highway": "motorway", "bridge": "yes"})", "[[8.5, 47.53], [8.51, 47.53]]"},
                   {R"({"highway": "primary"})", "[[8.5, 47.54], [8.51, 47.54]]"}}));
  const Imported run = Import(dir, {"ways.geojson", "-o", "out.sca", "--stats"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  // The counts go by the tunnel value, whatever kind of way has it: features 1 and 2 are roads,
  // feature 3 is a river, and each adds one to its own value.
  EXPECT_TRUE(Has(run.diagnostics, "skipped: tunnel=building_passage 1, tunnel=culvert 1, "
                                   "tunnel=yes 1,"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.source, "; road highway=motorway, feature 4\r\n"));
  EXPECT_TRUE(Has(run.source, "; road highway=primary, feature 5\r\n"));
  // The carriage return closes the number, since comment lines end in CR LF; without it "feature
  // 1" would also match a "feature 10".
  for (const char* feature : {"feature 1\r", "feature 2\r", "feature 3\r"}) {
    EXPECT_FALSE(Has(run.source, feature)) << feature;
  }
  dir.Write("tunnels.json", R"([
  {"match": {"highway": "*", "tunnel": "*"}, "kind": "road", "width": 8},
  {"match": {"highway": "*"}, "kind": "road"}
])");
  // The third argument has to repeat the -o name: the first run left out.sca in the same
  // directory, and by default the helper would read that file back instead of the new one.
  const Imported kept = Import(dir, {"ways.geojson", "-o", "kept.sca", "--mapping", "tunnels.json"},
                               "kept.sca");
  ASSERT_EQ(kept.status, 0) << kept.diagnostics;
  EXPECT_TRUE(Has(kept.source, "; road highway=primary, feature 1\r\n"));
  EXPECT_TRUE(Has(kept.source, "; road highway=service, feature 2\r\n"));
}

TEST(ImportMessages, CoordinatesMostlyBeyondTheGlobeNameTheCoordinateSystem) {
  ScratchDir dir;
  // UTM metres in a GeoJSON file, which is always longitude and latitude.
  dir.Write("utm.geojson", Lines({{R"({"highway": "primary"})", "[[500000, 5261000], [500100, 5261000]]"},
                                  {R"({"highway": "primary"})", "[[500000, 5261100], [500100, 5261100]]"}}));
  // Read as degrees, x = 500000 exceeds 180 and y = 5261000 exceeds 90, so both vertices of both
  // lines are off the globe, which makes the 4 of 4 below.
  const Imported run = Import(dir, {"utm.geojson", "-o", "out.sca"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: utm.geojson: layer utm: warning: 4 of 4 vertices lie "
                                   "beyond the globe in WGS84 longitude and latitude: the layer's "
                                   "coordinate system is probably wrong; give the data's own with "
                                   "--s-srs (for example --s-srs EPSG:25832)\n"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: import: warning: out.sca holds no feature (2 "
                                   "features read, invalid 2); give the data's coordinate system "
                                   "with --s-srs (see above)\n"))
      << run.diagnostics;
  // That wording belongs to --strict. Without it the run only warns, exits with 0 and still writes
  // the file with its head.
  EXPECT_FALSE(Has(run.diagnostics, "nothing was written"));
  EXPECT_TRUE(Has(run.source, "; SCASM source for traxgen"));

  // A few stray vertices are the features' own fault.
  dir.Write("stray.geojson", Lines({{R"({"highway": "primary"})", "[[8.5, 47.5], [8.51, 47.5], [8.52, 47.5]]"},
                                    {R"({"highway": "primary"})", "[[8.5, 47.6], [8.5, 95]]"}}));
  // One vertex of five is out, latitude 95 being above 90, so the warning stays with feature 2 and
  // the layer as a whole gets no hint about its coordinate system.
  const Imported stray = Import(dir, {"stray.geojson", "-o", "stray.sca"}, "stray.sca");
  EXPECT_EQ(stray.status, 0);
  EXPECT_TRUE(Has(stray.diagnostics, "feature 2: warning: invalid geometry: a vertex lies beyond "
                                     "the globe"));
  EXPECT_FALSE(Has(stray.diagnostics, "coordinate system")) << stray.diagnostics;
}

TEST(ImportMessages, ControlCharactersOfTheDataAreShownEscaped) {
  ScratchDir dir;
  // A value that would clear the screen, in a file whose name would colour
  // it where file names may hold control characters.
#ifdef _WIN32
  const std::string stem = "town", shown = "town", comment = "town";
#else
  // stem holds a real escape byte, shown spells that byte as the four characters \x1b, and comment
  // has a blank in its place. The hex escape in stem ends at the bracket, which is no hex digit.
  const std::string stem = "town\x1b[31m", shown = "town\\x1b[31m", comment = "town [31m";
#endif
  const std::string name = stem + ".geojson";
  dir.Write(name, Lines({{R"({"highway": "\u001b[2J\u001b[Hnothing here"})", "[[8.5, 47.5], [8.51, 47.5]]"},
                         {R"({"highway": "primary"})", "[[8.5, 47.6], [8.5, 47.6]]"},
                         {R"({"highway": "primary"})", "[[8.5, 47.7], [8.51, 47.7]]"}}));
  const Imported run = Import(dir, {name, "-o", "out.sca", "--stats", "-v"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  // This looks at the whole of the diagnostics, so it also covers messages that the checks below
  // do not quote.
  EXPECT_EQ(run.diagnostics.find('\x1b'), std::string::npos) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "highway=\\x1b[2J\\x1b[Hnothing here 1,")) << run.diagnostics;
  // The layer is named after the file, so the same escape byte reaches this one line by two ways,
  // and both have to be escaped.
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: " + shown + ".geojson: layer " + shown +
                                       ", feature 2: warning: invalid geometry"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: " + shown + ".geojson: layer " + shown + " ("));
  // In the source's comments they are blanks.
  EXPECT_TRUE(Has(run.source, ";   " + comment + ".geojson\r\n")) << run.source;
}

}  // namespace
}  // namespace traxgen
