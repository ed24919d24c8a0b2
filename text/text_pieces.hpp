// Text positions and pieces. Positions count from 1; a search that finds
// nothing gives 0, as the statement handlers expect.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace traxgen {

// Position of the first occurrence of b in a at or after position start,
// or 0 (also when start is past the end of a). start below 1 counts as 1.
// Inline: the statement handlers call it many times per line, nearly always
// for one character, which then is looked for directly.
inline long Position(long start, std::string_view a, std::string_view b) {
  if (start < 1) start = 1;
  if (b.empty() || start > static_cast<long>(a.size())) return 0;
  const auto from = static_cast<std::size_t>(start - 1);
  const auto found = b.size() == 1 ? a.find(b[0], from) : a.find(b, from);
  return found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
}
inline long Position(std::string_view a, std::string_view b) { return Position(1, a, b); }

// The pieces below are views into a: they are valid while a's characters
// are, and copied only where they are kept.
// The first n characters (all when n >= length, none when n <= 0).
std::string_view Left(std::string_view a, long n);
// n characters from position k: fewer when the text ends earlier, none when
// k is past the end. k below 1 counts as 1; negative n gives none.
std::string_view Mid(std::string_view a, long k, long n);
// Characters from position k to the end.
std::string_view Mid(std::string_view a, long k);

// Capital letters A to Z made small; every other byte unchanged.
constexpr char LowerCaseLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerCase(std::string_view a);
// True when text begins with prefix, or equals b, without regard to the
// case of A to Z.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);
// True when the lower-case copy of a contains the (lower-case) keyword.
bool ContainsKeyword(std::string_view a, std::string_view keyword);

// Eight copies of the byte c in one word.
constexpr std::uint64_t EveryByte(char c) {
  return 0x0101010101010101u * static_cast<unsigned char>(c);
}
// The high bit of each zero byte of the word x, and perhaps of bytes above
// one: x - 0x01..01 borrows into the high bit of a byte exactly where a zero
// byte is the first borrow. The lowest marked byte is the lowest zero one.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
  return (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
}
// True when a byte of the word x is zero.
constexpr bool HasZeroByte(std::uint64_t x) { return ZeroBytes(x) != 0; }

// True when a holds the small letter (a to z) or its capital. Looks at eight
// bytes at a time: `c | 0x20` equals the small letter exactly for its two
// cases, and a word x has a zero byte exactly when
// (x - 0x01..01) & ~x & 0x80..80 is not zero.
inline bool ContainsLetter(std::string_view a, char letter) {
  if (a.size() < 8) {
    for (char c : a) {
      if ((c | 0x20) == letter) return true;
    }
    return false;
  }
  const std::uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(letter);
  std::uint64_t found = 0;
  const auto look = [&](std::size_t i) {
    std::uint64_t word;
    std::memcpy(&word, a.data() + i, 8);
    const std::uint64_t x = (word | 0x2020202020202020u) ^ pattern;
    found |= (x - 0x0101010101010101u) & ~x;
  };
  for (std::size_t i = 0; i + 8 <= a.size(); i += 8) look(i);
  look(a.size() - 8);  // the last bytes, in a word that overlaps the one before
  return (found & 0x8080808080808080u) != 0;
}

// Bit c - 'a' for a small letter c, none for other bytes.
constexpr std::uint32_t LetterBit(char c) { return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0; }

// A small-letter keyword with the set of letters it holds.
struct Keyword {
  template <std::size_t N>
  constexpr Keyword(const char (&word)[N]) : text(word, N - 1) {
    for (char c : text) letters |= LetterBit(c);
  }
  std::string_view text;
  std::uint32_t letters = 0;
};

// A text made small once for many keyword tests, with the set of letters it
// holds: a keyword with a letter the text lacks is not searched for.
// Contains(k) equals ContainsKeyword(text, k).
class KeywordText {
 public:
  void Set(std::string_view text);
  // Keeps the first size characters, as Set of that part of the text would.
  void Cut(std::size_t size);
  bool Contains(const Keyword& keyword) const {
    return (letters_ & keyword.letters) == keyword.letters &&
           lower_.find(keyword.text) != std::string::npos;
  }

 private:
  std::string lower_;
  std::uint32_t letters_ = 0;
};

// A count with its noun: "1 road", "2 roads", "0 roads".
std::string Counted(long long n, std::string_view one, std::string_view many);

// Leading blanks (code 32) removed; tabs stay. A view into a.
std::string_view WithoutLeadingBlanks(std::string_view a);

}  // namespace traxgen
