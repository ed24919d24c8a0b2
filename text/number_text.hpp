// Number texts and number reading, the forms every console and file line uses.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace traxgen {

// Number text of a single-precision value: a sign position (blank or "-")
// followed by the magnitude rounded half away from zero to 7 significant
// digits of its exact binary value, in fixed notation («.5», «8160») or with
// an exponent («1.234568E+07»). Examples: 0 -> " 0", -0.25 -> "-.25".
std::string NumberText(float x);
// The same with 15 significant digits and "D" as the exponent letter.
std::string NumberTextD(double x);

// The number text without its leading blank: 12 -> "12", -3 -> "-3".
std::string TrimmedNumberText(float x);
// The number text followed by one blank: 3 -> " 3 ".
std::string PrintedNumber(float x);

// Appends the number text of x to out (the same text as NumberText, without
// a temporary string; the writers of the terrain file use it per point).
void AppendNumberText(std::string& out, float x);

// The longest number text of a single-precision value («-1.234568E+07» and
// «-.0001234567» are the longest forms), with room to spare.
inline constexpr std::size_t kMaxNumberText = 16;
// The texts of the whole numbers 0 to 16383, the positions of a cell's
// records and most other numbers written: the sign place and the digits in
// the first bytes of eight, their count in the last.
namespace number_text {
inline constexpr int kTabled = 16384;
struct TabledText {
  char bytes[8];
};
extern const std::array<TabledText, kTabled> kTabledTexts;
// Positive floats order as their bits do, so one compare of the bits tells
// the range (negative values, -0, infinities and NaNs lie outside it), and a
// whole number in it converts back to the same bits.
inline constexpr auto kTabledEndBits = std::bit_cast<std::uint32_t>(static_cast<float>(kTabled));
// The text of x in the table, or null when the table does not hold x.
inline const TabledText* TabledTextOf(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  if (bits < kTabledEndBits) {
    const auto whole = static_cast<std::int64_t>(x);  // a 64-bit index takes no widening
    if (std::bit_cast<std::uint32_t>(static_cast<float>(whole)) == bits) {
      return &kTabledTexts[static_cast<std::size_t>(whole)];
    }
  }
  return nullptr;
}
// Not zero when the table does not hold x, without a branch, so that a
// loop over many values tests them all together (in vector registers): the
// magnitude, or 0 where it lies beyond the range (which keeps the
// conversion defined), converted to a whole number and back, differs from
// x in its bits unless x is a whole number in the range (negative values
// and -0 by their sign).
inline std::uint32_t OutsideTable(float x) {
  constexpr auto kEnd = static_cast<std::int32_t>(kTabledEndBits);
  const auto bits = std::bit_cast<std::int32_t>(x);
  const std::int32_t magnitude = bits & 0x7FFFFFFF;
  const std::int32_t kept = magnitude & -static_cast<std::int32_t>(magnitude < kEnd);
  const auto whole = static_cast<std::int32_t>(std::bit_cast<float>(kept));
  return static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(static_cast<float>(whole)) ^ bits);
}
// The text of x, which the table holds (OutsideTable(x) is 0).
inline const TabledText& TabledTextOfHeld(float x) {
  return kTabledTexts[static_cast<std::size_t>(static_cast<std::int64_t>(x))];
}
}  // namespace number_text

