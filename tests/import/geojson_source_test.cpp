// The GeoJSON reader: the forms a GeoJSON file takes, its faults, and the
// coordinate systems it is read in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/progress_line.hpp"
#include "import_support.hpp"

namespace traxgen {
namespace {

using testing::Has;
using testing::Import;
using testing::Imported;
using testing::ScratchDir;

// The second position carries a height as its third number, which GeoJSON permits, so the reader
// has to cope with positions of two and of three numbers in one line.
constexpr const char* kRoad =
    R"({"type": "LineString", "coordinates": [[8.5, 47.5], [8.51, 47.5, 420.5]]})";

// The three forms hold the same line, so the differences in the output come from the wrapping
// alone. The id 17 becomes the feature's number, whereas the text id "a7" does not: that feature
// is numbered 0.
TEST(GeoJsonImport, ACollectionAFeatureAndABareGeometry) {
  struct Case {
    const char* name;
    std::string text;
    // Null where no block is expected.
    const char* first;  // the first block's comment
  };
  const Case cases[] = {
      {"a collection with a name and an old-style WGS84 system",
       std::string(R"({"type": "FeatureCollection", "name": "roads", "crs": {"type": "name",
         "properties": {"name": "urn:ogc:def:crs:OGC:1.3:CRS84"}}, "features": [
         {"type": "Feature", "id": "a7", "properties": {"highway": "primary"}, "geometry": )") +
           kRoad + "}]}",
       "; road highway=primary, feature 0\r\n"},
      {"one feature", std::string(R"({"type": "Feature", "id": 17, "properties": {"waterway":
         "river", "width": 40}, "geometry": )") + kRoad + "}",
       "; river waterway=river, feature 17\r\n"},
      {"a geometry alone, which no rule takes", kRoad, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("map.geojson", c.text);
    const Imported run = Import(dir, {"map.geojson", "-o", "out.sca", "--stats"});
    ASSERT_EQ(run.status, 0) << run.diagnostics;
    EXPECT_TRUE(Has(run.diagnostics, "1 feature read")) << run.diagnostics;
    // A bare geometry has no properties for a rule to match. It still counts as read and the run
    // succeeds, so the statistics are the only place where it shows.
    if (c.first == nullptr) {
      EXPECT_TRUE(Has(run.diagnostics, "no rule 1")) << run.diagnostics;
      continue;
    }
    // Comment and RefPoint are searched for as one text, which also proves that the comment stands
    // directly above its block. The position is the first vertex of kRoad.
    EXPECT_TRUE(Has(run.source, std::string(c.first) +
                                    "RefPoint( rel :b1 1 N47.5000000 E008.5000000 )\r\n"))
        << run.source;
  }
  // A number as the width: the river of 40 m.
  ScratchDir dir;
  // The width is a JSON number here, not text. RRStart takes half of it to each side, so 40
  // becomes 20.
  dir.Write("river.geojson", cases[1].text);
  EXPECT_TRUE(Has(Import(dir, {"river.geojson", "-o", "out.sca"}).source, "RRStart( 5 20 "));
}

// Separates faults that end the run from faults that cost one feature. A file that cannot be read
// as GeoJSON gives status 3, a file that names another coordinate system gives 1, and a faulty
// feature inside a sound collection leaves the status at 0.
TEST(GeoJsonImport, FaultsOfTheFileAndOfItsFeatures) {
  struct Case {
    const char* name;
    const char* text;
    int status;
    const char* message;
  };
  // The first text breaks on its third line, where "type" has no value, and the message must carry
  // that line number after the file name.
  const Case cases[] = {
      {"not JSON", "{\"type\": \"FeatureCollection\",\n \"features\": [\n  {\"type\": }\n]}", 3,
       "traxgen: map.geojson:3: reading stopped: not JSON: syntax error"},
      {"JSON but no GeoJSON", "[1, 2, 3]", 3,
       "traxgen: map.geojson: reading stopped: not GeoJSON: the file holds no FeatureCollection"},
      {"another coordinate system",
       R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name":
         "urn:ogc:def:crs:EPSG::25832"}}, "features": []})",
       1, "traxgen: map.geojson: layer map: its coordinates are in urn:ogc:def:crs:EPSG::25832, "
          "not WGS84 longitude and latitude"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("map.geojson", c.text);
    const Imported run = Import(dir, {"map.geojson", "-o", "out.sca"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(Has(run.diagnostics, c.message)) << run.diagnostics;
    // Nothing may be written, not even for the last case, which is sound JSON with an empty list
    // of features.
    EXPECT_EQ(run.source, "");
  }
  // A feature whose geometry cannot be read is skipped with a warning.
  ScratchDir dir;
  // Three faulty features come before a good one: a longitude given as text, a type that does not
  // exist, and a polygon without coordinates. With the good one last, the test shows that reading
  // goes on after each fault.
  dir.Write("map.geojson", R"({"type": "FeatureCollection", "features": [
    {"type": "Feature", "id": 1, "properties": {"highway": "primary"},
     "geometry": {"type": "LineString", "coordinates": [[8.5, 47.5], ["8.6", 47.5]]}},
    {"type": "Feature", "id": 2, "properties": {"highway": "primary"},
     "geometry": {"type": "Circle", "coordinates": [8.5, 47.5]}},
    {"type": "Feature", "id": 3, "properties": {"highway": "primary"},
     "geometry": {"type": "Polygon"}},
    {"type": "Feature", "id": 4, "properties": {"highway": "primary"}, "geometry": )" +
                                std::string(kRoad) + "}]}");
  const Imported run = Import(dir, {"map.geojson", "-o", "out.sca"});
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"layer map, feature 1: warning: invalid geometry: a position is not "
                           "[longitude, latitude]; skipped",
                           "feature 2: warning: invalid geometry: a geometry of the type Circle, "
                           "which GeoJSON does not have",
                           "feature 3: warning: invalid geometry: a Polygon without "
                           "\"coordinates\""}) {
    EXPECT_TRUE(Has(run.diagnostics, part)) << part << "\n" << run.diagnostics;
  }
  EXPECT_TRUE(Has(run.source, "feature 4"));
  // The data's system given on the command line: WGS84 only.
  const Imported srs = Import(dir, {"map.geojson", "-o", "srs.sca", "--s-srs", "EPSG:4326"},
                              "srs.sca");
  // EPSG:4326 is accepted because it agrees with what GeoJSON is read as anyway.
  EXPECT_EQ(srs.status, 0) << srs.diagnostics;
  const Imported utm = Import(dir, {"map.geojson", "-o", "utm.sca", "--s-srs", "EPSG:25832"},
                              "utm.sca");
  // The conflict lies in the command line this time, hence status 2 and a message that starts with
  // the option, instead of the 1 for a file that names another system itself.
  EXPECT_EQ(utm.status, 2);
  EXPECT_TRUE(Has(utm.diagnostics, "traxgen: --s-srs EPSG:25832: map.geojson is GeoJSON, read as "
                                   "WGS84 longitude and latitude"))
      << utm.diagnostics;
}

