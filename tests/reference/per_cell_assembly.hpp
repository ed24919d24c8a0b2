// The cell records of the terrain file gathered the straightforward way:
// TEMP.TMP is read from the start once for every cell. Slow (cells x file
// size), kept as the reference that the one-pass assembly must match byte
// for byte, in the tests and in the benchmark.
#pragma once

#include <string>
#include <vector>

#include "geo/grid_geometry.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::reference {

// For each cell i of the sorted table (column c, row r): every line of
// TEMP.TMP that contains "vtpstartcellid" (any case) and reads c after its
// first comma and r after the next comma starts a copy of the lines that
// follow, up to the next line containing "datamark" (any case), which is
// not looked at again. Then data mark i, the separator and the equate of
// the cell.
void WriteCellRecordsPerCell(const std::vector<Cell>& sortedCells, const std::string& tempPath,
                             platform::LineWriter& out);

}  // namespace traxgen::reference
