// The path parallel to another at a fixed distance, built on the approximated
// nodes: each vertex moves to the crossing of its two offset edge lines.
#include <cmath>

#include "module/base/norv_math.h"
#include "module/shapes/shape_path.h"
#include "module/shapes/shapes_p.h"

namespace norv {
namespace {

MathPoint Offset(const TNodeSimple& from, double angle, double distance) {
  return {from.X + distance * std::cos(angle), from.Y + distance * std::sin(angle)};
}

// The new place of vertex e between prev and next.
TNodeSimple ParallelVertex(const TNodeSimple& prev, const TNodeSimple& e, const TNodeSimple& next,
                           double offset, bool right_direction) {
  const double turn = right_direction ? kNorvPi / 2 : -kNorvPi / 2;
  // The incoming edge prev → e, shifted sideways.
  const double a1 = DirectionAngle(prev.X, prev.Y, e.X, e.Y) + turn;
  const MathPoint p1 = Offset(prev, a1, offset);
  const MathPoint p2{p1.X + (e.X - prev.X), p1.Y + (e.Y - prev.Y)};
  // The outgoing edge, walked backwards from next to e, shifted to the same side.
  const double a2 = DirectionAngle(next.X, next.Y, e.X, e.Y) - turn;
  const MathPoint q1 = Offset(next, a2, offset);
  const MathPoint q2{q1.X + (next.X - e.X), q1.Y + (next.Y - e.Y)};
  // Without a crossing (a straight run) the vertex just follows the incoming edge.
  return ToNode(LineIntersection(p1, p2, q1, q2).value_or(p2));
}

}  // namespace

std::unique_ptr<TNorvOnePath> TNorvOnePath::GetParallelPath(double offset,
                                                            bool right_direction) const {
  auto result = std::make_unique<TNorvOnePath>();
  result->FClosed = FClosed;
  result->FType_ = FType_;
  result->FLength = FLength;
  result->FLengthFromCDR = FLengthFromCDR;
  result->FPathBoundBox = FPathBoundBox;
  result->FPathApproximatedWasMade = FPathApproximatedWasMade;
  result->FSegment.reserve(FSegment.size());
  for (const auto& segment : FSegment) result->FSegment.push_back(segment->GetCopy());
  if (!result->FPathApproximatedWasMade) result->ApproximatePath(kDefaultRecDivMaxLev);
  // A segment added after the path was approximated has no nodes yet; without
  // them the vertex list and the write-back below would disagree.
  for (const auto& segment : result->FSegment) {
    if (segment->ApproxNodeCount() == 0) segment->ApproximateSegment(kDefaultRecDivMaxLev);
  }
  if (result->FSegment.empty()) return result;

  // Vertices: every segment's nodes but its last, all nodes of the last
  // segment; a junction thus appears once.
  TNodeSimpleArr v;
  for (size_t s = 0; s < result->FSegment.size(); ++s) {
    const TNodeSimpleArr& nodes = result->FSegment[s]->ApproxNodes();
    const bool last_segment = s + 1 == result->FSegment.size();
    v.insert(v.end(), nodes.begin(), last_segment ? nodes.end() : nodes.end() - 1);
  }
  const size_t n = v.size();
  const bool closed = n > 1 && v.front() == v.back();

  TNodeSimpleArr w(n);
  for (size_t k = 0; k < n; ++k) {
    const TNodeSimple& e = v[k];
    TNodeSimple prev = v[(k + n - 1) % n];
    TNodeSimple next = v[(k + 1) % n];
    if (closed) {
      // Around the duplicate end vertex, so both ends get the same result.
      if (k == 0) prev = v[n - 2];
      if (k == n - 1) next = v[1];
    } else {
      // Open ends: the end edge mirrored through the end vertex.
      if (k == 0) prev = {2 * e.X - next.X, 2 * e.Y - next.Y};
      if (k == n - 1) next = {2 * e.X - prev.X, 2 * e.Y - prev.Y};
    }
    w[k] = ParallelVertex(prev, e, next, offset, right_direction);
  }

  // Back in gathering order: the last node of a segment and the first of the
  // next take the same vertex.
  size_t index = 0;
  double length = 0;
  TRectDbl box = kAccumulationStartBox;
  for (const auto& segment : result->FSegment) {
    const int32_t count = segment->ApproxNodeCount();
    for (int32_t i = 0; i < count; ++i) {
      segment->FApproxNode[static_cast<size_t>(i)] = w[index];
      ExtendBoundBox(box, w[index]);
      if (i + 1 < count) ++index;
    }
    segment->RecomputeApproxLength();
    length += segment->ApproxLength();
  }
  result->FLength = length;
  result->FPathBoundBox = box;
  return result;
}

}  // namespace norv
