#include "statement/statement_fields.hpp"

#include <string>

#include <gtest/gtest.h>

namespace traxgen {
namespace {

TEST(StatementFields, OperandCountAgreesWithTheOperands) {
  struct Case {
    const char* text;
    std::size_t operands;
  };
  const Case cases[] = {
      {"RoadCont( 10 0 20 )", 3},
      {"RoadCont( 10\t0  20 ) extra words", 3},
      {"RoadCont( )", 0},
      {"RoadCont 10 0 20", 0},       // no "("
      {"RoadCont( 10 0 20", 0},      // no ")"
      {") RoadCont( 10 0 )", 2},     // the ")" after the "(" ends them
      {"Points( 1 10 0 20 30 0 40 ) ( 5 )", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Operands(c.text).size(), c.operands);
    EXPECT_EQ(OperandCount(c.text), c.operands);
  }
}

TEST(StatementFields, FieldBlanksStopAtTheCountAndAtTheFirstMiss) {
  // Positions count from 1: "RRStart( 3 10 100 0 200 )" has "(" at 8.
  const std::string text = "RRStart( 3 10 100 0 200 )";
  EXPECT_EQ(FieldBlanks(text, 8, 4), (FieldBlankList{9, 11, 14, 18, 20}));
  EXPECT_EQ(FieldBlanks(text, 8, 2), (FieldBlankList{9, 11, 14, 0, 0}));
  // Beyond the most fields the list holds, the count is cut.
  EXPECT_EQ(FieldBlanks(text, 8, 9), (FieldBlankList{9, 11, 14, 18, 20}));
  // No blank right after the "(": the first field starts at the "(".
  EXPECT_EQ(FieldBlanks("A(1 2)", 2, 2), (FieldBlankList{2, 4, 0, 0, 0}));
}

}  // namespace
}  // namespace traxgen
