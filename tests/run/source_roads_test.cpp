// What the pictures know of the source: the line of each road's statement,
// the coastlines, and the round trip check of a terrain file against its
// source.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run/conversion.hpp"
#include "run/round_trip_check.hpp"
#include "run/source_roads.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;

// Runs the program in-process inside a scratch directory and reads back the GeoJSON, SVG and
// terrain files it leaves there. RunIn enters the directory, calls RunProgram and fills a Ran,
// whose status and console the tests then check. Conversion has to come before inspect, because
// inspect reads the OUTPUT.ASM or TEMP.TMP that conversion wrote into the same directory. The
// round trip test then edits the converted lines in memory, writes them back and checks them
// against the source.
struct Ran {
  // Holds -1 until RunIn stores an exit status, so a Ran that was not used cannot pass for a run
  // that ended with 0.
  int status = -1;
  testing::ScriptedConsole console;
};

// The CurrentDir object has to exist before RunProgram starts and until it returns, because the
// args name their files relative to the scratch directory.
void RunIn(const ScratchDir& dir, const std::vector<std::string>& args, Ran& ran) {
  testing::CurrentDir in(dir.path());
  ran.status = RunProgram(ran.console, args);
}

// A missing "features" key throws here and fails the test, so callers do not get an empty list by
// mistake.
nlohmann::json Features(const ScratchDir& dir, const std::string& name) {
  return nlohmann::json::parse(dir.Read(name)).at("features");
}

// Gives the values in feature order, so comparing the result with an expected vector checks the
// number and the order of the features as well. A feature without the key throws.
template <class T>
std::vector<T> Property(const nlohmann::json& features, const char* key) {
  std::vector<T> values;
  for (const auto& f : features) values.push_back(f.at("properties").at(key).get<T>());
  return values;
}

using Lines = std::vector<std::string>;

// The data of the map page's script element id.
nlohmann::json PageData(const std::string& page, const std::string& id) {
  const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
  const std::size_t begin = page.find(open);
  EXPECT_NE(begin, std::string::npos) << id;
  if (begin == std::string::npos) return {};
  const std::size_t from = begin + open.size();
  return nlohmann::json::parse(page.substr(from, page.find("</script>", from) - from));
}

// The roads of a map page by the first line of their source statement.
std::map<long, nlohmann::json> PageRoads(const std::string& page) {
  std::map<long, nlohmann::json> roads;
  for (const nlohmann::json& road : PageData(page, "page-roads"))
    roads[road.at("l")[0].get<long>()] = road;
  return roads;
}

// A wrapped road start (line 3), a RoadLineTo list after a RoadMoveTo
// (line 6), a Points outline (line 10).
const char* const kSource =
    "; roads\r\n"
    "RefPoint( rel :t 1 N47:30:00 E008:30:00 )\r\n"
    "RRStart( 3 5\r\n"
    "   0 0 0 )\r\n"
    "RoadCont( 1000 0 0 )\r\n"
    "RoadMoveTo( 4 0 0 2000 )\r\n"
    "RoadLineTo( 500 0 2000 1000 0 2500\r\n"
    "   1500 0 3000 )\r\n"
    "; lake\r\n"
    "Points( 1\r\n"
    "  -1500 0 -2500\r\n"
    "  -400 0 -2900\r\n"
    "  900 0 -2100 )\r\n";

TEST(SourceLines, EachRoadNamesTheLineOfItsStatement) {
  ScratchDir dir;
  dir.Write("s.sca", kSource);
  Ran convert;
  RunIn(dir, {"s.sca", "-q", "--geojson", "c.geojson", "--svg", "c.svg"}, convert);
  ASSERT_EQ(convert.status, platform::kExitSuccess) << convert.console.diagnostics;
  const std::vector<long> lines = {3, 6, 10};
  const nlohmann::json converted = Features(dir, "c.geojson");
  EXPECT_EQ(Property<long>(converted, "source_line"), lines);
  EXPECT_EQ(Property<std::string>(converted, "source"), std::vector<std::string>(3, "s.sca"));
  EXPECT_EQ(Property<std::string>(converted, "kind"),
            (std::vector<std::string>{"road", "road", "outline"}));
  EXPECT_NE(dir.Read("c.svg").find("<title>s.sca:6: road, texture 1"), std::string::npos);

  // inspect finds them again by tracing the source, given either way.
  const std::vector<std::vector<std::string>> forms = {
      {"inspect", "s.sca", "OUTPUT.ASM", "--geojson", "i.geojson", "-f"},
      {"inspect", "--source", "s.sca", "OUTPUT.ASM", "--geojson", "i.geojson", "-f"},
      {"inspect", "--source", "s.sca", "TEMP.TMP", "--temp", "--geojson", "i.geojson", "-f"},
  };
  for (const auto& args : forms) {
    SCOPED_TRACE(args[2]);
    Ran inspect;
    RunIn(dir, args, inspect);
    ASSERT_EQ(inspect.status, 0) << inspect.console.diagnostics;
    EXPECT_EQ(Property<long>(Features(dir, "i.geojson"), "source_line"), lines);
    // The pictures of the conversion are read from its terrain file, as
    // inspect reads it.
    if (args.back() == "-f" && args[args.size() - 4] == "OUTPUT.ASM") {
      EXPECT_EQ(Features(dir, "i.geojson"), converted);
    }
  }
  // Without the source they are not known, and the file's line says which
  // file it counts in.
  Ran plain;
  RunIn(dir, {"inspect", "OUTPUT.ASM", "--geojson", "p.geojson"}, plain);
  const nlohmann::json features = Features(dir, "p.geojson");
  EXPECT_FALSE(features[0].at("properties").contains("source_line"));
  EXPECT_EQ(features[0].at("properties").at("terrain_line"),
            features[0].at("properties").at("line"));
  EXPECT_TRUE(converted[0].at("properties").contains("terrain_line"));
}

