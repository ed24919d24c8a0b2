#include "text/text_pieces.hpp"

#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <climits>
#include <string>

using traxgen::ContainsKeyword;
using traxgen::Left;
using traxgen::LowerCase;
using traxgen::Mid;
using traxgen::Position;
using traxgen::WithoutLeadingBlanks;

TEST(Position, FindsFromTheStart) {
  const struct {
    const char* name;
    long start;
    const char* a;
    const char* b;
    long position;
  } cases[] = {
      {"past the last a", 5, "abcabc", "a", 0},
      {"second a", 4, "abcabc", "a", 4},
      {"first a", 1, "abcabc", "a", 1},
      {"two characters", 1, "abcabc", "bc", 2},
      {"last character", 6, "abcabc", "c", 6},
      {"start after the end", 7, "abcabc", "c", 0},
      {"start far after the end", LONG_MAX, "abcabc", "c", 0},
      {"start 0 counts as 1", 0, "abcabc", "a", 1},
      {"negative start counts as 1", LONG_MIN, "abcabc", "a", 1},
      {"longer than the text", 1, "abc", "abcd", 0},
      {"runs past the end", 3, "abcab", "abc", 0},
      {"empty text", 1, "", "a", 0},
      {"empty search", 1, "abc", "", 0},
      {"exact bytes", 1, "RoadCont", "roadcont", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Position(c.start, c.a, c.b), c.position);
  }
  EXPECT_EQ(Position("x (1 2)", "("), 3);
  EXPECT_EQ(Position("x", ")"), 0);
}

TEST(Pieces, Left) {
  const struct {
    long n;
    const char* left;
  } cases[] = {
      {2, "ab"}, {3, "abc"}, {10, "abc"}, {LONG_MAX, "abc"}, {0, ""}, {-1, ""}, {LONG_MIN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Left("abc", c.n), c.left);
  }
  EXPECT_EQ(Left("", 3), "");
}

TEST(Pieces, Mid) {
  const struct {
    long k;
    long n;
    const char* piece;
  } cases[] = {
      {2, 3, "bcd"},         {5, 10, "ef"},       {6, 1, "f"},           {7, 1, ""},
      {1, 6, "abcdef"},      {0, 2, "ab"},        {-3, 2, "ab"},         {2, 0, ""},
      {2, -1, ""},           {LONG_MAX, 1, ""},   {1, LONG_MAX, "abcdef"}, {LONG_MIN, LONG_MAX, "abcdef"},
      {4, LONG_MIN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + ", " + std::to_string(c.n));
    EXPECT_EQ(Mid("abcdef", c.k, c.n), c.piece);
  }

  const struct {
    long k;
    const char* piece;
  } rest[] = {{3, "cdef"}, {6, "f"}, {7, ""}, {LONG_MAX, ""}, {0, "abcdef"}, {LONG_MIN, "abcdef"}};
  for (const auto& c : rest) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(Mid("abcdef", c.k), c.piece);
  }
  EXPECT_EQ(Mid("", 1), "");
  EXPECT_EQ(Mid("", 1, 1), "");
}

TEST(LowerCase, OnlyCapitalLettersChange) {
  EXPECT_EQ(LowerCase("RoadCont 12,-3 AZ"), "roadcont 12,-3 az");
  // The neighbours of A and Z and bytes from 128 up stay as they are.
  EXPECT_EQ(LowerCase("@[`{\x8E\xC4\xFF"), "@[`{\x8E\xC4\xFF");
  EXPECT_EQ(LowerCase(""), "");
}

TEST(LowerCase, ContainsKeyword) {
  const struct {
    const char* name;
    const char* text;
    const char* keyword;
    bool contains;
  } cases[] = {
      {"mixed case", "  RoadCont(12 3)", "roadcont", true},
      {"all capitals at the end", "X RRSTART", "rrstart", true},
      {"overlapping start", "rroadstart", "roadstart", true},
      {"cut short", "RoadCon", "roadcont", false},
      {"empty text", "", "refpoint", false},
      {"at sign is no capital", "@", "`", false},
      {"bracket is no capital", "[", "{", false},
      {"high byte unchanged", "\xC4", "\xE4", false},
      {"empty keyword", "abc", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContainsKeyword(c.text, c.keyword), c.contains);
  }
}

