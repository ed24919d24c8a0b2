#include "scan/keyword_spelling.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "statement/wrapped_line.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// The keywords a misspelling is compared with.
constexpr std::string_view kKeywords[] = {"RefPoint",   "RRStart",  "RoadStart",
                                          "RiverStart", "RoadMoveTo", "RoadCont",
                                          "RiverCont",  "RoadLineTo"};

// Shorter words are too likely to be other statements; longer ones are
// more than two edits from every keyword.
constexpr std::size_t kShortestWord = 5;
constexpr std::size_t kLongestWord = 12;
static_assert(std::ranges::all_of(kKeywords,
                                  [](std::string_view k) { return k.size() <= kLongestWord; }),
              "the edit distance holds words of kLongestWord letters at most");

// Edits (a letter inserted, dropped, changed, or two neighbours swapped)
// that turn a into b, both in lower case and at most kLongestWord long.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::size_t d[kLongestWord + 1][kLongestWord + 1];
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

// The keyword the word is likely meant to be; empty when none is close.
std::string_view CloseKeyword(std::string_view lower) {
  std::string_view best;
  std::size_t bestDistance = 3;  // at most two edits
  for (const std::string_view keyword : kKeywords) {
    const std::size_t distance = EditDistance(lower, LowerCase(keyword));
    if (distance < bestDistance) best = keyword, bestDistance = distance;
  }
  return best;
}

// The letters of each statement keyword, so that only a keyword whose
// letters the word holds is searched for in it.
constexpr auto kStatementKeywordLetters = [] {
  std::array<std::uint32_t, std::size(kStatementKeywords)> letters{};
  for (std::size_t k = 0; k < letters.size(); ++k) {
    for (const char c : kStatementKeywords[k]) letters[k] |= LetterBit(c);
  }
  return letters;
}();

// The scan finds a keyword anywhere in a word: such a word is no slip.
// letters is the set of the word's letters.
bool HoldsStatementKeyword(std::string_view lower, std::uint32_t letters) {
  for (std::size_t k = 0; k < std::size(kStatementKeywords); ++k) {
    if ((letters & kStatementKeywordLetters[k]) == kStatementKeywordLetters[k] &&
        lower.find(kStatementKeywords[k]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

Misspelling FindMisspeltKeyword(std::string_view line) {
  for (std::size_t open = line.find('('); open != std::string_view::npos;
       open = line.find('(', open + 1)) {
    std::size_t end = open;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    // The letters before it, made small in one pass from the last one back
    // (`c | 0x20` is a small letter exactly for the letters of either case),
    // into the end of lowered, with the set of them.
    char lowered[kLongestWord + 1];
    std::uint32_t letters = 0;
    std::size_t start = end;
    while (start > 0 && end - start <= kLongestWord) {
      const char c = static_cast<char>(line[start - 1] | 0x20);
      if (c < 'a' || c > 'z') break;
      --start;
      lowered[kLongestWord + 1 - (end - start)] = c;
      letters |= LetterBit(c);
    }
    const std::size_t length = end - start;
    if (length < kShortestWord || length > kLongestWord) continue;
    const std::string_view word = line.substr(start, length);
    const std::string_view lower(lowered + kLongestWord + 1 - length, length);
    if (HoldsStatementKeyword(lower, letters)) continue;
    if (const std::string_view keyword = CloseKeyword(lower); !keyword.empty()) {
      return {std::string(word), keyword};
    }
  }
  return {};
}

}  // namespace traxgen
