// TEMP.TMP as the statement handlers write it: the sections of the cells
// their roads cross, and the polyline records in them.
#pragma once

#include <cstddef>
#include <string_view>

#include "geo/grid_geometry.hpp"

namespace traxgen {

// What a record says besides its points: the block comment, the texture,
// and the block scale and road width whose product is its width.
struct RecordStyle {
  std::string_view comment;
  float texture;
  float scale;
  float width;
};

// The writer of TEMP.TMP. Its lines are the same whoever writes them:
// straight to a file, with the index of its sections kept, or formatted
// and written on threads behind the scan.
class TempWriter {
 public:
  virtual ~TempWriter() = default;
  // The lines that open the section of cell, ending with its start line.
  virtual void StartSection(const Cell& cell) = 0;
  // The lines that close the section of current, beginning with its data
  // mark, which carries the number of cells known.
  virtual void EndSection(std::size_t cellsKnown, const Cell& current) = 0;
  // The lines that close the section of current and then those that open
  // the section of next, at once.
  virtual void SwitchSection(std::size_t cellsKnown, const Cell& current, const Cell& next) = 0;
  // One record of n points, at least two.
  virtual void WriteRecord(const RecordStyle& style, const CellPosition* points,
                           std::size_t n) = 0;
};

}  // namespace traxgen
