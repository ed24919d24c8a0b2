/*
 * Checks how a feature's width is read from text, chosen among its sources and written as an
 * operand. A width field comes first, then the lane count, then the rule's own width, and the
 * choice also records its source and whether some text could not be read. The operand is half the
 * chosen width, as text.
 */
#include "import/feature_width.hpp"

#include <map>

#include <gtest/gtest.h>

namespace traxgen::import {
namespace {

TEST(ParseWidth, UnitsAsMapDataWritesThem) {
  struct Case {
    const char* text;
    std::optional<double> metres;
  };
  // A comma counts as a decimal point, and feet and inches add up: 7'6" is 2.1336 + 0.1524 = 2.286
  // m. Zero, negative values, ranges and unknown units give no width.
  const Case cases[] = {
      {"7", 7},           {"7 m", 7},         {"7.5m", 7.5},     {" 12 metres ", 12},
      {"7,5", 7.5},       {"23'", 23 * 0.3048}, {"7.5 ft", 7.5 * 0.3048},
      {"10 feet", 3.048}, {"7'6\"", 7 * 0.3048 + 6 * 0.0254},
      {"narrow", std::nullopt}, {"2-3", std::nullopt}, {"0", std::nullopt},
      {"", std::nullopt},       {"-4", std::nullopt},  {"5 km", std::nullopt},
      {".", std::nullopt},      {"7'x\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> w = ParseWidth(c.text);
    ASSERT_EQ(w.has_value(), c.metres.has_value());
    if (w) {
      EXPECT_NEAR(*w, *c.metres, 1e-9);
    }
  }
}

TEST(ChooseWidth, FieldThenLanesThenTheRule) {
  const WidthRule rule{12, "width", "lanes"};
  struct Case {
    std::map<std::string, std::string> tags;
    double metres;
    WidthSource source;
    bool unreadable;
  };
  // A lane counts as 3.5 m, so 4 lanes give 14 and 12 lanes, capped at 8, give 28. Of "2;3" the
  // first number is used. Unreadable text stays flagged even when a later source supplies the
  // width.
  const Case cases[] = {
      {{{"width", "9 m"}, {"lanes", "4"}}, 9, WidthSource::kWidthField, false},
      {{{"lanes", "4"}}, 14, WidthSource::kLanes, false},
      {{{"lanes", "0.4"}}, 12, WidthSource::kRule, true},
      {{{"lanes", "12"}}, 28, WidthSource::kLanes, false},  // at most 8 lanes
      {{{"lanes", "1"}}, 3.5, WidthSource::kLanes, false},
      {{{"lanes", "2;3"}}, 7, WidthSource::kLanes, false},
      {{{"width", "wide"}, {"lanes", "2"}}, 7, WidthSource::kLanes, true},
      {{{"width", "wide"}}, 12, WidthSource::kRule, true},
      {{}, 12, WidthSource::kRule, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    const ChosenWidth w = ChooseWidth(rule, [&](std::string_view key) -> std::optional<std::string> {
      const auto it = c.tags.find(std::string(key));
      if (it == c.tags.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_DOUBLE_EQ(w.metres, c.metres);
    EXPECT_EQ(w.source, c.source);
    EXPECT_EQ(w.unreadable, c.unreadable);
  }
  // A rule without fields takes its own width whatever the feature says.
  const ChosenWidth own = ChooseWidth({20, "", ""}, [](std::string_view) {
    // Every key is answered with 3, so a result of 20 shows that no answer was used.
    return std::optional<std::string>("3");
  });
  EXPECT_EQ(own.metres, 20);
}

// The clamp acts on the full width before it is halved: 3.5 becomes 10 and then 5.
TEST(WidthOperand, HalfTheWidthClampedToWhatTheFileHolds) {
  EXPECT_EQ(WidthOperand(14), "7");
  EXPECT_EQ(WidthOperand(25), "12.5");
  EXPECT_EQ(WidthOperand(14.3), "7.15");
  EXPECT_EQ(WidthOperand(3.5), "5");     // 10 m, the narrowest
  EXPECT_EQ(WidthOperand(300), "127.5");  // 255 m, the widest
}

}  // namespace
}  // namespace traxgen::import
