// The map across the 180th meridian built through GDAL, as a GeoPackage
// whose file and layer names hold the terrain file's own words too:
// imported, converted and read back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset_builder.hpp"
#include "import_support.hpp"
#include "round_trip.hpp"

namespace traxgen {
namespace {

using testing::Line;

// Well-known text of a line or a ring.
std::string Wkt(const Line& line) { return "(" + testing::VerticesText(line, "%.9f %.9f") + ")"; }

TEST(ImportRoundTrip, GeoPackageAcrossThe180thMeridianWithTheTerrainFilesOwnWords) {
  testing::ScratchDir dir;
  const testing::DatelineMap map;
  testing::WriteLayer(
      dir.File("DataMark.gpkg"), "GPKG", "VTPStartCellID", 4326, {"highway", "natural", "name"},
      {{"LINESTRING " + Wkt(map.road), {{"highway", "primary"}}},
       {"POLYGON (" + Wkt(map.shore) + ", " + Wkt(map.bay) + ")", {{"natural", "water"}}},
       {"MULTILINESTRING (" + Wkt(map.west) + ", " + Wkt(map.east) + ")", {{"highway", "primary"}}},
       {"LINESTRING " + Wkt(map.named), {{"highway", "primary"}, {"name", map.name}}},
       {"LINESTRING " + Wkt(map.cellNamed), {{"highway", "primary"}, {"name", map.cellName}}}});
  dir.Write("names.json", map.mapping);
  testing::CheckRoundTrip(dir, {"DataMark.gpkg", "--layer", "VTPStartCellID", "--mapping", "names.json"},
                          map.inputs(), map.cuts, "geopackage");
  testing::ExpectWordsBroken(dir.Read("map.sca"),
                             {";   D_ataMark.gpkg\r\n", "; options: --layer V_TPStartCellID\r\n",
                              "; road name=D_ataMark R_oad, feature 4\r\n",
                              "; road name=V_TPStartCellID 0, 12, 300, feature 5\r\n"});
}

}  // namespace
}  // namespace traxgen
