// Geometries of GDAL's taken apart into the lines and polygons of the import.
#include "import/gdal_source.hpp"

#include <ogr_geometry.h>

#include <memory>

#include <gtest/gtest.h>

namespace traxgen::import {
namespace {

// The factory hands the new geometry over through the pointer, and the unique_ptr takes ownership
// of it. A failed expectation does not stop the test and the callers dereference the result at
// once, so the text has to be valid.
std::unique_ptr<OGRGeometry> FromWkt(const char* wkt) {
  OGRGeometry* g = nullptr;
  EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &g), OGRERR_NONE) << wkt;
  return std::unique_ptr<OGRGeometry>(g);
}

TEST(CollectParts, OpensCollectionsLinearisesCurvesAndCountsPoints) {
  struct Case {
    const char* wkt;
    std::size_t lines, polygons, holes;
    // Counts point geometries rather than positions: the MULTIPOINT of two points below gives 1.
    long points;
  };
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
    CollectParts(*FromWkt(c.wkt), parts);
    EXPECT_EQ(parts.lines.size(), c.lines);
    ASSERT_EQ(parts.polygons.size(), c.polygons);
    // Holes are checked on the first polygon only, and the guard keeps index 0 from being used
    // where a case has no polygon.
    if (c.polygons > 0) {
      EXPECT_EQ(parts.polygons[0].holes.size(), c.holes);
    }
    EXPECT_EQ(parts.points, c.points);
  }
  // Rings lose their closing vertex; curves become many vertices.
  GeometryParts parts;
  // The same parts serve both calls. The polygon adds nothing to lines, so lines[0] below is the
  // curve.
  CollectParts(*FromWkt("POLYGON ((0 0, 4 0, 4 4, 0 0))"), parts);
  EXPECT_EQ(parts.polygons[0].outer.size(), 3u);
  // The third vertex is 4 4, the last before the closing 0 0 that is dropped.
  EXPECT_EQ(parts.polygons[0].outer[2].longitude, 4);
  CollectParts(*FromWkt("CIRCULARSTRING (0 0, 1 1, 2 0)"), parts);
  EXPECT_GT(parts.lines[0].size(), 10u);
}

}  // namespace
}  // namespace traxgen::import