// Up to 39 bytes from a set of letters and signs, holding the keyword (in a
// random mix of cases, at a random place) half of the time.
std::string RandomText(std::mt19937& random, std::string_view keyword) {
  const std::string letters = "aAdDtTmMkK`@;xX[{ \x80\xC1";
  std::string text(random() % 40, ' ');
  for (char& c : text) c = letters[random() % letters.size()];
  if (random() % 2 == 0 && keyword.size() <= text.size()) {
    const std::size_t at = random() % (text.size() - keyword.size() + 1);
    for (std::size_t k = 0; k < keyword.size(); ++k) {
      const char c = keyword[k];
      text[at + k] = c >= 'a' && c <= 'z' && random() % 2 ? static_cast<char>(c - 32) : c;
    }
  }
  return text;
}

// The word search scans eight bytes at a time; it must find what a search
// in the lower-case copy finds, wherever the word starts and the text ends.
TEST(LowerCase, ContainsKeywordAgreesWithSearchInTheLowerCaseCopy) {
  const std::string keywords[] = {"datamark", "vtpstartcellid", "a", "`", ";x"};
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    const std::string& keyword = keywords[random() % std::size(keywords)];
    const std::string text = RandomText(random, keyword);
    SCOPED_TRACE(text + " / " + keyword);
    ASSERT_EQ(ContainsKeyword(text, keyword), LowerCase(text).find(keyword) != std::string::npos);
  }
}

// The same for the text made small once with its set of letters, and for
// the search for one letter.
TEST(LowerCase, KeywordTextAndContainsLetterAgreeWithContainsKeyword) {
  const traxgen::Keyword keywords[] = {"datamark", "a", "k", "tax", "`", ";x", ""};
  std::mt19937 random(7);
  traxgen::KeywordText words;
  for (int round = 0; round < 20000; ++round) {
    const traxgen::Keyword& keyword = keywords[random() % std::size(keywords)];
    const std::string text = RandomText(random, keyword.text);
    SCOPED_TRACE(text + " / " + std::string(keyword.text));
    words.Set(text);
    ASSERT_EQ(words.Contains(keyword), ContainsKeyword(text, keyword.text));
    for (char letter : {'a', 'k'}) {
      ASSERT_EQ(traxgen::ContainsLetter(text, letter), ContainsKeyword(text, {&letter, 1}));
    }
  }
}

// The text made small eight bytes at a time and then cut finds what a
// search in the lower-case copy of the part before the cut finds.
TEST(LowerCase, KeywordTextCutAgreesWithTheTextBeforeTheCut) {
  const traxgen::Keyword keywords[] = {"datamark", "a", "k", "tax", "`", ";x", "@", "[", ""};
  std::mt19937 random(9);
  traxgen::KeywordText words;
  for (int round = 0; round < 20000; ++round) {
    const traxgen::Keyword& keyword = keywords[random() % std::size(keywords)];
    const std::string text = RandomText(random, keyword.text);
    const std::size_t cut = random() % (text.size() + 2);
    SCOPED_TRACE(text + " / " + std::string(keyword.text) + " / " + std::to_string(cut));
    words.Set(text);
    words.Cut(cut);
    ASSERT_EQ(words.Contains(keyword),
              ContainsKeyword(std::string_view(text).substr(0, cut), keyword.text));
    // The letter set must be that of the part before the cut too.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      const char single[] = {letter, '\0'};
      ASSERT_EQ(words.Contains(traxgen::Keyword(single)),
                ContainsKeyword(std::string_view(text).substr(0, cut), {&letter, 1}));
    }
  }
}

TEST(WithoutLeadingBlanks, OnlyBlanksGo) {
  EXPECT_EQ(WithoutLeadingBlanks("  a b "), "a b ");
  EXPECT_EQ(WithoutLeadingBlanks("\t a"), "\t a");
  EXPECT_EQ(WithoutLeadingBlanks(" \ta"), "\ta");
  EXPECT_EQ(WithoutLeadingBlanks("   "), "");
  EXPECT_EQ(WithoutLeadingBlanks(""), "");
}
