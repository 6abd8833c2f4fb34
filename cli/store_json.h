// The collected artwork store as JSON, keyed by the store's own field names
// (count, Shape, Sbp, BezierCount, Bezier with X, Y, plx, ...), lengths in
// millimetres. It shows users what the module sees of their artwork.
#pragma once

#include <string>

#include "module/host/shape_data.h"

namespace norv::cli {

std::string ShapeDataToJson(const TShapeData& store);

}  // namespace norv::cli
