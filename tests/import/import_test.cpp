// traxgen import on datasets made in the test: what the written source holds
// for each kind, and the errors.
#include "import/import.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/mapping.hpp"
#include "import_support.hpp"

namespace traxgen {
namespace {

using testing::Block;
using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;

// Several tests share these features and rely on their numbers. Features 1 to 5 and 8 can be
// written; 6 has a value that is skipped, 7 is a point, 9 matches no rule and 10 has no geometry.
// A feature added or changed here moves the counts expected below, such as "10 features read, 6
// written" and "outside the box 6". Coordinates are longitude first, then latitude.
constexpr const char* kGeoJson = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 1, "properties": {"highway": "motorway", "width": "30 m"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.51, 47.5]]}},
 {"type": "Feature", "id": 2, "properties": {"highway": "residential", "lanes": "3", "name": "Lakeside"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.5, 47.501], [8.501, 47.502]]}},
 {"type": "Feature", "id": 3, "properties": {"waterway": "river"},
  "geometry": {"type": "LineString", "coordinates": [[8.52, 47.5], [8.53, 47.51]]}},
 {"type": "Feature", "id": 4, "properties": {"natural": "coastline"},
  "geometry": {"type": "LineString", "coordinates": [[8.6, 47.6], [8.61, 47.6]]}},
 {"type": "Feature", "id": 5, "properties": {"natural": "water"},
  "geometry": {"type": "Polygon", "coordinates": [
    [[8.54, 47.5], [8.55, 47.5], [8.55, 47.51], [8.54, 47.51], [8.54, 47.5]],
    [[8.544, 47.504], [8.546, 47.504], [8.546, 47.506], [8.544, 47.504]]]}},
 {"type": "Feature", "id": 6, "properties": {"landuse": "forest"},
  "geometry": {"type": "Polygon", "coordinates": [[[8.5, 47.5], [8.6, 47.5], [8.6, 47.6], [8.5, 47.5]]]}},
 {"type": "Feature", "id": 7, "properties": {"highway": "primary"},
  "geometry": {"type": "Point", "coordinates": [8.5, 47.5]}},
 {"type": "Feature", "id": 8, "properties": {"highway": "primary"},
  "geometry": {"type": "MultiLineString", "coordinates": [[[8.7, 47.7], [8.71, 47.7]], [[8.72, 47.7], [8.73, 47.7]]]}},
 {"type": "Feature", "id": 9, "properties": {"amenity": "school"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.51, 47.5]]}},
 {"type": "Feature", "id": 10, "properties": {"highway": "primary"}, "geometry": null}
]})";

