#include "text/text_pieces.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace traxgen {
namespace {

long Length(std::string_view a) { return static_cast<long>(a.size()); }

}  // namespace

std::string_view Left(std::string_view a, long n) {
  if (n <= 0) return {};
  return a.substr(0, static_cast<std::size_t>(std::min(n, Length(a))));
}

std::string_view Mid(std::string_view a, long k, long n) {
  k = std::max(k, 1L);
  if (n <= 0 || k > Length(a)) return {};
  const long count = std::min(n, Length(a) - k + 1);
  return a.substr(static_cast<std::size_t>(k - 1), static_cast<std::size_t>(count));
}

std::string_view Mid(std::string_view a, long k) {
  k = std::max(k, 1L);
  if (k > Length(a)) return {};
  return a.substr(static_cast<std::size_t>(k - 1));
}

std::string LowerCase(std::string_view a) {
  std::string out(a);
  for (char& c : out) c = LowerCaseLetter(c);
  return out;
}

bool ContainsKeyword(std::string_view a, std::string_view keyword) {
  if (keyword.empty()) return true;
  if (a.size() < keyword.size()) return false;
  const std::string_view rest = keyword.substr(1);
  const auto matchesAt = [&](std::size_t i) {
    std::size_t k = 0;
    while (k < rest.size() && LowerCaseLetter(a[i + 1 + k]) == rest[k]) ++k;
    return k == rest.size();
  };
  // Candidates are found by the first letter in either case, eight bytes at
  // a time: `c | 0x20` equals a small letter exactly for its two cases.
  // Other first characters are searched as they are.
  const char first = keyword[0];
  const bool letter = first >= 'a' && first <= 'z';
  const std::uint64_t fold = letter ? 0x2020202020202020u : 0;
  const std::uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(first);
  const std::size_t starts = a.size() - keyword.size() + 1;  // possible starts
  const auto startsAt = [&](std::size_t j) {
    const char c = a[j];
    return (letter ? (c | 0x20) == first : c == first) && matchesAt(j);
  };
  // Looks at the starts j .. j + 7.
  const auto inWord = [&](std::size_t j) {
    std::uint64_t word;
    std::memcpy(&word, a.data() + j, 8);
    const std::uint64_t x = (word | fold) ^ pattern;
    // A high bit for each zero byte of x (and perhaps for bytes after one).
    std::uint64_t candidates = ZeroBytes(x);
    if (candidates == 0) return false;
    if (rest.empty()) return true;  // x has a zero byte: the keyword is there
    // Only the starts with a high bit, lowest first; each is tested in full.
    if constexpr (std::endian::native != std::endian::little) candidates = 0x8080808080808080u;
    for (; candidates != 0; candidates &= candidates - 1) {
      if (startsAt(j + static_cast<std::size_t>(std::countr_zero(candidates)) / 8)) return true;
    }
    return false;
  };
  if (starts < 8) {
    for (std::size_t j = 0; j < starts; ++j) {
      if (startsAt(j)) return true;
    }
    return false;
  }
  std::size_t i = 0;
  for (; i + 8 <= starts; i += 8) {
    if (inWord(i)) return true;
  }
  // The last starts in one word that overlaps the one before.
  return i < starts && inWord(starts - 8);
}

namespace {

// Each byte's letter bit, for either case, looked up rather than tested.
constexpr auto kLetterBits = [] {
  std::array<std::uint32_t, 256> bits{};
  for (int b = 0; b < 256; ++b) bits[b] = LetterBit(LowerCaseLetter(static_cast<char>(b)));
  return bits;
}();

// The capitals A to Z of the word made small, each byte on its own: a
// byte's low seven bits plus 0x80 - 'A' reach its high bit exactly when
// they are 'A' or more, plus 0x80 - 'Z' - 1 exactly when they are past
// 'Z', and neither sum carries into the next byte.
std::uint64_t LowerCaseWord(std::uint64_t x) {
  const std::uint64_t low = x & EveryByte(0x7F);
  const std::uint64_t capitals = (low + EveryByte(0x80 - 'A')) &
                                 ~(low + EveryByte(0x80 - 'Z' - 1)) & ~x & EveryByte('\x80');
  return x | capitals >> 2;
}

}  // namespace

void KeywordText::Set(std::string_view text) {
  const std::size_t n = text.size();
  lower_.resize(n);
  char* const out = lower_.data();
  const auto bit = [&](std::size_t i) { return kLetterBits[static_cast<unsigned char>(text[i])]; };
  // Eight bytes at a time; the letter bits in two sets that do not wait
  // for each other.
  std::uint32_t letters = 0, more = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    word = LowerCaseWord(word);
    std::memcpy(out + i, &word, 8);
    letters |= bit(i) | bit(i + 1) | bit(i + 2) | bit(i + 3);
    more |= bit(i + 4) | bit(i + 5) | bit(i + 6) | bit(i + 7);
  }
  for (; i < n; ++i) {
    out[i] = LowerCaseLetter(text[i]);
    letters |= bit(i);
  }
  letters_ = letters | more;
}

void KeywordText::Cut(std::size_t size) {
  if (size >= lower_.size()) return;
  lower_.resize(size);
  std::uint32_t letters = 0;
  for (const char c : lower_) letters |= kLetterBits[static_cast<unsigned char>(c)];
  letters_ = letters;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerCaseLetter(text[i]) != LowerCaseLetter(prefix[i])) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::string Counted(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string_view WithoutLeadingBlanks(std::string_view a) {
  const auto first = a.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : a.substr(first);
}

}  // namespace traxgen
