// The polyline buffer: the positions of the current road's points in the
// frame of the current cell, in order along the road.
#pragma once

#include <cstddef>
#include <vector>

#include "geo/grid_geometry.hpp"

namespace traxgen {

class PointBuffer {
 public:
  std::size_t size() const { return points_.size() - front_; }
  bool empty() const { return size() == 0; }
  // The points from the front, one after the other.
  const CellPosition* data() const { return points_.data() + front_; }
  // Point i, counted from 0 at the front.
  const CellPosition& operator[](std::size_t i) const { return points_[front_ + i]; }
  CellPosition& operator[](std::size_t i) { return points_[front_ + i]; }
  const CellPosition& back() const { return points_.back(); }
  CellPosition& back() { return points_.back(); }

  void Append(CellPosition p) { points_.push_back(p); }
  void Clear() {
    points_.clear();
    front_ = 0;
  }
  // The first n points leave, in time independent of how many follow.
  void DropFront(std::size_t n) {
    front_ += n;
    if (front_ >= kCompactAfter && front_ >= size()) {
      points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(front_));
      front_ = 0;
    }
  }

 private:
  static constexpr std::size_t kCompactAfter = 4096;
  std::vector<CellPosition> points_;
  std::size_t front_ = 0;  // where the buffer begins in points_
};

}  // namespace traxgen
