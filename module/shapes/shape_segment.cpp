/*
 * Stores a line or cubic and flattens it into the polyline that the measures read.
 * ApproximateSegment is the central step: it collects the nodes, then derives length and box from
 * them. MakeCurve runs it at once, whereas MakeLine leaves it to a later call.
 */
#include "module/shapes/shape_segment.h"

#include "module/base/norv_math.h"
#include "module/shapes/bezier_flattening_p.h"

namespace norv {

std::unique_ptr<TNorvOneSegment> TNorvOneSegment::GetCopy() const {
  // The copy constructor is private, so make_unique could not reach it.
  return std::unique_ptr<TNorvOneSegment>(new TNorvOneSegment(*this));
}

TNodeSimple TNorvOneSegment::GetApproxNode(int32_t item) const {
  if (item >= 0 && item < ApproxNodeCount()) return FApproxNode[static_cast<size_t>(item)];
  if (!FApproxNode.empty()) return FApproxNode.front();
  return {};
}

void TNorvOneSegment::SetApproxNode(int32_t item, const TNodeSimple& value) {
  // Only the node moves; the approximated length and the box stay as they were.
  if (item >= 0 && item < ApproxNodeCount()) FApproxNode[static_cast<size_t>(item)] = value;
}

void TNorvOneSegment::MakeLine(double x1, double y1, double x2, double y2) {
  FType_ = 0;
  FStartNodeType = 0;
  FEndNodeType = 0;
  // The old nodes, length and box remain in place until the next ApproximateSegment, so this flag
  // is what marks them as outdated.
  FSegmentApproximationWasMade = false;
  FStartNode = {x1, y1};
  FEndNode = {x2, y2};
  const TNodeSimple middle{(x1 + x2) / 2, (y1 + y2) / 2};
  FStartControlNode = middle;
  FEndControlNode = middle;
  FLengthFromCDR = PointDistance(x1, y1, x2, y2);
}

void TNorvOneSegment::MakeCurve(double x1, double y1, double x2, double y2, double x3, double y3,
                                double x4, double y4) {
  FStartNode = {x1, y1};
  FStartControlNode = {x2, y2};
  FEndControlNode = {x3, y3};
  FEndNode = {x4, y4};
  FType_ = 1;
  // Marked as having handles even when a control point sits on its anchor.
  FStartNodeType = 1;
  FEndNodeType = 1;
  ApproximateSegment(kDefaultRecDivMaxLev);
  // Must follow the approximation, which is what brings FApproxLength up to date.
  FLengthFromCDR = FApproxLength;
}

void TNorvOneSegment::ApproximateSegment(int32_t rec_div_max_lev) {
  flattening::WorkingList nodes;
  nodes.Append(FStartNode);  // the anchors keep their full precision
  if (FType_ != 0) {
    // All four points go onto the grid first, so a point beyond it fails
    // before anything of the segment has changed.
    const flattening::GridPoint p1 = flattening::ToGrid(FStartNode);
    const flattening::GridPoint p2 = flattening::ToGrid(FStartControlNode);
    const flattening::GridPoint p3 = flattening::ToGrid(FEndControlNode);
    const flattening::GridPoint p4 = flattening::ToGrid(FEndNode);
    // Adds only what lies between the anchors, in grid precision: 1.23456 mm becomes 12345 units,
    // that is 1.2345 mm. Lines skip the grid and therefore have no coordinate limit.
    flattening::SubdivideCubic(p1, p2, p3, p4, rec_div_max_lev, nodes);
  }
  nodes.Append(FEndNode);

  FApproxNode = nodes.Take();
  FSegmentApproximationWasMade = true;
  // Length and box both read FApproxNode, so they come after the new nodes are in place.
  RecomputeApproxLength();
  FSegmentBoundBox = kAccumulationStartBox;
  for (const TNodeSimple& node : FApproxNode) ExtendBoundBox(FSegmentBoundBox, node);
}

// Fewer than two nodes give 0; the nodes (0, 0), (3, 4), (3, 10) give 5 + 6 = 11.
void TNorvOneSegment::RecomputeApproxLength() {
  double length = 0;
  for (size_t i = 1; i < FApproxNode.size(); ++i) {
    length += PointDistance(FApproxNode[i - 1].X, FApproxNode[i - 1].Y, FApproxNode[i].X,
                            FApproxNode[i].Y);
  }
  FApproxLength = length;
}

}  // namespace norv
