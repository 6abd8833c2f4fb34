/*
 * Pins down the ownership, index and caching rules of the shape tree, in which a collection holds
 * shapes, a shape holds one curve, a curve holds paths and a path holds segments. Adding or
 * setting an element stores a copy, except that a shape takes over the curve it is given.
 * Approximation runs down the tree, and lengths and boxes are derived on the way back up. These
 * results are stored, so several tests change something afterwards and check that the old value
 * stays until it is recalculated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "module/shapes/shapes.h"
#include "platform/automation/variant.h"
#include "platform/base/errors.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::PolylinePath;

TEST(ShapePath, WithoutSegmentsIsOpenWithNoAreaOrLength) {
  TNorvOnePath path;
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(path.Area(), 0);
  EXPECT_EQ(path.Length(), 0);
  // Area and Length have already been called here and can approximate on demand, so this is the
  // state after measuring. With no segment to widen it, the box keeps its start value.
  EXPECT_TRUE(path.Approximated());
  EXPECT_EQ(path.BoundBox(), kAccumulationStartBox);
}

TEST(ShapePath, AHairBetweenLastEndAndFirstStartLeavesItOpen) {
  // This is the smallest positive double, so the path counts as closed only if both points are
  // exactly equal. Apart from it the path is the unit square whose area is 1 in the next test.
  const double hair = std::nextafter(0.0, 1.0);
  auto path = PolylinePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {hair, 0}});
  EXPECT_FALSE(path->Closed());
  EXPECT_EQ(path->Area(), 0);

  path->HostClosed(true);  // the host's flag is not looked at
  EXPECT_FALSE(path->Closed());
}

TEST(ShapePath, AreaIsSignedByDirection) {
  // With y pointing up, clockwise is positive. Adding the trapezoids under the edges by hand, only
  // the top edge contributes: (1 − 0) · (1 + 1) / 2 = 1.
  auto clockwise = PolylinePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  auto counter = PolylinePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_TRUE(clockwise->Closed());
  EXPECT_EQ(clockwise->Area(), 1.0);
  EXPECT_EQ(counter->Area(), -1.0);

  auto triangle = PolylinePath({{2, 3}, {7, 11}, {13, 2}, {2, 3}});
  auto reversed = PolylinePath({{2, 3}, {13, 2}, {7, 11}, {2, 3}});
  EXPECT_GT(triangle->Area(), 0);
  // The area is 35 + 39 − 27.5 = 46.5. These terms are exact in a double, so the two directions
  // can be compared without a tolerance.
  EXPECT_EQ(triangle->Area(), -reversed->Area());
}

TEST(ShapePath, LengthAndAreaApproximateLazilyAtDepthFour) {
  // A circle of four quarter arcs, radius 10, counter-clockwise.
  const double k = 10 * 0.5522847498307936;
  TNorvOnePath path;
  path.AddSegment(test::CubicSegment({10, 0}, {10, k}, {k, 10}, {0, 10}));
  path.AddSegment(test::CubicSegment({0, 10}, {-k, 10}, {-10, k}, {-10, 0}));
  path.AddSegment(test::CubicSegment({-10, 0}, {-10, -k}, {-k, -10}, {0, -10}));
  path.AddSegment(test::CubicSegment({0, -10}, {k, -10}, {10, -k}, {10, 0}));
  EXPECT_FALSE(path.Approximated());

  // Nothing has asked for approximation yet; Area triggers it, and Length below then uses the same
  // nodes.
  const double area = path.Area();
  EXPECT_TRUE(path.Approximated());
  EXPECT_NEAR(area, -100 * std::acos(-1.0), 0.5);
  EXPECT_NEAR(path.Length(), 20 * std::acos(-1.0), 0.05);

  // A second path from the same segments is approximated explicitly at depth 4. Exact equality of
  // the lengths ties the depth used on demand to that value.
  auto expected = std::make_unique<TNorvOnePath>();
  for (int32_t s = 0; s < 4; ++s) expected->AddSegment(path.GetSegment(s));
  expected->ApproximatePath(4);
  EXPECT_EQ(path.Length(), expected->Length());
}

TEST(ShapePath, AddingASegmentKeepsTheOldMeasuresUntilApproximatedAgain) {
  auto path = PolylinePath({{0, 0}, {10, 0}});
  EXPECT_EQ(path->Length(), 10);
  TNorvOneSegment more;
  more.MakeLine(10, 0, 10, 5);
  path->AddSegment(more);
  // The flag stays set after the addition, so Length sees no reason to approximate and returns 10
  // without the new 5. Whoever adds segments to a measured path has to call ApproximatePath again.
  EXPECT_TRUE(path->Approximated());
  EXPECT_EQ(path->Length(), 10);
  path->ApproximatePath(4);
  EXPECT_EQ(path->Length(), 15);
}

TEST(ShapeSegment, ApproxNodeIndexFallsBackToTheFirstNodeOrOrigin) {
  TNorvOneSegment segment;
  segment.MakeLine(3, 4, 6, 8);
  // Before approximation the fallback is the origin and not the segment's start (3, 4), so a
  // caller cannot take this result for a real point.
  EXPECT_EQ(segment.GetApproxNode(0), (TNodeSimple{0, 0}));  // no nodes yet
  EXPECT_EQ(segment.GetApproxNode(-1), (TNodeSimple{0, 0}));

  segment.ApproximateSegment(4);
  ASSERT_EQ(segment.ApproxNodeCount(), 2);
  EXPECT_EQ(segment.GetApproxNode(1), (TNodeSimple{6, 8}));
  EXPECT_EQ(segment.GetApproxNode(-1), (TNodeSimple{3, 4}));
  EXPECT_EQ(segment.GetApproxNode(2), (TNodeSimple{3, 4}));

  // Writing does not share the fallback of reading: an index outside the list is ignored, and node
  // 0 keeps (3, 4) instead of receiving the value.
  segment.SetApproxNode(2, {99, 99});
  segment.SetApproxNode(-1, {99, 99});
  segment.SetApproxNode(1, {7, 7});
  EXPECT_EQ(segment.ApproxNodes(), (TNodeSimpleArr{{3, 4}, {7, 7}}));
}

TEST(ShapeSegment, EveryApproxNodeCanBeSetTheFirstAndLastIncluded) {
  TNorvOneSegment segment;
  segment.MakeCurve(0, 0, 1, 2, 3, 2, 4, 0);
  const int32_t last = segment.ApproxNodeCount() - 1;
  // At least one inner node must exist, otherwise the test would say nothing about lists longer
  // than a line's two nodes.
  ASSERT_GT(last, 1);
  segment.SetApproxNode(0, {-1, -2});
  segment.SetApproxNode(last, {9, 8});
  EXPECT_EQ(segment.GetApproxNode(0), (TNodeSimple{-1, -2}));
  EXPECT_EQ(segment.GetApproxNode(last), (TNodeSimple{9, 8}));
  EXPECT_EQ(segment.GetApproxNode(-1), (TNodeSimple{-1, -2}));  // the fallback is the new first
}

TEST(ShapeSegment, CopyHasEveryFieldAndOwnNodes) {
  TNorvOneSegment segment;
  segment.MakeCurve(0, 0, 1, 2, 3, 2, 4, 0);
  // MakeCurve marks both handles with 1. Changing one makes the copy differ from a freshly made
  // curve, so rebuilding the segment from its points would not pass as copying.
  segment.StartNodeType(0);
  auto copy = segment.GetCopy();
  EXPECT_EQ(copy->Type_(), 1);
  EXPECT_EQ(copy->StartControlNode(), (TNodeSimple{1, 2}));
  EXPECT_EQ(copy->EndControlNode(), (TNodeSimple{3, 2}));
  EXPECT_EQ(copy->StartNodeType(), 0);
  EXPECT_EQ(copy->EndNodeType(), 1);
  EXPECT_TRUE(copy->Approximated());
  EXPECT_EQ(copy->ApproxNodes(), segment.ApproxNodes());
  EXPECT_EQ(copy->ApproxLength(), segment.ApproxLength());
  EXPECT_EQ(copy->LengthFromCDR(), segment.LengthFromCDR());
  EXPECT_EQ(copy->BoundBox(), segment.BoundBox());

  copy->SetApproxNode(0, {-5, -5});
  EXPECT_EQ(segment.GetApproxNode(0), (TNodeSimple{0, 0}));
}

TEST(ShapePath, StoresCopiesOfSegmentsAndChecksIndices) {
  TNorvOnePath path;
  TNorvOneSegment segment;
  segment.MakeLine(0, 0, 1, 0);
  path.AddSegment(segment);
  // The same object is reused after it was added. Had the path kept a reference, its end would now
  // read (6, 6).
  segment.MakeLine(5, 5, 6, 6);
  EXPECT_EQ(path.GetSegment(0).EndNode(), (TNodeSimple{1, 0}));

  path.SetSegment(0, segment);
  EXPECT_EQ(path.GetSegment(0).EndNode(), (TNodeSimple{6, 6}));
  EXPECT_NE(&path.GetSegment(0), &segment);
  // The argument refers to the very element being replaced, so it must be copied before the old
  // one is released.
  path.SetSegment(0, path.GetSegment(0));  // storing its own segment back
  EXPECT_EQ(path.GetSegment(0).StartNode(), (TNodeSimple{5, 5}));

  EXPECT_THROW(path.GetSegment(1), DataError);
  EXPECT_THROW(path.GetSegment(-1), DataError);
  // An index equal to the count is refused too; SetSegment replaces and does not append.
  EXPECT_THROW(path.SetSegment(1, segment), DataError);
}

TEST(ShapePath, CopyKeepsFlagsMeasuresAndTag) {
  auto path = PolylinePath({{0, 0}, {3, 4}});
  path->HostClosed(true);
  path->Type_(-1);
  path->Tag(7);
  // The value differs on purpose from the measured length 5, which shows that the two lengths are
  // separate and that ApproximatePath leaves this one alone.
  path->LengthFromCDR(12.5);
  path->ApproximatePath(4);
  auto copy = path->GetCopy();
  EXPECT_TRUE(copy->HostClosed());
  EXPECT_EQ(copy->Type_(), -1);
  EXPECT_EQ(copy->Tag(), 7);
  EXPECT_EQ(copy->LengthFromCDR(), 12.5);
  EXPECT_TRUE(copy->Approximated());
  EXPECT_EQ(copy->Length(), 5);
  EXPECT_EQ(copy->BoundBox(), (TRectDbl{0, 4, 3, 0}));
  ASSERT_EQ(copy->SegmentCount(), 1);
  EXPECT_NE(&copy->GetSegment(0), &path->GetSegment(0));
}

class TwoPathCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    curve_.AddPathLine(0, 0, 1, 1);
    curve_.AddPathLine(2, 2, 3, 3);
  }
  TNorvOneCurve curve_;
};

TEST_F(TwoPathCurve, PathIndexOutsideTheListGivesPathZero) {
  TNorvOnePath& first = curve_.GetPath(0);
  // Comparing addresses proves that the fallback is path 0 itself and not a copy, so a write
  // through a wrong index changes the first path.
  EXPECT_EQ(&curve_.GetPath(5), &first);
  EXPECT_EQ(&curve_.GetPath(2), &first);
  EXPECT_EQ(&curve_.GetPath(-1), &first);
  EXPECT_EQ(curve_.GetPath(1).GetSegment(0).StartNode(), (TNodeSimple{2, 2}));
  const TNorvOneCurve& read_only = curve_;
  EXPECT_EQ(&read_only.GetPath(9), &first);
}

TEST(ShapeCurve, WithoutPathsGivesAFreshEmptyPathItDoesNotKeep) {
  TNorvOneCurve curve;
  TNorvOnePath& empty = curve.GetPath(0);
  EXPECT_EQ(empty.SegmentCount(), 0);
  // The returned path can be written to, but it is not part of the curve: the count stays 0, and
  // the next call shows neither the segment nor the tag. Use AddPath to keep anything.
  empty.AddSegment(TNorvOneSegment());
  empty.Tag(3);
  EXPECT_EQ(curve.PathCount(), 0);
  EXPECT_FALSE(curve.HasPath());

  TNorvOnePath& again = curve.GetPath(0);
  EXPECT_EQ(again.SegmentCount(), 0);
  EXPECT_EQ(again.Tag(), 0);
  const TNorvOneCurve& read_only = curve;
  EXPECT_EQ(read_only.GetPath(0).SegmentCount(), 0);
}

TEST_F(TwoPathCurve, StoresCopiesOfPaths) {
  auto path = PolylinePath({{5, 5}, {6, 5}});
  curve_.SetPath(1, *path);
  curve_.AddPath(*path);
  // Changing the source after both calls would show through in the curve if either had stored a
  // reference.
  path->GetSegment(0).StartNode({-1, -1});
  EXPECT_EQ(curve_.PathCount(), 3);
  EXPECT_EQ(curve_.GetPath(1).GetSegment(0).StartNode(), (TNodeSimple{5, 5}));
  EXPECT_EQ(curve_.GetPath(2).GetSegment(0).StartNode(), (TNodeSimple{5, 5}));
  EXPECT_THROW(curve_.SetPath(3, *path), DataError);
}

TEST_F(TwoPathCurve, WritingPathCountResizesTheList) {
  // Growing appends empty paths, shrinking drops them from the end and keeps the front ones, and 0
  // empties the list.
  curve_.PathCount(4);
  EXPECT_EQ(curve_.PathCount(), 4);
  EXPECT_EQ(curve_.GetPath(3).SegmentCount(), 0);
  curve_.PathCount(1);
  EXPECT_EQ(curve_.GetPath(0).GetSegment(0).EndNode(), (TNodeSimple{1, 1}));
  curve_.PathCount(0);
  EXPECT_FALSE(curve_.HasPath());
  EXPECT_THROW(curve_.PathCount(-1), DataError);
}

TEST_F(TwoPathCurve, CopyIsDeepAndKeepsBoxFlagAndColour) {
  // Approximating first gives the copy a set flag and a real box to carry over: (0, 0) to (1, 1)
  // united with (2, 2) to (3, 3).
  curve_.ApproximateCurve(4);
  curve_.Color({255, 65280, 2.0});
  auto copy = curve_.GetCopy();
  EXPECT_EQ(copy->PathCount(), 2);
  EXPECT_TRUE(copy->Approximated());
  EXPECT_EQ(copy->BoundBox(), (TRectDbl{0, 3, 3, 0}));
  EXPECT_EQ(copy->Color(), (TShapeColor{255, 65280, 2.0}));
  EXPECT_NE(&copy->GetPath(0), &curve_.GetPath(0));
}

// A host object that only counts how many references to it are alive.
class HostObject : public automation::Dispatch {
 public:
  // Both overrides return at once, because the tests only hold the object and count its owners.
  automation::DispId GetIdOfName(std::string_view) override { return 0; }
  automation::Variant Invoke(automation::DispId, automation::InvokeKind,
                             std::span<const automation::Variant>) override {
    return {};
  }
};

TEST(ShapeOneShape, StartsEmptyWithUnsetColourAndNoHostObject) {
  TNorvOneShape shape;
  // Without a host object the variant holds the integer 0, so check for that before converting it
  // to an object.
  EXPECT_EQ(shape.OriginalPointer(), automation::Variant(0));
  EXPECT_EQ(shape.Color(), (TShapeColor{-1, -1, -1.0}));
  EXPECT_EQ(shape.ItemIndex(), 0);
  EXPECT_FALSE(shape.Approximated());
  EXPECT_FALSE(shape.Curve().HasPath());
  shape.ColorSet(1, 2, 3.5);
  EXPECT_EQ(shape.Color(), (TShapeColor{1, 2, 3.5}));
}

TEST(ShapeOneShape, CopySharesTheHostObjectAndFreeingReleasesIt) {
  auto host = std::make_shared<HostObject>();
  auto shape = std::make_unique<TNorvOneShape>();
  shape->OriginalPointer(automation::Variant(host));
  shape->Curve().AddPathRectangle(0, 0, 2, 2);
  shape->ApproximateShape(4);
  // One owner is the local variable and the other the shape's variant; the temporary passed in is
  // gone by now. The copy adds a third, and destroying both shapes must bring the count back to 1.
  EXPECT_EQ(host.use_count(), 2);

  auto copy = shape->GetCopy();
  EXPECT_EQ(host.use_count(), 3);
  EXPECT_EQ(copy->OriginalPointer().ToObject().get(), host.get());
  EXPECT_TRUE(copy->Approximated());
  EXPECT_EQ(copy->BoundBox(), (TRectDbl{0, 2, 2, 0}));
  EXPECT_NE(&copy->Curve(), &shape->Curve());

  shape.reset();
  copy.reset();
  EXPECT_EQ(host.use_count(), 1);
}

TEST(ShapeOneShape, TakesOverAGivenCurve) {
  TNorvOneShape shape;
  auto curve = std::make_unique<TNorvOneCurve>();
  curve->AddPathLine(0, 0, 1, 0);
  // The address is taken before the move because the unique_ptr is null afterwards. Finding it
  // again below proves that the curve was taken over and not copied.
  TNorvOneCurve* given = curve.get();
  shape.Curve(std::move(curve));
  EXPECT_EQ(&shape.Curve(), given);
  // Null is refused before anything changes, so the shape still has its previous curve and Curve()
  // has something to refer to.
  EXPECT_THROW(shape.Curve(nullptr), DataError);
  EXPECT_EQ(&shape.Curve(), given);
}

TEST(ShapeOneShape, ApproximationCopiesTheCurveBox) {
  TNorvOneShape shape;
  shape.Curve().AddPathRectangle(1, 2, 3, 5);
  shape.Curve().AddPathLine(-4, 0, 0, 0);
  shape.ApproximateShape(4);
  EXPECT_TRUE(shape.Approximated());
  EXPECT_TRUE(shape.Curve().Approximated());
  EXPECT_EQ(shape.BoundBox(), (TRectDbl{-4, 5, 3, 0}));
}

// A shape with one rectangle whose curve box is the approximated one.
std::unique_ptr<TNorvOneShape> RectangleShape(double x1, double y1, double x2, double y2) {
  auto shape = std::make_unique<TNorvOneShape>();
  shape->Curve().AddPathRectangle(x1, y1, x2, y2);
  // Only the curve is approximated, not the shape, so the shape's own box is not filled in. The
  // collection tests need the two boxes to be distinguishable.
  shape->Curve().ApproximateCurve(4);
  return shape;
}

TEST(ShapeCollection, StartsEmptyWithZeroBox) {
  TNorvShapes shapes;
  EXPECT_EQ(shapes.ShapeCount(), 0);
  EXPECT_EQ(shapes.BoundBox(), TRectDbl{});
  EXPECT_FALSE(shapes.OnlyBounds());
  EXPECT_THROW(shapes.GetShape(0), DataError);
}

TEST(ShapeCollection, BoundBoxOfNoShapesKeepsTheStartValues) {
  TNorvShapes shapes;
  // Recalculating over no shapes leaves an inverted box, left greater than right, where a new
  // collection has zeros. Such a start lets the first real box win each minimum and maximum, but
  // readers must expect it when there are no shapes.
  shapes.ApproximateShapes(4, true);
  EXPECT_EQ(shapes.BoundBox().Left, 2147483647.0);
  EXPECT_EQ(shapes.BoundBox().Right, -2147483647.0);
  EXPECT_EQ(shapes.BoundBox().Top, -2147483647.0);
  EXPECT_EQ(shapes.BoundBox().Bottom, 2147483647.0);
}

TEST(ShapeCollection, AddShapeStoresAnIndependentCopy) {
  TNorvShapes shapes;
  auto shape = RectangleShape(0, 0, 10, 5);
  shape->ColorSet(255, 255, 2.0);
  shapes.AddShape(*shape, false);
  EXPECT_EQ(shapes.BoundBox(), TRectDbl{});  // not recalculated

  // The source is changed at three levels, colour, node and path list, so a copy that shares any
  // of them is noticed.
  shape->ColorSet(1, 1, 1.0);
  shape->Curve().GetPath(0).GetSegment(0).StartNode({-50, -50});
  shape->Curve().AddPathLine(0, 0, 1, 1);

  const TNorvOneShape& stored = shapes.GetShape(0);
  EXPECT_EQ(stored.Color(), (TShapeColor{255, 255, 2.0}));
  EXPECT_EQ(stored.Curve().PathCount(), 1);
  EXPECT_EQ(stored.Curve().GetPath(0).GetSegment(0).StartNode(), (TNodeSimple{0, 0}));
}

TEST(ShapeCollection, BoundBoxUnitesTheCurveBoxesNotTheShapeBoxes) {
  TNorvShapes shapes;
  auto first = RectangleShape(0, 0, 10, 5);
  first->BoundBox({-100, 100, 100, -100});  // the shape's own box is not used
  shapes.AddShape(*first, true);
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{0, 5, 10, 0}));

  shapes.AddShape(*RectangleShape(20, -3, 25, 1), false);
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{0, 5, 10, 0}));
  // SetShape recalculates without being asked and starts afresh: the replaced rectangle's 0 to 10
  // no longer counts, while the shape added above without recalculation now does. The union of x 2
  // to 4 and 20 to 25 with y 2 to 4 and −3 to 1 gives this box.
  shapes.SetShape(0, *RectangleShape(2, 2, 4, 4));
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{2, 4, 25, -3}));
  EXPECT_THROW(shapes.SetShape(2, *first), DataError);
}

TEST(ShapeCollection, ApproximateShapesApproximatesEveryShapeInOrder) {
  TNorvShapes shapes;
  TNorvOneShape shape;
  shape.Curve().AddPathRectangle(0, 0, 1, 1);
  shapes.AddShape(shape, false);
  // The line goes into the local shape after the first copy was stored, so only the second stored
  // shape has it.
  shape.Curve().AddPathLine(5, 5, 9, 7);
  shapes.AddShape(shape, false);
  // With false each shape is still approximated, but the collection's box stays at zero until the
  // call with true.
  shapes.ApproximateShapes(4, false);
  EXPECT_EQ(shapes.BoundBox(), TRectDbl{});
  EXPECT_TRUE(shapes.GetShape(0).Approximated());
  EXPECT_EQ(shapes.GetShape(1).BoundBox(), (TRectDbl{0, 7, 9, 0}));
  shapes.ApproximateShapes(4, true);
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{0, 7, 9, 0}));
}

}  // namespace
}  // namespace norv
