#include "statement/statement_fields.hpp"

#include <string>
#include <string_view>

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

// The one pass over a plain statement must find what the general
// functions find, and leave every other form to them.
TEST(StatementFields, PlainFieldsAgreeWithTheGeneralFunctions) {
  struct Case {
    const char* text;
    int count;
    bool plain;
  };
  const Case cases[] = {
      {"RoadCont( 10 0 20 )", 2, true},
      {"RoadCont( 10 0 20 ) ", 2, true},
      {"RiverCont( -1.5 0 +2e3 ) ; bend", 2, true},
      {"RoadCont( 10 0 20 5 )", 2, true},
      {"RRStart( 3 10 100 0 200 )", 4, true},
      {"RRStart( 3 10 100 0 )", 4, true},   // four fields: the last blank is the one before ")"
      {"RoadCont( 10 (0 20 )", 2, true},    // a "(" inside a field is part of it
      {"  Road Cont ( 1 2 3 ) x) (", 2, true},
      {"RoadCont( 10 0 )", 2, true},        // two operands, but the three blanks are there
      {"RoadCont( 10 )", 2, false},         // too few blanks before the ")"
      {"RRStart( 3 10 100 )", 4, false},
      {"RoadCont( )", 0, true},
      {") RoadCont( 10 0 20 )", 2, false},  // a ")" before the "("
      {"RoadCont(10 0 20 )", 2, false},     // no blank after the "("
      {"RoadCont( 10 0 20)", 2, false},     // no blank before the ")"
      {"RoadCont( 10  0 20 )", 2, false},   // a blank run
      {"RoadCont( 10\t0 20 )", 2, false},   // a tab
      {"RoadCont( 10 0 20", 2, false},      // no ")"
      {"RoadCont 10 0 20 )", 2, false},     // no "("
      {"RoadCont(", 2, false},
      {"", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlainFields fields;
    ASSERT_EQ(FindPlainFields(c.text, c.count, fields), c.plain);
    if (!c.plain) continue;
    const std::string_view text = c.text;
    EXPECT_EQ(fields.open, static_cast<long>(text.find('(')) + 1);
    const FieldBlankList blanks = FieldBlanks(text, fields.open, c.count);
    EXPECT_EQ(fields.blanks, blanks);
    EXPECT_EQ(fields.close, CloseAfter(text, blanks[static_cast<std::size_t>(c.count)]));
    EXPECT_EQ(fields.operands, OperandCount(text));
  }
}

}  // namespace
}  // namespace traxgen
