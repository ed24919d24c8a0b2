/*
 * Holds the fixed table of picture styles, chooses a road's entry by its kind and words the legend
 * from the same table.
 */
#include "inspect/picture_styles.hpp"

#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

constexpr int kRiverTexture = static_cast<int>(vtp::kRiverTexture);
constexpr int kCoastlineTexture = static_cast<int>(vtp::kCoastlineTexture);

}  // namespace

// The order is fixed by StyleOf, which returns positions in this table as plain numbers.
const PictureStyle kPictureStyles[kPictureStyleCount] = {
    {"road0", "#f76707", "road", 0},
    {"road1", "#e03131", "road", 1},
    {"road2", "#8c5a2b", "road", 2},
    {"river", "#1971c2", "river", kRiverTexture},
    {"outline", "#2f9e44", "polygon outline", kCoastlineTexture},
    {"coast", "#9c36b5", "coastline", kCoastlineTexture},
    {"other", "#000000", "other texture", kNoTexture},
};

std::size_t StyleOf(const DrawnRoad& road) {
  switch (road.kind) {
    case RoadKind::kRoad:
      // A road's texture number is its index as well: texture 2 gives "road2".
      return static_cast<std::size_t>(road.texture);
    case RoadKind::kRiver:
      return 3;
    case RoadKind::kOutline:
      return 4;
    case RoadKind::kCoastline:
      return 5;
    case RoadKind::kUnknown:
      break;
  }
  return 6;
}

std::string LegendText(const PictureStyle& style) {
  std::string text = style.what;
  // kNoTexture is -1 and must not reach the index into kTextures.
  if (style.texture != kNoTexture) {
    text += ", texture " + std::to_string(style.texture) + " (" +
            std::string(vtp::kTextures[style.texture].name) + ")";
  }
  return text;
}

}  // namespace traxgen::inspect
