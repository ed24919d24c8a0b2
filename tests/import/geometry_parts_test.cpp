/*
 * Checks the steps that turn GDAL geometries into drawable lines and polygons: collecting the
 * parts, finding reasons to reject them, clipping to a box, thinning vertices and dropping
 * repeats. It also checks the text made for source comments. Geometries enter as WKT, and most
 * results are compared as short coordinate texts, so a failure shows the vertices themselves.
 */
#include "import/geometry_parts.hpp"

#include <ogr_geometry.h>

#include <memory>

#include <gtest/gtest.h>

#include "import/source_writer.hpp"

namespace traxgen::import {
namespace {

std::unique_ptr<OGRGeometry> FromWkt(const char* wkt) {
  OGRGeometry* g = nullptr;
  EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &g), OGRERR_NONE) << wkt;
  // The factory returns a raw geometry that the caller owns; the pointer takes it over.
  return std::unique_ptr<OGRGeometry>(g);
}

// Vertices are joined by commas, longitude first. The %g format keeps six significant digits,
// which hides tiny rounding differences from clipping.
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

TEST(CollectParts, OpensCollectionsLinearisesCurvesAndCountsPoints) {
  struct Case {
    const char* wkt;
    std::size_t lines, polygons, holes;
    long points;
  };
  // The points column counts point geometries, not vertices: a MULTIPOINT of two points adds 1,
  // and an empty line adds nothing.
  const Case cases[] = {
      {"LINESTRING (0 0, 1 1)", 1, 0, 0, 0},
      {"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))", 2, 0, 0, 0},
      {"POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 1))", 0, 1, 1, 0},
      {"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))", 0, 2, 0, 0},
      {"GEOMETRYCOLLECTION (POINT (1 1), LINESTRING (0 0, 1 1), "
       "POLYGON ((0 0, 1 0, 1 1, 0 0)))", 1, 1, 0, 1},
      {"CIRCULARSTRING (0 0, 1 1, 2 0)", 1, 0, 0, 0},
      {"CURVEPOLYGON (CIRCULARSTRING (0 0, 2 0, 0 0))", 0, 1, 0, 0},
      {"MULTIPOINT ((1 1), (2 2))", 0, 0, 0, 1},
      {"LINESTRING EMPTY", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt);
    GeometryParts parts;
    // The temporary geometry is destroyed at the end of this statement, so the parts must hold
    // their own copies of the vertices.
    CollectParts(*FromWkt(c.wkt), parts);
    EXPECT_EQ(parts.lines.size(), c.lines);
    // A fatal check, because polygons[0] is read next.
    ASSERT_EQ(parts.polygons.size(), c.polygons);
    if (c.polygons > 0) {
      EXPECT_EQ(parts.polygons[0].holes.size(), c.holes);
    }
    EXPECT_EQ(parts.points, c.points);
  }
  // Rings lose their closing vertex; curves become many vertices.
  GeometryParts parts;
  CollectParts(*FromWkt("POLYGON ((0 0, 4 0, 4 4, 0 0))"), parts);
  EXPECT_EQ(Text(parts.polygons[0].outer), "0 0, 4 0, 4 4");
  // Parts are appended to what is already there. The polygon before added no line, so the curve is
  // lines[0].
  CollectParts(*FromWkt("CIRCULARSTRING (0 0, 1 1, 2 0)"), parts);
  EXPECT_GT(parts.lines[0].size(), 10u);
}

TEST(InvalidReason, ThingsThatCannotBeDrawn) {
  struct Case {
    const char* wkt;
    const char* reason;  // "" valid
  };
  // Distinct points are what count: the ring lists four vertices but only two places. Latitude 95
  // lies past the pole, and the last line has projected metres where degrees are expected.
  const Case cases[] = {
      {"LINESTRING (8 47, 8.1 47.1)", ""},
      {"LINESTRING (8 47, 8 47)", "a line of fewer than two distinct points"},
      {"POLYGON ((8 47, 8.1 47, 8 47, 8 47))", "a ring of fewer than three distinct points"},
      {"LINESTRING (8 47, 8.1 95)", "beyond the globe"},
      {"LINESTRING (500000 5200000, 500100 5200100)", "beyond the globe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt);
    GeometryParts parts;
    CollectParts(*FromWkt(c.wkt), parts);
    const std::string reason = InvalidReason(parts);
    if (*c.reason == 0) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

TEST(ClipLine, SplitsAtTheEdgeInTheLinesDirection) {
  const Box box{0, 0, 10, 10};
  struct Case {
    Line line;
    std::vector<const char*> pieces;
  };
  // Each stay inside the box gives its own piece: the third line leaves at 10 5 and returns at 10
  // 6, and the two pieces are not joined along the edge. A touch at one point gives none, and
  // repeated vertices pass through unchanged.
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
  // The square spans -5 to 5 in longitude, so the box cuts it in half; the hole, from 1 to 3, lies
  // wholly in the half that stays.
  const Polygon square{{{-5, 0}, {5, 0}, {5, 10}, {-5, 10}}, {{{1, 4}, {3, 4}, {3, 6}, {1, 6}}}};
  const std::vector<Polygon> clipped = ClipPolygon(square, {0, 0, 10, 10});
  ASSERT_EQ(clipped.size(), 1u);
  ASSERT_EQ(clipped[0].outer.size(), 4u);
  // Only ranges are checked, so the clipped ring may start at any corner.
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
  // The tolerance is in metres. The larger bump, 0.001 degree or about 111 m, survives 2 but not
  // 200, which leaves just the two ends.
  EXPECT_EQ(Simplify(line, 200, false).size(), 2u);
  // A ring keeps three vertices at least.
  const Line ring = {{8, 47}, {8.001, 47}, {8.001, 47.001}, {8, 47.001}};
  EXPECT_EQ(Simplify(ring, 1, true).size(), 4u);
  // A tolerance far larger than the ring itself leaves all four vertices instead of collapsing it.
  EXPECT_EQ(Simplify(ring, 1e6, true).size(), 4u);
}

TEST(WithoutRepeats, DropsRepeatedAndClosingVertices) {
  const Line line = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {3, 3}, {1, 1}};
  // Only neighbouring repeats go. The last 1 1 equals the first vertex, so it is kept in an open
  // line and dropped in a ring.
  EXPECT_EQ(Text(WithoutRepeats(line, false)), "1 1, 2 2, 3 3, 1 1");
  EXPECT_EQ(Text(WithoutRepeats(line, true)), "1 1, 2 2, 3 3");
}

TEST(CommentText, BreaksTheConvertersHintWords) {
  struct Case {
    const char* text;
    const char* comment;
  };
  // An underscore after the first letter breaks a hint word wherever it occurs, inside longer
  // words and in either case, while the letters keep their case. Tab, carriage return and line
  // feed each become one blank, so the comment stays on one line.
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
  // Long text is cut, so a feature with many attributes cannot produce an overlong comment.
  EXPECT_LE(CommentText(std::string(400, 'x')).size(), 160u);
}

}  // namespace
}  // namespace traxgen::import
