// The shape model: a collection of shapes, each with one curve of paths made
// of line and Bézier segments, in millimetres in the host's y-up frame. Every
// container stores deep copies of what it is given and hands out what it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/shapes/one_shape.h"
#include "module/shapes/shape_curve.h"
#include "module/shapes/shape_path.h"
#include "module/shapes/shape_segment.h"
#include "module/shapes/shape_types.h"

namespace norv {

class TNorvShapes {
 public:
  // No shapes, BoundBox all 0, OnlyBounds false.
  TNorvShapes() = default;
  TNorvShapes(const TNorvShapes&) = delete;
  TNorvShapes& operator=(const TNorvShapes&) = delete;
  ~TNorvShapes() = default;

  int32_t ShapeCount() const { return static_cast<int32_t>(FShapesList.size()); }
  // The union of the shapes' curve boxes as last computed.
  const TRectDbl& BoundBox() const { return FShapesBoundBox; }
  void BoundBox(const TRectDbl& value) { FShapesBoundBox = value; }
  // Read the host's objects only as their bounds.
  bool OnlyBounds() const { return FOnlyBounds; }
  void OnlyBounds(bool value) { FOnlyBounds = value; }

  // The stored shape, still owned by the collection. Throws DataError for an
  // index outside 0 … ShapeCount − 1.
  TNorvOneShape& GetShape(int32_t item);
  const TNorvOneShape& GetShape(int32_t item) const;
  // Stores a copy of `value` (the caller keeps its own) and recomputes BoundBox.
  void SetShape(int32_t item, const TNorvOneShape& value);
  // Appends a copy of `shape`; recomputes BoundBox when asked.
  void AddShape(const TNorvOneShape& shape, bool recalculate_bound_box);
  // Appends a new shape whose curve is one approximated line from (x1, y1) to
  // (x2, y2). Its curve box stays all 0 until the shapes are approximated.
  void AddShapeLine(double x1, double y1, double x2, double y2, bool recalculate_bound_box);

  // Approximates every shape; recomputes BoundBox when asked.
  void ApproximateShapes(int32_t rec_div_max_lev, bool recalculate_bound_box);

  // Frees every shape; BoundBox and OnlyBounds stay as they are.
  void Clear() { FShapesList.clear(); }
  // BoundBox from the start values over every shape's curve box (not the
  // shapes' own boxes); with no shapes it keeps the start values.
  void CalculateBoundBox();

 private:
  void CheckIndex(int32_t item) const;
  void AppendShape(std::unique_ptr<TNorvOneShape> shape, bool recalculate_bound_box);

  std::vector<std::unique_ptr<TNorvOneShape>> FShapesList;  // its size is ShapeCount
  TRectDbl FShapesBoundBox;
  bool FOnlyBounds = false;
};

}  // namespace norv
