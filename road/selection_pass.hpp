// The ordering pass that puts a segment's cut points in the order of
// travel: a selection, worked out in O(n log n).
#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace traxgen {

// True when keys are strictly ascending (or descending).
bool StrictlyOrdered(std::span<const double> keys, bool ascending);

// The ordering pass over keys: for i = 0..n-1 it selects, among the entries
// i..n-1, the last one with the smallest key (ascending) or the largest key
// (descending) and has swap(i, m) exchange entries i and m. Equivalent to
// the plain quadratic selection, in O(n log n), or O(n) when the keys are
// already strictly in order.
void SelectionPass(std::span<double> keys, bool ascending,
                   const std::function<void(std::size_t, std::size_t)>& swap);

}  // namespace traxgen
