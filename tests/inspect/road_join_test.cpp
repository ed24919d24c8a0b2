// Roads joined again: what the conversion split at cell borders and wrote
// in several records of one cell comes back as one line, under inspect from
// the records' ends alone and at conversion time from what the conversion
// knows.
#include "inspect/road_join.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "inspect/inspect_test_support.hpp"
#include "string_lines.hpp"

namespace traxgen {
namespace {

using testing::Inspected;
using testing::InspectFile;
using testing::ScratchDir;

const std::string kBlock = "RefPoint( rel :t 1 N47:30:00 E008:30:00 )\r\n";

// Runs the program with args in dir.
int RunIn(const ScratchDir& dir, const std::vector<std::string>& args,
          std::string* errors = nullptr) {
  testing::ScriptedConsole console;
  testing::CurrentDir in(dir.path());
  const int status = RunProgram(console, args);
  if (errors != nullptr) *errors = console.diagnostics;
  return status;
}

nlohmann::json Features(const ScratchDir& dir, const std::string& name) {
  return nlohmann::json::parse(dir.Read(name)).at("features");
}

std::vector<std::string> CellsOf(const nlohmann::json& feature) {
  return feature.at("properties").at("cells").get<std::vector<std::string>>();
}

// The roads of source with their records joined: as the conversion knows
// them, and as inspect finds them again from the terrain file alone.
struct Joined {
  nlohmann::json converted, inspected;
};
void ConvertAndJoin(const ScratchDir& dir, const std::string& source, Joined& joined) {
  dir.Write("s.sca", source);
  ASSERT_EQ(RunIn(dir, {"s.sca", "-q", "--join", "--geojson", "c.geojson"}), platform::kExitSuccess);
  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run, {"", dir.File("i.geojson"), "", true});
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;
  joined.converted = Features(dir, "c.geojson");
  joined.inspected = Features(dir, "i.geojson");
}

// A road that zigzags east through one cell with a point every 100 m.
std::string LongRoadInOneCell() {
  std::string text = kBlock + "RRStart( 3 5 0 0 0 )\r\n";
  for (int i = 1; i <= 200; ++i) {
    text += "RoadCont( " + std::to_string(i * 100) + " 0 " + std::to_string(i % 2 * 100) + " )\r\n";
  }
  return text;
}

TEST(RoadJoin, TheRecordsOfARoadBecomeOneLine) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> cells;  // empty: only the first and last are checked
    std::string first, last;
  };
  const Case cases[] = {
      {"two cells",
       kBlock + "RRStart( 3 5 0 0 0 )\r\nRoadCont( 40000 0 0 )\r\n",
       {"402_120", "403_120"},
       "",
       ""},
      {"three cells",
       kBlock + "RRStart( 3 5 0 0 0 )\r\nRoadCont( 75000 0 0 )\r\n",
       {"402_120", "403_120", "404_120"},
       "",
       ""},
      {"four cells",
       kBlock + "RRStart( 3 5 0 0 0 )\r\nRoadCont( 110000 0 0 )\r\n",
       {"402_120", "403_120", "404_120", "405_120"},
       "",
       ""},
      {"a corner crossing",
       kBlock + "RRStart( 3 5 27553 0 -1341 )\r\nRoadCont( 33553 0 -7341 )\r\n",
       {},
       "402_120",
       "403_121"},
      {"out of a cell and back",
       kBlock + "RRStart( 3 5 0 0 0 )\r\nRoadCont( 40000 0 0 )\r\nRoadCont( 0 0 1000 )\r\n",
       {"402_120", "403_120", "402_120"},
       "",
       ""},
      {"consecutive records in one cell", LongRoadInOneCell(), {"402_120"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Joined joined;
    ASSERT_NO_FATAL_FAILURE(ConvertAndJoin(dir, c.source, joined));
    const nlohmann::json& converted = joined.converted;
    const nlohmann::json& inspected = joined.inspected;
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_EQ(inspected.size(), 1u);
    const std::vector<std::string> cells = CellsOf(converted[0]);
    if (!c.cells.empty()) {
      EXPECT_EQ(cells, c.cells);
    } else {
      EXPECT_EQ(cells.front(), c.first);
      EXPECT_EQ(cells.back(), c.last);
      EXPECT_GE(cells.size(), 2u);
    }
    const long records = converted[0].at("properties").at("records").get<long>();
    EXPECT_GE(records, 2);
    // Found from the ends alone, the line is the one the conversion knows.
    EXPECT_EQ(CellsOf(inspected[0]), cells);
    EXPECT_EQ(inspected[0].at("properties").at("records"), records);
    const nlohmann::json& line = converted[0].at("geometry").at("coordinates");
    EXPECT_EQ(inspected[0].at("geometry").at("coordinates"), line);
    // Each point once: no step of the joined line stands still, and none
    // turns back on itself where two pieces meet.
    for (std::size_t i = 1; i < line.size(); ++i) {
      EXPECT_NE(line[i], line[i - 1]) << i;
      if (i + 1 < line.size()) {
        EXPECT_NE(line[i + 1], line[i - 1]) << i;
      }
    }
  }
}

TEST(RoadJoin, APieceThatDoesNotFitStaysAPiece) {
  ScratchDir dir;
  dir.Write("s.sca", kBlock + "RRStart( 3 5 0 0 0 )\r\nRoadCont( 40000 0 0 )\r\n");
  ASSERT_EQ(RunIn(dir, {"s.sca", "-q"}), platform::kExitSuccess);
  // The piece in the second cell is moved 40 units east at its start.
  std::vector<std::string> lines = testing::SplitLines(dir.Read("OUTPUT.ASM"));
  std::size_t at = 0;
  while (lines[at].find("Cellv_402_120    EQU") == std::string::npos) ++at;
  int points = 0;
  while (points < 3) points += lines[++at].find("VTPWidePoint ") != std::string::npos ? 1 : 0;
  const std::size_t comma = lines[at].find(',');
  const long x = std::stol(lines[at].substr(lines[at].find("VTPWidePoint") + 12, comma));
  lines[at] = "      VTPWidePoint  " + std::to_string(x + 40) + lines[at].substr(comma);
  dir.Write("OUTPUT.ASM", testing::CrLf(lines));

  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run, {"", dir.File("i.geojson"), "", true});
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;
  const nlohmann::json features = Features(dir, "i.geojson");
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(CellsOf(features[0]), std::vector<std::string>{"402_120"});
  EXPECT_EQ(CellsOf(features[1]), std::vector<std::string>{"403_120"});
}

