/*
 * Checks the offset copies that GetParallelPath makes of a path, first on shapes with results
 * worked out by hand and then on random polygons. The copy keeps the source's segments as they
 * were and moves only their approximated nodes, so the expectations read the polyline through
 * PathNodes. With true as second argument a positive offset moves each edge to the left of its
 * direction of travel, with false to the right. Where two edges join, the new vertex is the
 * crossing of the two moved edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "module/shapes/shapes.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::PathNodes;
using test::PolylinePath;

constexpr double kNear = 1e-9;

// A failed size check leaves only this helper, before the loop could index past the shorter array;
// the calling test goes on.
void ExpectNodesNear(const TNodeSimpleArr& actual, const TNodeSimpleArr& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, kNear) << "node " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, kNear) << "node " << i;
  }
}

// The line runs towards +X, so its left side is +Y. The free ends of an open path move straight
// across the edge, which keeps the length at 10.
TEST(ParallelPath, OpenLineMovesToEitherSide) {
  auto line = PolylinePath({{0, 0}, {10, 0}});
  auto left = line->GetParallelPath(1, true);
  ExpectNodesNear(PathNodes(*left), {{0, 1}, {10, 1}});
  auto right = line->GetParallelPath(1, false);
  ExpectNodesNear(PathNodes(*right), {{0, -1}, {10, -1}});
  EXPECT_NEAR(right->Length(), 10, kNear);
}

// The square starts at the lower left corner and goes up first, so its outside lies on the left of
// every edge. Each test gets a new, unapproximated square.
class ClockwiseSquare : public ::testing::Test {
 protected:
  std::unique_ptr<TNorvOnePath> square_ =
      PolylinePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
};

// Every corner moves by 1 on both axes, so the sides grow from 10 to 12 and the length is 4 · 12 =
// 48.
TEST_F(ClockwiseSquare, RightDirectionGrowsIt) {
  auto outer = square_->GetParallelPath(1, true);
  ExpectNodesNear(PathNodes(*outer), {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}, {-1, -1}});
  EXPECT_NEAR(outer->Length(), 48, kNear);
  EXPECT_NEAR(outer->BoundBox().Left, -1, kNear);
  EXPECT_NEAR(outer->BoundBox().Top, 11, kNear);
  EXPECT_NEAR(outer->BoundBox().Right, 11, kNear);
  EXPECT_NEAR(outer->BoundBox().Bottom, -1, kNear);
}

// The sides shrink from 10 to 8, which gives 4 · 8 = 32.
TEST_F(ClockwiseSquare, OtherDirectionShrinksIt) {
  auto inner = square_->GetParallelPath(1, false);
  ExpectNodesNear(PathNodes(*inner), {{1, 1}, {1, 9}, {9, 9}, {9, 1}, {1, 1}});
  EXPECT_NEAR(inner->Length(), 32, kNear);
}

// Segment 1 is the top edge. Its end nodes and box still describe the source, while its moved
// nodes run from (−1, 11) to (11, 11), hence the length of 12. The tag is not taken over.
TEST_F(ClockwiseSquare, OnlyTheApproximatedNodesMove) {
  square_->Tag(4);
  auto outer = square_->GetParallelPath(1, true);
  EXPECT_FALSE(square_->Approximated());  // the source is never approximated
  EXPECT_TRUE(outer->Approximated());
  EXPECT_TRUE(outer->Closed());
  EXPECT_EQ(outer->Tag(), 0);
  ASSERT_EQ(outer->SegmentCount(), 4);
  EXPECT_EQ(outer->GetSegment(1).StartNode(), (TNodeSimple{0, 10}));
  EXPECT_EQ(outer->GetSegment(1).BoundBox(), (TRectDbl{0, 10, 10, 10}));
  EXPECT_NEAR(outer->GetSegment(1).ApproxLength(), 12, kNear);
  // Approximating again rebuilds the source's polyline.
  outer->ApproximatePath(4);
  ExpectNodesNear(PathNodes(*outer), {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
}

TEST(ParallelPath, KeepsTheSourcesClosedValueWhenTheNodesNoLongerMeet) {
  // An open path whose ends meet only after offsetting keeps reading open;
  // a closed one keeps reading closed.
  auto open = PolylinePath({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}});
  EXPECT_FALSE(open->GetParallelPath(1, true)->Closed());
  // This triangle runs counter-clockwise, so true moves it inwards. The offset of 2 is below the
  // radius of its inscribed circle, about 2.77, so a triangle remains.
  auto closed = PolylinePath({{0, 0}, {10, 0}, {5, 8}, {0, 0}});
  auto moved = closed->GetParallelPath(2, true);
  EXPECT_TRUE(moved->Closed());
  const TNodeSimpleArr nodes = PathNodes(*moved);
  EXPECT_EQ(nodes.front(), nodes.back());
}

// The shared node at (10, 10) must come out identical in both segments, compared without
// tolerance, or the polyline would have a gap. One segment variable can serve twice because
// AddSegment stores a copy.
TEST(ParallelPath, JunctionsOfSegmentsGetOneVertex) {
  TNorvOnePath path;
  TNorvOneSegment segment;
  segment.MakeCurve(0, 0, 0, 5, 5, 10, 10, 10);
  path.AddSegment(segment);
  segment.MakeLine(10, 10, 20, 0);
  path.AddSegment(segment);
  auto moved = path.GetParallelPath(0.5, false);
  EXPECT_EQ(moved->GetSegment(0).ApproxNodes().back(), moved->GetSegment(1).ApproxNodes().front());
  EXPECT_EQ(moved->GetSegment(1).ApproxNodeCount(), 2);
}

// Without segments there is nothing to move, but the stored length is still carried over.
TEST(ParallelPath, PathWithoutSegmentsGivesAnEmptyCopy) {
  TNorvOnePath empty;
  empty.LengthFromCDR(3);
  auto moved = empty.GetParallelPath(1, true);
  EXPECT_EQ(moved->SegmentCount(), 0);
  EXPECT_EQ(moved->LengthFromCDR(), 3);
}

// The path's flag cannot be relied on here: the new segment has no nodes although the path reads
// approximated. The corner (10, 0) becomes (9, 1), where the moved edges y = 1 and x = 9 cross.
TEST(ParallelPath, SegmentAddedAfterApproximationIsApproximatedForTheOffset) {
  auto path = PolylinePath({{0, 0}, {10, 0}});
  path->ApproximatePath(4);
  TNorvOneSegment more;
  more.MakeLine(10, 0, 10, 10);
  path->AddSegment(more);  // no nodes yet; the path still reads approximated
  auto moved = path->GetParallelPath(1, true);
  ExpectNodesNear(PathNodes(*moved), {{0, 1}, {9, 1}, {9, 10}});
}

// Signed distance of p from the line a → b, positive on its left.
double SideDistance(const TNodeSimple& a, const TNodeSimple& b, const TNodeSimple& p) {
  // The cross product divided by the edge's length: for a = (0, 0), b = (10, 0), p = (5, 1) it is
  // 10 / 10 = 1. The points a and b must differ, or this divides by zero.
  return ((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / std::hypot(b.X - a.X, b.Y - a.Y);
}

TEST(ParallelPathProperty, EveryEdgeLiesAtTheOffsetFromItsSourceEdge) {
  // Random convex polygons, clockwise; with right_direction true each new
  // edge runs on the left of its source edge at exactly the offset.
  std::mt19937_64 random(0x0FF5E7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 200; ++round) {
    // Between 3 and 12 corners.
    const int corners = 3 + static_cast<int>(unit(random) * 10);
    const double cx = 1000 * unit(random) - 500, cy = 1000 * unit(random) - 500;
    const double radius = 1 + 200 * unit(random);
    TNodeSimpleArr corner;
    for (int i = 0; i < corners; ++i) {
      // Clockwise: decreasing angle, each corner in its own sector so that
      // no two edges are parallel.
      const double angle = -2 * std::acos(-1.0) * (i + 0.2 + 0.6 * unit(random)) / corners;
      // The random part places a corner between 0.2 and 0.8 of its sector, so neighbours are at
      // least 0.4 of a sector apart and no edge has zero length.
      corner.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    TNorvOnePath path;
    for (int i = 0; i < corners; ++i) {
      TNorvOneSegment edge;
      // The modulo leads the last edge back to corner 0 with the very same coordinates, which the
      // exact test for a closed path needs.
      const TNodeSimple &a = corner[i], &b = corner[(i + 1) % corners];
      edge.MakeLine(a.X, a.Y, b.X, b.Y);
      path.AddSegment(edge);
    }
    path.ApproximatePath(4);
    // The offset stays below a tenth of the radius and takes either sign; a negative one moves the
    // edges to the other side.
    const double offset = (unit(random) < 0.5 ? -1 : 1) * radius * 0.1 * unit(random);
    auto moved = path.GetParallelPath(offset, true);
    SCOPED_TRACE(::testing::Message() << "round " << round << " offset " << offset);

    const TNodeSimpleArr source = PathNodes(path);
    const TNodeSimpleArr result = PathNodes(*moved);
    ASSERT_EQ(result.size(), source.size());
    // Both ends of a new edge must lie at the offset from the source edge's line, which also
    // proves the two parallel.
    for (size_t k = 0; k + 1 < source.size(); ++k) {
      // The tolerance grows with the polygon: radius 100 and offset 10 allow 1.1e-5.
      const double tolerance = 1e-9 * (radius + std::fabs(offset)) * 100;
      EXPECT_NEAR(SideDistance(source[k], source[k + 1], result[k]), offset, tolerance) << k;
      EXPECT_NEAR(SideDistance(source[k], source[k + 1], result[k + 1]), offset, tolerance) << k;
    }
  }
}

}  // namespace
}  // namespace norv
