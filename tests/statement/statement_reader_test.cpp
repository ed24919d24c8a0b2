#include "statement/statement_reader.hpp"

#include <string>

#include <gtest/gtest.h>

#include "state_fixture.hpp"

namespace traxgen {
namespace {

using testing::StateFixture;

TEST(ReadStatement, CompletesAndNormalisesStatements) {
  struct Case {
    const char* statement;
    const char* following;  // source lines after the statement
    const char* expected;
    const char* unread;     // first source line left for the scan ("" for none)
  };
  const Case cases[] = {
      {"RoadCont(10 0 20)", "next\r\n", "RoadCont( 10 0 20 )", "next"},
      {"RoadCont(  10   0 20  )", "", "RoadCont( 10 0 20 )", ""},
      {"RoadCont(\t10\t0\t20)", "", "RoadCont( 10 0 20 )", ""},
      {"RoadCont( 10 0 20 )", "next\r\n", "RoadCont( 10 0 20 )", "next"},
      // Wrapped lines are appended without a separator.
      {"RoadCont( 10 0", " 20 )\r\nnext\r\n", "RoadCont( 10 0 20 )", "next"},
      {"RoadCont( 10 0 ", "20 )\r\n", "RoadCont( 10 0 20 )", ""},
      {"RoadCont(", "10 \r\n0\r\n 20)\r\nnext\r\n", "RoadCont( 10 0 20 )", "next"},
      {"RoadCont", "(10 0 20)\r\n", "RoadCont( 10 0 20 )", ""},  // between keyword and "("
      // The text before "(" stays; a run of trailing blanks becomes one.
      {"  RoadStart  (5 0 0 0)  ", "", "  RoadStart  ( 5 0 0 0 ) ", ""},
      {"\tRoadCont\t(1\t2)", "", "\tRoadCont\t( 1 2 )", ""},
      // No "(": one blank in front unless there is one already.
      {"x)", "", " x )", ""},
      {" x)", "", " x )", ""},
      // Only the first "(" and ")" get their blanks; blank runs after the
      // "(" are collapsed everywhere.
      {"A(1  2) B(3  4)", "", "A( 1 2 ) B(3 4)", ""},
      // A ")" before the "(".
      {"x) (a", "", "x ) ( a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("statement [") + c.statement + "]");
    StateFixture f(c.following);
    f.s.statement = c.statement;
    ReadStatement(f.s.io, f.s.statement);
    EXPECT_EQ(f.s.statement, c.expected);
    const std::string unread = f.source.AtEnd() ? std::string() : f.source.ReadLine();
    EXPECT_EQ(unread, c.unread);
    // A normalised statement is not changed again.
    ReadStatement(f.s.io, f.s.statement);
    EXPECT_EQ(f.s.statement, c.expected);
    EXPECT_TRUE(f.console.screen.empty());
  }
}

// The search for the first tab or blank run looks at eight characters at
// a time: one at each place after the "(" must still be found.
TEST(NormalizeStatement, FindsATabOrABlankRunAnywhereAfterTheParenthesis) {
  const std::string normal = "RoadCont( 12345 0 -67890 11 22 33 44 55 )";
  for (const char* blanks : {"\t", "  ", " \t ", "\t\t"}) {
    for (std::size_t i = normal.find('(') + 1; i < normal.size(); ++i) {
      if (normal[i] != ' ') continue;
      std::string text = normal;
      text.replace(i, 1, blanks);
      SCOPED_TRACE("[" + text + "]");
      NormalizeStatement(text);
      EXPECT_EQ(text, normal);
    }
  }
}

// After the first tab or blank run, the rest is moved eight characters at
// a time where it holds neither: a second run at each place after the first
// must still be collapsed, and the characters between them kept.
TEST(NormalizeStatement, CollapsesEveryRunAfterTheFirst) {
  const std::string normal = "RoadLineTo( 18796 0 -20721 20041 0 -22302 22124 0 -25507 1 2 )";
  const std::size_t open = normal.find('(') + 1;
  for (const char* first : {"\t", "  "}) {
    for (const char* second : {"\t", "  ", "            ", " \t\t "}) {
      for (std::size_t i = open; i < normal.size(); ++i) {
        for (std::size_t j = i + 1; j < normal.size(); ++j) {
          if (normal[i] != ' ' || normal[j] != ' ') continue;
          std::string text = normal;
          text.replace(j, 1, second);
          text.replace(i, 1, first);
          SCOPED_TRACE("[" + text + "]");
          NormalizeStatement(text);
          EXPECT_EQ(text, normal);
        }
      }
    }
  }
}

TEST(ReadStatement, StopsAtALineBreakThatJoinsTwoNumbers) {
  struct Case {
    const char* statement;
    const char* following;
    const char* message;
  };
  const Case cases[] = {
      {"RoadCont( 100 0", "600 )\r\n", "the line break after line 12 joins 0 and 600 into one "
                                        "number; put a blank at the end of line 12 or unwrap "
                                        "the statement"},
      {"RoadCont(", "10\r\n0\r\n20)\r\n", "the line break after line 13 joins 10 and 0 into"},
      {"RoadCont( 1 0 -", "5 )\r\n", "joins - and 5 into"},
      {"RoadCont( 1 0 2.", "5 )\r\n", "joins 2. and 5 into"},
      {"RoadCont( 1 0 2e", "5 )\r\n", "joins 2e and 5 into"},
      {"RoadCont( 1 0 2", "e5 )\r\n", "joins 2 and e5 into"},
      {"RoadCont( 1 0", "-5 )\r\n", "joins 0 and -5 into"},
      {"RoadCont( 1 0", "\r\n.5 )\r\n", "the line break after line 13 joins 0 and .5 into"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " | " + c.following);
    StateFixture f(c.following);
    f.s.io.sourceLine = 12;
    f.s.io.statementLine = 12;
    f.s.statement = c.statement;
    try {
      ReadStatement(f.s.io, f.s.statement);
      ADD_FAILURE() << "no error: " << f.s.statement;
    } catch (const SourceError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("traxgen: test.scm:12: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(ReadStatement, StopsWhereTheNextStatementBegins) {
  // The statement has no ")", and its completion would take in the next
  // statement, whatever the case and blanks of its keyword.
  for (const char* next : {"RoadCont( 100 0 100 )", "  roadcont ( 1 0 1 )",
                           "REFPOINT(rel :a 1 N1 E1)", "Points( 1 ; a list", "AreaMX( 1 2 3 4 )"}) {
    SCOPED_TRACE(next);
    StateFixture f(std::string(next) + "\r\n");
    f.s.io.sourceLine = 5;
    f.s.io.statementLine = 5;
    f.s.statement = "RoadStart( 5 0 0 0";
    try {
      ReadStatement(f.s.io, f.s.statement);
      ADD_FAILURE() << "no error: " << f.s.statement;
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()),
                "traxgen: test.scm:5: the statement of line 5 has no \")\" before the statement "
                "of line 6; end it with \")\"");
    }
  }
  // A keyword in a comment, or without "(", is no statement.
  StateFixture f("  0 0 ) ; RoadCont( 1 0 1 )\r\n");
  f.s.statement = "RoadStart( 5 0";
  ReadStatement(f.s.io, f.s.statement);
  EXPECT_EQ(f.s.statement, "RoadStart( 5 0 0 0 ) ; RoadCont( 1 0 1 )");
}

TEST(ReadStatement, AcceptsTheClosingParenthesisOnTheFifthAppendedLine) {
  StateFixture f("\r\n 2\r\n\r\n 3\r\n )\r\nRoadCont( 9 )\r\n");
  f.s.statement = "RoadCont( 1";
  ReadStatement(f.s.io, f.s.statement);
  EXPECT_EQ(f.s.statement, "RoadCont( 1 2 3 )");
  EXPECT_EQ(f.s.io.sourceLine, 6);
  ASSERT_FALSE(f.source.AtEnd());
  EXPECT_EQ(f.source.ReadLine(), "RoadCont( 9 )");
}

TEST(ReadStatement, ReportsAStatementThatNeedsASixthLine) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "dialogue" : "command line");
    StateFixture f("1\r\n2\r\n3\r\n4\r\n5\r\n6 )\r\n", {""});
    f.s.io.options.interactive = interactive;
    f.s.io.sourceLine = 12;
    f.s.io.statementLine = 12;
    f.s.statement = "RoadCont( 0";
    try {
      ReadStatement(f.s.io, f.s.statement);
      ADD_FAILURE() << "no error reported";
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:12: ", 0), 0u) << e.what();
    }
    const std::string report =
        "Error in SCASM-Code! no \")\" found in line\n"
        " Check your code and unwrap the lines!!\n";
    // With the dialogue the report is followed by the pause ("? " and Enter).
    EXPECT_EQ(f.console.screen, interactive ? report + "? \n" : report);
    // The sixth line is not consumed.
    ASSERT_FALSE(f.source.AtEnd());
    EXPECT_EQ(f.source.ReadLine(), "6 )");
  }
}

TEST(ReadStatement, AParenthesisInTheFirstPositionDoesNotCloseTheStatement) {
  StateFixture f("a)\r\nb)\r\nc)\r\nd)\r\ne)\r\n");
  f.s.statement.assign(1, ')');  // (GCC 12 warns falsely on = ")" here)
  EXPECT_THROW(ReadStatement(f.s.io, f.s.statement), SourceError);
  EXPECT_TRUE(f.source.AtEnd());
}

TEST(ReadStatement, SourceEndingInsideAStatementNamesTheLineWhereItBegan) {
  StateFixture f("2\r\n3\r\n");
  f.s.io.sourceLine = 7;
  f.s.io.statementLine = 7;
  f.s.statement = "RoadCont( 1";
  try {
    ReadStatement(f.s.io, f.s.statement);
    ADD_FAILURE() << "no error reported";
  } catch (const SourceError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("traxgen: test.scm:7: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace traxgen