// The road points of each record of TEMP.TMP, in grid units, in the order
// the conversion traced them.
struct TracedRecords : inspect::RecordSink {
  void OnRecord(const inspect::Record& record) override {
    std::vector<inspect::GridUnit>& units = records.emplace_back();
    for (const inspect::WidePoint& point : record.points) {
      if (!point.guide) units.push_back(inspect::GridUnitOf(record.cell, point));
    }
    cells.push_back(record.cell);
  }
  std::vector<std::vector<inspect::GridUnit>> records;
  std::vector<inspect::Cell> cells;
};

// A ring that crosses from cell 392_112 into 393_112 where the two copies of
// the point placed past the border (the old cell's last but one, the new
// cell's second) lie three units apart.
const char* const kIslandAcrossBorders =
    "RefPoint( rel :b1297 1 N50:40.0 E4:4.3 )\r\n"
    "; island 1297\r\n"
    "Points( 1 16678 0 2024 9248 0 21427 -11705 0 18913 -23036 0 2024 -12679 0 -16552 8111 0 "
    "-15410 )\r\n";

bool PlacedCopiesThreeApart(const TracedRecords& traced) {
  for (std::size_t r = 1; r < traced.records.size(); ++r) {
    const auto& tail = traced.records[r - 1];
    const auto& head = traced.records[r];
    if (traced.cells[r - 1] == traced.cells[r] || head.size() < 2) continue;
    for (std::size_t t = 1; t + 1 < tail.size(); ++t) {
      if (tail[t - 1].x != head[0].x || tail[t - 1].y != head[0].y) continue;
      if (std::max(std::labs(tail[t].x - head[1].x), std::labs(tail[t].y - head[1].y)) == 3)
        return true;
    }
  }
  return false;
}

