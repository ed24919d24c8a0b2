// Block comments made fit for JSON and XML.
#include "inspect/utf8_text.hpp"

#include <gtest/gtest.h>

namespace traxgen::inspect {
namespace {

// The choice is made for the whole text: one malformed sequence, and each byte is read as code
// page 437.
TEST(ToUtf8, KeepsUtf8AndReadsAnythingElseAsCodePage437) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Some literals are split before an e, because a hex escape takes in every hex digit that
  // follows it.
  const Case cases[] = {
      {"ASCII", "; main road", "; main road"},
      {"UTF-8",
       "; Stra\xC3\x9F"
       "e nach Z\xC3\xBCrich",
       "; Stra\xC3\x9F"
       "e nach Z\xC3\xBCrich"},
      {"code page 437",
       "; Stra\xE1"
       "e nach Z\x81rich",
       "; Stra\xC3\x9F"
       "e nach Z\xC3\xBCrich"},
      {"box drawing and the last byte", "\xC9\xCD\xFF", "\xE2\x95\x94\xE2\x95\x90\xC2\xA0"},
      {"a cut UTF-8 sequence", "\xC3", "\xE2\x94\x9C"},
      {"an overlong form", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},
      {"a surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf8(c.in), c.out);
  }
}

// XML 1.0 allows a tab but no bell character, which becomes U+FFFD. The last case shows that the
// text is also brought to UTF-8.
TEST(XmlText, EscapesMarkupAndReplacesControlCharacters) {
  EXPECT_EQ(XmlText("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
  EXPECT_EQ(XmlText("tab\tbell\x07"), "tab\tbell\xEF\xBF\xBD");
  EXPECT_EQ(XmlText("Z\x81rich"), "Z\xC3\xBCrich");
}

}  // namespace
}  // namespace traxgen::inspect
