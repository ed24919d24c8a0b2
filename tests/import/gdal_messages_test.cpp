// What traxgen import says about the datasets it reads through GDAL that it
// cannot use as they stand: damaged files, tables without geometry,
// filters that some layers cannot take, coordinates in another system than
// the one given.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset_builder.hpp"
#include "import_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;

// Both cases start from a sound layer of two lines and then shorten one of the files it consists
// of, so the damage shows only once the features are being read.
TEST(ImportMessages, ADamagedDatasetIsAnErrorAndNothingIsWritten) {
  struct Case {
    const char* name;
    const char* file;  // cut short
    // The size in bytes that the file is cut to; it has to be smaller than what WriteLayer
    // produced, or nothing is damaged.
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
    // The .shp file has a header of 100 bytes, and the first line takes 88 more, its record header
    // included. Cut at 200, it keeps the first record and breaks off 12 bytes into the second,
    // which is feature 1 as the count starts at 0.
    std::filesystem::resize_file(dir.path() / c.file, c.size);
    const Imported run = Import(dir, {"roads.shp", "-o", "out.sca"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Has(run.diagnostics, c.message)) << run.diagnostics;
    // The damage has to come out as an error alone; a warning would suggest that the output is
    // still usable.
    EXPECT_FALSE(Has(run.diagnostics, "warning")) << run.diagnostics;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.sca"));
    // Looks for the name anywhere in the file names, so a partly written file left behind under a
    // longer name, such as out.sca with an ending added, fails the test too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_FALSE(Has(entry.path().filename().string(), "out.sca")) << entry.path();
    }
  }
}

// Takes CSV tables through the ways of giving them a geometry: none at all, two columns of
// coordinates, and one column of well-known text. Each run writes to an output name of its own, so
// that no run can find the result of an earlier one.
TEST(ImportMessages, TablesAreReadWithGdalsOpenOptions) {
  ScratchDir dir;
  dir.Write("places.csv", "name,lon,lat\nTown hall,8.54,47.37\n");
  dir.Write("streets.csv", "highway,geom\nprimary,\"LINESTRING (8.5 47.5, 8.51 47.5)\"\n");
  // Without the options a table has no geometry.
  const Imported bare = Import(dir, {"places.csv", "-o", "bare.sca"}, "bare.sca");
  // A table without geometry ends with status 1 and no output, and the message has to offer both
  // ways out, as the program cannot tell which columns hold what.
  EXPECT_EQ(bare.status, 1);
  EXPECT_TRUE(Has(bare.diagnostics, "traxgen: places.csv: layer places: it has no geometry; give "
                                    "the columns of its coordinates with --oo X_POSSIBLE_NAMES=lon "
                                    "--oo Y_POSSIBLE_NAMES=lat and their system with --s-srs "
                                    "(EPSG:4326 for longitude and latitude), or a column of WKT "
                                    "geometries with --oo GEOM_POSSIBLE_NAMES=wkt\n"))
      << bare.diagnostics;
  EXPECT_EQ(bare.source, "");
  const Imported points = Import(dir, {"places.csv", "-o", "places.sca", "--oo",
                                       "X_POSSIBLE_NAMES=lon", "--oo", "Y_POSSIBLE_NAMES=lat",
                                       "--s-srs", "EPSG:4326", "--stats"},
                                 "places.sca");
  // Status 0 although no block is written: the point is read, counted as skipped and named in the
  // statistics, which is not a failure.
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
  // The header gives --s-srs before --oo although the command line has them the other way round,
  // so the order does not depend on how the user typed them.
  EXPECT_TRUE(Has(lines.source, "; options: --s-srs EPSG:4326 --oo GEOM_POSSIBLE_NAMES=geom\r\n"));
  // The first row of a CSV table is feature 1, whereas the first line of a shapefile is feature 0,
  // as the next test shows. The numbers are those of the data source.
  EXPECT_TRUE(Has(lines.source, "; road highway=primary, feature 1\r\n"));
  // An option the driver does not know is GDAL's warning.
  const Imported unknown = Import(dir, {"streets.csv", "-o", "u.sca", "--oo", "COLOUR=red",
                                        "--oo", "GEOM_POSSIBLE_NAMES=geom", "--s-srs", "EPSG:4326"},
                                  "u.sca");
  // Only the warning is checked here, not the status or the output.
  EXPECT_TRUE(Has(unknown.diagnostics, "traxgen: streets.csv: warning: GDAL: driver CSV does not "
                                       "support open option COLOUR"))
      << unknown.diagnostics;
}

