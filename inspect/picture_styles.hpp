// How the pictures draw each kind of road: a name, a colour and the text of
// the legend, shared by the SVG picture and the map page.
#pragma once

#include <cstddef>
#include <string>

#include "inspect/drawn_road.hpp"

namespace traxgen::inspect {

inline constexpr int kNoTexture = -1;

struct PictureStyle {
  const char* name;  // CSS class and the name of the layer switch
  const char* colour;
  const char* what;  // in the legend, followed by the texture
  int texture;       // kNoTexture for other textures
};

// By texture 0 to 2, then river, outline, coastline, unknown texture.
extern const PictureStyle kPictureStyles[7];
inline constexpr std::size_t kPictureStyleCount = 7;

// The index of the style a road is drawn in.
std::size_t StyleOf(const DrawnRoad& road);

// «road, texture 0 (1162)»
std::string LegendText(const PictureStyle& style);

}  // namespace traxgen::inspect
