// Builders and printers for the shape-model tests: polyline paths from point
// lists, Bézier evaluation for oracles, and readable output of the records.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "module/shapes/shapes.h"

namespace norv {

inline void PrintTo(const TNodeSimple& node, std::ostream* os) {
  *os << "(" << node.X << ", " << node.Y << ")";
}

inline void PrintTo(const TRectDbl& box, std::ostream* os) {
  *os << "{Left " << box.Left << ", Top " << box.Top << ", Right " << box.Right << ", Bottom "
      << box.Bottom << "}";
}

namespace test {

// A path of line segments through the points, in order.
inline std::unique_ptr<TNorvOnePath> PolylinePath(std::initializer_list<TNodeSimple> points) {
  auto path = std::make_unique<TNorvOnePath>();
  const TNodeSimple* previous = nullptr;
  for (const TNodeSimple& point : points) {
    if (previous != nullptr) {
      TNorvOneSegment segment;
      segment.MakeLine(previous->X, previous->Y, point.X, point.Y);
      path->AddSegment(segment);
    }
    previous = &point;
  }
  return path;
}

// A segment that is the cubic a, b, c, d without approximating it.
inline TNorvOneSegment CubicSegment(TNodeSimple a, TNodeSimple b, TNodeSimple c, TNodeSimple d) {
  TNorvOneSegment segment;
  segment.Type_(1);
  segment.StartNode(a);
  segment.StartControlNode(b);
  segment.EndControlNode(c);
  segment.EndNode(d);
  return segment;
}

// The point of the cubic at parameter t, in the Bernstein form.
inline TNodeSimple CubicAt(const TNorvOneSegment& s, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  const TNodeSimple &a = s.StartNode(), &b = s.StartControlNode(), &c = s.EndControlNode(),
                    &d = s.EndNode();
  return {w0 * a.X + w1 * b.X + w2 * c.X + w3 * d.X, w0 * a.Y + w1 * b.Y + w2 * c.Y + w3 * d.Y};
}

// Every approximated node of a path in order, junctions once.
inline TNodeSimpleArr PathNodes(const TNorvOnePath& path) {
  TNodeSimpleArr nodes;
  for (int32_t s = 0; s < path.SegmentCount(); ++s) {
    const TNodeSimpleArr& own = path.GetSegment(s).ApproxNodes();
    if (own.empty()) continue;
    nodes.insert(nodes.end(), own.begin() + (nodes.empty() ? 0 : 1), own.end());
  }
  return nodes;
}

}  // namespace test
}  // namespace norv
