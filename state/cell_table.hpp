// The cell table: every cell that a road entered, once, in the order of
// first appearance; the assembly sorts it by row and column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "geo/grid_geometry.hpp"

namespace traxgen {

class CellTable {
 public:
  // Records the cell; false when it was known already (a cell of the same
  // key).
  bool Add(const Cell& cell) {
    if (!Mark(CellKey(cell))) return false;
    cells_.push_back(cell);
    return true;
  }
  std::size_t size() const { return cells_.size(); }
  const Cell& operator[](std::size_t i) const { return cells_[i]; }
  const std::vector<Cell>& cells() const { return cells_; }

  // Ascending row, then ascending column.
  void SortByRowAndColumn() {
    std::sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
  }

 private:
  // Marks the key known; false when it was. A key of a cell of the grid is
  // a place in a map of the grid, made at the first such key (48 KiB), so
  // that no cell a road enters costs more than a bit.
  bool Mark(std::int32_t key) {
    constexpr std::size_t kColumns = kGridColumns, kRows = kGridRows;
    const auto bits = static_cast<std::uint32_t>(key);
    const std::size_t column = bits & 0xFFFFu;
    const std::size_t row = bits >> 16;
    if (column >= kColumns || row >= kRows) return outside_.insert(key).second;
    if (inGrid_.empty()) inGrid_.resize(kColumns * kRows);
    const std::size_t place = row * kColumns + column;
    if (inGrid_[place]) return false;
    inGrid_[place] = true;
    return true;
  }

  std::vector<Cell> cells_;
  // The keys known: those of the grid's cells in the map, any others in the
  // set.
  std::vector<bool> inGrid_;
  std::unordered_set<std::int32_t> outside_;
};

}  // namespace traxgen
