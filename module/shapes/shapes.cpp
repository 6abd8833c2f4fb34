/*
 * The collection holds its shapes through pointers, so a reference from GetShape survives later
 * appends but not Clear or a SetShape on the same index. Additions go through AppendShape, which
 * checks the count first. The union box is a snapshot: changing a shape through GetShape leaves it
 * as it was until CalculateBoundBox runs.
 */
#include "module/shapes/shapes.h"

#include <string>

#include "module/shapes/shapes_p.h"
#include "platform/base/errors.h"

namespace norv {

void TNorvShapes::CheckIndex(int32_t item) const {
  if (item < 0 || item >= ShapeCount()) {
    ThrowDataError("shape index " + std::to_string(item) + " outside the collection's " +
                   std::to_string(ShapeCount()) + " shapes");
  }
}

TNorvOneShape& TNorvShapes::GetShape(int32_t item) {
  CheckIndex(item);
  return *FShapesList[static_cast<size_t>(item)];
}

const TNorvOneShape& TNorvShapes::GetShape(int32_t item) const {
  CheckIndex(item);
  return *FShapesList[static_cast<size_t>(item)];
}

void TNorvShapes::SetShape(int32_t item, const TNorvOneShape& value) {
  CheckIndex(item);
  FShapesList[static_cast<size_t>(item)] = value.GetCopy();  // copied before the old one goes
  CalculateBoundBox();
}

void TNorvShapes::AddShape(const TNorvOneShape& shape, bool recalculate_bound_box) {
  AppendShape(shape.GetCopy(), recalculate_bound_box);
}

void TNorvShapes::AddShapeLine(double x1, double y1, double x2, double y2,
                               bool recalculate_bound_box) {
  auto shape = std::make_unique<TNorvOneShape>();
  TNorvOneCurve& curve = shape->Curve();
  curve.AddPathLine(x1, y1, x2, y2);
  curve.GetPath(curve.PathCount() - 1).ApproximatePath(kDefaultRecDivMaxLev);
  AppendShape(std::move(shape), recalculate_bound_box);
}

void TNorvShapes::AppendShape(std::unique_ptr<TNorvOneShape> shape, bool recalculate_bound_box) {
  // The check comes before push_back, so a full list throws with nothing stored.
  CheckRoomForOneMore(FShapesList.size(), "shapes");
  FShapesList.push_back(std::move(shape));
  if (recalculate_bound_box) CalculateBoundBox();
}

void TNorvShapes::ApproximateShapes(int32_t rec_div_max_lev, bool recalculate_bound_box) {
  for (const auto& shape : FShapesList) shape->ApproximateShape(rec_div_max_lev);
  if (recalculate_bound_box) CalculateBoundBox();
}

void TNorvShapes::CalculateBoundBox() {
  // With curve boxes whose Left is 3 and then −2, 3 replaces 2147483647 and −2 replaces 3, so Left
  // ends as −2.
  FShapesBoundBox = kAccumulationStartBox;
  for (const auto& shape : FShapesList) ExtendBoundBox(FShapesBoundBox, shape->Curve().BoundBox());
}

}  // namespace norv
