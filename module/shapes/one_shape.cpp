/*
 * Keeps a curve together with its colour, host reference and a cached box, which approximating the
 * shape refreshes from the curve.
 */
#include "module/shapes/one_shape.h"

#include "platform/base/errors.h"

namespace norv {

TNorvOneShape::TNorvOneShape() : FOriginalPointer(0), FCurve(std::make_unique<TNorvOneCurve>()) {}

std::unique_ptr<TNorvOneShape> TNorvOneShape::GetCopy() const {
  auto copy = std::make_unique<TNorvOneShape>();
  copy->FIndex = FIndex;
  copy->FOriginalPointer = FOriginalPointer;
  copy->FShapeApproximationWasMade = FShapeApproximationWasMade;
  copy->FShapeBoundBox = FShapeBoundBox;
  copy->FCurve = FCurve->GetCopy();
  copy->FColor = FColor;
  return copy;
}

void TNorvOneShape::Curve(std::unique_ptr<TNorvOneCurve> curve) {
  if (!curve) ThrowDataError("a shape cannot be given a null curve");
  // The approximation flag and the box still describe the former curve until ApproximateShape runs
  // again.
  FCurve = std::move(curve);
}

void TNorvOneShape::ApproximateShape(int32_t rec_div_max_lev) {
  FCurve->ApproximateCurve(rec_div_max_lev);
  FShapeApproximationWasMade = true;
  // Read last, because approximating the curve may change its box.
  FShapeBoundBox = FCurve->BoundBox();
}

}  // namespace norv
