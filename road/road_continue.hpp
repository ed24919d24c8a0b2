// Road continuations: the segment from the road's last point to the point
// of a RoadCont or RiverCont statement, densified on the sub-grid of 128 x
// 128 lines per cell.
#pragma once

#include <functional>
#include <vector>

#include "run/conversion_state.hpp"

namespace traxgen {

void ContinueRoad(ConversionState& s);

// True when keys[1..n] are strictly ascending (or descending).
bool StrictlyOrdered(const std::vector<double>& keys, int n, bool ascending);

// The ordering pass over keys[1..n]: for i = 1..n it selects, among the
// entries i..n, the last one with the smallest key (ascending) or the
// largest key (descending) and has swap(i, m) exchange entries i and m.
// Equivalent to the plain quadratic selection, in O(n log n), or O(n) when
// the keys are already strictly in order.
void SelectionPass(std::vector<double>& keys, int n, bool ascending,
                   const std::function<void(int, int)>& swap);

}  // namespace traxgen
