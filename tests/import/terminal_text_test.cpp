/*
 * Runs TerminalText over a table of raw strings and compares the results: control characters and
 * bytes that are not UTF-8 come back as visible escapes, while readable UTF-8 and a backslash pass
 * unchanged.
 */
#include "import/terminal_text.hpp"

#include <gtest/gtest.h>

namespace traxgen::import {
namespace {

TEST(TerminalText, ControlCharactersAreShownEscaped) {
  struct Case {
    const char* name;
    // A std::string, not a char pointer, because the NUL case must keep the bytes after its zero;
    // its length 4 is given explicitly.
    std::string text;
    const char* shown;
  };
  const Case cases[] = {
      {"plain", "highway=primary", "highway=primary"},
      {"UTF-8 stays", "name=Z\xc3\xbcrichstra\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x9a\x97",
       "name=Z\xc3\xbcrichstra\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x9a\x97"},
      {"a screen clear", "name=\x1b[2J\x1b[Hgone", "name=\\x1b[2J\\x1b[Hgone"},
      {"line ends and tabs", "a\tb\r\nc", "a\\tb\\r\\nc"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 controls in UTF-8", "a\xc2\x9b" "31mred\xc2\x85", "a\\u009b31mred\\u0085"},
      {"bytes that are not UTF-8", "\x9b" "31m \xff \xc3 \xed\xa0\x80", "\\x9b31m \\xff \\xc3 \\xed\\xa0\\x80"},
      {"a backslash stays", "C:\\maps", "C:\\maps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminalText(c.text), c.shown);
  }
}

}  // namespace
}  // namespace traxgen::import
