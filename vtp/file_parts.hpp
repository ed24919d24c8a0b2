// The parts of the terrain file around its cells that follow from the cells
// alone: the bounds that its title and BGLHeader give, and the texture
// list, the same in every file.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "geo/grid_geometry.hpp"

namespace traxgen::vtp {

// The title's latitude and longitude (the south and east edges of the
// outer cells) and the BGLHeader bounds, whole degrees a degree beyond
// them, in single precision.
struct FileBounds {
  float titleLat = 0;
  float titleLon = 0;
  float north = 0;
  float south = 0;
  float east = 0;
  float west = 0;
};
// The bounds of the cells; without cells, of a column and row beyond the
// grid.
FileBounds BoundsOfCells(std::span<const Cell> cells);

// Every line of the texture list, from its separator to the file's end.
std::vector<std::string> TextureListLines();

}  // namespace traxgen::vtp
