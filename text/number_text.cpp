#include "text/number_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace traxgen {
namespace {

// Enough digits after the first for printf to show every binary value of
// the type exactly: a float has at most 112 significant decimal digits, a
// double at most 767.
constexpr int kFloatExactPrecision = 114;
constexpr int kDoubleExactPrecision = 780;

void AppendWhole(std::string& out, unsigned long long value) {
  char digits[24];  // a 64-bit value has at most 20 digits
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Appends the number text of x when x is 0, not finite, or a whole number
// below `limit` in magnitude, and tells whether it did.
bool AppendSimple(std::string& out, double x, double limit) {
  if (x == 0) {
    out += " 0";
    return true;
  }
  if (std::isnan(x)) {
    out += " NaN";
    return true;
  }
  const double magnitude = std::fabs(x);
  const bool whole = magnitude < limit && magnitude == std::trunc(magnitude);
  if (!whole && !std::isinf(x)) return false;
  out += std::signbit(x) ? '-' : ' ';
  if (whole) {
    AppendWhole(out, static_cast<unsigned long long>(magnitude));
  } else {
    out += "Inf";
  }
  return true;
}

// Appends sign position and magnitude of the finite, non-zero x, rounded
// half away from zero to `digits` significant digits of its exact value.
// `precision` must make printf show the exact decimal expansion of x.
void AppendRounded(std::string& out, double x, int digits, int precision, char letter) {
  out += std::signbit(x) ? '-' : ' ';

  char text[kDoubleExactPrecision + 20];
  const int printed = std::snprintf(text, sizeof text, "%.*e", precision, std::fabs(x));
  const int length = std::clamp(printed, 0, static_cast<int>(sizeof text) - 1);
  const char* const mark = std::find(text, text + length, 'e');

  // The first `digits` digits as a whole number, then the next digit decides.
  unsigned long long kept = 0;
  int count = 0;
  const char* p = text;
  for (; p < mark && count < digits; ++p) {
    if (*p >= '0' && *p <= '9') {
      kept = kept * 10 + static_cast<unsigned>(*p - '0');
      ++count;
    }
  }
  while (p < mark && (*p < '0' || *p > '9')) ++p;
  int power = 0;  // power of ten of the first digit
  if (mark < text + length) std::from_chars(mark + 1 + (mark[1] == '+'), text + length, power);

  unsigned long long limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (p < mark && *p >= '5') ++kept;
  if (kept == limit) {
    kept = limit / 10;
    ++power;
  }
  while (kept % 10 == 0) kept /= 10;

  char buffer[24];
  const std::string_view shown(buffer, static_cast<std::size_t>(
                                           std::to_chars(buffer, buffer + sizeof buffer, kept).ptr - buffer));
  const int n = static_cast<int>(shown.size());
  const int e = power - n + 1;  // power of ten of the last digit

  if (e >= -digits && e <= digits && n + e <= digits) {
    if (e >= 0) {
      out += shown;
      out.append(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      out += shown.substr(0, static_cast<std::size_t>(n + e));
      out += '.';
      out += shown.substr(static_cast<std::size_t>(n + e));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-(n + e)), '0');
      out += shown;
    }
    return;
  }
  out += shown[0];
  if (n > 1) {
    out += '.';
    out += shown.substr(1);
  }
  out += letter;
  out += power < 0 ? '-' : '+';
  const int magnitude = std::abs(power);
  if (magnitude < 10) out += '0';
  AppendWhole(out, static_cast<unsigned long long>(magnitude));
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The character at or after i that reading does not skip (i moves to it),
// or -1 at the end of the text.
int NextRead(std::string_view text, std::size_t& i) {
  while (i < text.size() && IsSkipped(text[i])) ++i;
  return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
}

// Significant digits that reading keeps; the rest only count as "more than
// zero". That is enough to round every text to the nearest double.
constexpr std::size_t kReadDigits = 800;
// Powers of ten beyond this give infinity or zero for any kept digits.
constexpr long long kReadPowerLimit = 100000;
// Whole numbers of up to 15 digits and powers of ten up to 1e22 are exact
// doubles.
constexpr std::size_t kFastDigits = 15;
constexpr long long kFastPower = 22;
constexpr double kPowersOfTen[kFastPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "00" "01" ... "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

float NarrowToFloat(double x) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Half the step between the two largest floats: 2^103.
  constexpr double kHalfStep = 10141204801825835211973625643008.0;
  if (!(std::fabs(x) > kLargest) || std::isinf(x)) return static_cast<float>(x);
  const float limit = std::fabs(x) < kLargest + kHalfStep
                          ? std::numeric_limits<float>::max()
                          : std::numeric_limits<float>::infinity();
  return std::signbit(x) ? -limit : limit;
}

namespace number_text {

constexpr std::array<TabledText, kTabled> kTabledTexts = [] {
  std::array<TabledText, kTabled> table{};
  for (int v = 0; v < kTabled; ++v) {
    char digits[8] = {'0'};
    int n = v == 0 ? 1 : 0;
    for (int rest = v; rest > 0; rest /= 10) digits[n++] = static_cast<char>('0' + rest % 10);
    TabledText& t = table[static_cast<std::size_t>(v)];
    t.bytes[0] = ' ';
    for (int i = 0; i < n; ++i) t.bytes[1 + i] = digits[n - 1 - i];
    t.bytes[7] = static_cast<char>(1 + n);
  }
  return table;
}();

}  // namespace number_text

char* WriteUntabledNumberText(char* out, float x) {
  // Other whole numbers below 1e7: the sign place and the digits, two at a
  // time from a table.
  const float magnitude = std::fabs(x);
  if (magnitude >= 1 && magnitude < 1e7f) {
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) {
      const int length = whole >= 1000000 ? 7 : whole >= 100000 ? 6 : whole >= 10000 ? 5
                       : whole >= 1000 ? 4 : whole >= 100 ? 3 : whole >= 10 ? 2 : 1;
      *out = x < 0 ? '-' : ' ';
      char* end = out + 1 + length;
      char* p = end;
      std::uint32_t v = whole;
      for (; v >= 10; v /= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
      }
      if (p > out + 1) *--p = static_cast<char>('0' + v);
      return end;
    }
  }
  std::string text;
  if (!AppendSimple(text, x, 1e7)) AppendRounded(text, x, 7, kFloatExactPrecision, 'E');
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* WriteUntabledTrimmedNumberText(char* out, float x) {
  char* end = WriteUntabledNumberText(out, x);
  if (*out != ' ') return end;
  std::memmove(out, out + 1, static_cast<std::size_t>(end - out - 1));
  return end - 1;
}

void AppendNumberText(std::string& out, float x) {
  char text[kMaxNumberText];
  out.append(text, WriteNumberText(text, x));
}

std::string NumberText(float x) {
  std::string out;
  AppendNumberText(out, x);
  return out;
}

std::string NumberTextD(double x) {
  std::string out;
  if (!AppendSimple(out, x, 1e15)) AppendRounded(out, x, 15, kDoubleExactPrecision, 'D');
  return out;
}

std::string TrimmedNumberText(float x) {
  char text[kMaxNumberText];
  return std::string(text, WriteTrimmedNumberText(text, x));
}

std::string PrintedNumber(float x) { return NumberText(x) + ' '; }

bool HoldsNumber(std::string_view text) {
  std::size_t i = 0;
  int c = NextRead(text, i);
  if (c == '+' || c == '-') ++i, c = NextRead(text, i);
  if (c == '.') ++i, c = NextRead(text, i);
  return IsDigit(c);
}

namespace {

// The plain form of most operands, read in one pass: blanks, an optional
// sign, at most kFastDigits digits with at most one point among them, and
// nothing but blanks after them. Gives false for every other text, which
// the general reading below takes.
bool ReadPlainNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool minus = i < text.size() && text[i] == '-';
  if (i < text.size() && (minus || text[i] == '+')) ++i;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  std::size_t fraction = 0;  // digits after the point
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      fraction += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > kFastDigits) return false;
  for (; i < text.size(); ++i) {
    if (text[i] != ' ') return false;
  }
  // As the general reading does it: a whole number of at most kFastDigits
  // digits and a power of ten, both exact doubles. Dividing by 1 changes
  // nothing, so a whole number is not divided.
  const double whole = static_cast<double>(mantissa);
  const double scaled = fraction == 0 ? whole : whole / kPowersOfTen[fraction];
  value = minus ? -scaled : scaled;
  return true;
}

}  // namespace

