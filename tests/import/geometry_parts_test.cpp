/*
 * Feeds small lines and polygons in degrees to the functions that check, clip, split and thin out
 * geometry, and compares what comes back as text, by count or by area. Rings are mostly given
 * without a closing vertex, the last one joining the first. The tests share no state and can run
 * in any order. The last one covers the text of comments, where words that the converter would act
 * on have to be broken up.
 */
#include "import/geometry_parts.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "import/source_writer.hpp"
#include "import_support.hpp"

namespace traxgen::import {
namespace {

// Six significant digits, by %g: enough to tell the vertices of these cases apart and coarse
// enough to hide the rounding of computed crossings.
std::string Text(const Line& line) { return testing::VerticesText(line, "%g %g"); }

TEST(InvalidReason, ThingsThatCannotBeDrawn) {
  struct Case {
    const char* name;
    // Written as lines first and then polygons, each polygon being its outer ring followed by its
    // holes.
    GeometryParts parts;
    const char* reason;  // "" valid
  };
  // Distinct points matter, not vertices: the ring of two points has three vertices, but the third
  // repeats the first. NaN needs a reason of its own, because comparisons with it are false and a
  // test of ranges alone could let it through.
  const Case cases[] = {
      {"a line", {{{{8, 47}, {8.1, 47.1}}}, {}}, ""},
      {"a line on one point", {{{{8, 47}, {8, 47}}}, {}}, "a line of fewer than two distinct points"},
      {"a ring of two points", {{}, {{{{8, 47}, {8.1, 47}, {8, 47}}, {}}}},
       "a ring of fewer than three distinct points"},
      {"beyond the pole", {{{{8, 47}, {8.1, 95}}}, {}}, "beyond the globe"},
      {"metres for degrees", {{{{500000, 5200000}, {500100, 5200100}}}, {}}, "beyond the globe"},
      {"not a number", {{{{8, 47}, {NAN, 47}}}, {}}, "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reason = InvalidReason(c.parts);
    if (*c.reason == 0) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

// The direction of a ring must not matter, so the same square is tried both ways round. In the bow
// tie the edges 0 0 to 4 4 and 4 0 to 0 4 meet at 2 2.
TEST(RingsCross, BowTiesAndHolesOutsideButEitherWayRound) {
  const Line square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Line backwards(square.rbegin(), square.rend());
  struct Case {
    const char* name;
    Polygon polygon;
    bool cross;
  };
  const Case cases[] = {
      {"a square", {square, {}}, false},
      {"the square the other way round", {backwards, {}}, false},
      {"a bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {}}, true},
      {"a hole inside", {square, {{{1, 1}, {2, 1}, {2, 2}}}}, false},
      {"a hole outside", {square, {{{5, 5}, {6, 5}, {6, 6}}}}, true},
      {"a hole across the edge", {square, {{{3, 1}, {5, 1}, {5, 2}}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A hole wholly outside counts as crossing although no edges meet: it starts at 5 5, and the
    // square ends at 4.
    EXPECT_EQ(RingsCross(c.polygon), c.cross);
  }
}

TEST(ClipLine, SplitsAtTheEdgeInTheLinesDirection) {
  // The lower corner comes first, then the upper one.
  const Box box{0, 0, 10, 10};
  struct Case {
    Line line;
    std::vector<const char*> pieces;
  };
  const Case cases[] = {
      {{{1, 1}, {5, 5}, {9, 1}}, {"1 1, 5 5, 9 1"}},
      {{{-5, 5}, {5, 5}}, {"0 5, 5 5"}},
      {{{5, 5}, {15, 5}, {15, 6}, {5, 6}}, {"5 5, 10 5", "10 6, 5 6"}},  // out and back in
      {{{-5, -5}, {15, 15}}, {"0 0, 10 10"}},                            // through two corners
      {{{-5, 5}, {5, 15}}, {}},  // touches a corner only
      {{{20, 20}, {30, 30}}, {}},
      {{{10, 2}, {10, 8}}, {"10 2, 10 8"}},  // along the edge
      {{{3, 3}, {3, 3}, {4, 4}}, {"3 3, 3 3, 4 4"}},
  };
  // Traced for the line that goes out and back in: 5 5 to 15 5 leaves at 10 5, 15 6 to 5 6 returns
  // at 10 6, and the stretch at 15 is lost, which makes two pieces. A line that meets the box in
  // the corner 0 10 only would leave a single point, so it gives none. Repeated vertices inside
  // the box are kept; clipping does not tidy.
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.line));
    const std::vector<Line> pieces = ClipLine(c.line, box);
    std::vector<std::string> texts;
    for (const Line& piece : pieces) texts.push_back(Text(piece));
    EXPECT_EQ(texts, std::vector<std::string>(c.pieces.begin(), c.pieces.end()));
  }
}

TEST(ClipPolygon, KeepsThePartInsideWithItsHoles) {
  // The outline reaches from -5 to 5 and the box starts at 0, so half of it remains. The hole,
  // from 1 to 3, lies wholly in that half.
  const Polygon square{{{-5, 0}, {5, 0}, {5, 10}, {-5, 10}}, {{{1, 4}, {3, 4}, {3, 6}, {1, 6}}}};
  const std::vector<Polygon> clipped = ClipPolygon(square, {0, 0, 10, 10});
  ASSERT_EQ(clipped.size(), 1u);
  // Exactly four: the cut may leave neither a repeated vertex nor a closing one.
  ASSERT_EQ(clipped[0].outer.size(), 4u);
  for (const GeoPoint& p : clipped[0].outer) {
    EXPECT_GE(p.longitude, 0);
    EXPECT_LE(p.longitude, 5);
  }
  EXPECT_EQ(clipped[0].holes.size(), 1u);
  EXPECT_TRUE(ClipPolygon(square, {20, 20, 30, 30}).empty());
}

TEST(SplitAtDateline, CutsLinesWhereTheyCrossThe180thMeridian) {
  struct Case {
    const char* name;
    Line line;
    std::vector<const char*> pieces;
  };
  const Case cases[] = {
      {"far from it", {{8, 47}, {9, 47}}, {"8 47, 9 47"}},
      {"eastward, the crossing's latitude between the vertices",
       {{179.5, -16.5}, {179.9, -16.5}, {-179.9, -16.7}, {-179.5, -16.5}},
       {"179.5 -16.5, 179.9 -16.5, 180 -16.6", "-180 -16.6, -179.9 -16.7, -179.5 -16.5"}},
      {"westward", {{-179, 10}, {179, 12}}, {"-179 10, -180 11", "180 11, 179 12"}},
      {"across and back", {{179, 0}, {-179, 0}, {-179, 1}, {179, 1}},
       {"179 0, 180 0", "-180 0, -179 0, -179 1, -180 1", "180 1, 179 1"}},
      {"ending on it", {{179.5, 5}, {180, 5}}, {"179.5 5, 180 5"}},
      {"starting on it, going west", {{180, 5}, {179.5, 5}}, {"180 5, 179.5 5"}},
      {"starting on its west side", {{-180, 5}, {-179.5, 5}}, {"-180 5, -179.5 5"}},
      {"a ring, one piece on each side", {{179, 0}, {-179, 0}, {-179, 1}, {179, 1}, {179, 0}},
       {"180 1, 179 1, 179 0, 180 0", "-180 0, -179 0, -179 1, -180 1"}},
      // A long way round one way is not a crossing: steps of 180 degrees or less.
      {"half round the globe", {{-90, 0}, {90, 0}}, {"-90 0, 90 0"}},
  };
  // From 179.9 to -179.9 is a step of 0.2 degrees across the meridian, cut halfway, so the
  // latitude between -16.5 and -16.7 is -16.6. One piece ends at 180 and the next starts at -180,
  // or the reverse going west. The closed ring starts in the middle of its eastern side, so its
  // last and first pieces are joined into one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> texts;
    for (const Line& piece : SplitAtDateline(c.line)) texts.push_back(Text(piece));
    EXPECT_EQ(texts, std::vector<std::string>(c.pieces.begin(), c.pieces.end()));
  }
}

// The area of a ring in square degrees, by the shoelace formula.
double Area(const Line& ring) {
  double twice = 0;
  // The index wraps round to join the last vertex to the first, so the ring must come without its
  // closing vertex or with one that adds nothing. The sum is twice the area, signed by direction;
  // the absolute value removes the sign.
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const GeoPoint& a = ring[k];
    const GeoPoint& b = ring[(k + 1) % ring.size()];
    twice += a.longitude * b.latitude - b.longitude * a.latitude;
  }
  return std::fabs(twice) / 2;
}

TEST(SplitAtDateline, CutsPolygonsWithTheirHolesIntoOneOnEitherSide) {
  // 2 by 1 degrees round the meridian, a hole of 1 by 0.6 in it.
  const Polygon lake{{{179, -17}, {-179, -17}, {-179, -16}, {179, -16}},
                     {{{179.5, -16.8}, {-179.5, -16.8}, {-179.5, -16.2}, {179.5, -16.2}}}};
  EXPECT_TRUE(RingsCross(lake));  // in plain longitudes the hole lies outside
  const std::vector<Polygon> pieces = SplitAtDateline(lake);
  ASSERT_EQ(pieces.size(), 2u);
  double area = 0;
  for (const Polygon& piece : pieces) {
    // Once cut, each piece lies on one side of the meridian, so plain longitudes are enough for
    // this check, unlike for the whole lake.
    EXPECT_FALSE(RingsCross(piece));
    // The hole reaches the cut, so each piece's outline runs round its half.
    EXPECT_TRUE(piece.holes.empty());
    const auto [west, east] = std::minmax_element(
        piece.outer.begin(), piece.outer.end(),
        [](const GeoPoint& a, const GeoPoint& b) { return a.longitude < b.longitude; });
    // Exact equality is intended: the cut has to lie on 180 or -180 itself, and differences of
    // such whole numbers carry no rounding.
    EXPECT_TRUE(east->longitude - west->longitude == 1) << Text(piece.outer);
    EXPECT_TRUE(west->longitude == -180 || east->longitude == 180) << Text(piece.outer);
    area += Area(piece.outer);
  }
  // The lake measures 2 by 1 and its hole 1 by 0.6, which leaves 1.4. If one half of the hole were
  // lost, the sum would be 1.7.
  EXPECT_NEAR(area, 2 - 0.6, 1e-9);
  // A hole that stays on one side stays a hole.
  const Polygon island{{{179, -17}, {-179, -17}, {-179, -16}, {179, -16}},
                       {{{179.2, -16.8}, {179.8, -16.8}, {179.8, -16.2}}}};
  const std::vector<Polygon> split = SplitAtDateline(island);
  ASSERT_EQ(split.size(), 2u);
  // The hole runs from 179.2 to 179.8 and so belongs to one piece only. Adding both counts leaves
  // the order of the pieces open.
  EXPECT_EQ(split[0].holes.size() + split[1].holes.size(), 1u);
  // Polygons that do not cross it, or go round a pole, stay whole.
  const Polygon square{{{8, 47}, {9, 47}, {9, 48}, {8, 48}}, {}};
  EXPECT_EQ(Text(SplitAtDateline(square).at(0).outer), Text(square.outer));
  const Polygon touching{{{179, 0}, {180, 0}, {180, 1}}, {}};
  EXPECT_EQ(Text(SplitAtDateline(touching).at(0).outer), Text(touching.outer));
  // From -180 to 179 the ring advances 359 degrees, and the step back to -180 at the pole is 1
  // more by the short way. It has gone round by 360 without returning to its start, so there are
  // no two sides to cut it into.
  const Polygon polar{{{-180, -80}, {-60, -80}, {60, -80}, {179, -80}, {179, -90}, {-180, -90}},
                      {}};
  EXPECT_EQ(SplitAtDateline(polar).size(), 1u);
}

TEST(Simplify, LeavesOutVerticesWithinTheTolerance) {
  // About 1.1 m north per 0.00001 degree of latitude.
  const Line line = {{8, 47}, {8.001, 47.00001}, {8.002, 47}, {8.003, 47.001}, {8.004, 47}};
  // A tolerance of 0 turns simplification off, so even the smallest bump stays.
  EXPECT_EQ(Simplify(line, 0, false).size(), 5u);
  EXPECT_EQ(Simplify(line, 2, false).size(), 4u);  // the 1.1 m bump goes
  // The peak at 47.001 is about 111 m off, within 200 m, so only the two ends are left.
  EXPECT_EQ(Simplify(line, 200, false).size(), 2u);
  // A spur that doubles back beyond its neighbours lies on the line through
  // them but far from the segment between them: it stays.
  const Line spur = {{8, 47}, {7.998, 47}, {8.003, 47}};
  EXPECT_EQ(Simplify(spur, 2, false).size(), 3u);
  const Line farSpur = {{8, 47}, {8.001, 47}, {8.006, 47.000001}, {8.003, 47}};
  // The vertex at 8.001 lies on the way and goes. The one at 8.006 is almost in line too, but
  // 0.003 degrees beyond the end at 8.003, so it stays; its latitude of 47.000001 prints as 47.
  EXPECT_EQ(Text(Simplify(farSpur, 2, false)), "8 47, 8.006 47, 8.003 47");
  // A ring keeps three vertices at least.
  const Line ring = {{8, 47}, {8.001, 47}, {8.001, 47.001}, {8, 47.001}};
  EXPECT_EQ(Simplify(ring, 1, true).size(), 4u);
  // The ring is only about a hundred metres across, so a tolerance of 1000 km covers each vertex,
  // yet it comes back with its four vertices instead of collapsing.
  EXPECT_EQ(Simplify(ring, 1e6, true).size(), 4u);
}

TEST(WithoutRepeats, DropsRepeatedAndClosingVertices) {
  const Line line = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {3, 3}, {1, 1}};
  // The last 1 1 equals the first vertex but not its neighbour. A line keeps it, as a road may end
  // where it began; a ring drops it.
  EXPECT_EQ(Text(WithoutRepeats(line, false)), "1 1, 2 2, 3 3, 1 1");
  EXPECT_EQ(Text(WithoutRepeats(line, true)), "1 1, 2 2, 3 3");
}

TEST(CommentText, BreaksTheConvertersHintWords) {
  struct Case {
    const char* text;
    const char* comment;
  };
  const Case cases[] = {
      {"highway=primary, feature 12", "highway=primary, feature 12"},
      {"name=Lakeside ROAD", "name=L_akeside R_OAD"},
      {"multipolygons", "multip_olygons"},
      {"Coastline island invert", "C_oastline i_sland i_nvert"},
      {"lakelake", "l_akel_ake"},
      // The words that end and start a cell's records in the terrain file.
      {"name=DataMark Road", "name=D_ataMark R_oad"},
      {"VTPStartCellID 0, 1, 2 datamark_v1", "V_TPStartCellID 0, 1, 2 d_atamark_v1"},
      {"tab\there\r\n", "tab here  "},
  };
  // An underscore goes in after the first letter of such a word, whatever its case and even inside
  // a longer word, as in multipolygons. Tab, carriage return and line feed each become one blank,
  // since a line break would end the comment and leave the rest to be read as terrain data.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommentText(c.text), c.comment);
  }
  // Long texts, such as names from the map, are cut to keep the comment line within 160
  // characters.
  EXPECT_LE(CommentText(std::string(400, 'x')).size(), 160u);
}

}  // namespace
}  // namespace traxgen::import
