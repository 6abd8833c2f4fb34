/*
 * Checks how model curves, paths and shapes are written to the host document as straight-sided
 * paths, converted from millimetres to points. The tests build a model, or read one from a
 * selection, hand it to CreateIDrawShape or CreateShapeInDocument, and inspect the items on the
 * fixture's layer. A call returns the compound path it made, and 0 for a lone curve path, a whole
 * collection or when nothing was written.
 */
#include "module/shapes_host/shape_writer.h"

#include <gtest/gtest.h>

#include "hostapp/colors.h"
#include "module/host/collector.h"
#include "module/shapes_host/shape_reader.h"
#include "tests/module/shapes_host/shape_exchange_test_support.h"

namespace norv {
namespace {

using hostapp::HostPoint;

constexpr double k = PointsToMm;

class ShapeWriterTest : public test::HostDocumentTest {
 protected:
  // New items land here in the order they are written, behind those a test has selected.
  std::vector<hostapp::PageItemRef>& Items() { return layer_->items; }

  // Every point of a written path: its anchor, and both directions on it.
  static std::vector<HostPoint> Anchors(const hostapp::PathItem& path) {
    std::vector<HostPoint> anchors;
    for (const auto& p : path.points) {
      // Handles lying on the anchor make the sides straight. These checks are EXPECT because
      // Google Test's ASSERT macros need a function that returns void.
      EXPECT_EQ(p->left, p->anchor);
      EXPECT_EQ(p->right, p->anchor);
      anchors.push_back(p->anchor);
    }
    return anchors;
  }
};

void ExpectNear(const std::vector<HostPoint>& got, const std::vector<HostPoint>& want) {
  // Stops before the loop could index past the shorter list. It ends only this helper, so the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "point " << i;
  }
}

TEST_F(ShapeWriterTest, SinglePathCurveBecomesAPolygonThroughTheEndNodes) {
  TNorvOneCurve curve;
  TNorvOnePath path;
  TNorvOneSegment curved;
  curved.MakeCurve(0, 0, 5, 20, 15, 20, 25.4, 0);  // control points are not written
  path.AddSegment(curved);
  TNorvOneSegment line;
  line.MakeLine(25.4, 0, 25.4, 50.8);
  path.AddSegment(line);
  curve.AddPath(path);

  // Two segments give three points: the start of the first, then the end of each. 25.4 mm is 72
  // points, so 50.8 becomes 144.
  const automation::Variant result = CreateIDrawShape(curve);
  EXPECT_EQ(result, automation::Variant(0));  // no compound path was made
  ASSERT_EQ(Items().size(), 1u);
  auto written = std::dynamic_pointer_cast<hostapp::PathItem>(Items()[0]);
  ASSERT_TRUE(written);
  EXPECT_FALSE(written->closed);
  ExpectNear(Anchors(*written), {{0, 0}, {72, 0}, {72, 144}});
}

TEST_F(ShapeWriterTest, ClosedModelPathEndsOnItsFirstPoint) {
  TNorvOneCurve curve;
  curve.AddPathRectangle(0, 0, 25.4, 12.7);
  CreateIDrawShape(curve);
  ASSERT_EQ(Items().size(), 1u);
  auto written = std::dynamic_pointer_cast<hostapp::PathItem>(Items()[0]);
  ASSERT_TRUE(written);
  // The host's closed flag stays off. Four segments give five points, and the fifth lies on the
  // first to complete the outline.
  EXPECT_FALSE(written->closed);
  ExpectNear(Anchors(*written), {{0, 0}, {0, 36}, {72, 36}, {72, 0}, {0, 0}});
}

TEST_F(ShapeWriterTest, SeveralPathsBecomeOneCompoundPath) {
  TNorvOneCurve curve;
  curve.AddPathLine(0, 0, 25.4, 0);
  curve.AddPathRectangle(0, 0, 2.54, 2.54);
  // The second path is what makes this call build a compound path and return it.
  const automation::Variant result = CreateIDrawShape(curve);
  ASSERT_EQ(Items().size(), 1u);
  auto compound = std::dynamic_pointer_cast<hostapp::CompoundPathItem>(Items()[0]);
  ASSERT_TRUE(compound);
  EXPECT_EQ(result.ToObject(), compound);
  ASSERT_EQ(compound->paths.size(), 2u);
  ExpectNear(Anchors(*compound->paths[0]), {{0, 0}, {72, 0}});
  ExpectNear(Anchors(*compound->paths[1]), {{0, 0}, {0, 7.2}, {7.2, 7.2}, {7.2, 0}, {0, 0}});
}

TEST_F(ShapeWriterTest, OnePathIsWrittenAsAMemberOfANewCompoundPath) {
  TNorvOnePath empty;
  EXPECT_EQ(CreateShapeInDocument(empty), automation::Variant(0));
  EXPECT_TRUE(Items().empty());

  TNorvOnePath path;
  path.CreatePathFromTwoPoints(0, 0, 0, 25.4);
  // Unlike CreateIDrawShape, which writes a lone path plainly, this call wraps even a single path
  // in a compound.
  const automation::Variant result = CreateShapeInDocument(path);
  ASSERT_EQ(Items().size(), 1u);
  auto compound = std::dynamic_pointer_cast<hostapp::CompoundPathItem>(Items()[0]);
  ASSERT_TRUE(compound);
  EXPECT_EQ(result.ToObject(), compound);
  ASSERT_EQ(compound->paths.size(), 1u);
  ExpectNear(Anchors(*compound->paths[0]), {{0, 0}, {0, 72}});
}

TEST_F(ShapeWriterTest, ShapesAreStrokedInTheirOutlineColour) {
  TNorvShapes shapes;
  TNorvOneShape red;
  red.Curve().AddPathLine(0, 0, 1, 0);
  red.Curve().AddPathLine(0, 1, 1, 1);
  // The second argument is the outline colour, which the writer uses. Red is the low byte, so 255
  // is pure red, and 65280 = 255 * 256 below is pure green.
  red.ColorSet(255, 255, 2.0);
  shapes.AddShape(red, false);
  TNorvOneShape green;
  green.Curve().AddPathLine(0, 2, 1, 2);
  green.ColorSet(-1, 65280, 2.0);
  shapes.AddShape(green, false);
  TNorvOneShape unpainted;
  unpainted.Curve().AddPathLine(0, 3, 1, 3);
  shapes.AddShape(unpainted, false);
  shapes.AddShape(TNorvOneShape(), false);  // nothing to write, and no failure

  EXPECT_EQ(CreateShapeInDocument(shapes), automation::Variant(0));
  // Four shapes go in and three items come out: the empty one writes nothing, and the two red
  // paths share one compound.
  ASSERT_EQ(Items().size(), 3u);
  const auto rgb = [](const hostapp::PageItem& item) {
    // A colour of another kind gives null and then an empty list, so the comparison fails without
    // reading through the null pointer.
    auto color = std::dynamic_pointer_cast<hostapp::RgbColor>(item.stroke_color);
    EXPECT_TRUE(color);
    return color ? std::vector<double>{color->red, color->green, color->blue}
                 : std::vector<double>{};
  };
  EXPECT_TRUE(Items()[0]->stroked);
  EXPECT_FALSE(Items()[0]->filled);
  EXPECT_EQ(rgb(*Items()[0]), (std::vector<double>{255, 0, 0}));
  EXPECT_EQ(rgb(*Items()[1]), (std::vector<double>{0, 255, 0}));
  EXPECT_EQ(rgb(*Items()[2]), (std::vector<double>{0, 0, 0}));  // the host's own paint
}

TEST_F(ShapeWriterTest, WithoutADocumentNothingIsWrittenAndNothingRaises) {
  // No document is active, but the fixture still holds the layer, so Items() can show that it
  // stayed empty.
  app_->active_document = -1;
  TNorvShapes shapes;
  shapes.AddShapeLine(0, 0, 1, 1, false);
  shapes.AddShapeLine(0, 0, 2, 2, false);
  EXPECT_EQ(CreateShapeInDocument(shapes), automation::Variant(0));
  EXPECT_EQ(CreateIDrawShape(shapes.GetShape(0).Curve()), automation::Variant(0));
  EXPECT_TRUE(Items().empty());
}

TEST_F(ShapeWriterTest, ReadingWhatWasWrittenGivesTheSameAnchors) {
  auto original = RectPath(10, 20, 130, 95);
  Select({original});
  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.ShapeCount(), 1);
  CreateShapeInDocument(shapes);
  // The selected original is item 0 on the same layer, which makes the copy item 1.
  ASSERT_EQ(Items().size(), 2u);
  auto copy = std::dynamic_pointer_cast<hostapp::PathItem>(Items()[1]);
  ASSERT_TRUE(copy);
  // The four corners of the closed original come back as five anchors. They went to millimetres
  // and back, which can round, so ExpectNear allows 1e-9.
  std::vector<HostPoint> want;
  for (const auto& p : original->points) want.push_back(p->anchor);
  want.push_back(original->points.front()->anchor);  // the closing segment's end
  ExpectNear(Anchors(*copy), want);
}

}  // namespace
}  // namespace norv