// Two layers with different fields get one filter. As long as one layer can take it, a layer
// without the field is left out with a note; when none can, the run fails.
TEST(ImportMessages, WhereLeavesOutTheLayersWithoutItsFields) {
  ScratchDir dir;
  testing::WriteLayer(dir.File("roads.shp"), "ESRI Shapefile", "roads", 4326, {"highway"},
                      {{"LINESTRING (8.5 47.5, 8.51 47.5)", {{"highway", "primary"}}},
                       {"LINESTRING (8.5 47.6, 8.51 47.6)", {{"highway", "service"}}}});
  testing::WriteLayer(dir.File("rivers.shp"), "ESRI Shapefile", "rivers", 4326, {"waterway"},
                      {{"LINESTRING (8.5 47.7, 8.51 47.7)", {{"waterway", "river"}}}});
  const Imported run =
      Import(dir, {"roads.shp", "rivers.shp", "-o", "out.sca", "--where", "highway = 'primary'"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: rivers.shp: layer rivers: note: left out, "
                                   "--where \"highway = 'primary'\" cannot be applied: "))
      << run.diagnostics;
  // One feature read, not three: neither the service road that the filter rejects nor the river of
  // the layer left out is counted.
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: import: 1 feature read, 1 written as 1 block"));
  EXPECT_TRUE(Has(run.source, "; road highway=primary, feature 0\r\n"));
  // Feature 1 of roads is the service road, so its number must not turn up in the output.
  EXPECT_FALSE(Has(run.source, "feature 1"));
  // A note is no warning.
  EXPECT_EQ(Import(dir, {"roads.shp", "rivers.shp", "-o", "strict.sca", "--where",
                         "highway = 'primary'", "--strict"},
                   "strict.sca")
                .status,
            0);
  // No layer has the field: an error for each, nothing written.
  const Imported none = Import(dir, {"roads.shp", "rivers.shp", "-o", "none.sca",
                                     "--where", "surface = 'gravel'"},
                               "none.sca");
  // Status 2, unlike the 1 for a table without geometry and the 3 for a damaged file: here the
  // option given does not fit the data.
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Has(none.diagnostics, "traxgen: roads.shp: layer roads: --where \"surface = "
                                    "'gravel'\" cannot be applied: "));
  // The text goes straight from the layer to --where, so the "note: left out" form of the first
  // run would not match.
  EXPECT_TRUE(Has(none.diagnostics, "traxgen: rivers.shp: layer rivers: --where"));
  EXPECT_EQ(none.source, "");
}

// The layer is written with 0 for its system, so --s-srs is the only statement about it. The
// coordinates are metres: read as degrees, 500000 is far beyond 180, and both vertices of the line
// are counted.
TEST(ImportMessages, ASystemGivenWronglyIsNamed) {
  ScratchDir dir;
  testing::WriteLayer(dir.File("roads.shp"), "ESRI Shapefile", "roads", 0, {"highway"},
                      {{"LINESTRING (500000 5261000, 500100 5261000)", {{"highway", "primary"}}}});
  const Imported given = Import(dir, {"roads.shp", "-o", "given.sca", "--s-srs", "EPSG:4326"},
                                "given.sca");
  // The wrong system is a warning based on where the vertices fall. The test leaves the exit
  // status open.
  EXPECT_TRUE(Has(given.diagnostics, "traxgen: roads.shp: layer roads: warning: 2 of 2 vertices "
                                     "lie beyond the globe in WGS84 longitude and latitude: "
                                     "--s-srs EPSG:4326 is probably not the data's coordinate "
                                     "system; give the data's own\n"))
      << given.diagnostics;
}

}  // namespace
}  // namespace traxgen
