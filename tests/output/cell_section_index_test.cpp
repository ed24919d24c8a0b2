#include "output/cell_section_index.hpp"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "output/assembly.hpp"
#include "test_support.hpp"
#include "vtp/line_forms.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;

using Entries = std::vector<std::tuple<std::int32_t, std::uint64_t, std::uint64_t>>;

// The index of lines as TEMP.TMP holds them, with up to held ranges in
// memory and its scratch file beside tempPath.
CellSectionIndex IndexOf(const std::vector<std::string>& lines, const std::string& tempPath,
                         std::size_t held) {
  CellSectionIndexer indexer(CellSectionIndex(tempPath, held));
  std::uint64_t at = 0;
  for (const std::string& line : lines) {
    indexer.Line(line, at, at + line.size() + 2);
    at += line.size() + 2;
  }
  return indexer.Finish(at);
}

// What the index hands out for the cells, asked in that order.
Entries RangesOf(CellSectionIndex& index, const std::vector<Cell>& cells) {
  Entries ranges;
  for (const Cell& cell : cells) {
    index.ForEachRange(CellKey(cell), [&](const ByteRange& r) {
      ranges.emplace_back(CellKey(cell), r.begin, r.end);
    });
  }
  return ranges;
}

Entries AllOf(const CellSectionIndex& index) {
  Entries entries;
  index.ForEachEntry([&](std::int32_t key, const ByteRange& r) {
    entries.emplace_back(key, r.begin, r.end);
  });
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A section of the cell as the tracer writes it, with a record line.
std::vector<std::string> Section(int column, int row, const std::string& record = "; record") {
  return {"", vtp::CellStartLine({column, row}), record, vtp::DataMarkLine(1),
          std::string(vtp::kSeparatorLine), vtp::CellEquLine({column, row})};
}

std::vector<std::string> Join(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// With few ranges held in memory, so that the rest go to the scratch file in
// runs, the index hands out what the index held in memory hands out: the
// ranges of each cell in the order found, for the cells in sorted order and
// out of it, from a cell's records in any of the runs or in memory.
TEST(CellSectionIndex, SpilledInRunsItGivesWhatTheIndexInMemoryGives) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Cell> cells;  // in the order of first appearance
  } cases[] = {
      {"one cell in many runs",
       Join({Section(1, 1, "; a"), Section(1, 1, "; b"), Section(1, 1, "; c"), Section(1, 1, "; d"),
             Section(1, 1, "; e")}),
       {{1, 1}}},
      {"cells interleaved",
       Join({Section(3, 1), Section(1, 2), Section(2, 1), Section(3, 1), Section(1, 2),
             Section(2, 1), Section(3, 1), Section(2, 1), Section(1, 2)}),
       {{3, 1}, {1, 2}, {2, 1}}},
      {"cells that appear only in later runs",
       Join({Section(5, 5), Section(5, 5), Section(5, 5), Section(5, 5), Section(0, 9),
             Section(7, 0), Section(0, 9), Section(5, 5), Section(7, 0)}),
       {{5, 5}, {0, 9}, {7, 0}}},
      {"start lines in block comments",
       Join({Section(1, 1, "; road VTPStartCellID 0,  2,  1"), Section(2, 1),
             Section(1, 1, "; road vtpstartcellid 0, 1, 1"),
             Section(1, 1, "; datamark VTPStartCellID 0,  1,  1"),
             Section(2, 1, "; datamark VTPStartCellID 0,  1,  1"), {"; b from here"},
             Section(1, 1), {"", vtp::CellStartLine({2, 1}), "; to the end"}}),
       {{1, 1}, {2, 1}}},
      {"cells far outside the grid",
       Join({Section(1, 1, "; road VTPStartCellID 0, -5, -32768"), Section(-5, -32768),
             Section(32767, 32767), Section(1, 1, "; road VTPStartCellID 0, 32767, 32767"),
             Section(-1, 0), Section(0, -1)}),
       {{1, 1}, {-5, -32768}, {32767, 32767}, {-1, 0}, {0, -1}}},
  };
  for (const auto& c : cases) {
    CellTable table;
    for (const Cell& cell : c.cells) table.Add(cell);
    table.SortByRowAndColumn();
    std::vector<Cell> unsorted = c.cells;
    unsorted.push_back(unsorted.front());  // a cell asked for twice
    ScratchDir dir;
    CellSectionIndex memory = IndexOf(c.lines, dir.File("TEMP.TMP"), CellSectionIndex::kHeldRanges);
    ASSERT_FALSE(memory.spilled());
    const Entries sorted = RangesOf(memory, table.cells());
    ASSERT_GE(sorted.size(), 5u) << c.name;
    for (const std::size_t held : {1, 2, 3, 5}) {
      SCOPED_TRACE(c.name + (", " + std::to_string(held) + " held"));
      CellSectionIndex spilled = IndexOf(c.lines, dir.File("TEMP.TMP"), held);
      EXPECT_TRUE(spilled.spilled());
      EXPECT_EQ(spilled.recordBytes(), memory.recordBytes());
      EXPECT_EQ(RangesOf(spilled, table.cells()), sorted);
      EXPECT_EQ(RangesOf(spilled, unsorted), RangesOf(memory, unsorted));
      EXPECT_EQ(RangesOf(spilled, table.cells()), sorted);
      EXPECT_EQ(AllOf(spilled), AllOf(memory));
      // The scratch file has no name in the folder.
      EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
  }
}

// Ranges added to the index as the indexer adds them, of cells in the grid
// and far outside it in no order: each cell hands out its ranges in the
// order added, asked for in sorted order, out of it, twice, or never added;
// also once more are added after some were asked for; held in memory or
// set aside in runs.
TEST(CellSectionIndex, HandsOutEachCellsRangesInTheOrderAdded) {
  std::mt19937 random(20261225);
  std::vector<Cell> pool = {{0, 0},          {767, 511},     {-1, -1},        {-1, 0},
                            {0, -1},         {-32768, -32768}, {32767, 32767}, {-32768, 32767},
                            {32767, -32768}, {5, -1},        {-1, 5},         {300, 200}};
  for (int i = 0; i < 300; ++i) {
    pool.push_back({static_cast<int>(random() % 768), static_cast<int>(random() % 512)});
  }
  std::vector<std::pair<Cell, ByteRange>> added;
  std::uint64_t at = 0;
  for (int i = 0; i < 3000; ++i) {
    // Most ranges go to a few cells, as a regional source's do.
    const std::size_t cell = random() % 4 == 0 ? random() % pool.size() : random() % 12;
    const std::uint64_t length = random() % 100;
    added.push_back({pool[cell], {at, at + length}});
    at += length + random() % 3;
  }
  CellTable table;
  for (const Cell& cell : pool) table.Add(cell);
  table.Add({400, 400});  // no range of its own
  table.SortByRowAndColumn();
  std::vector<Cell> unsorted = pool;
  std::shuffle(unsorted.begin(), unsorted.end(), random);
  unsorted.insert(unsorted.begin() + 5, unsorted.front());  // a cell asked for twice
  // What the index hands out for the cells, from the first count ranges
  // added.
  const auto expected = [&](const std::vector<Cell>& cells, std::size_t count) {
    Entries ranges;
    for (const Cell& cell : cells) {
      for (std::size_t i = 0; i < count; ++i) {
        if (added[i].first == cell) {
          ranges.emplace_back(CellKey(cell), added[i].second.begin, added[i].second.end);
        }
      }
    }
    return ranges;
  };
  for (const std::size_t held : {std::size_t{7}, std::size_t{1500}, CellSectionIndex::kHeldRanges}) {
    SCOPED_TRACE(std::to_string(held) + " held");
    ScratchDir dir;
    CellSectionIndex index(dir.File("TEMP.TMP"), held);
    std::uint64_t bytes = 0;
    const auto add = [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        index.Add(CellKey(added[i].first), added[i].second);
        bytes += added[i].second.end - added[i].second.begin;
      }
    };
    add(0, 2000);
    EXPECT_EQ(RangesOf(index, table.cells()), expected(table.cells(), 2000));
    EXPECT_EQ(RangesOf(index, unsorted), expected(unsorted, 2000));
    add(2000, added.size());
    EXPECT_EQ(index.spilled(), held < added.size());
    EXPECT_EQ(index.recordBytes(), bytes);
    EXPECT_EQ(RangesOf(index, table.cells()), expected(table.cells(), added.size()));
    EXPECT_EQ(RangesOf(index, unsorted), expected(unsorted, added.size()));
    Entries all = expected(table.cells(), added.size());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(AllOf(index), all);
  }
}

}  // namespace
}  // namespace traxgen
