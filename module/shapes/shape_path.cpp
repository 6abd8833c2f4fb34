/*
 * Holds the segments of a path and derives length, box and signed area from their flattened nodes.
 * Length and Area flatten on first use at the default depth, and later calls reuse that result.
 * Since storing or adding a segment does not clear the flag, ApproximatePath has to be called
 * directly for the measures to follow such a change.
 */
#include "module/shapes/shape_path.h"

#include <string>

#include "module/shapes/shapes_p.h"
#include "platform/base/errors.h"

namespace norv {

std::unique_ptr<TNorvOnePath> TNorvOnePath::GetCopy() const {
  auto copy = std::make_unique<TNorvOnePath>();
  copy->FClosed = FClosed;
  copy->FType_ = FType_;
  copy->FLength = FLength;
  copy->FLengthFromCDR = FLengthFromCDR;
  copy->FPathBoundBox = FPathBoundBox;
  copy->FPathApproximatedWasMade = FPathApproximatedWasMade;
  copy->FTag = FTag;
  copy->FSegment.reserve(FSegment.size());
  for (const auto& segment : FSegment) copy->FSegment.push_back(segment->GetCopy());
  return copy;
}

bool TNorvOnePath::Closed() const {
  if (FSegment.empty()) return false;
  // Only the two outer ends are compared, and exactly, without tolerance. A single segment counts
  // as closed when its own ends coincide.
  return FSegment.front()->StartNode() == FSegment.back()->EndNode();
}

double TNorvOnePath::Length() {
  ApproximateIfNeeded();
  return FLength;
}

double TNorvOnePath::Area() {
  ApproximateIfNeeded();
  if (!Closed()) return 0;
  double area = 0;
  for (const auto& segment : FSegment) {
    const TNodeSimpleArr& nodes = segment->ApproxNodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
      // Signed trapezoid between the edge and the Y axis; horizontal edges add 0. For a clockwise
      // box from (0, 0) to (2, 3) the left edge gives 0 and the right one, running down, (2 + 2) ·
      // 3 / 2 = 6.
      area += (nodes[i - 1].X + nodes[i].X) * (nodes[i - 1].Y - nodes[i].Y) / 2;
    }
  }
  return area;
}

void TNorvOnePath::CheckIndex(int32_t item) const {
  if (item < 0 || item >= SegmentCount()) {
    ThrowDataError("segment index " + std::to_string(item) + " outside the path's " +
                   std::to_string(SegmentCount()) + " segments");
  }
}

TNorvOneSegment& TNorvOnePath::GetSegment(int32_t item) {
  CheckIndex(item);
  return *FSegment[static_cast<size_t>(item)];
}

const TNorvOneSegment& TNorvOnePath::GetSegment(int32_t item) const {
  CheckIndex(item);
  return *FSegment[static_cast<size_t>(item)];
}

void TNorvOnePath::SetSegment(int32_t item, const TNorvOneSegment& value) {
  CheckIndex(item);
  // The copy is made before the old segment goes, so storing a path's own
  // segment back into it is safe.
  FSegment[static_cast<size_t>(item)] = value.GetCopy();
}

void TNorvOnePath::AddSegment(const TNorvOneSegment& segment) {
  CheckRoomForOneMore(FSegment.size(), "segments");
  FSegment.push_back(segment.GetCopy());
}

void TNorvOnePath::AddSegment(TNorvOneSegment&& segment) {
  CheckRoomForOneMore(FSegment.size(), "segments");
  FSegment.push_back(std::make_unique<TNorvOneSegment>(std::move(segment)));
}

void TNorvOnePath::ApproximateIfNeeded() {
  if (!FPathApproximatedWasMade) ApproximatePath(kDefaultRecDivMaxLev);
}

void TNorvOnePath::ApproximatePath(int32_t rec_div_max_lev) {
  double length = 0;
  TRectDbl box = kAccumulationStartBox;
  for (const auto& segment : FSegment) {
    segment->ApproximateSegment(rec_div_max_lev);
    length += segment->ApproxLength();
    ExtendBoundBox(box, segment->BoundBox());
  }
  // Stored only after every segment has succeeded: if one throws for a point beyond the grid,
  // length, box and flag keep their old values, though earlier segments are already rebuilt.
  FLength = length;
  FPathBoundBox = box;
  FPathApproximatedWasMade = true;
}

}  // namespace norv
