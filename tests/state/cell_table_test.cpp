#include "state/cell_table.hpp"

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace traxgen {
namespace {

// Each cell once, in the order first met: the cells of the grid, its
// corners and edges among them, and cells beyond it on every side and far
// outside it, none of which shares a key with a cell of the grid. A cell
// whose numbers go beyond 16 bits is known by its key, as any other.
TEST(CellTable, RecordsEachCellOnceInTheOrderFirstMet) {
  const std::vector<Cell> cells = {
      {24, 208}, {0, 0},     {767, 511},   {767, 0},       {0, 511},     {768, 0},
      {0, 512},  {-1, -1},   {-1, 0},      {0, -1},        {767, -1},    {-1, 511},
      {768, 511}, {767, 512}, {65535, 0},  {-32768, 32767}, {32767, -32768}, {1, 1}};
  CellTable table;
  for (const Cell& c : cells) EXPECT_TRUE(table.Add(c)) << c.column << ", " << c.row;
  for (const Cell& c : cells) EXPECT_FALSE(table.Add(c)) << c.column << ", " << c.row;
  EXPECT_EQ(table.cells(), cells);
  // The key of (5, 0) and of (65541, -1) is 5.
  EXPECT_TRUE(table.Add({5, 0}));
  EXPECT_FALSE(table.Add({65541, -1}));
  EXPECT_EQ(table.size(), cells.size() + 1);
}

// Many cells in and around the grid, met in any order and many times: the
// table holds those a set of their keys finds new, in that order.
TEST(CellTable, KnowsWhatASetOfTheKeysKnows) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> column(-3, 770), row(-3, 514);
  CellTable table;
  std::set<std::int32_t> keys;
  std::vector<Cell> expected;
  for (int i = 0; i < 20000; ++i) {
    const Cell cell{column(random), row(random)};
    const bool isNew = keys.insert(CellKey(cell)).second;
    ASSERT_EQ(table.Add(cell), isNew) << cell.column << ", " << cell.row;
    if (isNew) expected.push_back(cell);
  }
  EXPECT_EQ(table.cells(), expected);
}

}  // namespace
}  // namespace traxgen
