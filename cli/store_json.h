// The collected artwork store as JSON, keyed by the store's own field names
// (count, Shape, Sbp, BezierCount, Bezier with X, Y, plx, ...), lengths in
// millimetres. It shows users what the module sees of their artwork.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "module/host/shape_data.h"

namespace norv::cli {

// Streams the text as it is made, so a large store never exists twice.
// `left_out` is what reading the artwork left out, listed as "LeftOut".
void WriteShapeDataJson(std::ostream& out, const TShapeData& store,
                        const std::vector<std::string>& left_out = {});
std::string ShapeDataToJson(const TShapeData& store);
// A text as a JSON string (quoted and escaped; invalid UTF-8 becomes U+FFFD).
std::string JsonString(std::string_view text);

}  // namespace norv::cli
