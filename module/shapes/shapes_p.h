// Helpers shared by the sources of the shape model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "module/base/norv_math.h"
#include "module/shapes/shape_types.h"
#include "platform/base/errors.h"

namespace norv {

inline MathPoint ToMathPoint(const TNodeSimple& node) {
  return {node.X, node.Y};
}
inline TNodeSimple ToNode(const MathPoint& point) {
  return {point.X, point.Y};
}

// The model's lists are counted in 32 bits; growing one beyond that fails.
inline void CheckRoomForOneMore(size_t size, const char* what) {
  if (size >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    ThrowDataError(std::string("too many ") + what + " for a 32-bit count");
  }
}

// Two boxes overlap when both their X and their Y ranges overlap, each range
// widened by `eps` (mm).
bool BoundBoxesOverlap(const TRectDbl& r1, const TRectDbl& r2, double eps);

}  // namespace norv