TEST(Import, GeoJsonKindsWidthsTypeCodesHintsAndPointLists) {
  ScratchDir dir;
  dir.Write("town.geojson", kGeoJson);
  const Imported run = Import(dir, {"town.geojson", "-o", "out.sca", "--stats"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  const std::string& s = run.source;
  // CR LF throughout; the head names the dataset, the mapping and the version.
  EXPECT_EQ(s.find('\n'), s.find("\r\n") + 1);
  // The check above sees just the first line end. This loop counts each line feed without a
  // carriage return before it, and starts at 1 because it looks one character back.
  std::size_t lone = 0;
  for (std::size_t k = 1; k < s.size(); ++k) lone += s[k] == '\n' && s[k - 1] != '\r';
  EXPECT_EQ(lone, 0u);
  // rfind with position 0 can match at the very start and nowhere else, so this tests a prefix:
  // the version line has to be the first line of the file.
  EXPECT_EQ(s.rfind("; SCASM source for traxgen, written by traxgen import " TRAXGEN_VERSION "\r\n", 0),
            0u);
  EXPECT_TRUE(Has(s, ";   town.geojson\r\n"));
  EXPECT_TRUE(Has(s, "; mapping: built in"));
  // 0.01 degree east at 47.5 N: 752.06 m; the width from the field.
  EXPECT_EQ(Block(s, "; road highway=motorway", 4),
            "; road highway=motorway, feature 1\r\n"
            "RefPoint( rel :b1 1 N47.5000000 E008.5000000 )\r\n"
            "RRStart( 2 15 0.00 0 0.00 )\r\n"
            "RoadCont( 752.06 0 0.00 )\r\n");
  // Three lanes of 3.5 m; the name does not reach the comment.
  EXPECT_TRUE(Has(s, "; road highway=residential, feature 2\r\n"));
  // The second argument of RRStart is half the width: 3 lanes x 3.5 m = 10.5 m, half of it 5.25.
  // In the same way the field "30 m" gave 15 for the motorway above.
  EXPECT_TRUE(Has(Block(s, "; road highway=residential", 3), "RRStart( 4 5.25 0.00 0 0.00 )"));
  // The river has neither a width nor a lanes field, so its 10 comes from the mapping rather than
  // from the data.
  EXPECT_TRUE(Has(Block(s, "; river waterway=river", 3), "RRStart( 5 10 0.00 0 0.00 )"));
  EXPECT_TRUE(Has(Block(s, "; coastline natural=c_oastline", 3), "RRStart( 6 10 0.00 0 0.00 )"));
  // The lake's ring without its closing vertex; its hole an island.
  EXPECT_EQ(Block(s, "; lake natural=water", 6),
            "; lake natural=water, feature 5\r\n"
            "RefPoint( rel :b5 1 N47.5000000 E008.5400000 )\r\n"
            "Points( 1 0.00 0 0.00\r\n"
            "  752.06 0 0.00\r\n"
            "  752.06 0 1111.31\r\n"
            "  0.00 0 1111.31 )\r\n");
  // The hole becomes a block of its own, with offsets from its own first vertex, 8.544 47.504. Its
  // last distinct vertex is 0.002 degree east and north of that, a fifth of the lake's 752.06 and
  // 1111.31 m. The closing bracket right after it shows that the repeated first vertex was dropped
  // here too.
  EXPECT_TRUE(Has(Block(s, "; island natural=water, feature 5", 5), "  150.40 0 222.26 )\r\n"));
  // One block per line of a multi-line.
  EXPECT_EQ(Block(s, "; road highway=primary, feature 8", 8).size(),
            Block(s, "; road highway=primary, feature 8", 4).size() * 2);
  EXPECT_FALSE(Has(s, "feature 6"));
  EXPECT_FALSE(Has(s, "feature 9"));
  // Features and blocks are counted apart. The six features give 8 blocks because feature 5 adds
  // an island to its lake and feature 8 has two lines.
  EXPECT_TRUE(Has(run.diagnostics, "10 features read, 6 written as 8 blocks to out.sca, 4 skipped"))
      << run.diagnostics;
  // The roads are features 1, 2 and 8, the last with two blocks. An island counts as a block but
  // not as a feature, since feature 5 is already counted as a lake; otherwise the kinds would add
  // up to more than 6 features.
  for (const char* part : {"road: 3 features, 4 blocks", "lake: 1 feature, 1 block",
                           "island: 0 features, 1 block", "landuse=forest 1", "no rule 1",
                           "points 1", "empty 1", "1 from the width field, 1 from lanes"}) {
    EXPECT_TRUE(Has(run.diagnostics, part)) << part << "\n" << run.diagnostics;
  }
}

TEST(Import, ErrorsStopBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    // In these cases 2 goes with arguments or a mapping that cannot be used, and 3 with a file
    // that cannot be opened, read or written over.
    int status;
    // Looked for anywhere in the diagnostics. A text that breaks off after a colon leaves the
    // reason behind it open, so its wording may change without failing the test.
    const char* message;
  };
  const Case cases[] = {
      {{"missing.geojson"}, 3, "traxgen: missing.geojson: cannot be opened: "},
      {{"notes.txt"}, 3, "traxgen: notes.txt: cannot be "},
      {{"town.geojson", "--where", "nosuch = 'x'"}, 2,
       "traxgen: town.geojson: layer town: --where \"nosuch = 'x'\" cannot be applied: "},
      {{"town.geojson", "--layer", "streets"}, 2,
       "traxgen: --layer streets: no dataset has this layer (its layers: town)"},
      {{"town.geojson", "--mapping", "broken.json"}, 2,
       "traxgen: broken.json:3: \"kind\" is \"street\""},
      {{"town.geojson", "--mapping", "none.json"}, 3, "traxgen: none.json: "},
      {{"town.geojson", "--bbox", "8.6,47,8.5,48"}, 2, "traxgen: import: --bbox 8.6,47,8.5,48: "},
      {{"town.geojson", "--bbox", "8.5,47,8.6"}, 2, "traxgen: import: --bbox"},
      {{"town.geojson", "--s-srs", "EPSG:999999"}, 2, "traxgen: --s-srs EPSG:999999: "},
      {{"town.geojson", "--simplify", "-1"}, 2, "traxgen: import: --simplify"},
      {{"town.geojson", "-o", "town.geojson", "-f"}, 3, "is one of the datasets"},
      {{}, 2, "traxgen: import: no dataset given"},
      // Mappings that the JSON library alone would crash on or throw for.
      {{"town.geojson", "--mapping", "deep.json"}, 2,
       "traxgen: deep.json:2: lists and objects nested more than 32 deep"},
      {{"town.geojson", "--mapping", "huge.json"}, 2,
       "traxgen: huge.json:3: the number 1e999 is too large to read"},
      {{"town.geojson", "--oo", "HEADERS"}, 2,
       "traxgen: import: --oo HEADERS: give an open option of GDAL as NAME=VALUE"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // Each case gets a fresh directory, so that the count of files at the end of the loop is not
    // disturbed by an earlier case.
    ScratchDir dir;
    dir.Write("town.geojson", kGeoJson);
    dir.Write("notes.txt", "not map data\n");
    dir.Write("broken.json", "[\n  {\"match\": {}, \"kind\": \"road\"},\n  {\"match\": {}, \"kind\": \"street\"}\n]");
    dir.Write("deep.json", "[\n" + std::string(100000, '[') + std::string(100000, ']') + "\n]");
    dir.Write("huge.json", "[\n  {\"match\": {}, \"kind\": \"road\",\n   \"width\": 1e999}\n]");
    // A failed run must leave no town.sca, so the source read back is empty. A file left under
    // another name would be caught by the directory count below.
    const Imported run = Import(dir, c.args, "town.sca");
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(Has(run.diagnostics, c.message)) << run.diagnostics;
    EXPECT_EQ(run.source, "");
    // GDAL's own messages arrive as ours, never raw.
    std::size_t at = 0;
    // at is the start of a line and end its line feed. The nine characters compared are the length
    // of "traxgen: ", so each finished line must begin with it, including lines of a message that
    // runs over several.
    for (std::size_t end; (end = run.diagnostics.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_EQ(run.diagnostics.compare(at, 9, "traxgen: "), 0) << run.diagnostics.substr(at);
    }
    // The five are the input files written above. A new input file for a case has to be added to
    // this number.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              5);  // nothing new, no partial file
  }
}

TEST(Import, ExistingOutputIsReplacedOnlyWhenForced) {
  ScratchDir dir;
  dir.Write("town.geojson", kGeoJson);
  dir.Write("out.sca", "mine");
  // Import reads the output file back whatever the status, so the old content "mine" shows that
  // the refused run did not touch it.
  const Imported refused = Import(dir, {"town.geojson", "-o", "out.sca"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_TRUE(Has(refused.diagnostics, "out.sca: exists already; nothing was written"));
  EXPECT_EQ(refused.source, "mine");
  const Imported forced = Import(dir, {"town.geojson", "-o", "out.sca", "--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_TRUE(Has(forced.source, "; road highway=motorway"));
}

TEST(Import, InvalidGeometryIsSkippedWithAWarningUnlessStrict) {
  ScratchDir dir;
  dir.Write("water.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 41, "properties": {"natural": "water"},
  "geometry": {"type": "Polygon", "coordinates": [[[8.5, 47.5], [8.51, 47.51], [8.51, 47.5], [8.5, 47.51], [8.5, 47.5]]]}},
 {"type": "Feature", "id": 42, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.5, 47.5]]}},
 {"type": "Feature", "id": 43, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.6, 47.5]]}}
]})");
  const Imported run = Import(dir, {"water.geojson", "-o", "out.sca"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: water.geojson: layer water, feature 41: warning: "
                                   "invalid geometry: its rings cross"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.diagnostics, "feature 42: warning: invalid geometry: a line of fewer than "
                                   "two distinct points; skipped"));
  EXPECT_TRUE(Has(run.source, "feature 43"));
  EXPECT_FALSE(Has(run.source, "feature 41"));

  // Feature 41 already draws a warning, so the strict run ends there with status 1, and the sound
  // feature 43 is not written either.
  const Imported strict = Import(dir, {"water.geojson", "-o", "strict.sca", "--strict"}, "strict.sca");
  EXPECT_EQ(strict.status, 1);
  EXPECT_TRUE(Has(strict.diagnostics, "stopped at the first warning (--strict)"));
  EXPECT_EQ(strict.source, "");
}

