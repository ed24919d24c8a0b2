// What traxgen import says about data it cannot use as it stands: damaged
// files, tables without geometry, filters that some layers cannot take,
// coordinates in another system than the layer's, values with control
// characters; and what the built-in mapping leaves out.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset_builder.hpp"
#include "import_run.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;

// A GeoJSON feature collection of LineStrings: properties, coordinates.
std::string Lines(const std::vector<std::pair<std::string, std::string>>& features) {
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

TEST(ImportMessages, ADamagedDatasetIsAnErrorAndNothingIsWritten) {
  struct Case {
    const char* name;
    const char* file;  // cut short
    std::uintmax_t size;
    const char* message;
  };
  const Case cases[] = {
      {"geometries cut short", "roads.shp", 200,
       "traxgen: roads.shp: layer roads: cannot be read at feature 1: Error in fread() "},
      {"attributes cut short", "roads.dbf", 150, "traxgen: roads.shp: reading stopped: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    testing::WriteLayer(dir.File("roads.shp"), "ESRI Shapefile", "roads", 4326, {"highway"},
                        {{"LINESTRING (8.5 47.5, 8.51 47.5)", {{"highway", "primary"}}},
                         {"LINESTRING (8.5 47.6, 8.51 47.6, 8.52 47.61)", {{"highway", "primary"}}}});
    std::filesystem::resize_file(dir.path() / c.file, c.size);
    const Imported run = Import(dir, {"roads.shp", "-o", "out.sca"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Has(run.diagnostics, c.message)) << run.diagnostics;
    EXPECT_FALSE(Has(run.diagnostics, "warning")) << run.diagnostics;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.sca"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_FALSE(Has(entry.path().filename().string(), "out.sca")) << entry.path();
    }
  }
}

TEST(ImportMessages, TablesAreReadWithGdalsOpenOptions) {
  ScratchDir dir;
  dir.Write("places.csv", "name,lon,lat\nTown hall,8.54,47.37\n");
  dir.Write("streets.csv", "highway,geom\nprimary,\"LINESTRING (8.5 47.5, 8.51 47.5)\"\n");
  const Imported points = Import(dir, {"places.csv", "-o", "places.sca", "--oo",
                                       "X_POSSIBLE_NAMES=lon", "--oo", "Y_POSSIBLE_NAMES=lat",
                                       "--s-srs", "EPSG:4326", "--stats"},
                                 "places.sca");
  EXPECT_EQ(points.status, 0) << points.diagnostics;
  EXPECT_TRUE(Has(points.diagnostics, "traxgen: import: 1 feature read, 0 written as 0 blocks "
                                      "to places.sca, 1 skipped\n"))
      << points.diagnostics;
  EXPECT_TRUE(Has(points.diagnostics, "skipped: points 1,")) << points.diagnostics;
  const Imported lines =
      Import(dir, {"streets.csv", "-o", "streets.sca", "--oo", "GEOM_POSSIBLE_NAMES=geom",
                   "--s-srs", "EPSG:4326"},
             "streets.sca");
  ASSERT_EQ(lines.status, 0) << lines.diagnostics;
  EXPECT_TRUE(Has(lines.source, "; options: --s-srs EPSG:4326 --oo GEOM_POSSIBLE_NAMES=geom\r\n"));
  EXPECT_TRUE(Has(lines.source, "; road highway=primary, feature 1\r\n"));
  // An option the driver does not know is GDAL's warning.
  const Imported unknown = Import(dir, {"streets.csv", "-o", "u.sca", "--oo", "COLOUR=red",
                                        "--oo", "GEOM_POSSIBLE_NAMES=geom", "--s-srs", "EPSG:4326"},
                                  "u.sca");
  EXPECT_TRUE(Has(unknown.diagnostics, "traxgen: streets.csv: warning: GDAL: driver CSV does not "
                                       "support open option COLOUR"))
      << unknown.diagnostics;
}

TEST(ImportMessages, WhereLeavesOutTheLayersWithoutItsFields) {
  ScratchDir dir;
  dir.Write("roads.geojson", Lines({{R"({"highway": "primary"})", "[[8.5, 47.5], [8.51, 47.5]]"},
                                    {R"({"highway": "service"})", "[[8.5, 47.6], [8.51, 47.6]]"}}));
  dir.Write("rivers.geojson", Lines({{R"({"waterway": "river"})", "[[8.5, 47.7], [8.51, 47.7]]"}}));
  const Imported run =
      Import(dir, {"roads.geojson", "rivers.geojson", "-o", "out.sca", "--where", "highway = 'primary'"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: rivers.geojson: layer rivers: note: left out, "
                                   "--where \"highway = 'primary'\" cannot be applied: "))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: import: 1 feature read, 1 written as 1 block"));
  EXPECT_TRUE(Has(run.source, "; road highway=primary, feature 1\r\n"));
  EXPECT_FALSE(Has(run.source, "feature 2"));
  // A note is no warning.
  EXPECT_EQ(Import(dir, {"roads.geojson", "rivers.geojson", "-o", "strict.sca", "--where",
                         "highway = 'primary'", "--strict"},
                   "strict.sca")
                .status,
            0);
  // No layer has the field: an error for each, nothing written.
  const Imported none = Import(dir, {"roads.geojson", "rivers.geojson", "-o", "none.sca",
                                     "--where", "surface = 'gravel'"},
                               "none.sca");
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Has(none.diagnostics, "traxgen: roads.geojson: layer roads: --where \"surface = "
                                    "'gravel'\" cannot be applied: "));
  EXPECT_TRUE(Has(none.diagnostics, "traxgen: rivers.geojson: layer rivers: --where"));
  EXPECT_EQ(none.source, "");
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
  EXPECT_TRUE(Has(run.diagnostics, "skipped: tunnel=building_passage 1, tunnel=culvert 1, "
                                   "tunnel=yes 1,"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.source, "; road highway=motorway, feature 4\r\n"));
  EXPECT_TRUE(Has(run.source, "; road highway=primary, feature 5\r\n"));
  for (const char* feature : {"feature 1\r", "feature 2\r", "feature 3\r"}) {
    EXPECT_FALSE(Has(run.source, feature)) << feature;
  }
  dir.Write("tunnels.json", R"([
  {"match": {"highway": "*", "tunnel": "*"}, "kind": "road", "width": 8},
  {"match": {"highway": "*"}, "kind": "road"}
])");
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
  EXPECT_FALSE(Has(run.diagnostics, "nothing was written"));
  EXPECT_TRUE(Has(run.source, "; SCASM source for traxgen"));

  // A shapefile read in a system given wrongly.
  testing::WriteLayer(dir.File("roads.shp"), "ESRI Shapefile", "roads", 0, {"highway"},
                      {{"LINESTRING (500000 5261000, 500100 5261000)", {{"highway", "primary"}}}});
  const Imported given = Import(dir, {"roads.shp", "-o", "given.sca", "--s-srs", "EPSG:4326"},
                                "given.sca");
  EXPECT_TRUE(Has(given.diagnostics, "traxgen: roads.shp: layer roads: warning: 2 of 2 vertices "
                                     "lie beyond the globe in WGS84 longitude and latitude: "
                                     "--s-srs EPSG:4326 is probably not the data's coordinate "
                                     "system; give the data's own\n"))
      << given.diagnostics;

  // A few stray vertices are the features' own fault.
  dir.Write("stray.geojson", Lines({{R"({"highway": "primary"})", "[[8.5, 47.5], [8.51, 47.5], [8.52, 47.5]]"},
                                    {R"({"highway": "primary"})", "[[8.5, 47.6], [8.5, 95]]"}}));
  const Imported stray = Import(dir, {"stray.geojson", "-o", "stray.sca"}, "stray.sca");
  EXPECT_EQ(stray.status, 0);
  EXPECT_TRUE(Has(stray.diagnostics, "feature 2: warning: invalid geometry: a vertex lies beyond "
                                     "the globe"));
  EXPECT_FALSE(Has(stray.diagnostics, "coordinate system")) << stray.diagnostics;
}

TEST(ImportMessages, ControlCharactersOfTheDataAreShownEscaped) {
  ScratchDir dir;
  // A value that would clear the screen, in a file whose name would colour it.
  const std::string name = "town\x1b[31m.geojson";
  dir.Write(name, Lines({{R"({"highway": "\u001b[2J\u001b[Hnothing here"})", "[[8.5, 47.5], [8.51, 47.5]]"},
                         {R"({"highway": "primary"})", "[[8.5, 47.6], [8.5, 47.6]]"},
                         {R"({"highway": "primary"})", "[[8.5, 47.7], [8.51, 47.7]]"}}));
  const Imported run = Import(dir, {name, "-o", "out.sca", "--stats", "-v"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(run.diagnostics.find('\x1b'), std::string::npos) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "highway=\\x1b[2J\\x1b[Hnothing here 1,")) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: town\\x1b[31m.geojson: layer town\\x1b[31m, feature "
                                   "2: warning: invalid geometry"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: town\\x1b[31m.geojson: layer town\\x1b[31m ("));
  // In the source's comments they are blanks.
  EXPECT_TRUE(Has(run.source, ";   town [31m.geojson\r\n")) << run.source;
}

}  // namespace
}  // namespace traxgen
