// Two-point paths and the crossings of two paths' approximated polylines.
#include "module/base/norv_math.h"
#include "module/shapes/shape_path.h"
#include "module/shapes/shapes_p.h"

namespace norv {
namespace {

// Boxes and edges closer than this (mm, and the determinant of two edges)
// count as touching and as parallel.
constexpr double kIntersectionTolerance = 0.00001;

// Two ranges meet exactly when the low end of one lies inside the other grown by eps, so both
// orders are tried. With eps 0.00001, 0…10 and 10.000005…20 meet through the first half, as
// 10.00001 ≥ 10.000005.
bool RangesOverlap(double low1, double high1, double low2, double high2, double eps) {
  return (low2 + eps >= low1 && high1 + eps >= low2) || (low1 + eps >= low2 && high2 + eps >= low1);
}

}  // namespace

bool BoundBoxesOverlap(const TRectDbl& r1, const TRectDbl& r2, double eps) {
  return RangesOverlap(r1.Left, r1.Right, r2.Left, r2.Right, eps) &&
         RangesOverlap(r1.Bottom, r1.Top, r2.Bottom, r2.Top, eps);
}

void TNorvOnePath::CreatePathFromTwoPoints(double x1, double y1, double x2, double y2) {
  // Built before the old segments are cleared, so an exception while making the line leaves the
  // path as it was.
  auto segment = std::make_unique<TNorvOneSegment>();
  segment->MakeLine(x1, y1, x2, y2);
  FSegment.clear();
  FSegment.push_back(std::move(segment));
  // A straight line's length is known without approximating: (0, 0) to (3, 4) gives 5.
  FLength = PointDistance(x1, y1, x2, y2);
  FLengthFromCDR = FLength;
  FClosed = false;
  FType_ = 0;
  // The new segment replaces whatever was approximated before; GetParallelPath, for one,
  // approximates its copy while this is false.
  FPathApproximatedWasMade = false;
}

// Points come in the order of this path's edges, then the target's, not sorted along an edge.
// Equal points are not merged, so a crossing at a shared vertex may appear more than once.
TNodeSimpleArr TNorvOnePath::GetIntersections(TNorvOnePath& target_path, double /*hot_area*/) {
  TNodeSimpleArr result;
  // Either path may be changed here; the nodes and boxes read below come from the approximation.
  ApproximateIfNeeded();
  target_path.ApproximateIfNeeded();
  for (const auto& own : FSegment) {
    const TNodeSimpleArr& own_nodes = own->ApproxNodes();
    if (own_nodes.size() < 2) continue;
    for (const auto& target : target_path.FSegment) {
      const TNodeSimpleArr& target_nodes = target->ApproxNodes();
      if (target_nodes.size() < 2) continue;
      // One box test can spare every edge pair: 10 nodes against 20 would take 9 × 19 = 171 tests.
      if (!BoundBoxesOverlap(own->BoundBox(), target->BoundBox(), kIntersectionTolerance)) {
        continue;
      }
      for (size_t i = 1; i < own_nodes.size(); ++i) {
        const MathPoint a = ToMathPoint(own_nodes[i - 1]);
        const MathPoint b = ToMathPoint(own_nodes[i]);
        for (size_t j = 1; j < target_nodes.size(); ++j) {
          const auto crossing =
              SegmentIntersection(a, b, ToMathPoint(target_nodes[j - 1]),
                                  ToMathPoint(target_nodes[j]), kIntersectionTolerance);
          if (crossing) {
            CheckRoomForOneMore(result.size(), "intersection points");
            result.push_back(ToNode(*crossing));
          }
        }
      }
    }
  }
  return result;
}

}  // namespace norv
