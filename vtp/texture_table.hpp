// The five road textures of the terrain file: the name that its texture
// list gives each texture number and the layer its records are drawn in.
#pragma once

#include <string_view>

namespace traxgen::vtp {

struct Texture {
  std::string_view name;
  int layer;
};

inline constexpr int kTextureCount = 5;
inline constexpr Texture kTextures[kTextureCount] = {
    {"1162", 32}, {"1158", 31}, {"1160", 33}, {"1025", 16}, {"1059", 8},
};
// The layer of a texture number that the table does not hold.
inline constexpr int kOtherLayer = 31;

// Texture numbers that the converter gives by what a road is: a road start
// of type code 2..6 takes code - 2 (river type 5 -> 3, outline type 6 -> 4),
// any other code the default road texture; a coastline takes the outline's.
inline constexpr float kDefaultRoadTexture = 1;
inline constexpr float kRiverTexture = 3;
inline constexpr float kCoastlineTexture = 4;

// The layer of texture number t (whole or not).
constexpr int LayerOfTexture(float t) {
  for (int k = 0; k < kTextureCount; ++k) {
    if (t == static_cast<float>(k)) return kTextures[k].layer;
  }
  return kOtherLayer;
}

}  // namespace traxgen::vtp