TEST(Import, NothingMatchedIsAWarningWithTheCounts) {
  ScratchDir dir;
  dir.Write("town.geojson", kGeoJson);
  // The file is written, with its head and no block: the warning says so.
  const Imported run = Import(dir, {"town.geojson", "-o", "out.sca", "--where", "highway = 'x'"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.diagnostics, "traxgen: import: warning: out.sca holds no feature (0 "
                                   "features read); check --where, --bbox and the mapping"))
      << run.diagnostics;
  EXPECT_TRUE(Has(run.source, "; SCASM source for traxgen"));
  // Unlike the run above, this filter lets two features through, and the mapping then drops them.
  // They count as read, and the warning lists why each was skipped, whereas features that --where
  // holds back are not counted at all.
  const Imported skipped = Import(dir, {"town.geojson", "-o", "skip.sca", "--where",
                                        "landuse = 'forest' OR amenity = 'school'"},
                                  "skip.sca");
  EXPECT_TRUE(Has(skipped.diagnostics, "skip.sca holds no feature (2 features read, skipped by "
                                       "value: landuse=forest 1, no rule 1); check"))
      << skipped.diagnostics;
  // With --strict nothing is written, and a file it would replace stays.
  dir.Write("strict.sca", "mine");
  // The box lies far from the town, so the six features that could be written fall outside it; the
  // other four are not in that count. With -f given, the existing strict.sca is no reason to
  // refuse, so it is --strict that keeps "mine" in place.
  const Imported strict =
      Import(dir, {"town.geojson", "-o", "strict.sca", "--bbox", "1,1,2,2", "--strict", "-f"},
             "strict.sca");
  EXPECT_EQ(strict.status, 1);
  EXPECT_TRUE(Has(strict.diagnostics, "traxgen: import: warning: no feature to write ("))
      << strict.diagnostics;
  EXPECT_TRUE(Has(strict.diagnostics, "outside the box 6); check --where, --bbox and the mapping "
                                      "(traxgen import --print-mapping); nothing was written "
                                      "(--strict)\n"))
      << strict.diagnostics;
  EXPECT_EQ(strict.source, "mine");
  // Guards the singular forms. The search is for a part of the text, so a count such as 11 would
  // trip it too; keep that in mind when changing the data.
  for (const Imported* r : {&run, &skipped, &strict}) {
    EXPECT_FALSE(Has(r->diagnostics, "1 features") || Has(r->diagnostics, "1 blocks"));
  }
}