// A road that wiggles on the spot: its start and count points a few metres
// apart, on no sub-grid line, so that none adds a point between.
std::string Wiggles(long count, long north) {
  std::string text = "RRStart( 3 5 0 0 " + std::to_string(north) + " )\r\n";
  for (long i = 1; i <= count; ++i)
    text += "RoadCont( 0 0 " + std::to_string(north + (i % 2) * 10) + " )\r\n";
  return text;
}

// The edges of the join, where the conversion's own pieces lie as far apart
// as a join allows, or as near to it as a piece of another road can: found
// from the records' ends alone, the roads are those the conversion knows.
TEST(RoadJoin, AtItsEdgesTheRoadsAreThoseTheConversionKnows) {
  struct Case {
    const char* name;
    std::string source;
    std::size_t roads;
    std::function<bool(const TracedRecords&)> edge;  // the source is at the edge
  };
  const Case cases[] = {
      {"a border crossing with the placed point's copies three units apart",
       kIslandAcrossBorders, 1, PlacedCopiesThreeApart},
      {"a record ended early at exactly 151 road points",
       kBlock + Wiggles(150, 0) + "RoadCont( 5000 0 0 )\r\n", 1,
       [](const TracedRecords& t) {
         return t.records.size() >= 2 && t.records[0].size() == 151 && t.cells[0] == t.cells[1];
       }},
      {"a road of 150 road points, and another from its end",
       kBlock + Wiggles(149, 0) + "RRStart( 3 5 0 0 10 )\r\nRoadCont( 5000 0 10 )\r\n", 2,
       [](const TracedRecords& t) {
         return t.records.size() == 2 && t.records[0].size() == 150 &&
                t.records[0].back().x == t.records[1].front().x &&
                t.records[0].back().y == t.records[1].front().y;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Joined joined;
    ASSERT_NO_FATAL_FAILURE(ConvertAndJoin(dir, c.source, joined));
    TracedRecords traced;
    inspect::ReadTerrainFile(dir.File("TEMP.TMP"), inspect::FileForm::kTemp, traced);
    ASSERT_TRUE(c.edge(traced)) << "the source is not at the edge";
    const nlohmann::json& converted = joined.converted;
    const nlohmann::json& inspected = joined.inspected;
    EXPECT_EQ(converted.size(), c.roads);
    ASSERT_EQ(inspected.size(), converted.size());
    for (std::size_t i = 0; i < converted.size(); ++i) {
      EXPECT_EQ(CellsOf(inspected[i]), CellsOf(converted[i])) << i;
      EXPECT_EQ(inspected[i].at("geometry"), converted[i].at("geometry")) << i;
    }
  }
}

TEST(RoadJoin, OverlapOfTheNextPiece) {
  using inspect::GridUnit;
  const std::vector<GridUnit> tail = {{100, 0}, {164, 0}, {228, 0}, {292, 0}, {356, 0}};
  struct Case {
    const char* name;
    std::vector<GridUnit> head;
    long at;
  };
  const Case cases[] = {
      {"the last two points again", {{292, 0}, {356, 0}, {420, 0}}, 3},
      {"two units off, past a border", {{290, 2}, {357, 1}, {420, 0}}, 3},
      {"three units off each way", {{289, 3}, {359, -3}, {420, 0}}, 3},
      {"four units off", {{288, 0}, {356, 0}, {420, 0}}, -1},
      {"the point added past the border differs", {{228, 0}, {292, 0}, {400, 9}}, 2},
      {"two carried over and the added point", {{164, 0}, {228, 0}, {292, 0}, {300, 0}}, 1},
      {"the next record of a long road", {{356, 0}, {420, 0}}, 4},
      {"a point in between differs", {{164, 0}, {240, 0}, {292, 0}}, -1},
      {"far away", {{5000, 0}, {5064, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inspect::OverlapAt(tail, c.head), c.at);
  }
}

}  // namespace
}  // namespace traxgen
