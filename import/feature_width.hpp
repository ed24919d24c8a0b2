// The width of a road, river or coastline: from the feature where it says
// one, else by its rule, and then as the operand of the road start.
#pragma once

#include <optional>
#include <string_view>

#include "import/mapping.hpp"

namespace traxgen::import {

// A width as OpenStreetMap and other data write it: "7", "7 m", "7.5m",
// "23'", "7.5 ft", "7'6\"", a decimal comma ("7,5") too. Nothing for a text
// that is no width ("narrow", "2-3", "0").
std::optional<double> ParseWidth(std::string_view text);

inline constexpr double kLaneWidth = 3.5;  // metres
inline constexpr int kFewestLanes = 1;
inline constexpr int kMostLanes = 8;

// Where a feature's width came from.
enum class WidthSource { kWidthField, kLanes, kRule };

struct ChosenWidth {
  double metres;
  WidthSource source;
  bool unreadable = false;  // a width or lanes value was there but said nothing usable
};

ChosenWidth ChooseWidth(const WidthRule& rule, const AttributeLookup& lookup);

// The terrain file holds widths of 10 to 255 m. The road start doubles its
// width operand; the operand for metres, clamped to what the file holds, to
// the centimetre: 7 -> "5", 14 -> "7", 300 -> "127.5".
inline constexpr double kNarrowestWidth = 10;
inline constexpr double kWidestWidth = 255;
std::string WidthOperand(double metres);

}  // namespace traxgen::import