TEST(Import, BoxClipsLinesAtItsEdgeAndPolygonsToIt) {
  ScratchDir dir;
  // The box used below runs from 8.5 to 8.52 east and from 47.4 to 47.42 north. Feature 1 crosses
  // it from side to side, 2 leaves and comes back, 3 lies across the west edge, 4 is far away, and
  // 5 passes the north-west corner.
  dir.Write("box.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 1, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.49, 47.41], [8.53, 47.41]]}},
 {"type": "Feature", "id": 2, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.51, 47.405], [8.51, 47.43], [8.515, 47.43], [8.515, 47.405]]}},
 {"type": "Feature", "id": 3, "properties": {"natural": "water"},
  "geometry": {"type": "Polygon", "coordinates": [[[8.49, 47.401], [8.505, 47.401], [8.505, 47.403], [8.49, 47.403], [8.49, 47.401]]]}},
 {"type": "Feature", "id": 4, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[9, 47], [9.1, 47]]}},
 {"type": "Feature", "id": 5, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.49, 47.415], [8.505, 47.43]]}}
]})");
  // --bbox takes west, south, east, north.
  const Imported run = Import(dir, {"box.geojson", "-o", "out.sca", "--bbox", "8.5,47.4,8.52,47.42",
                                    "--stats"});
  ASSERT_EQ(run.status, 0) << run.diagnostics;
  const std::string& s = run.source;
  // Cut at the west and east edges: 0.02 degree east.
  EXPECT_TRUE(Has(Block(s, "; road highway=primary, feature 1", 4),
                  "RefPoint( rel :b1 1 N47.4100000 E008.5000000 )\r\nRRStart( 3 7 0.00 0 0.00 )\r\n"
                  "RoadCont( 1506.70 0 0.00 )\r\n"));
  // Out through the north edge and back: two pieces, the second from the edge.
  EXPECT_TRUE(Has(s, "; road highway=primary, feature 2\r\nRefPoint( rel :b2 1 N47.4050000 E008.5100000 )"));
  // The labels number the blocks, not the features: the two pieces of feature 2 are b2 and b3. The
  // second piece starts at 47.42, where the line comes back in on its way from 47.43 down to
  // 47.405.
  EXPECT_TRUE(Has(s, "; road highway=primary, feature 2\r\nRefPoint( rel :b3 1 N47.4200000 E008.5150000 )"));
  // The lake keeps its part east of 8.5.
  const std::string lake = Block(s, "; lake", 6);
  // Only the reference point is written in degrees, the other vertices being offsets in metres.
  // The prefix E008.50 fits both the cut edge at 8.5 and the old east side at 8.505, so the test
  // does not depend on the vertex at which the clipped ring begins.
  EXPECT_TRUE(Has(lake, "E008.50")) << lake;
  EXPECT_FALSE(Has(lake, "E008.49")) << lake;
  // Neither the line far outside nor the one whose extent overlaps the box
  // but which misses its corner.
  EXPECT_FALSE(Has(s, "feature 4"));
  // The line rises one degree north per degree east from 8.49 47.415, so at the west edge, 8.5, it
  // is already at 47.425, above the box's top of 47.42. A test of extents alone would let it
  // through.
  EXPECT_FALSE(Has(s, "feature 5"));
}