// WriteNumberText and WriteTrimmedNumberText for the numbers that the table
// does not hold.
char* WriteUntabledNumberText(char* out, float x);
char* WriteUntabledTrimmedNumberText(char* out, float x);
// Writes the number text of x at out, which has room for kMaxNumberText
// bytes, and returns the end of what it wrote.
inline char* WriteNumberText(char* out, float x) {
  if (const number_text::TabledText* t = number_text::TabledTextOf(x)) {
    std::memcpy(out, t->bytes, 8);  // out has room for kMaxNumberText bytes
    return out + t->bytes[7];
  }
  return WriteUntabledNumberText(out, x);
}
// The same without the leading blank, the text of TrimmedNumberText.
inline char* WriteTrimmedNumberText(char* out, float x) {
  if (const number_text::TabledText* t = number_text::TabledTextOf(x)) {
    std::memcpy(out, t->bytes + 1, 7);  // the digits, and bytes past them
    return out + t->bytes[7] - 1;
  }
  return WriteUntabledTrimmedNumberText(out, x);
}
// Reads, at i of text, a whole number of one to seven digits with a "-"
// before it or not, and then the character after; moves i past both. The
// value is exact in single precision, and "-0" is negative zero, as
// ReadNumber and NarrowToFloat give them. False, with i anywhere, for any
// other text. Inline: a continuation line has three of them.
inline bool ReadBareWholeNumber(std::string_view text, std::size_t& i, char after,
                                float& value) {
  const bool minus = i < text.size() && text[i] == '-';
  if (minus) ++i;
  const std::size_t first = i;
  std::int32_t whole = 0;
  if (std::endian::native != std::endian::little || text.size() < 8 || first >= text.size()) {
    for (; i < text.size() && i - first < 8 && text[i] >= '0' && text[i] <= '9'; ++i) {
      whole = whole * 10 + (text[i] - '0');
    }
    if (i == first || i - first > 7) return false;
  } else {
    // The eight bytes from first, or the last eight of text moved down to
    // first with 0xFF, no digit, for the bytes beyond its end. A digit's
    // byte becomes its value, every other byte 10 or more, which gives its
    // high bit to (x & 0x7F..7F) + 0x76..76 (no carry leaves a byte) or has
    // it already.
    std::uint64_t word;
    if (first + 8 <= text.size()) {
      std::memcpy(&word, text.data() + first, 8);
    } else {
      const std::size_t inside = text.size() - first;  // 1 to 7 bytes
      std::memcpy(&word, text.data() + text.size() - 8, 8);
      word = (word >> (8 * (8 - inside))) | (~std::uint64_t{0} << (8 * inside));
    }
    const std::uint64_t values = word ^ 0x3030303030303030u;
    const std::uint64_t others =
        (((values & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | values) & 0x8080808080808080u;
    const auto digits = static_cast<std::size_t>(std::countr_zero(others)) / 8;  // 8 for none
    i = first + digits;
    if (digits == 0 || digits == 8) return false;
    // The digits moved to the top behind zeros, then joined pairwise: two
    // digits in each 16 bits, four in each 32, all eight.
    std::uint64_t x = values << (8 * (8 - digits));
    x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFu;
    x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFu;
    x = (x * 10000 + (x >> 32)) & 0xFFFFFFFFu;
    whole = static_cast<std::int32_t>(x);
  }
  if (i >= text.size() || text[i] != after) return false;
  ++i;
  value = minus ? -static_cast<float>(whole) : static_cast<float>(whole);
  return true;
}
// x in single precision, rounded to nearest as the hardware does, also
// where x lies beyond the float range (a C++ conversion would then be
// undefined): beyond the largest float by half a step or more gives an
// infinity, less gives the largest float. «1e300» -> inf, NaN stays NaN.
float NarrowToFloat(double x);

// Reads a number the way statement operands are read: blanks, tabs, CR and LF
// are skipped anywhere, then an optional sign, digits with at most one
// decimal point, and an optional exponent introduced by E or D in either
// case. Reading stops at the first character that does not fit; text without
// a number gives 0. «1 2» reads as 12, «2d3» as 2000, «N47» as 0.
double ReadNumber(std::string_view text);

// True when ReadNumber finds a number at the start of text: a digit after
// the skipped characters and an optional sign and decimal point. «100m»
// holds one, «abc», «-» and «» do not.
bool HoldsNumber(std::string_view text);
// HoldsNumber and, when it holds one, ReadNumber in value: the plain form of
// most operands read once, not once for each.
bool ReadHeldNumber(std::string_view text, double& value);

}  // namespace traxgen
