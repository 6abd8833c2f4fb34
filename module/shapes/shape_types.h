// The value records of the shape model: points, bound boxes and shape colours,
// all in millimetres in the host document's y-up frame, and the rules for
// accumulating bound boxes.
#pragma once

#include <cstdint>
#include <vector>

namespace norv {

struct TNodeSimple {
  double X = 0;
  double Y = 0;
  // Exact comparison: the model's "same point" tests use no tolerance.
  bool operator==(const TNodeSimple&) const = default;
};

using TNodeSimpleArr = std::vector<TNodeSimple>;

// Left = smallest X, Right = largest X, Top = largest Y, Bottom = smallest Y.
struct TRectDbl {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool operator==(const TRectDbl&) const = default;
};

// A colour is packed as R + 256·G + 65536·B; −1 means not set (also for Width).
struct TShapeColor {
  int32_t Fill = 0;
  int32_t Outline = 0;
  double Width = 0;
  bool operator==(const TShapeColor&) const = default;
};

// Where every accumulated bound box starts: ±2147483647.0 exactly, so that the
// first contributing point or box replaces each side.
inline constexpr double kBoundBoxStart = 2147483647.0;
inline constexpr TRectDbl kAccumulationStartBox{kBoundBoxStart, -kBoundBoxStart, -kBoundBoxStart,
                                                kBoundBoxStart};

// Lowers Left and Bottom and raises Right and Top to take in the point or box.
void ExtendBoundBox(TRectDbl& box, const TNodeSimple& node);
void ExtendBoundBox(TRectDbl& box, const TRectDbl& other);

}  // namespace norv