bool ReadHeldNumber(std::string_view text, double& value) {
  // A plain number has a digit after its sign or its point.
  if (ReadPlainNumber(text, value)) return true;
  if (!HoldsNumber(text)) return false;
  value = ReadNumber(text);
  return true;
}

double ReadNumber(std::string_view text) {
  if (double value; ReadPlainNumber(text, value)) return value;
  std::size_t i = 0;
  const auto peek = [&]() { return NextRead(text, i); };

  int c = peek();
  if (c == '+' || c == '-') ++i;
  const bool minus = c == '-';
  c = peek();
  std::uint64_t mantissa = 0;  // the kept digits while there are few enough
  std::string digits;          // all kept digits, once there are more
  bool anyDigit = false;
  bool point = false;
  bool sticky = false;  // a dropped digit was not 0
  std::size_t kept = 0;
  long long power = 0;
  for (;; c = peek()) {
    if (c == '.' && !point) {
      point = true;
      ++i;
      continue;
    }
    if (!IsDigit(c)) break;
    ++i;
    anyDigit = true;
    if (kept == 0 && c == '0') {
      if (point) --power;
    } else if (kept < kReadDigits) {
      ++kept;
      if (kept <= kFastDigits) {
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      } else {
        if (digits.empty()) digits = std::to_string(mantissa);  // the first kept digits
        digits += static_cast<char>(c);
      }
      if (point) --power;
    } else {
      if (c != '0') sticky = true;
      if (!point) ++power;
    }
  }
  if (!anyDigit) return 0.0;
  if (sticky) --power;  // for the "1" appended to the digits below

  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    int s = peek();
    const bool negative = s == '-';
    if (s == '+' || s == '-') {
      ++i;
      s = peek();
    }
    long long exponent = 0;
    for (; IsDigit(s); s = peek()) {
      ++i;
      if (exponent < kReadPowerLimit) exponent = exponent * 10 + (s - '0');
    }
    power += negative ? -exponent : exponent;
  }
  power = std::clamp(power, -kReadPowerLimit, kReadPowerLimit);
  // Few digits and a small power: both are exact doubles, so one
  // multiplication or division rounds correctly, as strtod does.
  if (!sticky && kept <= kFastDigits && power >= -kFastPower && power <= kFastPower) {
    const double whole = static_cast<double>(mantissa);
    const double scaled = power >= 0 ? whole * kPowersOfTen[power] : whole / kPowersOfTen[-power];
    return minus ? -scaled : scaled;
  }
  // Otherwise the number is rebuilt as "[-]digits" "e" "power" for strtod.
  std::string clean = minus ? "-" : "";
  if (kept == 0) {
    clean += '0';
  } else {
    clean += kept <= kFastDigits ? std::to_string(mantissa) : digits;
  }
  if (sticky) clean += '1';
  clean += 'e';
  clean += std::to_string(power);
  return std::strtod(clean.c_str(), nullptr);
}

}  // namespace traxgen
