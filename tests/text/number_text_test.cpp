#include "text/number_text.hpp"

#include <random>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using traxgen::AppendNumberText;
using traxgen::HoldsNumber;
using traxgen::NarrowToFloat;
using traxgen::NumberText;
using traxgen::NumberTextD;
using traxgen::PrintedNumber;
using traxgen::ReadBareWholeNumber;
using traxgen::ReadHeldNumber;
using traxgen::ReadNumber;
using traxgen::TrimmedNumberText;

namespace {

struct FloatCase {
  const char* name;
  float value;
  const char* text;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

const FloatCase kFloatCases[] = {
    {"zero", 0.0f, " 0"},
    {"negative zero", -0.0f, " 0"},
    {"one", 1.0f, " 1"},
    {"minus one", -1.0f, "-1"},
    {"half", 0.5f, " .5"},
    {"minus quarter", -0.25f, "-.25"},
    {"cell size", 8160.0f, " 8160"},
    {"cell edge", 4081.5f, " 4081.5"},
    {"seven digits", 1234567.0f, " 1234567"},
    {"eight digits", 12345678.0f, " 1.234568E+07"},
    {"ten million", 10000000.0f, " 1E+07"},
    {"largest whole below ten million", 9999999.0f, " 9999999"},
    {"whole with trailing zeros", 1000000.0f, " 1000000"},
    {"2^24", 16777216.0f, " 1.677722E+07"},
    {"eight digits ending in zero", 12345670.0f, " 1.234567E+07"},
    {"0.01 carries to one digit", 0.01f, " .01"},
    {"1e-8 carries into the exponent", 1e-8f, " 1E-08"},
    {"1e38 carries into the exponent", 1e38f, " 1E+38"},
    {"half rounds away from zero", 123456.25f, " 123456.3"},
    {"negative half rounds away from zero", -123456.25f, "-123456.3"},
    {"whole half rounds away from zero", 1234568.5f, " 1234569"},
    {"negative whole half", -1234568.5f, "-1234569"},
    {"smallest fixed", 0.0000001f, " .0000001"},
    {"exponent below -7", 0.00000015f, " 1.5E-07"},
    {"n + e at most 7 fails", 0.00012345f, " 1.2345E-04"},
    {"leading zeros after the point", 0.0012345f, " .0012345"},
    {"one third", 1.0f / 3.0f, " .3333333"},
    {"large exponent", 1.5e20f, " 1.5E+20"},
    {"largest float", FLT_MAX, " 3.402823E+38"},
    {"smallest normal", FLT_MIN, " 1.175494E-38"},
    {"smallest subnormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), " NaN"},
    {"infinity", kInf, " Inf"},
    {"minus infinity", -kInf, "-Inf"},
};

}  // namespace

TEST(NumberText, SinglePrecisionTable) {
  for (const auto& c : kFloatCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberText(c.value), c.text);
  }
}

TEST(NumberText, DoublePrecisionTable) {
  const struct {
    const char* name;
    double value;
    const char* text;
  } cases[] = {
      {"one third", 1.0 / 3.0, " .333333333333333"},
      {"two thirds rounds up", 2.0 / 3.0, " .666666666666667"},
      {"0.1 + 0.2", 0.1 + 0.2, " .3"},
      {"zero", 0.0, " 0"},
      {"negative", -2.25, "-2.25"},
      {"fifteen digits", 123456789012345.0, " 123456789012345"},
      {"sixteen digits", 1234567890123456.0, " 1.23456789012346D+15"},
      {"1e15", 1e15, " 1D+15"},
      {"half rounds away from zero", 100000000000000.5, " 100000000000001"},
      {"negative half", -100000000000000.5, "-100000000000001"},
      {"smallest fixed", 1e-15, " .000000000000001"},
      {"exponent below -15", 1.5e-16, " 1.5D-16"},
      {"three-digit exponent", 1e100, " 1D+100"},
      {"largest double", DBL_MAX, " 1.79769313486232D+308"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), " 4.94065645841247D-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberTextD(c.value), c.text);
  }
}

TEST(NumberText, TrimmedAndPrinted) {
  EXPECT_EQ(TrimmedNumberText(12.0f), "12");
  EXPECT_EQ(TrimmedNumberText(-3.0f), "-3");
  EXPECT_EQ(TrimmedNumberText(0.0f), "0");
  EXPECT_EQ(TrimmedNumberText(0.5f), ".5");
  EXPECT_EQ(TrimmedNumberText(12345678.0f), "1.234568E+07");
  EXPECT_EQ(PrintedNumber(3.0f), " 3 ");
  EXPECT_EQ(PrintedNumber(-0.25f), "-.25 ");
}

// The trimmed writer gives the number text without its blank sign place,
// for the whole numbers in the table and around it as for every other text.
TEST(NumberText, WrittenTrimmed) {
  char text[traxgen::kMaxNumberText];
  const auto trimmed = [](const std::string& full) { return full[0] == ' ' ? full.substr(1) : full; };
  for (const auto& c : kFloatCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(text, traxgen::WriteTrimmedNumberText(text, c.value)), trimmed(c.text));
  }
  for (int v = -20000; v <= 20000; ++v) {
    const auto x = static_cast<float>(v);
    ASSERT_EQ(std::string(text, traxgen::WriteTrimmedNumberText(text, x)), trimmed(NumberText(x)))
        << v;
  }
}

