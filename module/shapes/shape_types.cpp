/*
 * Each side has its own test with no else, because the first point must set both Left and Right of
 * a box still at kAccumulationStartBox.
 */
#include "module/shapes/shape_types.h"

namespace norv {

void ExtendBoundBox(TRectDbl& box, const TNodeSimple& node) {
  if (node.X < box.Left) box.Left = node.X;
  if (node.X > box.Right) box.Right = node.X;
  if (node.Y > box.Top) box.Top = node.Y;
  if (node.Y < box.Bottom) box.Bottom = node.Y;
}

void ExtendBoundBox(TRectDbl& box, const TRectDbl& other) {
  if (other.Left < box.Left) box.Left = other.Left;
  if (other.Right > box.Right) box.Right = other.Right;
  if (other.Top > box.Top) box.Top = other.Top;
  if (other.Bottom < box.Bottom) box.Bottom = other.Bottom;
}

}  // namespace norv
