// Positions in a cell turned back into degrees.
#include "inspect/record_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geo/cell_grid.hpp"

namespace traxgen::inspect {
namespace {

TEST(ToGeographic, UndoesMapToCell) {
  struct Case {
    double longitude, latitude;
  };
  // The cases include the grid's corner at -180, 90 and points on cell borders: 8.4375 is 402
  // cells of 0.46875 degrees east of -180, and 16.875 is 208 cells of 0.3515625 south of 90. The
  // last point falls on whole units, 0.6 * 8160 = 4896 across its cell and 0.5 * 8160 = 4080 down.
  const Case cases[] = {
      {-180, 90},         {8.4375, 0},      {8.5, 47.5},
      {179.999, -89.999}, {-169.2, 16.875}, {8.71875, 47.28515625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.longitude) + " " + std::to_string(c.latitude));
    const GridPoint p = MapToCell(c.longitude, c.latitude);
    const Cell cell = CellOf(p);
    const GeoPoint back = ToGeographic(cell, p.x, p.y);
    // Within half a unit of the point, and MapToCell gives the same back.
    EXPECT_LE(std::fabs(back.longitude - c.longitude), 0.5 * 0.46875 / 8160);
    EXPECT_LE(std::fabs(back.latitude - c.latitude), 0.5 * 0.3515625 / 8160);
    const GridPoint again = MapToCell(back.longitude, back.latitude);
    EXPECT_EQ(again.column, p.column);
    EXPECT_EQ(again.row, p.row);
    EXPECT_EQ(again.x, p.x);
    EXPECT_EQ(again.y, p.y);
  }
}

// The longitude step is taken on the equator, where a degree has its full length. A single point
// has no segment and so no length.
TEST(LengthInMetres, UsesTheConvertersMetresPerDegree) {
  EXPECT_NEAR(LengthInMetres({{8, 47}, {8, 48}}), kMetresPerDegreeLatitude, 1e-6);
  EXPECT_NEAR(LengthInMetres({{8, 0}, {9, 0}, {9, 1}}), kMetresPerDegreeLongitude + kMetresPerDegreeLatitude, 1e-6);
  EXPECT_EQ(LengthInMetres({{8, 0}}), 0);
}

// The texture number decides first; the comment counts only for texture 4, in upper or lower case,
// so a road named coastline stays a road.
TEST(KindOf, TellsCoastlinesFromOutlinesByTheirComment) {
  EXPECT_EQ(KindOf(0, ""), RoadKind::kRoad);
  EXPECT_EQ(KindOf(2, "; coastline"), RoadKind::kRoad);
  EXPECT_EQ(KindOf(3, ""), RoadKind::kRiver);
  EXPECT_EQ(KindOf(4, "; lake"), RoadKind::kOutline);
  EXPECT_EQ(KindOf(4, "; North COASTLINE"), RoadKind::kCoastline);
  EXPECT_EQ(KindOf(7, ""), RoadKind::kUnknown);
}

}  // namespace
}  // namespace traxgen::inspect