TEST(NumberText, AppendKeepsWhatIsThereAndMatchesNumberText) {
  std::string out = "x=";
  std::string expected = "x=";
  for (const auto& c : kFloatCases) {
    AppendNumberText(out, c.value);
    expected += c.text;
  }
  EXPECT_EQ(out, expected);

  // Whole values around the end of the direct formatting of whole numbers.
  for (float v : {9999998.0f, 9999999.0f, 10000000.0f, 10000001.0f, -9999999.0f, -10000000.0f}) {
    std::string appended;
    AppendNumberText(appended, v);
    EXPECT_EQ(appended, NumberText(v)) << v;
  }
}

// Every whole number that the digit table writes, both signs, against its
// plain digits; and no text of any value longer than the room that
// WriteNumberText's callers leave.
TEST(NumberText, WrittenWholeNumbersAndTheLongestText) {
  char text[traxgen::kMaxNumberText + 1];
  for (std::uint32_t v = 1; v < 10000000; ++v) {
    const auto x = static_cast<float>(v);
    const std::string digits = std::to_string(v);
    char* end = traxgen::WriteNumberText(text, x);
    ASSERT_EQ(std::string(text, end), " " + digits);
    end = traxgen::WriteNumberText(text, -x);
    ASSERT_EQ(std::string(text, end), "-" + digits);
  }
  std::size_t longest = 0;
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    longest = std::max(longest, NumberText(x).size());
  }
  for (const float x : {-1.2345678e-7f, -1.2345678e-30f, -1.2345678e+30f, -0.0001234567f}) {
    longest = std::max(longest, NumberText(x).size());
  }
  EXPECT_EQ(longest, 13u);
  EXPECT_LE(longest, traxgen::kMaxNumberText);
}

// The table answers for the whole numbers it holds and for no other value,
// and the test without a branch agrees: around its ends, for each of them,
// for the values between whole numbers, of either sign, and for zeros,
// infinities, NaNs and subnormals the tabled writers give the text of the
// untabled ones.
TEST(NumberText, TheTableTakesOnlyTheWholeNumbersItHolds) {
  const float below1 = std::nextafter(1.0f, 0.0f), above1 = std::nextafter(1.0f, 2.0f);
  const float below = std::nextafter(16384.0f, 0.0f);
  std::vector<float> values = {0.0f, -0.0f, 1, below1, above1, 2, 16383, 16383.5f, below, 16384,
                               16385, 0.5f, 1.5f, 8191.5f, 1e-45f,
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (std::uint64_t bits = 0; bits <= 0x7fffffffu; bits += 999983) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  for (int v = 0; v <= 16400; ++v) values.push_back(static_cast<float>(v));
  char tabled[traxgen::kMaxNumberText], untabled[traxgen::kMaxNumberText];
  for (const float magnitude : values) {
    for (const float x : {magnitude, -magnitude}) {
      SCOPED_TRACE(std::bit_cast<std::uint32_t>(x));
      ASSERT_EQ(traxgen::number_text::OutsideTable(x) == 0,
                traxgen::number_text::TabledTextOf(x) != nullptr);
      ASSERT_EQ(std::string(tabled, traxgen::WriteNumberText(tabled, x)),
                std::string(untabled, traxgen::WriteUntabledNumberText(untabled, x)));
      ASSERT_EQ(std::string(tabled, traxgen::WriteTrimmedNumberText(tabled, x)),
                std::string(untabled, traxgen::WriteUntabledTrimmedNumberText(untabled, x)));
    }
  }
}

// Whole numbers must come out as their plain digits, and every other value
// must read back within half a unit of its seventh digit.
TEST(NumberText, SweepOfBitPatternsReadsBack) {
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 40009) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const std::string text = NumberText(-x);
    SCOPED_TRACE(text);
    ASSERT_EQ(text[0], '-');
    std::string appended = "#";
    AppendNumberText(appended, -x);
    ASSERT_EQ(appended, "#" + text);
    if (x < 1e7f && x == std::trunc(x)) {
      ASSERT_EQ(text, std::to_string(-static_cast<long>(x)));
      continue;
    }
    ASSERT_NE(text[1], '0');
    const double back = -ReadNumber(text);
    const double unit = std::pow(10.0, std::floor(std::log10(static_cast<double>(x))) - 6);
    ASSERT_LE(std::fabs(back - x), unit * 0.5000001);
    if (text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
      ASSERT_NE(text.back(), '0');
    }
  }
}

