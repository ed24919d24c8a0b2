// traxgen import of OpenStreetMap extracts written in the test: ways, tagged
// nodes, areas of closed ways and of multipolygons, the node locations in
// memory and in a file, OSM XML where the build reads it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/feature_source.hpp"
#include "import_support.hpp"
#include "osm_extract.hpp"

namespace traxgen {
namespace {

using testing::Block;
using testing::Has;
using testing::Import;
using testing::Imported;
using testing::LakeExtract;
using testing::OsmExtract;
using testing::ScratchDir;
using testing::WriteOsm;

TEST(OsmImport, WaysTaggedNodesAndAMultipolygonLakeWithAnIsland) {
  ScratchDir dir;
  WriteOsm(dir.File("lake.osm.pbf"), LakeExtract());
  const Imported run = Import(dir, {"lake.osm.pbf", "--stats"}, "lake.sca");
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  const std::string& s = run.source;
  EXPECT_TRUE(Has(s, ";   l_ake.osm.pbf\r\n"));  // the file name cannot act as a hint
  EXPECT_TRUE(Has(Block(s, "; road highway=primary, feature 200", 3), "RRStart( 3 7 0.00 0 0.00 )"));
  // 92 feet: 28.04 m.
  EXPECT_TRUE(Has(Block(s, "; river waterway=river, feature 202", 3), "RRStart( 5 14.02 "));
  EXPECT_EQ(Block(s, "; lake natural=water, feature 300", 6),
            "; lake natural=water, feature 300\r\n"
            "RefPoint( rel :b5 1 N47.3700000 E008.5400000 )\r\n"
            "Points( 1 0.00 0 0.00\r\n"
            "  753.92 0 0.00\r\n"
            "  753.92 0 555.65\r\n"
            "  0.00 0 555.65 )\r\n");
  const std::string island = Block(s, "; island natural=water, feature 300", 5);
  EXPECT_TRUE(Has(island, "RefPoint( rel :b6 1 N47.3720000 E008.5440000 )\r\n"
                          "Points( 1 0.00 0 0.00\r\n")) << island;
  EXPECT_TRUE(Has(island, "  150.78 0 111.13")) << island;
  // The closed way of a water area is a lake; the closed residential way a
  // road round its ring.
  EXPECT_TRUE(Has(s, "; lake natural=water, feature 204\r\n"));
  const std::string ring = Block(s, "; road highway=residential, feature 205", 7);
  EXPECT_EQ(ring.substr(ring.find("RoadCont( 0.00 0 0.00 )")), "RoadCont( 0.00 0 0.00 )\r\n; lake natural=water, feature 300\r\n")
      << ring;
  // The ways of the multipolygon are no features of their own, nor is the
  // node tagged only by its editor.
  EXPECT_FALSE(Has(s, "feature 100"));
  EXPECT_TRUE(Has(run.diagnostics, "8 features read, 6 written as 7 blocks to lake.sca, 2 skipped"))
      << run.diagnostics;
  // The traffic signal is a point, whatever its tags.
  for (const char* part : {"highway=footway 1, points 1,", "road: 3 features",
                           "river: 1 feature,", "lake: 2 features", "island: 0 features, 1 block"}) {
    EXPECT_TRUE(Has(run.diagnostics, part)) << part << "\n" << run.diagnostics;
  }

  // The layers and --where on the tags, which the mapping finds too.
  dir.Write("surface.json", R"([{"match": {"surface": "gravel"}, "kind": "road"}])");
  const Imported where = Import(dir, {"lake.osm.pbf", "-o", "out.sca", "--layer", "lines", "--where",
                                      "highway IN ('primary', 'service')", "--mapping",
                                      "surface.json", "-v"});
  ASSERT_EQ(where.status, 0) << where.diagnostics;
  EXPECT_TRUE(Has(where.source, "; road surface=gravel, feature 203\r\n"));
  EXPECT_FALSE(Has(where.source, "feature 200"));
  EXPECT_FALSE(Has(where.source, "; lake"));
  EXPECT_TRUE(Has(where.diagnostics, "traxgen: lake.osm.pbf: layer lines (WGS 84)\n"));
  EXPECT_FALSE(Has(where.diagnostics, "layer multipolygons"));
}

TEST(OsmImport, TheNodeLocationsInAFileGiveTheSameSourceAndWrongOptionsStop) {
  ScratchDir dir;
  WriteOsm(dir.File("lake.osm.pbf"), LakeExtract());
  const Imported memory = Import(dir, {"lake.osm.pbf", "-o", "a.sca", "--node-locations", "memory"},
                                 "a.sca");
  const Imported file = Import(dir, {"lake.osm.pbf", "-o", "b.sca", "--node-locations", "file"},
                               "b.sca");
  ASSERT_EQ(memory.status, 0) << memory.diagnostics;
  ASSERT_EQ(file.status, 0) << file.diagnostics;
  EXPECT_EQ(file.source, memory.source);
  const Imported wrong = Import(dir, {"lake.osm.pbf", "-o", "c.sca", "--node-locations", "disk"},
                                "c.sca");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(Has(wrong.diagnostics, "--node-locations takes memory or file")) << wrong.diagnostics;
  // OpenStreetMap data is WGS84 whatever --s-srs says.
  const Imported srs = Import(dir, {"lake.osm.pbf", "-o", "d.sca", "--s-srs", "EPSG:25832"}, "d.sca");
  EXPECT_EQ(srs.status, 2);
  EXPECT_TRUE(Has(srs.diagnostics, "traxgen: --s-srs EPSG:25832: lake.osm.pbf is OpenStreetMap "
                                   "data, which is WGS84")) << srs.diagnostics;
  EXPECT_EQ(srs.source, "");
}

// An extract cut out of a larger one lacks the nodes beyond its edge: a way
// is drawn in the pieces of two or more of its nodes that it holds, and one
// without such a piece is empty.
TEST(OsmImport, WaysAreDrawnWhereTheExtractHoldsTheirNodes) {
  ScratchDir dir;
  OsmExtract e;
  e.nodes = {{1, 8.50, 47.50}, {2, 8.51, 47.50}, {4, 8.53, 47.50}, {5, 8.54, 47.50},
             {6, 8.55, 47.50}};
  e.ways = {{10, {1, 2, 3, 4, 5, 6}, {{"highway", "primary"}}},
            {11, {7, 8}, {{"highway", "primary"}}},
            {12, {1, 3, 2}, {{"highway", "primary"}}}};
  WriteOsm(dir.File("cut.osm.pbf"), e);
  const Imported run = Import(dir, {"cut.osm.pbf", "-o", "out.sca", "--stats"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(Block(run.source, "; road highway=primary, feature 10", 8),
            "; road highway=primary, feature 10\r\n"
            "RefPoint( rel :b1 1 N47.5000000 E008.5000000 )\r\n"
            "RRStart( 3 7 0.00 0 0.00 )\r\n"
            "RoadCont( 752.06 0 0.00 )\r\n"
            "; road highway=primary, feature 10\r\n"
            "RefPoint( rel :b2 1 N47.5000000 E008.5300000 )\r\n"
            "RRStart( 3 7 0.00 0 0.00 )\r\n"
            "RoadCont( 752.06 0 0.00 )\r\n");
  // Way 11 has none of its nodes, way 12 no two of them one after the other.
  EXPECT_TRUE(Has(run.diagnostics, "empty 2")) << run.diagnostics;
  EXPECT_FALSE(Has(run.source, "feature 12"));
}

TEST(OsmImport, AnAreaThatCannotBeAssembledIsAWarning) {
  ScratchDir dir;
  OsmExtract e;
  e.nodes = {{1, 8.50, 47.50}, {2, 8.51, 47.51}, {3, 8.51, 47.50}, {4, 8.50, 47.51},
             {5, 8.60, 47.50}, {6, 8.61, 47.50}, {7, 8.61, 47.51}};
  e.ways = {{10, {1, 2, 3, 4, 1}, {{"natural", "water"}}},  // a bow tie
            {11, {5, 6, 7}}};
  e.relations = {{20, {{'w', 11, "outer"}}, {{"type", "multipolygon"}, {"landuse", "reservoir"}}}};
  WriteOsm(dir.File("bad.osm.pbf"), e);
  const Imported run = Import(dir, {"bad.osm.pbf", "-o", "out.sca"});
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: bad.osm.pbf: layer multipolygons, feature 10: "
                                   "warning: invalid geometry: its way does not close"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: bad.osm.pbf: layer multipolygons, feature 20: "
                                   "warning: invalid geometry: its member ways do not close"))
      << run.diagnostics;
  const Imported strict = Import(dir, {"bad.osm.pbf", "-o", "strict.sca", "--strict"}, "strict.sca");
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.source, "");
}

TEST(OsmImport, ABrokenExtractStopsTheImport) {
  ScratchDir dir;
  WriteOsm(dir.File("lake.osm.pbf"), LakeExtract());
  const std::string whole = dir.Read("lake.osm.pbf");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = whole;
  flipped[whole.size() - 20] ^= 0x5a;
  const Case cases[] = {
      {"cut short", whole.substr(0, whole.size() * 2 / 3)},
      {"a byte changed", flipped},
      {"no extract", "not an extract at all\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("broken.osm.pbf", c.bytes);
    const Imported run = Import(dir, {"broken.osm.pbf", "-o", "broken.sca"}, "broken.sca");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Has(run.diagnostics, "traxgen: broken.osm.pbf: reading stopped: "))
        << run.diagnostics;
    EXPECT_EQ(run.source, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "broken.sca.partial"));
  }
  const Imported missing = Import(dir, {"missing.osm.pbf", "-o", "m.sca"}, "m.sca");
  EXPECT_EQ(missing.status, 3);
  EXPECT_TRUE(Has(missing.diagnostics, "traxgen: missing.osm.pbf: cannot be opened: "))
      << missing.diagnostics;
}

