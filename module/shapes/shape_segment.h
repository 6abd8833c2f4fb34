// One segment of a path: a straight line or a cubic Bézier between two anchors,
// with its polyline approximation. Every measure of the model works on the
// approximated nodes, never on the arc itself.
#pragma once

#include <cstdint>
#include <memory>

#include "module/shapes/shape_types.h"

namespace norv {

class TNorvOnePath;

// The flattening grid: coordinates × kGridUnitsPerMm truncated to 32-bit
// integers, so a curve's interior nodes are multiples of 0.0001 mm. Curves
// with a coordinate beyond ±kGridLimitMm cannot be approximated.
inline constexpr int32_t kGridUnitsPerMm = 10000;
inline constexpr double kGridLimitMm = 2147483647.0 / kGridUnitsPerMm;

// The recursion depth every client and every lazy approximation uses.
inline constexpr int32_t kDefaultRecDivMaxLev = 4;

class TNorvOneSegment {
 public:
  // A line from (0, 0) to (0, 0), not approximated.
  TNorvOneSegment() = default;
  // Copies are made only on purpose, through GetCopy.
  TNorvOneSegment& operator=(const TNorvOneSegment&) = delete;
  TNorvOneSegment(TNorvOneSegment&&) = default;
  TNorvOneSegment& operator=(TNorvOneSegment&&) = default;
  ~TNorvOneSegment() = default;

  // A new segment with every field equal, approximated nodes included.
  std::unique_ptr<TNorvOneSegment> GetCopy() const;

  // 0 = line, 1 = cubic Bézier.
  int8_t Type_() const { return FType_; }
  void Type_(int8_t value) { FType_ = value; }
  const TNodeSimple& StartNode() const { return FStartNode; }
  void StartNode(const TNodeSimple& value) { FStartNode = value; }
  const TNodeSimple& EndNode() const { return FEndNode; }
  void EndNode(const TNodeSimple& value) { FEndNode = value; }
  const TNodeSimple& StartControlNode() const { return FStartControlNode; }
  void StartControlNode(const TNodeSimple& value) { FStartControlNode = value; }
  const TNodeSimple& EndControlNode() const { return FEndControlNode; }
  void EndControlNode(const TNodeSimple& value) { FEndControlNode = value; }
  // 0 when the control node equals its anchor (no handle), 1 otherwise.
  uint8_t StartNodeType() const { return FStartNodeType; }
  void StartNodeType(uint8_t value) { FStartNodeType = value; }
  uint8_t EndNodeType() const { return FEndNodeType; }
  void EndNodeType(uint8_t value) { FEndNodeType = value; }

  // The approximated nodes are up to date.
  bool Approximated() const { return FSegmentApproximationWasMade; }
  void Approximated(bool value) { FSegmentApproximationWasMade = value; }
  int32_t ApproxNodeCount() const { return static_cast<int32_t>(FApproxNode.size()); }
  // Sum of the approximated polyline's edge lengths, mm.
  double ApproxLength() const { return FApproxLength; }
  // Length fixed by MakeLine or MakeCurve, mm; 0 for segments made otherwise.
  double LengthFromCDR() const { return FLengthFromCDR; }
  // Bound box of the approximated nodes.
  const TRectDbl& BoundBox() const { return FSegmentBoundBox; }

  // Node `item`; with an index outside the nodes the first node, and (0, 0)
  // when there is none.
  TNodeSimple GetApproxNode(int32_t item) const;
  // Stores the node at `item`; an index outside the nodes is ignored.
  void SetApproxNode(int32_t item, const TNodeSimple& value);
  // All approximated nodes; the first equals StartNode, the last EndNode.
  const TNodeSimpleArr& ApproxNodes() const { return FApproxNode; }

  // Makes the segment a line; both control nodes go to the midpoint.
  // LengthFromCDR becomes the distance of the ends. Does not approximate.
  void MakeLine(double x1, double y1, double x2, double y2);
  // Makes the segment the cubic Bézier (x1, y1) … (x4, y4), approximates it at
  // the default depth and fixes LengthFromCDR to the approximated length.
  void MakeCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                 double y4);
  // Rebuilds the approximated nodes, ApproxLength and BoundBox from the Bézier
  // nodes. A line gives its two anchors; a curve is subdivided adaptively on
  // the 0.0001 mm grid down to `rec_div_max_lev` + 1 levels (0 or less gives
  // the chord). Throws DataError, changing nothing, when a curve's point lies
  // beyond the grid (±kGridLimitMm).
  void ApproximateSegment(int32_t rec_div_max_lev);

 private:
  friend class TNorvOnePath;  // the parallel path moves the nodes of its copies

  TNorvOneSegment(const TNorvOneSegment&) = default;  // behind GetCopy
  void RecomputeApproxLength();

  int8_t FType_ = 0;
  TNodeSimple FStartNode;
  TNodeSimple FEndNode;
  TNodeSimple FStartControlNode;
  TNodeSimple FEndControlNode;
  uint8_t FStartNodeType = 0;
  uint8_t FEndNodeType = 0;
  bool FSegmentApproximationWasMade = false;
  TRectDbl FSegmentBoundBox;
  TNodeSimpleArr FApproxNode;  // its size is ApproxNodeCount
  double FApproxLength = 0;
  double FLengthFromCDR = 0;
};

}  // namespace norv