// A console whose diagnostic stream is a terminal.
struct TerminalConsole : testing::ScriptedConsole {
  // The progress line overwrites itself with carriage returns, which makes sense only on a
  // terminal; this answer is all that sets the console apart from the plain one.
  bool DiagnosticIsTerminal() const override { return true; }
};

TEST(ProgressLine, WrittenOverOnATerminalAndTakenOffAtTheEnd) {
  TerminalConsole terminal;
  // Four times the threshold, so the total is large enough for the line to be shown and a quarter
  // of it is exactly 25%.
  const std::uint64_t total = import::ProgressLine::kShownFrom * 4;
  {
    import::ProgressLine line(&terminal, "big.osm.pbf", "ways", total);
    line.At(0);
    line.At(1);  // still 0%
    line.At(total / 4);
    line.At(total);
  }
  // Four calls give three texts, as a call that leaves the percentage unchanged writes nothing.
  // The 39 blanks cover the longest text, the one with 100%, character for character, and the last
  // carriage return puts the cursor back at the start. Comparing after the block has closed
  // includes what the end of the line's life writes.
  EXPECT_EQ(terminal.diagnostics,
            "\rtraxgen: big.osm.pbf: reading ways 0%\rtraxgen: big.osm.pbf: reading ways 25%"
            "\rtraxgen: big.osm.pbf: reading ways 100%\r" + std::string(39, ' ') + "\r");
  // Not on a terminal, nor for a small file.
  testing::ScriptedConsole plain;
  // This console is a terminal, so only the total of 1000 can keep it silent. The plain console
  // gets the large total, so there only the kind of stream can.
  TerminalConsole small;
  {
    import::ProgressLine onPlain(&plain, "big.osm.pbf", "ways", total);
    onPlain.At(total);
    import::ProgressLine onSmall(&small, "small.osm.pbf", "ways", 1000);
    onSmall.At(500);
  }
  EXPECT_EQ(plain.diagnostics, "");
  EXPECT_EQ(small.diagnostics, "");
}

}  // namespace
}  // namespace traxgen