// The map page of the example town: the same written at conversion time
// and by inspect with the source; each road with the lines it holds, the
// comment above it, and its records' lines in the terrain file and cells.
TEST(SourceLines, TheMapPageKnowsWhereEachRoadComesFrom) {
  ScratchDir dir;
  dir.Write("town.sca",
            testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"));
  Ran convert, inspect;
  RunIn(dir, {"town.sca", "-q", "--join", "--html", "c.html"}, convert);
  ASSERT_EQ(convert.status, platform::kExitSuccess) << convert.console.diagnostics;
  RunIn(dir, {"inspect", "-q", "town.sca", "OUTPUT.ASM", "--join", "--html", "i.html"}, inspect);
  ASSERT_EQ(inspect.status, 0) << inspect.console.diagnostics;
  const std::string page = dir.Read("c.html");
  EXPECT_EQ(page, dir.Read("i.html"));
  EXPECT_NE(page.find("<title>OUTPUT.ASM from town.sca</title>"), std::string::npos);
  EXPECT_NE(page.find("OUTPUT.ASM: terrain file, 261 lines, sound"), std::string::npos);

  struct Road {
    long first, last;
    std::string comment;
  };
  const Road expected[] = {
      {8, 14, "; Main road through the town, from the west"},
      {17, 19, "; Lake shore road, built from straight pieces"},
      {22, 24, "; Side street to the station"},
      {28, 32, "; The river that feeds the lake, from the north-east"},
      {36, 43, "; lake outline, traced as a polygon"},
  };
  const nlohmann::json comments = PageData(page, "page-comments");
  const nlohmann::json cells = PageData(page, "page-config").at("cells");
  const std::map<long, nlohmann::json> roads = PageRoads(page);
  ASSERT_EQ(roads.size(), std::size(expected));
  const Lines terrain = testing::SplitLines(dir.Read("OUTPUT.ASM"));
  for (const Road& road : expected) {
    SCOPED_TRACE(road.first);
    ASSERT_EQ(roads.count(road.first), 1u);
    const nlohmann::json& r = roads.at(road.first);
    EXPECT_EQ(r.at("l")[1], road.last);
    EXPECT_EQ(comments.at(r.at("h").get<std::size_t>()), road.comment);
    // Record lines and cells in pairs: each a record's data area, among the
    // records that its cell's equate closes.
    const nlohmann::json& records = r.at("r");
    ASSERT_GE(records.size(), 2u);
    for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
      const auto line = records[i].get<std::size_t>();
      ASSERT_LE(line, terrain.size());
      EXPECT_NE(terrain[line - 1].find("VTPDataArea"), std::string::npos) << line;
      const std::string cell = cells.at(records[i + 1].get<std::size_t>())[0];
      std::size_t equate = line;
      while (equate < terrain.size() && terrain[equate].find(" EQU ") == std::string::npos)
        ++equate;
      ASSERT_LT(equate, terrain.size());
      EXPECT_EQ(terrain[equate].rfind("Cellv_" + cell + " ", 0), 0u) << line;
    }
  }
  EXPECT_EQ(roads.at(36).at("r").size(), 6u);  // the lake: three records
}

