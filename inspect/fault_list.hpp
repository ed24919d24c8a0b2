// The structural faults found while reading a file: all of them counted,
// the first kMaxKeptFaults kept.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect::detail {

class FaultList {
 public:
  void Add(long line, std::string message) {
    ++count_;
    if (kept_.size() < kMaxKeptFaults) kept_.push_back({line, std::move(message)});
  }

  // Hands the faults to result, the kept ones sorted by line. Only the kept
  // ones are sorted: a fault at a record's method line is found at the
  // record's end.
  void MoveInto(ReadResult& result) {
    std::stable_sort(kept_.begin(), kept_.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    result.faults = std::move(kept_);
    result.faultCount = count_;
  }

 private:
  std::vector<Fault> kept_;
  long count_ = 0;
};

}  // namespace traxgen::inspect::detail
