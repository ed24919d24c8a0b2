#include "road/selection_pass.hpp"

#include <vector>

namespace traxgen {

bool StrictlyOrdered(std::span<const double> keys, bool ascending) {
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (ascending ? !(keys[i] < keys[i + 1]) : !(keys[i] > keys[i + 1])) return false;
  }
  return true;
}

void SelectionPass(std::span<double> keys, bool ascending,
                   const std::function<void(std::size_t, std::size_t)>& swap) {
  const std::size_t n = keys.size();
  if (StrictlyOrdered(keys, ascending)) {
    for (std::size_t i = 0; i < n; ++i) swap(i, i);
    return;
  }
  // A tournament tree over the entries: each node holds the entry that the
  // selection takes from its range (the last of the best keys), as the
  // entry's number + 1, 0 for none.
  std::size_t size = 1;
  while (size < n) size *= 2;
  std::vector<std::size_t> tree(2 * size, 0);
  const auto better = [&](std::size_t a, std::size_t b) {  // a before b
    if (a == 0) return b;
    if (b == 0) return a;
    return (ascending ? keys[b - 1] <= keys[a - 1] : keys[b - 1] >= keys[a - 1]) ? b : a;
  };
  for (std::size_t i = 0; i < n; ++i) tree[size + i] = i + 1;
  for (std::size_t v = size - 1; v >= 1; --v) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
  const auto update = [&](std::size_t i) {
    for (std::size_t v = (size + i) / 2; v >= 1; v /= 2) {
      tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t m = tree[1] - 1;
    swap(i, m);
    // Entry i is final; entry m now holds what i held.
    tree[size + i] = 0;
    update(i);
    if (m != i) update(m);
  }
}

}  // namespace traxgen
