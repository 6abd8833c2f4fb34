// The adaptive subdivision behind TNorvOneSegment::ApproximateSegment: a cubic
// on the 0.0001 mm integer grid is halved recursively and the midpoint of every
// piece that is flat enough (or that reaches the depth limit) is emitted.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "module/shapes/shape_types.h"

namespace norv::flattening {

// A point on the grid. The coordinates are 32-bit grid values; they are held
// in 64 bits so that the midpoint sums cannot overflow.
struct GridPoint {
  int64_t x = 0;
  int64_t y = 0;
};

// Trunc(coordinate × 10000); throws DataError when that does not fit 32 bits
// (or the coordinate is not a number).
GridPoint ToGrid(const TNodeSimple& node);

// The list the nodes are collected in: room for 40 nodes at first, then 100
// more whenever fewer than 5 free places remain. The first 40 live in the list
// itself, and the nodes taken get an array of their own size, so that a
// segment keeps no unused room.
class WorkingList {
 public:
  void Append(const TNodeSimple& node);
  TNodeSimpleArr Take();

 private:
  static constexpr size_t kInitialCapacity = 40;
  std::array<TNodeSimple, kInitialCapacity> first_;
  size_t count_ = 0;      // in first_, until the list outgrows it
  TNodeSimpleArr nodes_;  // every node once the list outgrew first_
};

// Appends the interior nodes of the cubic p1 … p4 (not its ends), in order.
void SubdivideCubic(const GridPoint& p1, const GridPoint& p2, const GridPoint& p3,
                    const GridPoint& p4, int32_t rec_div_max_lev, WorkingList& out);

}  // namespace norv::flattening
