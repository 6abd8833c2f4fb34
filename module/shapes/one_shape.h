// One selected object of the artwork: its curve, its colour and the host
// object it was read from.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "module/shapes/shape_curve.h"
#include "module/shapes/shape_types.h"
#include "platform/automation/variant.h"

namespace norv {

class TNorvOneShape {
 public:
  // An empty curve, OriginalPointer the integer 0, Color (−1, −1, −1.0).
  TNorvOneShape();
  // Copies are made only on purpose, through GetCopy.
  TNorvOneShape(const TNorvOneShape&) = delete;
  TNorvOneShape& operator=(const TNorvOneShape&) = delete;
  ~TNorvOneShape() = default;  // releases the host reference and the curve

  // A new shape with every field equal, a copy of the curve, and a second
  // reference to the same host object.
  std::unique_ptr<TNorvOneShape> GetCopy() const;

  // The curve's box as ApproximateShape last copied it.
  const TRectDbl& BoundBox() const { return FShapeBoundBox; }
  void BoundBox(const TRectDbl& value) { FShapeBoundBox = value; }
  // The host object the shape was read from; the integer 0 when there is none.
  const automation::Variant& OriginalPointer() const { return FOriginalPointer; }
  void OriginalPointer(automation::Variant value) { FOriginalPointer = std::move(value); }
  // Always present.
  TNorvOneCurve& Curve() { return *FCurve; }
  const TNorvOneCurve& Curve() const { return *FCurve; }
  // Hands `curve` to the shape, which owns it from now on in place of the one
  // it held. A null curve throws DataError.
  void Curve(std::unique_ptr<TNorvOneCurve> curve);
  const TShapeColor& Color() const { return FColor; }
  void Color(const TShapeColor& value) { FColor = value; }
  void ColorSet(int32_t new_fill, int32_t new_outline, double new_width) {
    FColor = {new_fill, new_outline, new_width};
  }
  int32_t ItemIndex() const { return FIndex; }
  bool Approximated() const { return FShapeApproximationWasMade; }

  // Approximates the curve and copies its box.
  void ApproximateShape(int32_t rec_div_max_lev);

 private:
  int32_t FIndex = 0;
  automation::Variant FOriginalPointer;
  bool FShapeApproximationWasMade = false;
  TRectDbl FShapeBoundBox;
  std::unique_ptr<TNorvOneCurve> FCurve;
  TShapeColor FColor{-1, -1, -1.0};
};

}  // namespace norv