// Values read from a source reach single-precision fields through this:
// beyond the float range it gives what the hardware's rounding gives.
TEST(NarrowToFloat, RoundsToNearestAlsoBeyondTheRange) {
  constexpr double kLargest = FLT_MAX;
  const double halfStep = std::ldexp(1.0, 103);
  const struct {
    const char* name;
    double value;
    float expected;
  } cases[] = {
      {"a tenth", 0.1, 0.1f},
      {"a whole number", -8160, -8160.0f},
      {"too small for a float", 1e-60, 0.0f},
      {"the largest float", kLargest, FLT_MAX},
      {"less than half a step beyond", kLargest + halfStep / 2, FLT_MAX},
      {"less than half a step beyond, negative", -(kLargest + halfStep / 2), -FLT_MAX},
      {"half a step beyond: the tie goes to infinity", kLargest + halfStep, kInf},
      {"1e39", 1e39, kInf},
      {"-1e300", -1e300, -kInf},
      {"the largest double", DBL_MAX, kInf},
      {"infinity", std::numeric_limits<double>::infinity(), kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NarrowToFloat(c.value), c.expected);
  }
  EXPECT_TRUE(std::isnan(NarrowToFloat(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ReadNumber, Examples) {
  const struct {
    const char* name;
    const char* text;
    double value;
  } cases[] = {
      {"leading blanks and a parenthesis", "  -12.5)", -12.5},
      {"blank inside", "1 2", 12.0},
      {"starts with the point", ".5", 0.5},
      {"exponent E", "2E3", 2000.0},
      {"exponent d", "2d3", 2000.0},
      {"exponent D with sign", "25D-1", 2.5},
      {"exponent e with plus", "2e+2", 200.0},
      {"letter first", "N47", 0.0},
      {"empty", "", 0.0},
      {"only blanks", " \t\r\n", 0.0},
      {"letters after", "12abc", 12.0},
      {"exponent letter alone", "2E", 2.0},
      {"exponent letter and a letter", "2Ex", 2.0},
      {"exponent sign without digits", "2E-", 2.0},
      {"blanks inside the exponent", "2 e - 3", 0.002},
      {"tabs CR and LF", "\t\r\n4\r\n5", 45.0},
      {"sign then blank", "- 3", -3.0},
      {"plus sign", "+7", 7.0},
      {"two signs", "+-1", 0.0},
      {"second point ends", "1.2.3", 1.2},
      {"comma ends", "1,5", 1.0},
      {"colon ends", "5:30", 5.0},
      {"point alone", ".", 0.0},
      {"sign alone", "-", 0.0},
      {"leading zeros", "007.50", 7.5},
      {"trailing point", "3.", 3.0},
      {"decimal fraction nearest double", "0.1", 0.1},
      {"many digits", "3.14159265358979323846264338327950288", 3.14159265358979323846},
      {"overflow", "1e400", std::numeric_limits<double>::infinity()},
      {"negative overflow", "-1D400", -std::numeric_limits<double>::infinity()},
      {"underflow", "1e-400", 0.0},
      {"huge exponent digits", "1e999999999999999999999", std::numeric_limits<double>::infinity()},
      {"huge negative exponent digits", "1e-999999999999999999999", 0.0},
      {"zero with huge exponent", "0e999999999999", 0.0},
      // The plain form read in one pass, and its neighbours that are not.
      {"blanks around", "  -11942 ", -11942.0},
      {"blanks around a fraction", " 12.25  ", 12.25},
      {"blank inside after a plain start", " 12 3 ", 123.0},
      {"tab after", "12\t", 12.0},
      {"CR after", "12\r", 12.0},
      {"sign then blank then digits", " - 12 ", -12.0},
      {"fifteen digits", "123456789012345", 123456789012345.0},
      {"sixteen digits", "1234567890123456", 1234567890123456.0},
      {"fifteen digits with a point", " .000000000000001 ", 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(std::signbit(ReadNumber(" -0 ")));
  EXPECT_TRUE(std::signbit(ReadNumber("-0.0")));
}

TEST(HoldsNumber, WhenReadingFindsADigit) {
  for (const char* text : {"0", "100m", " -12.5)", "+.5", ".5", "- 1", "1e", "\t7"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(HoldsNumber(text));
  }
  for (const char* text : {"", " ", "abc", "-", "+", ".", "-.", "e5", "NaN", ")", "N47"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HoldsNumber(text));
    EXPECT_EQ(ReadNumber(text), 0);
  }
}

TEST(ReadHeldNumber, AgreesWithHoldsNumberAndReadNumber) {
  for (const char* text :
       {"0", "-0", " -11942 ", "12.25", "+.5", ".5", "3.", "- 1", " 12 3 ", "12\t", "1e3", "2D-1",
        "007.50", "1234567890123456", " .000000000000001 ", "1.2.3", "100m", "", " ", "-", "+",
        ".", "-.", "- .", ". 5", "e5", "abc", ")", "+-1", "N47", "1e400"}) {
    SCOPED_TRACE(text);
    double value = -1;
    ASSERT_EQ(ReadHeldNumber(text, value), HoldsNumber(text));
    if (HoldsNumber(text)) {
      EXPECT_EQ(value, ReadNumber(text));
      EXPECT_EQ(std::signbit(value), std::signbit(ReadNumber(text)));
    }
  }
}

TEST(ReadNumber, LongDigitStrings) {
  // 1 + 2^-53 lies exactly halfway between 1 and the next double; an exact
  // half goes to the even one, anything above it to the next.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  const std::string zeros(5000, '0');
  EXPECT_EQ(ReadNumber(half), 1.0);
  EXPECT_EQ(ReadNumber(half + zeros), 1.0);
  EXPECT_EQ(ReadNumber(half + zeros + "1"), std::nextafter(1.0, 2.0));

  EXPECT_EQ(ReadNumber("1" + zeros + "e-5000"), 1.0);
  EXPECT_EQ(ReadNumber("0." + zeros + "25e5002"), 25.0);
  EXPECT_EQ(ReadNumber("1" + zeros), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadNumber("." + zeros + "1"), 0.0);

  const std::string ones(3000, '1');
  const std::string tail = ones + "e-2990";
  EXPECT_EQ(ReadNumber(tail), std::strtod(tail.c_str(), nullptr));
  EXPECT_EQ(ReadNumber(std::string(200000, '9') + "x"), std::numeric_limits<double>::infinity());
}

// Short numbers are read without strtod; every text must still give what
// strtod gives for it, on both sides of the limits of that shortcut (15
// digits, powers of ten up to 22).
TEST(ReadNumber, AgreesWithStrtodAroundTheShortcut) {
  std::mt19937 random(17);
  for (int round = 0; round < 100000; ++round) {
    std::string text = random() % 3 == 0 ? "-" : "";
    const unsigned whole = random() % 18, fraction = random() % 10;
    for (unsigned k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0) text += '.';
    for (unsigned k = 1; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
    if (whole + fraction < 2) text += '7';
    if (random() % 2) {
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 60) - 30);
    }
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    const double got = ReadNumber(text);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected));
  }
}

// The plain operands the continuations hold, read in one pass, give the
// bits strtod gives for them: whole numbers of 1 to 7 digits and decimals,
// with signs, leading zeros and blanks round them, and exponents, which
// the pass leaves to the general reading.
TEST(ReadNumber, PlainOperandsAgreeWithStrtod) {
  const char* const tricky[] = {"0",     "-0",    "+0",      "-0.0",   " 7 ",     "+12",
                                "007",   "-00.5", ".5",      "5.",     "-.0001",  "9999999",
                                "0.1",   "1e3",   "19856 ",  " -11942", "123456789012345",
                                "-999999999999999", "0.000000000000001", "1234567.8901234"};
  const auto expectSame = [](const std::string& text) {
    SCOPED_TRACE(text);
    std::string squeezed;  // strtod stops at a blank
    for (const char c : text) {
      if (c != ' ') squeezed += c;
    }
    const double expected = std::strtod(squeezed.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ReadNumber(text)),
              std::bit_cast<std::uint64_t>(expected));
  };
  for (const char* text : tricky) expectSame(text);
  std::mt19937 random(23);
  for (int round = 0; round < 200000; ++round) {
    std::string text(random() % 3, ' ');
    text += "  +-"[random() % 4];
    if (text.back() == ' ') text.pop_back();
    const unsigned digits = 1 + random() % 7;
    const unsigned zeros = random() % 4 == 0 ? random() % 3 : 0;
    text.append(zeros, '0');
    for (unsigned k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    if (random() % 3 == 0) {
      text.insert(text.size() - random() % (digits + 1), 1, '.');
    }
    if (random() % 8 == 0) {
      text.append(1, 'e').append(std::to_string(static_cast<int>(random() % 20) - 10));
    }
    text.append(random() % 3, ' ');
    expectSame(text);
  }
}

namespace {

// A bare whole number read a byte at a time: the reading that the one of
// eight bytes at once must equal.
bool ReadBareWholeNumberByByte(std::string_view text, std::size_t& i, char after, float& value) {
  const bool minus = i < text.size() && text[i] == '-';
  if (minus) ++i;
  std::int32_t whole = 0;
  const std::size_t first = i;
  for (; i < text.size() && i - first < 8 && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
  }
  if (i == first || i - first > 7 || i >= text.size() || text[i] != after) return false;
  ++i;
  value = minus ? -static_cast<float>(whole) : static_cast<float>(whole);
  return true;
}

}  // namespace

// Signs, zero to nine digits (leading zeros among them), every kind of byte
// after them and up to nine bytes more, read from several places: the
// result, where i is left and the value's bits must be those of the reading
// byte by byte, and the value that of ReadNumber. The text is a view that
// ends before digits and blanks that lie beyond it, which nothing may read.
TEST(ReadBareWholeNumber, EightBytesAtOnceAgreeWithTheReadingByByte) {
  std::mt19937 random(23);
  const char kAfter[] = {' ', ')', '\t', '.', '-', '+', 'e', '/', ':', '0', '9', '\0', '\x80',
                         '\xb0', '\xb9', '\xff'};
  const auto expectSame = [](std::string_view text, std::size_t at, char after) {
    std::string shown = "[";
    shown.append(text).append("] at ").append(std::to_string(at));
    SCOPED_TRACE(shown);
    std::size_t i = at, j = at;
    float value = 7, expected = 7;
    const bool read = ReadBareWholeNumber(text, i, after, value);
    ASSERT_EQ(read, ReadBareWholeNumberByByte(text, j, after, expected));
    if (!read) return;
    EXPECT_EQ(i, j);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected));
    const float general = NarrowToFloat(ReadNumber(text.substr(at, i - 1 - at)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(general));
  };
  for (const char* sign : {"", "-", "+", "--"}) {
    for (int digits = 0; digits <= 9; ++digits) {
      for (const char end : kAfter) {
        for (int more = 0; more <= 9; ++more) {
          for (const char* prefix : {"", "x", "( 12 "}) {
            std::string number = sign;
            for (int k = 0; k < digits; ++k) {
              number += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
            }
            const std::string text = prefix + number + end + std::string(more, '5');
            // Beyond the view: what would make a longer number, or end it.
            const std::string held = text + "1234 6789 ";
            const std::string_view view(held.data(), text.size());
            const std::size_t at = std::string_view(prefix).size();
            expectSame(view, at, ' ');
            expectSame(view, at, end);
            // The same number with the text ending at its last digit, and
            // at its byte after.
            expectSame(view.substr(0, at + number.size()), at, end);
            expectSame(view.substr(0, at + number.size() + 1), at, end);
          }
        }
      }
    }
  }
  // The largest, the smallest and negative zero.
  for (const char* text : {"9999999 ", "-9999999 ", "0000000 ", "-0 ", "-0000000 ", "1 ",
                           "99999999 ", "-00000001 "}) {
    expectSame(text, 0, ' ');
    expectSame(std::string(text) + "        ", 0, ' ');
  }
  float value = 1;
  std::size_t i = 0;
  EXPECT_TRUE(ReadBareWholeNumber("-0 0 0 0 0", i, ' ', value));
  EXPECT_TRUE(std::signbit(value) && value == 0);
  EXPECT_EQ(i, 3u);
}
