#include "import/geometry_parts.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "import/source_writer.hpp"

namespace traxgen::import {
namespace {

std::string Text(const Line& line) {
  std::string text;
  for (const GeoPoint& p : line) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%g %g", text.empty() ? "" : ", ", p.longitude,
                  p.latitude);
    text += buffer;
  }
  return text;
}

TEST(InvalidReason, ThingsThatCannotBeDrawn) {
  struct Case {
    const char* name;
    GeometryParts parts;
    const char* reason;  // "" valid
  };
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
    EXPECT_EQ(RingsCross(c.polygon), c.cross);
  }
}

TEST(ClipLine, SplitsAtTheEdgeInTheLinesDirection) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.line));
    const std::vector<Line> pieces = ClipLine(c.line, box);
    std::vector<std::string> texts;
    for (const Line& piece : pieces) texts.push_back(Text(piece));
    EXPECT_EQ(texts, std::vector<std::string>(c.pieces.begin(), c.pieces.end()));
  }
}

TEST(ClipPolygon, KeepsThePartInsideWithItsHoles) {
  const Polygon square{{{-5, 0}, {5, 0}, {5, 10}, {-5, 10}}, {{{1, 4}, {3, 4}, {3, 6}, {1, 6}}}};
  const std::vector<Polygon> clipped = ClipPolygon(square, {0, 0, 10, 10});
  ASSERT_EQ(clipped.size(), 1u);
  ASSERT_EQ(clipped[0].outer.size(), 4u);
  for (const GeoPoint& p : clipped[0].outer) {
    EXPECT_GE(p.longitude, 0);
    EXPECT_LE(p.longitude, 5);
  }
  EXPECT_EQ(clipped[0].holes.size(), 1u);
  EXPECT_TRUE(ClipPolygon(square, {20, 20, 30, 30}).empty());
}

TEST(Simplify, LeavesOutVerticesWithinTheTolerance) {
  // About 1.1 m north per 0.00001 degree of latitude.
  const Line line = {{8, 47}, {8.001, 47.00001}, {8.002, 47}, {8.003, 47.001}, {8.004, 47}};
  EXPECT_EQ(Simplify(line, 0, false).size(), 5u);
  EXPECT_EQ(Simplify(line, 2, false).size(), 4u);  // the 1.1 m bump goes
  EXPECT_EQ(Simplify(line, 200, false).size(), 2u);
  // A ring keeps three vertices at least.
  const Line ring = {{8, 47}, {8.001, 47}, {8.001, 47.001}, {8, 47.001}};
  EXPECT_EQ(Simplify(ring, 1, true).size(), 4u);
  EXPECT_EQ(Simplify(ring, 1e6, true).size(), 4u);
}

TEST(WithoutRepeats, DropsRepeatedAndClosingVertices) {
  const Line line = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {3, 3}, {1, 1}};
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
      {"tab\there\r\n", "tab here  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommentText(c.text), c.comment);
  }
  EXPECT_LE(CommentText(std::string(400, 'x')).size(), 160u);
}

}  // namespace
}  // namespace traxgen::import