// An extract whose ways are not sorted by id (written by a tool that does
// not sort) names the file and the way and says how to sort it.
TEST(OsmImport, AnUnsortedExtractNamesTheFileAndTheSort) {
  ScratchDir dir;
  OsmExtract unsorted = LakeExtract();
  std::swap(unsorted.ways[2], unsorted.ways[4]);
  WriteOsm(dir.File("unsorted.osm.pbf"), unsorted);
  const Imported run = Import(dir, {"unsorted.osm.pbf", "-o", "u.sca"}, "u.sca");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: unsorted.osm.pbf: reading stopped: Way IDs out of "
                                   "order: 201; the objects must come sorted by type and id "
                                   "(osmium sort unsorted.osm.pbf -o SORTED.osm.pbf sorts them)"))
      << run.diagnostics;
  EXPECT_EQ(run.source, "");
}

// OSM XML is read where the build has expat (Linux), to the same source as
// the same extract as PBF; elsewhere the message names what the build reads.
TEST(OsmImport, XmlGivesTheSourceOfPbfWhereTheBuildReadsIt) {
  ScratchDir dir;
  WriteOsm(dir.File("lake.osm"), LakeExtract());
  WriteOsm(dir.File("lake.osm.pbf"), LakeExtract());
  const Imported xml = Import(dir, {"lake.osm", "-o", "xml.sca"}, "xml.sca");
  if (!import::ReadsOsmXml()) {
    EXPECT_EQ(xml.status, 3);
    EXPECT_TRUE(Has(xml.diagnostics, "traxgen: lake.osm: cannot be read: this build of traxgen "
                                     "reads OpenStreetMap extracts (.osm.pbf"))
        << xml.diagnostics;
    EXPECT_TRUE(Has(xml.diagnostics, "(osmium cat lake.osm -o lake.osm.pbf)")) << xml.diagnostics;
    EXPECT_EQ(xml.source, "");
    return;
  }
  const Imported pbf = Import(dir, {"lake.osm.pbf", "-o", "pbf.sca"}, "pbf.sca");
  ASSERT_EQ(xml.status, 0) << xml.diagnostics;
  ASSERT_EQ(pbf.status, 0) << pbf.diagnostics;
  const auto body = [](const std::string& s) { return s.substr(s.find("; mapping:")); };
  EXPECT_EQ(body(xml.source), body(pbf.source));
  // A fault of the XML is told at its line.
  dir.Write("bad.osm", "<?xml version='1.0'?>\n<osm version='0.6'>\n  <node id='1' lat='47'\n");
  const Imported bad = Import(dir, {"bad.osm", "-o", "bad.sca"}, "bad.sca");
  EXPECT_EQ(bad.status, 3);
  EXPECT_TRUE(Has(bad.diagnostics, "traxgen: bad.osm:3: reading stopped: unclosed token")) << bad.diagnostics;
}

}  // namespace
}  // namespace traxgen
