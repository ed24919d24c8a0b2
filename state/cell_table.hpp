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
  // Records the cell; false when it was known already.
  bool Add(const Cell& cell) {
    if (!known_.insert(CellKey(cell)).second) return false;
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
  std::vector<Cell> cells_;
  std::unordered_set<std::int32_t> known_;
};

}  // namespace traxgen
