// A PNG read back into its pixels, for the tests of the pictures and the
// map page; libpng is a tool of the build machine, so POSIX only.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace traxgen::testing {

struct Image {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgba;

  // Whether the pixel at x, y is within a small distance of colour
  // (0xRRGGBB); false outside the image.
  bool Is(long x, long y, unsigned colour) const {
    if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height))
      return false;
    const unsigned char* p =
        &rgba[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
    const int r = static_cast<int>(colour >> 16), g = static_cast<int>((colour >> 8) & 0xFF),
              b = static_cast<int>(colour & 0xFF);
    return std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60;
  }
  // Whether a pixel within radius of x, y is of colour.
  bool Near(double x, double y, unsigned colour, int radius) const {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        if (Is(std::lround(x) + dx, std::lround(y) + dy, colour)) return true;
      }
    }
    return false;
  }
};

// bytes: a whole PNG file, or path: its name.
inline Image DecodePng(const std::string& source, bool isPath) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  const int begun = isPath ? png_image_begin_read_from_file(&png, source.c_str())
                           : png_image_begin_read_from_memory(&png, source.data(), source.size());
  if (begun == 0) {
    ADD_FAILURE() << "cannot read the PNG: " << png.message;
    return image;
  }
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode the PNG: " << png.message;
    return image;
  }
  image.width = png.width;
  image.height = png.height;
  return image;
}

inline Image ReadPng(const std::string& path) { return DecodePng(path, true); }

}  // namespace traxgen::testing
