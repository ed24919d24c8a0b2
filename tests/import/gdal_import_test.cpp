// traxgen import of the formats that the Linux build reads through GDAL,
// and the module the program loads for the import there.
#include "import/import.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset_builder.hpp"
#include "import_support.hpp"
#include "run/command_line_support.hpp"

namespace traxgen {
namespace {

using testing::Block;
using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;
using testing::WriteLayer;

constexpr const char* kGeoJson = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 1, "properties": {"highway": "motorway"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.51, 47.5]]}}
]})";

TEST(Import, GeoPackageInUtm32NIsReprojected) {
  ScratchDir dir;
  // In GDAL's memory file system: the import reads it by its name.
  const std::string path = "/vsimem/import-test/utm.gpkg";
  WriteLayer(path, "GPKG", "roads", 32632, {"highway"},
             {{"LINESTRING (500000 5261000, 500000 5262000, 501000 5262000)", {{"highway", "primary"}}}});
  const Imported run = Import(dir, {path, "-o", "out.sca"});
  VSIUnlink(path.c_str());
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  // The central meridian of zone 32 is 9 E; then 1000 m north.
  const std::string block = Block(run.source, "; road", 5);
  EXPECT_TRUE(Has(block, "RefPoint( rel :b1 1 N47.50") && Has(block, " E009.0000000 )")) << block;
  // The start a centimetre off the printed reference, which is rounded to
  // 1e-7 degree; UTM metres are not the sphere's.
  EXPECT_TRUE(Has(block, "RRStart( 3 7 0.00 0 -0.01 )\r\nRoadCont( 0.00 0 999.94 )")) << block;
}

TEST(Import, ShapefileWithoutItsPrjNeedsTheSourceSystem) {
  ScratchDir dir;
  WriteLayer(dir.File("roads.shp"), "ESRI Shapefile", "roads", 0, {"KLASSE", "BREITE"},
             {{"LINESTRING (500000 5261000, 500100 5261000)", {{"KLASSE", "A"}, {"BREITE", "17"}}},
              {"LINESTRING (500000 5261100, 500100 5261100)", {{"KLASSE", "B"}}}});
  ASSERT_FALSE(std::filesystem::exists(dir.path() / "roads.prj"));
  const Imported missing = Import(dir, {"roads.shp", "-o", "out.sca"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Has(missing.diagnostics, "traxgen: roads.shp: layer roads has no coordinate "
                                       "system; give --s-srs"))
      << missing.diagnostics;
  EXPECT_EQ(missing.source, "");

  // With the system given, and rules of our own for the shapefile's fields.
  dir.Write("rules.json", R"([
  {"match": {"KLASSE": "A"}, "kind": "road", "type": 2, "width_field": "BREITE"},
  {"match": {"KLASSE": "*"}, "kind": "river", "width": 30}
])");
  const Imported given = Import(
      dir, {"roads.shp", "-o", "out.sca", "--s-srs", "EPSG:32632", "--mapping", "rules.json"});
  ASSERT_EQ(given.status, 0) << given.diagnostics;
  EXPECT_TRUE(Has(given.source, "; mapping: rules.json\r\n"));
  EXPECT_TRUE(Has(Block(given.source, "; road KLASSE=A", 3), "RRStart( 2 8.5 0.00 0 -0.01 )"))
      << given.source;
  EXPECT_TRUE(Has(Block(given.source, "; river KLASSE=B", 3), "RRStart( 5 15 0.00 0 -0.01 )"));
  EXPECT_TRUE(Has(Block(given.source, "; road", 4), "RoadCont( 99.86 0 -0.01 )"));
}

// The program loads the import only for "traxgen import", from beside
// itself first: a copy of it in a folder without a loadable module says so
// in one line with the system's reason, writes nothing, and still converts.
TEST(Import, AProgramWithoutItsModuleSaysWhyAndStillConverts) {
  testing::Sources dir;
  dir.Write("town.geojson", kGeoJson);
  const std::filesystem::path program = dir.path() / "traxgen";
  std::filesystem::copy_file(TRAXGEN_EXE, program);
  struct Case {
    const char* module;  // the bytes of traxgen-import.so beside the copy; nullptr for none
    const char* reason;
  };
  const Case cases[] = {
      {nullptr, "cannot open shared object file"},
      {"", "file too short"},
      {"; a text file under the module's name, long enough for an ELF header\r\n",
       "invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    if (c.module != nullptr) {
      dir.Write(import::kImportModuleName, c.module);
    } else if (std::filesystem::exists(TRAXGEN_INSTALLED_IMPORT_MODULE)) {
      continue;  // an installed module would be found
    }
    const testing::ExeRun run =
        testing::RunProcess(dir.path(), {program.string(), "import", "town.geojson", "-o",
                                         "town.sca"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err.rfind("traxgen: import is not available: ", 0), 0u) << run.err;
    EXPECT_TRUE(Has(run.err, std::string(import::kImportModuleName) + ": " + c.reason)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(dir.Has("town.sca"));
  }
  EXPECT_EQ(testing::RunProcess(dir.path(), {program.string(), "one_road.sca", "-o", "one.asm"})
                .status,
            0);
  EXPECT_EQ(dir.Read("one.asm"), testing::Fixture("one_road.OUTPUT.ASM"));
}

}  // namespace
}  // namespace traxgen