TEST(SourceLines, ACoastlineHintMakesACoastline) {
  // The hint stands after the RefPoint, so the block comment is another.
  const std::string source =
      "; roads\r\n"
      "RefPoint( rel :t 1 N47:30:00 E008:30:00 )\r\n"
      "; coastline\r\n"
      "RRStart( 3 5 0 0 0 )\r\n"
      "RoadCont( 1000 0 0 )\r\n"
      "RRStart( 6 5 0 0 1000 )\r\n"
      "RoadCont( 1000 0 1000 )\r\n";
  ScratchDir dir;
  dir.Write("s.sca", source);
  Ran convert;
  RunIn(dir, {"s.sca", "-q", "--geojson", "c.geojson", "--svg", "c.svg"}, convert);
  ASSERT_EQ(convert.status, platform::kExitSuccess) << convert.console.diagnostics;
  const std::vector<std::string> kinds = {"coastline", "outline"};
  EXPECT_EQ(Property<std::string>(Features(dir, "c.geojson"), "kind"), kinds);
  // The legend lists the kinds drawn and no others.
  const std::string svg = dir.Read("c.svg");
  EXPECT_NE(svg.find("<g data-kind=\"coast\">"), std::string::npos);
  EXPECT_NE(svg.find("<g data-kind=\"outline\">"), std::string::npos);
  EXPECT_EQ(svg.find("<g data-kind=\"river\">"), std::string::npos);
  EXPECT_EQ(svg.find("<g data-kind=\"road1\">"), std::string::npos);

  Ran withSource, without;
  RunIn(dir, {"inspect", "s.sca", "OUTPUT.ASM", "--geojson", "s.geojson"}, withSource);
  EXPECT_EQ(Property<std::string>(Features(dir, "s.geojson"), "kind"), kinds);
  // From the file alone only the block comment could tell.
  RunIn(dir, {"inspect", "OUTPUT.ASM", "--geojson", "f.geojson"}, without);
  EXPECT_EQ(Property<std::string>(Features(dir, "f.geojson"), "kind"),
            (std::vector<std::string>{"outline", "outline"}));
}

// ---------------------------------------------------------------------------

// The index of the n-th road point (from 0) of the record whose data area
// stands at index area.
std::size_t RoadPoint(const Lines& lines, std::size_t area, int n) {
  // The scan includes the line at area itself, and lines holding ", 1," are not counted as road
  // points.
  for (std::size_t i = area;; ++i) {
    const bool roadPoint = lines[i].find("VTPWidePoint ") != std::string::npos &&
                           lines[i].find(", 1,") == std::string::npos;
    // The && lets n count down only on a road point. With n = 1 the first one lowers n to 0 and
    // the second one is returned.
    if (roadPoint && n-- == 0) return i;
  }
}

// Counts matching lines from 0, so n = 2 gives the third. When there are too few, the test is
// marked as failed but goes on with index 0.
std::size_t NthLine(const Lines& lines, const std::string& text, int n) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos && n-- == 0) return i;
  }
  ADD_FAILURE() << "no " << text;
  return 0;
}

// Moves the point at index i by dx units east.
void MoveEast(Lines& lines, std::size_t i, long dx) {
  // The 12 is the length of "VTPWidePoint", so start is just behind the word. The number runs from
  // there to the first comma, and stol skips the blanks before it.
  const std::size_t start = lines[i].find("VTPWidePoint") + 12;
  const std::size_t comma = lines[i].find(',');
  const long x = std::stol(lines[i].substr(start, comma - start));
  // Only the first operand changes; everything from the comma on is kept. With dx = 5, an x of 120
  // becomes 125.
  lines[i] = "      VTPWidePoint  " + std::to_string(x + dx) + lines[i].substr(comma);
}

