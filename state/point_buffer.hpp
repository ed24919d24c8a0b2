// The polyline buffer: the positions of the current road's points in the
// frame of the current cell, in order along the road.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "geo/grid_geometry.hpp"

namespace traxgen {

class PointBuffer {
 public:
  std::size_t size() const { return end_ - front_; }
  bool empty() const { return size() == 0; }
  // The points from the front, one after the other.
  const CellPosition* data() const { return points_.data() + front_; }
  // Point i, counted from 0 at the front.
  const CellPosition& operator[](std::size_t i) const { return points_[front_ + i]; }
  CellPosition& operator[](std::size_t i) { return points_[front_ + i]; }
  const CellPosition& back() const { return points_[end_ - 1]; }
  CellPosition& back() { return points_[end_ - 1]; }

  void Append(CellPosition p) {
    if (end_ == points_.size()) Grow();
    points_[end_++] = p;
  }
  // How many points can be appended before the buffer must grow.
  std::size_t Room() const { return points_.size() - end_; }
  // Append for a buffer that has Room.
  void AppendInRoom(CellPosition p) { points_[end_++] = p; }
  void Clear() {
    front_ = 0;
    end_ = 0;
  }
  // The first n points leave, in time independent of how many follow.
  void DropFront(std::size_t n) {
    front_ += n;
    if (front_ >= kCompactAfter && front_ >= size()) {
      std::copy(points_.begin() + static_cast<std::ptrdiff_t>(front_),
                points_.begin() + static_cast<std::ptrdiff_t>(end_), points_.begin());
      end_ -= front_;
      front_ = 0;
    }
  }

 private:
  static constexpr std::size_t kCompactAfter = 4096;
  void Grow() { points_.resize(points_.size() < 64 ? 64 : 2 * points_.size()); }
  // Kept at its full size, so that a point in its room is stored without a
  // test of the capacity; the buffer's points lie from front_ to end_.
  std::vector<CellPosition> points_;
  std::size_t front_ = 0;  // where the buffer begins in points_
  std::size_t end_ = 0;    // and where it ends
};

}  // namespace traxgen
