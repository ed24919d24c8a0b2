#include "run/keyword_spelling.hpp"

#include <algorithm>
#include <vector>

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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Edits (a letter inserted, dropped, changed, or two neighbours swapped)
// that turn a into b, both in lower case.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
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
std::string_view CloseKeyword(const std::string& lower) {
  std::string_view best;
  std::size_t bestDistance = 3;  // at most two edits
  for (const std::string_view keyword : kKeywords) {
    const std::size_t distance = EditDistance(lower, LowerCase(keyword));
    if (distance < bestDistance) best = keyword, bestDistance = distance;
  }
  return best;
}

}  // namespace

Misspelling FindMisspeltKeyword(std::string_view line) {
  for (std::size_t open = line.find('('); open != std::string_view::npos;
       open = line.find('(', open + 1)) {
    std::size_t end = open;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    std::size_t start = end;
    while (start > 0 && IsLetter(line[start - 1]) && end - start <= kLongestWord) --start;
    if (end - start < kShortestWord || end - start > kLongestWord) continue;
    const std::string word(line.substr(start, end - start));
    const std::string lower = LowerCase(word);
    // The scan finds a keyword anywhere in a word: such a word is no slip.
    if (std::any_of(std::begin(kStatementKeywords), std::end(kStatementKeywords),
                    [&](std::string_view k) { return lower.find(k) != std::string::npos; })) {
      continue;
    }
    if (const std::string_view keyword = CloseKeyword(lower); !keyword.empty()) {
      return {word, keyword};
    }
  }
  return {};
}

}  // namespace traxgen