TEST(RoundTrip, TheExampleTownComesBackAsItsSourceSays) {
  ScratchDir dir;
  dir.Write("town.sca",
            testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"));
  Ran convert;
  RunIn(dir, {"town.sca", "-q"}, convert);
  ASSERT_EQ(convert.status, platform::kExitSuccess);
  const Lines original = testing::SplitLines(dir.Read("OUTPUT.ASM"));

  struct Case {
    const char* name;
    std::function<long(Lines&)> damage;  // gives the 1-based line the fault names, or 0
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"as written", [](Lines&) { return 0L; }, 0, ""},
      {"a point moved by one unit",
       [](Lines& l) {
         MoveEast(l, RoadPoint(l, NthLine(l, "VTPDataArea", 2), 1), 1);
         return 0L;
       },
       0, ""},
      {"a point moved by five units",
       [](Lines& l) {
         const std::size_t area = NthLine(l, "VTPDataArea", 2);
         MoveEast(l, RoadPoint(l, area, 1), 5);
         return static_cast<long>(area) + 1;
       },
       1, "(5 position units) from the road of town.sca:"},
      {"a record taken out",
       [](Lines& l) {
         const std::size_t area = NthLine(l, "VTPDataArea", 0);
         std::size_t end = area + 1;
         while (l[end].find("VTPDataArea") == std::string::npos) ++end;
         l.erase(l.begin() + static_cast<long>(area) - 1, l.begin() + static_cast<long>(end) - 1);
         return 0L;
       },
       1, "records are missing from OUTPUT.ASM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = original;
    const long line = c.damage(lines);
    dir.Write("OUTPUT.ASM", testing::CrLf(lines));
    Ran check;
    RunIn(dir, {"inspect", "--source", "town.sca", "OUTPUT.ASM", "--check", "--join", "--html",
                "c.html", "-f"},
          check);
    EXPECT_EQ(check.status, c.status) << check.console.diagnostics;
    // The map page shows each road's largest distance as the check tells it.
    const std::map<long, nlohmann::json> roads = PageRoads(dir.Read("c.html"));
    for (const auto& [first, road] : roads) {
      const std::string told = "town.sca:" + std::to_string(first) + ": ";
      const std::size_t at = check.console.screen.find(told);
      ASSERT_NE(at, std::string::npos) << told;
      const std::size_t distance = check.console.screen.find("largest distance ", at) + 17;
      EXPECT_EQ(road.at("d").get<double>(), std::stod(check.console.screen.substr(distance)))
          << told;
    }
    if (c.status == 0) {
      EXPECT_EQ(check.console.diagnostics, "");
      EXPECT_NE(check.console.screen.find("town.sca:8: road, 1 record, largest distance "),
                std::string::npos)
          << check.console.screen;
      EXPECT_NE(check.console.screen.find("town.sca:36: outline, 3 records"), std::string::npos);
      EXPECT_NE(check.console.screen.find("round trip: 7 records of town.sca against OUTPUT.ASM"),
                std::string::npos);
      EXPECT_NE(check.console.screen.find(", sound\n"), std::string::npos);
    } else {
      EXPECT_NE(check.console.diagnostics.find(c.message), std::string::npos)
          << check.console.diagnostics;
      if (line > 0) {
        EXPECT_NE(check.console.diagnostics.find("OUTPUT.ASM:" + std::to_string(line) + ": "),
                  std::string::npos)
            << check.console.diagnostics;
      }
    }
  }
}

// The conversion's own terrain file may lack records too, when its
// assembly loses them: the check counts each road's records from TEMP.TMP,
// and names every road without them.
TEST(RoundTrip, ARoadWhoseRecordsTheTerrainFileLacksIsMissing) {
  ScratchDir dir;
  dir.Write("four.sca", testing::CrLf({"RefPoint( rel :a 1 N47:30 E8:30 )",
                                       "RoadStart( 5 0 0 0 )", "RoadCont( 100 0 600 )",
                                       "RiverStart( 5 0 0 200 )", "RiverCont( 300 0 600 )",
                                       "RoadStart( 5 0 0 300 )", "RoadCont( 100 0 -600 )",
                                       "RoadStart( 5 0 0 400 )", "RoadCont( 100 0 900 )"}));
  dir.Write("none.sca", "");
  Ran none;
  RunIn(dir, {"none.sca", "-q", "-o", "none.asm"}, none);
  ASSERT_EQ(none.status, platform::kExitSuccess) << none.console.diagnostics;

  testing::CurrentDir in(dir.path());
  testing::ScriptedConsole console;
  SourceTrace trace;
  ASSERT_EQ(trace.Run(console, "four.sca"), platform::kExitSuccess) << console.diagnostics;
  // An assembly that lost every record writes what the empty source gives.
  dir.Write(trace.terrainPath(), dir.Read("none.asm"));
  const RoundTripResult round = MeasureRoundTrip(trace, "none.asm", "none.asm", false);
  EXPECT_EQ(ReportRoundTrip(console, round), platform::kExitBadInput);
  for (const int line : {2, 4, 6, 8}) {
    EXPECT_NE(console.diagnostics.find("traxgen: four.sca:" + std::to_string(line) +
                                       ": 1 of the road's 1 records are missing from none.asm"),
              std::string::npos)
        << console.diagnostics;
  }
  EXPECT_NE(console.screen.find("round trip: 4 records of four.sca against none.asm, largest "
                                "distance 0 m; 4 faults"),
            std::string::npos)
      << console.screen;
}

TEST(RoundTrip, NeedsTheSource) {
  ScratchDir dir;
  Ran check;
  RunIn(dir, {"inspect", "OUTPUT.ASM", "--check"}, check);
  EXPECT_EQ(check.status, platform::kExitUsage);
  EXPECT_NE(check.console.diagnostics.find("give --source SOURCE"), std::string::npos);
}

}  // namespace
}  // namespace traxgen
