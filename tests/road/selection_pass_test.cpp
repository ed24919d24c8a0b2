#include "road/selection_pass.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace traxgen {
namespace {

// The plain selection: for each i, the last of the smallest (largest) keys
// among i..n-1 is exchanged with entry i.
void PlainSelection(std::vector<double>& keys, bool ascending,
                    const std::function<void(std::size_t, std::size_t)>& swap) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::size_t m = i;
    double best = keys[i];
    for (std::size_t j = i; j < keys.size(); ++j) {
      if (ascending ? keys[j] <= best : keys[j] >= best) {
        m = j;
        best = keys[j];
      }
    }
    swap(i, m);
  }
}

struct PassResult {
  std::vector<std::pair<std::size_t, std::size_t>> swaps;
  std::vector<double> keys;
  std::vector<int> tags;  // which original entry ends where
};

// The swaps that the pass asks for exchange the keys themselves, as the
// tracer's swaps exchange the points whose keys they are.
template <typename Pass>
PassResult RunPass(Pass pass, std::vector<double> keys, bool ascending) {
  PassResult r;
  r.tags.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) r.tags[i] = static_cast<int>(i);
  pass(keys, ascending, [&](std::size_t i, std::size_t m) {
    r.swaps.emplace_back(i, m);
    std::swap(keys[i], keys[m]);
    std::swap(r.tags[i], r.tags[m]);
  });
  r.keys = std::move(keys);
  return r;
}

void ExpectSameAsPlainSelection(const std::vector<double>& keys) {
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    const PassResult want = RunPass(PlainSelection, keys, ascending);
    const PassResult got = RunPass(SelectionPass, keys, ascending);
    EXPECT_EQ(got.swaps, want.swaps);
    EXPECT_EQ(got.keys, want.keys);
    EXPECT_EQ(got.tags, want.tags);
  }
}

TEST(SelectionPass, MatchesThePlainSelection) {
  const std::vector<std::vector<double>> tables = {
      {},
      {5},
      {1, 2, 3, 4},
      {4, 3, 2, 1},
      {2, 2, 2},
      {1, 2, 2, 3},
      {3, 2, 2, 1},
      {1, 1, 2, 2, 1, 1},
      {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5},
      {0.5, -0.5, 0.5, -0.5, 0, 0},
  };
  for (const auto& keys : tables) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    ExpectSameAsPlainSelection(keys);
  }
}

TEST(SelectionPass, MatchesThePlainSelectionOnLongerTables) {
  // Every length up to 70, keys from a small set so that ties abound.
  unsigned seed = 12345;
  for (int n = 1; n <= 70; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    std::vector<double> keys(static_cast<std::size_t>(n));
    for (double& key : keys) {
      seed = seed * 1103515245u + 12345u;
      key = static_cast<double>((seed >> 16) % 7);
    }
    ExpectSameAsPlainSelection(keys);
  }
}

TEST(SelectionPass, OrderedKeysSwapEachEntryWithItself) {
  using Swaps = std::vector<std::pair<std::size_t, std::size_t>>;
  const Swaps identity = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  EXPECT_EQ(RunPass(SelectionPass, {1, 2, 3, 4, 5}, true).swaps, identity);
  EXPECT_EQ(RunPass(SelectionPass, {5, 4, 3, 2, 1}, false).swaps, identity);
  // With one tie the order is not strict: equal keys trade places.
  const PassResult tie = RunPass(SelectionPass, {1, 2, 2, 3}, true);
  EXPECT_EQ(tie.swaps, (Swaps{{0, 0}, {1, 2}, {2, 2}, {3, 3}}));
  EXPECT_EQ(tie.tags, (std::vector<int>{0, 2, 1, 3}));
}

}  // namespace
}  // namespace traxgen