TEST(Import, SimplifyLeavesOutVerticesCloseToTheLine) {
  ScratchDir dir;
  // The second vertex is 0.00001 degree, about 1.1 m, off the straight line between its
  // neighbours. The fourth stands 0.001 degree, about 111 m, out.
  dir.Write("wiggle.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 1, "properties": {"highway": "primary"},
  "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], [8.501, 47.50001], [8.502, 47.5], [8.503, 47.501], [8.504, 47.5]]}}
]})");
  // Counts the vertices after the first, since the line starts at its reference point and each
  // further vertex is one RoadCont. The search goes on at at + 1 so that it does not find the same
  // place again.
  const auto roadConts = [](const std::string& s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("RoadCont("); at != std::string::npos; at = s.find("RoadCont(", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(roadConts(Import(dir, {"wiggle.geojson", "-o", "a.sca"}, "a.sca").source), 4u);
  // With a tolerance of 2 m the 1.1 m wiggle goes and the real corners stay: five vertices become
  // four, hence three RoadCont instead of four.
  const Imported simplified = Import(dir, {"wiggle.geojson", "-o", "b.sca", "--simplify", "2"}, "b.sca");
  EXPECT_EQ(roadConts(simplified.source), 3u);
  EXPECT_TRUE(Has(simplified.source, "; options: --simplify 2.00\r\n"));
}

TEST(Import, PrintMappingShowsTheBuiltInRules) {
  ScratchDir dir;
  // No dataset is given, which is an error in other runs, and no file is written: the rules go to
  // the screen.
  const Imported run = Import(dir, {"--print-mapping"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen, import::DefaultMappingText());
}

TEST(Import, StandardOutputCarriesTheSourceAndStandardErrorTheMessages) {
  ScratchDir dir;
  dir.Write("town.geojson", kGeoJson);
  // This test runs the program itself, because it is about the two output streams of a process:
  // the source must arrive on one without a message mixed in, so that it can be piped on.
  const testing::ExeRun run = testing::RunTraxgen(dir.path(), {"import", "town.geojson", "-o", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("; SCASM source for traxgen", 0), 0u);
  EXPECT_TRUE(Has(run.out, "; road highway=motorway, feature 1\r\n"));
  EXPECT_TRUE(Has(run.err, "traxgen: import: 10 features read, 6 written as 8 blocks to <stdout>"));
  // With -q even the summary of a successful run is left out, so standard error has to be
  // completely empty.
  const testing::ExeRun quiet =
      testing::RunTraxgen(dir.path(), {"import", "town.geojson", "-o", "q.sca", "-q"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace traxgen
