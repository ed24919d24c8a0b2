/*
 * Checks the lines a stretch of road becomes in TEMP.TMP, from the record's head through its guide
 * and road points to its closing lines. SetRoad fills the block and road state, WriteRecord picks
 * the values for the given reason, writes one record and takes the written points out of the
 * state. A road too long for one record leaves its last written point and the rest behind, so that
 * calling WriteRecord again continues it. The first test calls WriteRecordLines directly, with the
 * style and points given, to compare two kinds of line writer.
 */
#include "output/polyline_record.hpp"

#include <string>
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_writer.hpp"
#include "road/tracing.hpp"
#include "state_fixture.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::CrLf;
using testing::StateFixture;

// A state with the worked example's record values: texture 1, scale 1,
// width 20, comment «; road».
void SetRoad(StateFixture& f, const std::vector<std::pair<float, float>>& points) {
  f.s.block.comment = "; road";
  f.s.road.texture = 1;
  f.s.block.scale = 1;
  f.s.road.width = 20;
  // Append adds to what is there, so points left from an earlier record would otherwise come first
  // in the new one.
  f.s.road.points.Clear();
  for (const auto& [x, y] : points) f.s.road.points.Append({x, y});
}

// Point i, counted from 1, lies at (5000 + 10i, 6000 + i), so a written position tells which point
// it was: 6550, 6155 is point 155. x differs between neighbours, which keeps the guide points
// along x.
std::vector<std::pair<float, float>> Line(int n) {
  std::vector<std::pair<float, float>> points;
  for (int i = 1; i <= n; ++i) points.emplace_back(5000.0f + 10 * i, 6000.0f + i);
  return points;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& line : lines) {
    // Searching back from position 0 can match only at the start of the line. The callers' prefix
    // ends in a blank, which keeps the VTPWidePointWidth lines out.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// A record's lines are the same written in place in the room of TEMP.TMP's
// writer, also where the room is not left in its buffer or the record is
// longer than the stack holds, and built apart for a writer without room.
TEST(WriteRecordLines, InTheRoomOfTheFileAsBuiltApart) {
  testing::ScratchDir dir;
  const std::string comment = "; road";
  const RecordStyle style{comment, 4, 1.5f, 20};
  // The second value leaves 100 bytes of a write chunk, too few for a record, so the record meets
  // the end of the buffer.
  for (const std::size_t before : {std::size_t{0}, platform::kWriteChunk - 100}) {
    // 27 and 28 lie on the two sides of the change in the method lines, and the last two counts
    // are the largest record and one four times as long.
    for (const std::size_t n : {std::size_t{2}, std::size_t{27}, std::size_t{28}, kMaxRecordPoints,
                                std::size_t{4 * kMaxRecordPoints}}) {
      SCOPED_TRACE(std::to_string(before) + " bytes before a record of " + std::to_string(n));
      std::vector<CellPosition> points;
      for (std::size_t i = 0; i < n; ++i) {
        // x runs through seven values and then jumps back while y falls by one each time, so both
        // coordinates vary. The quarter in y makes the positions fractional.
        points.push_back({5000.0f + static_cast<float>(i % 7), 6000.25f - static_cast<float>(i)});
      }
      const std::string head(before, 'x');
      testing::StringLineWriter apart;
      apart.WriteRaw(head);
      WriteRecordLines(apart, style, points.data(), n);
      {
        // The inner block ends the writer's life before the file is read back; bytes still in its
        // buffer would be missing from the comparison otherwise. The same file is used in each
        // round, so it has to be replaced and not appended to.
        platform::FileLineWriter file(dir.File("t"), platform::FileLineWriter::Mode::kReplace);
        for (std::size_t at = 0; at < head.size(); at += 1000) {
          // The head goes in by pieces of at most 1000 bytes; substr shortens the last one to what
          // is left.
          file.WriteRaw(std::string_view(head).substr(at, 1000));
        }
        WriteRecordLines(file, style, points.data(), n);
      }
      EXPECT_EQ(dir.Read("t"), apart.text());
    }
  }
}

// The 5 in the method line is the two road points plus three guide points. Two guides lie before
// the road, at 5000 - 2 and 5000 - 1, and one after it, at 5100 + 1; they carry a 1 after x where
// road points carry a 0. The width is 1 after the first guide, the road's 20 after the second and
// 0 after the last.
TEST(WritePolylineRecord, WorkedRecord) {
  StateFixture f;
  SetRoad(f, {{5000, 6000}, {5100, 6000}});
  WriteRecord(f.s);
  EXPECT_EQ(f.temp.text(), CrLf({
                               "",
                               "        VTPDataArea 1, 1, 0, 0",
                               "; road",
                               "        VTPLayer 31, 0",
                               "        VTPNumTexturesInLayer 1, 0",
                               "        VTPTextureId 1, 0",
                               "        VTPPolyCount 1, 0",
                               "",
                               "         VTPPolyMethod2  5, 1, 0",
                               "",
                               "      VTPWidePoint  4998, 1,  6000, 0",
                               "      VTPWidePointWidth 1 ",
                               "      VTPWidePoint  4999, 1,  6000, 0",
                               "      VTPWidePointWidth  20",
                               "      VTPWidePoint  5000, 0,  6000, 0",
                               "      VTPWidePoint  5100, 0,  6000, 0",
                               "      VTPWidePoint  5101, 1,  6000, 0",
                               "      VTPWidePointWidth 0 ",
                               "",
                           }));
  // All points fitted into the record, so none wait for another one.
  EXPECT_EQ(f.s.road.points.size(), 0);
}

// The count in the method line is the road points plus three guides. Up to 30 it stands in one
// line: 27 points give 30. From 31 on the first line stays at 31 and the Ex line holds the excess:
// 28 points give 31 - 31 = 0, and 155 give 158 - 31 = 127.
TEST(WritePolylineRecord, MethodFormsByPointCount) {
  struct Case {
    int points;
    std::vector<std::string> methodLines;
    bool twoEmptyLinesAtEnd;
    // Points left in the state afterwards. For 156 it is 2 and not 1, because point 155 is kept as
    // the start of the next record along with point 156.
    std::size_t pending;
  };
  const Case cases[] = {
      {2, {"         VTPPolyMethod2  5, 1, 0", ""}, false, 0},
      {27, {"         VTPPolyMethod2  30, 1, 0", ""}, false, 0},
      {28, {"         VTPPolyMethod2 31, 1, 0", "         VTPPolyMethod2Ex  0"}, true, 0},
      {155, {"         VTPPolyMethod2 31, 1, 0", "         VTPPolyMethod2Ex  127"}, true, 0},
      {156, {"         VTPPolyMethod2 31, 1, 0", "         VTPPolyMethod2Ex  127"}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    StateFixture f;
    SetRoad(f, Line(c.points));
    WriteRecord(f.s);
    const auto lines = f.TempLines();
    // Stops before the fixed indexes below could reach past the end.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[8], c.methodLines[0]);
    EXPECT_EQ(lines[9], c.methodLines[1]);
    // One record takes at most 155 road points; the three guides come on top of them.
    const int written = std::min(c.points, 155);
    EXPECT_EQ(LinesStartingWith(lines, "      VTPWidePoint ").size(),
              static_cast<std::size_t>(written + 3));
    // The short form ends in the zero width and one empty line, the long form in two empty lines.
    EXPECT_EQ(lines[lines.size() - 2], c.twoEmptyLinesAtEnd ? "" : "      VTPWidePointWidth 0 ");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(f.s.road.points.size(), c.pending);
  }
}

// Both records hold point 155, so the road has no gap where it is split.
TEST(WritePolylineRecord, CarryOverStartsTheNextRecordAtTheLastPointWritten) {
  StateFixture f;
  SetRoad(f, Line(156));
  WriteRecord(f.s);
  // The last entry is the guide after the road, so the one before it is the last road point.
  const auto first = LinesStartingWith(f.TempLines(), "      VTPWidePoint ");
  // The last road point of the first record is the old point 155.
  EXPECT_EQ(first[first.size() - 2], "      VTPWidePoint  6550, 0,  6155, 0");
  ASSERT_EQ(f.s.road.points.size(), 2);
  EXPECT_EQ(f.s.road.points[0].x, 6550);
  EXPECT_EQ(f.s.road.points[0].y, 6155);
  EXPECT_EQ(f.s.road.points[1].x, 6560);
  EXPECT_EQ(f.s.road.points[1].y, 6156);

  // Both records go to the same text, so the second is what follows the lines counted here. The
  // count must be taken before WriteRecord runs again.
  const std::size_t before = f.TempLines().size();
  WriteRecord(f.s);
  const auto all = f.TempLines();
  const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[8], "         VTPPolyMethod2  5, 1, 0");
  // The guides are worked out afresh from the two points left: x grows from 6550 to 6560, so they
  // lie at 6548, 6549 and 6561, each with the y of the road point beside it.
  EXPECT_EQ(LinesStartingWith(lines, "      VTPWidePoint "),
            (std::vector<std::string>{
                "      VTPWidePoint  6548, 1,  6155, 0",
                "      VTPWidePoint  6549, 1,  6155, 0",
                "      VTPWidePoint  6550, 0,  6155, 0",
                "      VTPWidePoint  6560, 0,  6156, 0",
                "      VTPWidePoint  6561, 1,  6156, 0",
            }));
  EXPECT_EQ(f.s.road.points.size(), 0);
}

// The guides extend the road by 2 and 1 units before its first point and by 1 beyond its last.
// They go along x whenever x differs, however little: from 5000 to 5001 gives 4998, 4999 and 5002.
// Only with equal x do they go along y. The first two points decide the start and the last two the
// end, so after a bend the axes may differ. For equal points both the leading and the end guides
// lie at smaller y: 5998, 5999 and again 5999.
TEST(WritePolylineRecord, GuidePoints) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> points;
    std::vector<std::string> guides;  // first, second, end
  };
  const Case cases[] = {
      {"westward", {{5000, 6000}, {4900, 6000}},
       {"      VTPWidePoint  5002, 1,  6000, 0", "      VTPWidePoint  5001, 1,  6000, 0",
        "      VTPWidePoint  4899, 1,  6000, 0"}},
      {"steep but not vertical: along x", {{5000, 6000}, {5001, 9000}},
       {"      VTPWidePoint  4998, 1,  6000, 0", "      VTPWidePoint  4999, 1,  6000, 0",
        "      VTPWidePoint  5002, 1,  9000, 0"}},
      {"vertical, y growing", {{5000, 6000}, {5000, 6100}},
       {"      VTPWidePoint  5000, 1,  5998, 0", "      VTPWidePoint  5000, 1,  5999, 0",
        "      VTPWidePoint  5000, 1,  6101, 0"}},
      {"vertical, y falling", {{5000, 6000}, {5000, 5900}},
       {"      VTPWidePoint  5000, 1,  6002, 0", "      VTPWidePoint  5000, 1,  6001, 0",
        "      VTPWidePoint  5000, 1,  5899, 0"}},
      {"equal points", {{5000, 6000}, {5000, 6000}},
       {"      VTPWidePoint  5000, 1,  5998, 0", "      VTPWidePoint  5000, 1,  5999, 0",
        "      VTPWidePoint  5000, 1,  5999, 0"}},
      {"equal last points after a bend", {{4000, 6000}, {5000, 7000}, {5000, 7000}},
       {"      VTPWidePoint  3998, 1,  6000, 0", "      VTPWidePoint  3999, 1,  6000, 0",
        "      VTPWidePoint  5000, 1,  6999, 0"}},
      {"negative positions", {{-3, 6000}, {-10, 6000}},
       {"      VTPWidePoint -1, 1,  6000, 0", "      VTPWidePoint -2, 1,  6000, 0",
        "      VTPWidePoint -11, 1,  6000, 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    SetRoad(f, c.points);
    WriteRecord(f.s);
    const auto guides = LinesStartingWith(f.TempLines(), "      VTPWidePoint ");
    // Guards the indexes below and shows that equal points are written too, not merged.
    ASSERT_EQ(guides.size(), c.points.size() + 3);
    EXPECT_EQ(guides[0], c.guides[0]);
    EXPECT_EQ(guides[1], c.guides[1]);
    EXPECT_EQ(guides.back(), c.guides[2]);
  }
}

// When a block has ended, the comment and scale come from the previous block but texture and width
// from the current road: 20 * 0.5 = 10. When a road has ended it is the other way round, with the
// previous road's width under the current scale: 30 * 2 = 60. With no reason given, all values are
// current: 20 * 2 = 40. The layer goes with the texture chosen, 16 for texture 3 and 32 for
// texture 0.
TEST(WritePolylineRecord, RecordValuesFollowTheReasonForTheWriteOut) {
  struct Case {
    FlushReason reason;
    const char* comment;
    const char* layer;
    const char* texture;
    const char* width;
  };
  // Current block and road: comment «; new», scale 2, texture 3, width 20.
  // Previous block: «; old», scale 0.5; previous road: texture 0, width 30.
  const Case cases[] = {
      {FlushReason::kNone, "; new", "        VTPLayer 16, 0", "        VTPTextureId 3, 0",
       "      VTPWidePointWidth  40"},
      {FlushReason::kBlockEnded, "; old", "        VTPLayer 16, 0", "        VTPTextureId 3, 0",
       "      VTPWidePointWidth  10"},
      {FlushReason::kRoadEnded, "; new", "        VTPLayer 32, 0", "        VTPTextureId 0, 0",
       "      VTPWidePointWidth  60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    StateFixture f;
    SetRoad(f, {{5000, 6000}, {5100, 6000}});
    // These values replace what SetRoad has put there, so SetRoad must come first.
    f.s.block.comment = "; new";
    f.s.block.previousComment = "; old";
    f.s.block.scale = 2;
    f.s.block.previousScale = 0.5f;
    f.s.road.texture = 3;
    f.s.road.previousTexture = 0;
    f.s.road.width = 20;
    f.s.road.previousWidth = 30;
    WriteRecord(f.s, c.reason);
    const auto lines = f.TempLines();
    EXPECT_EQ(lines[2], c.comment);
    EXPECT_EQ(lines[3], c.layer);
    EXPECT_EQ(lines[5], c.texture);
    EXPECT_EQ(lines[13], c.width);
  }
}

// The layer depends on the texture, and texture 7 shares layer 31 with texture 1 while keeping its
// own number in the texture line. A layer below 10 is padded to two places. The scaled width is
// cut to a whole number and not rounded up: 25 * 0.5 = 12.5 gives 12, and a product just under 255
// gives 254.
TEST(WritePolylineRecord, LayerTextureCommentAndWidthLines) {
  struct Case {
    float texture;
    const char* comment;
    float scale;
    float width;
    std::vector<std::string> expected;  // lines 2 to 5 and line 13
  };
  const Case cases[] = {
      {0, "; a", 1, 20, {"; a", "        VTPLayer 32, 0", "        VTPTextureId 0, 0",
                         "      VTPWidePointWidth  20"}},
      {2, "; b", 1, 20, {"; b", "        VTPLayer 33, 0", "        VTPTextureId 2, 0",
                         "      VTPWidePointWidth  20"}},
      {4, "; coast", 1, 20, {"; coast", "        VTPLayer  8, 0", "        VTPTextureId 4, 0",
                             "      VTPWidePointWidth  20"}},
      {7, "; odd", 1, 20, {"; odd", "        VTPLayer 31, 0", "        VTPTextureId 7, 0",
                           "      VTPWidePointWidth  20"}},
      // An empty block comment gives an empty third line.
      {1, "", 1, 20, {"", "        VTPLayer 31, 0", "        VTPTextureId 1, 0",
                      "      VTPWidePointWidth  20"}},
      // The exact product of the clamped width and the scale lies just
      // below 255.
      {1, "; wide", 1.1f, 255 / 1.1f, {"; wide", "        VTPLayer 31, 0",
                                       "        VTPTextureId 1, 0",
                                       "      VTPWidePointWidth  254"}},
      {1, "; half", 0.5f, 25, {"; half", "        VTPLayer 31, 0", "        VTPTextureId 1, 0",
                               "      VTPWidePointWidth  12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    StateFixture f;
    SetRoad(f, {{5000, 6000}, {5100, 6000}});
    f.s.road.texture = c.texture;
    f.s.block.comment = c.comment;
    f.s.block.scale = c.scale;
    f.s.road.width = c.width;
    WriteRecord(f.s);
    const auto lines = f.TempLines();
    // With two points the record has the short form's 19 lines, which makes the fixed indexes
    // below valid; index 13 is the width after the second guide.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2], c.expected[0]);
    EXPECT_EQ(lines[3], c.expected[1]);
    EXPECT_EQ(lines[5], c.expected[2]);
    EXPECT_EQ(lines[13], c.expected[3]);
  }
}

}  // namespace
}  // namespace traxgen
