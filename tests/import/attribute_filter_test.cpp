/*
 * Runs filter expressions against one feature held in memory and checks which of them keep it,
 * then checks the error thrown for expressions that cannot be parsed. The filter does not see the
 * feature itself: it asks a lookup by attribute name and gets back text or nothing. Both tests
 * walk a table and use the expression as the trace, so a failure names the expression at fault.
 */
#include "import/attribute_filter.hpp"

#include <map>

#include <gtest/gtest.h>

namespace traxgen::import {
namespace {

TEST(AttributeFilter, TheAttributeTestsOfOgrSql) {
  const std::map<std::string, std::string> feature = {
      {"highway", "primary"}, {"lanes", "4"}, {"width", "12.5"}, {"name", "Lake Road"},
      {"addr:city", "Zürich"}, {"and", "x"}};
  // A name the feature lacks gives nullopt, which is what makes surface NULL in the cases below.
  // The values are text throughout, so "4" and "12.5" become numbers only inside a comparison.
  const AttributeLookup lookup = [&](std::string_view attribute) -> std::optional<std::string> {
    const auto it = feature.find(std::string(attribute));
    if (it == feature.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    const char* where;
    bool kept;
  };
  const Case cases[] = {
      {"highway = 'primary'", true},
      {"highway == 'primary'", true},
      {"highway <> 'primary'", false},
      {"highway != 'secondary'", true},
      {"highway IN ('secondary', 'primary')", true},
      {"highway NOT IN ('secondary', 'primary')", false},
      {"highway in ('secondary')", false},
      // Numbers compare as numbers where both sides are numbers.
      {"lanes > 3", true},
      {"lanes >= 10", false},
      {"width < 13", true},
      {"width <= 12.5 AND lanes = 4.0", true},
      {"name > 'K'", true},
      {"name LIKE 'Lake%'", true},
      {"name LIKE 'lake%'", false},
      {"name ILIKE 'lake_road'", true},
      {"name NOT LIKE '%Road'", false},
      {"\"addr:city\" = 'Zürich'", true},
      {"addr:city = 'Zürich'", true},
      {"\"and\" = 'x'", true},
      // A missing attribute is NULL: neither a comparison nor its opposite holds.
      {"surface = 'gravel'", false},
      {"NOT surface = 'gravel'", false},
      {"surface IS NULL", true},
      {"highway IS NOT NULL AND surface IS NULL", true},
      {"surface = 'x' OR highway = 'primary'", true},
      {"NOT (surface = 'x' AND highway = 'primary')", false},
      {"NOT (surface = 'x' AND highway = 'secondary')", true},
      {"(highway = 'primary' OR highway = 'secondary') AND NOT lanes = 2", true},
      {"highway = 'primary' AND lanes = 2 OR name = 'Lake Road'", true},
      {"'primary' = highway", true},
      {"name = 'Lake''s'", false},
  };
  // As text "4" sorts after "10", so lanes >= 10 is false only because both sides are taken as
  // numbers. NULL AND false is false, so NOT of it holds; NULL AND true stays NULL, and NOT of
  // that does not hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(AttributeFilter(c.where).Matches(lookup), c.kept);
  }
  // Each attribute is listed once, in the order of first use and without its quotes. Here highway
  // occurs twice, and lanes counts although it stands on the right of its comparison.
  EXPECT_EQ(AttributeFilter("highway = 'x' OR \"addr:city\" IS NULL OR highway = lanes").attributes(),
            (std::vector<std::string>{"highway", "addr:city", "lanes"}));
}

TEST(AttributeFilter, ExpressionsItCannotTakeSayWhere) {
  struct Case {
    const char* where;
    // Looked for within the whole message. Characters count from 1: in the first case the opening
    // quote follows the seven letters of highway, a space, the sign and a space, so it is number
    // 11.
    const char* message;
  };
  const Case cases[] = {
      {"highway = 'primary", "a text without its closing ' at character 11"},
      {"highway = ", "the expression ends too soon at character 11"},
      {"highway", "the expression ends too soon"},
      {"highway = 'a' AND", "the expression ends too soon"},
      {"highway = 'a' 'b'", "\"b\" is not expected at character 15"},
      {"(highway = 'a'", "a \")\" is missing"},
      {"highway IN 'a'", "IN takes a list in parentheses"},
      {"highway IS 'a'", "IS takes NULL or NOT NULL"},
      {"highway ~ 'a'", "\"~\" is not understood at character 9"},
      {"lanes > 1.2.3", "\"1.2.3\" is not a number"},
      {"highway NOT = 'a'", "NOT here takes IN or LIKE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    try {
      AttributeFilter filter(c.where);
      // Reached only when the constructor throws nothing; without this line an expression wrongly
      // accepted would pass unnoticed.
      ADD_FAILURE() << "taken";
    } catch (const FilterError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace traxgen::import
