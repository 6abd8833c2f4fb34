/*
 * Checks how a host selection turns into model shapes in millimetres: which paths an item gives,
 * which colour and box a shape gets, and what is left when the host raises errors. The tests build
 * host items, pass them to the reader through the fixture's selection or directly as variants, and
 * compare the model with coordinates scaled from points. Items whose properties throw drive the
 * failure cases. Besides the model, the reader leaves results in the globals LastObjectColor and
 * CurrentStepName and reports trouble in a message box that the fixture captures, so these are
 * checked after the call.
 */
#include "module/shapes_host/shape_reader.h"

#include <gtest/gtest.h>

#include "hostapp/colors.h"
#include "module/host/collector.h"
#include "tests/module/shapes/shape_test_support.h"
#include "tests/module/shapes_host/shape_exchange_test_support.h"

namespace norv {
namespace {

using hostapp::PageItemKind;
using test::BrokenItem;
using test::Corner;

// 72 points make 25.4 mm, so a host coordinate of 72 is expected as 72 * k in the model.
constexpr double k = PointsToMm;

class ShapeReaderTest : public test::HostDocumentTest {};

struct OtherKindCase {
  PageItemKind kind;
  // Becomes the suffix of the test's name in Google Test, so it must be unique within the suite
  // and hold no spaces or punctuation.
  const char* name;
};

class OtherKindTest : public ShapeReaderTest,
                      public ::testing::WithParamInterface<OtherKindCase> {};

TEST_P(OtherKindTest, BecomesAClockwiseRectangleOfItsBounds) {
  auto item = std::make_shared<hostapp::OtherItem>(static_cast<int32_t>(GetParam().kind),
                                                   hostapp::HostRect{72, 144, 216, 72, false});
  Select({item});
  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.ShapeCount(), 1);
  TNorvOneCurve& curve = shapes.GetShape(0).Curve();
  ASSERT_EQ(curve.PathCount(), 1);
  TNorvOnePath& path = curve.GetPath(0);
  // The box is 144 points wide and 72 high, with y pointing up. Right and bottom are expected as
  // the top left corner plus or minus the scaled size, so b comes to 72 points, the top at 144
  // less the height.
  const double l = 72 * k, t = 144 * k, r = l + 144 * k, b = t - 72 * k;
  ASSERT_EQ(path.SegmentCount(), 4);
  // Five entries for four segments: the first corner is repeated, so segment i runs from
  // corners[i] to corners[i + 1] and the last one ends where the first began.
  const TNodeSimple corners[] = {{l, b}, {l, t}, {r, t}, {r, b}, {l, b}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(path.GetSegment(i).StartNode(), corners[i]) << "segment " << i;
    EXPECT_EQ(path.GetSegment(i).EndNode(), corners[i + 1]) << "segment " << i;
    EXPECT_EQ(path.GetSegment(i).Type_(), 0);
  }
  EXPECT_TRUE(path.HostClosed());
  // For a rectangle made from a box the length is its perimeter in millimetres, 432 * k here,
  // whereas a real path keeps the host's length in points.
  EXPECT_DOUBLE_EQ(path.LengthFromCDR(), 2 * ((r - l) + (t - b)));
  EXPECT_DOUBLE_EQ(path.LengthFromCDR(), 2 * (144 + 72) * k);
  EXPECT_GT(path.Area(), 0);  // clockwise in the y-up frame
  EXPECT_EQ(curve.BoundBox(), (TRectDbl{l, t, r, b}));
  EXPECT_EQ(shapes.GetShape(0).Color(), (TShapeColor{-1, 0, -1}));  // no path read: colour 0
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherKindTest,
                         ::testing::Values(OtherKindCase{PageItemKind::TextFrame, "TextFrame"},
                                           OtherKindCase{PageItemKind::Placed, "PlacedImage"},
                                           OtherKindCase{PageItemKind::Mesh, "Mesh"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ShapeReaderTest, OpenPathOfThreePointsGivesTwoSegmentsAndClosedThree) {
  // A node lists its anchor, the incoming handle and the outgoing handle. Only the middle node has
  // handles away from its anchor, so both segments of the open path touch it, while the closing
  // segment from the third point to the first stays a line.
  const std::vector<hostapp::BezierNode> nodes = {
      Corner(0, 0), {{72, 0}, {60, -10}, {90, 10}}, Corner(72, 144)};
  auto open = Path(nodes);
  auto closed = Path(nodes, true);
  Select({open, closed});
  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.ShapeCount(), 2);

  TNorvOnePath& a = shapes.GetShape(0).Curve().GetPath(0);
  ASSERT_EQ(a.SegmentCount(), 2);
  EXPECT_FALSE(a.HostClosed());
  EXPECT_EQ(a.Type_(), 0);
  const TNorvOneSegment& first = a.GetSegment(0);
  EXPECT_EQ(first.Type_(), 1);  // the second point has handles
  EXPECT_EQ(first.StartNodeType(), 0);
  EXPECT_EQ(first.EndNodeType(), 1);
  // The incoming handle of the second point shapes the end of the first segment, and its outgoing
  // handle at 90, 10 shapes the start of the second. Swapping the two would bend both segments
  // wrongly.
  EXPECT_EQ(first.EndControlNode(), (TNodeSimple{60 * k, -10 * k}));
  EXPECT_EQ(first.EndNode(), (TNodeSimple{72 * k, 0}));
  EXPECT_FALSE(first.Approximated());
  const TNorvOneSegment& second = a.GetSegment(1);
  EXPECT_EQ(second.StartControlNode(), (TNodeSimple{90 * k, 10 * k}));
  EXPECT_EQ(second.StartNodeType(), 1);
  EXPECT_EQ(second.EndNodeType(), 0);
  // The host's length, in points.
  EXPECT_DOUBLE_EQ(a.LengthFromCDR(), open->Length());

  TNorvOnePath& c = shapes.GetShape(1).Curve().GetPath(0);
  ASSERT_EQ(c.SegmentCount(), 3);
  EXPECT_TRUE(c.HostClosed());
  EXPECT_EQ(c.GetSegment(2).StartNode(), (TNodeSimple{72 * k, 144 * k}));
  EXPECT_EQ(c.GetSegment(2).EndNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(c.GetSegment(2).Type_(), 0);
  // The shape refers back to the very host item it was read from. Both items have the same points,
  // so only identity tells them apart.
  EXPECT_EQ(shapes.GetShape(1).OriginalPointer().ToObject(), closed);
}

TEST_F(ShapeReaderTest, ClippedGroupGivesOnlyItsClippingPathWhenClippedContentIsIgnored) {
  auto group = std::make_shared<hostapp::GroupItem>();
  group->clipped = true;
  auto compound = std::make_shared<hostapp::CompoundPathItem>();
  compound->paths = {RectPath(10, 10, 20, 20), RectPath(12, 12, 18, 18)};
  auto nested = std::make_shared<hostapp::GroupItem>();
  nested->clipped = true;  // nested groups are read whole all the same
  nested->members = {RectPath(30, 30, 40, 40), RectPath(31, 31, 32, 32)};
  // The member that comes first is the one kept as the clipping path. Read whole, the group gives
  // 1 path, 2 from the compound, 2 from the nested group and 1 more, the 6 expected below.
  group->members = {RectPath(0, 0, 100, 100), compound, nested, RectPath(50, 50, 60, 60)};
  Select({group});

  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.ShapeCount(), 1);
  ASSERT_EQ(shapes.GetShape(0).Curve().PathCount(), 1);
  // RectPath starts at the bottom left and goes up, so segment 1 starts at the top left; the
  // height of 100 identifies the outer rectangle.
  EXPECT_EQ(shapes.GetShape(0).Curve().GetPath(0).GetSegment(1).StartNode(),
            (TNodeSimple{0, 100 * k}));

  // Only the last argument changes, and false lets the clipped content in. The count stays 1
  // because a new read replaces the shapes of the one before.
  CollectDataFromSelection(shapes, true, false);
  ASSERT_EQ(shapes.ShapeCount(), 1);
  TNorvOneCurve& all = shapes.GetShape(0).Curve();
  ASSERT_EQ(all.PathCount(), 6);
  // Paths keep the order of the members, so the last of the six is the rectangle that starts at
  // 50, 50.
  EXPECT_EQ(all.GetPath(5).GetSegment(0).StartNode(), (TNodeSimple{50 * k, 50 * k}));
}

TEST_F(ShapeReaderTest, GroupMembersOfOtherKindsBecomeRectangles) {
  auto group = std::make_shared<hostapp::GroupItem>();
  group->members = {RectPath(0, 0, 10, 10), std::make_shared<hostapp::OtherItem>(
                                                static_cast<int32_t>(PageItemKind::TextFrame),
                                                hostapp::HostRect{20, 40, 50, 30, false})};
  Select({group});
  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.GetShape(0).Curve().PathCount(), 2);
  TNorvOnePath& text = shapes.GetShape(0).Curve().GetPath(1);
  EXPECT_EQ(text.SegmentCount(), 4);
  // The bottom left corner of the text's box: its top at 40 less its height of 10, each scaled.
  EXPECT_EQ(text.GetSegment(0).StartNode(), (TNodeSimple{20 * k, 40 * k - 10 * k}));
}

TEST_F(ShapeReaderTest, ShapeTakesTheColourOfTheLastPathRead) {
  auto rgb = RectPath(0, 0, 10, 10);
  rgb->filled = true;
  rgb->fill_color = std::make_shared<hostapp::RgbColor>(200, 100, 50);
  auto compound = std::make_shared<hostapp::CompoundPathItem>();
  compound->paths = {RectPath(0, 0, 5, 5), RectPath(1, 1, 2, 2)};
  // Blue on the first inner path, red on the second. The later path wins, so the compound gives
  // 255 and not 16711680.
  compound->paths[0]->stroked = true;
  compound->paths[0]->stroke_color = std::make_shared<hostapp::RgbColor>(0, 0, 255);
  compound->paths[1]->stroked = true;
  compound->paths[1]->stroke_color = std::make_shared<hostapp::CmykColor>(0, 100, 100, 0);
  Select({rgb, compound, RectPath(0, 0, 1, 1)});
  TNorvShapes shapes;
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(shapes.ShapeCount(), 3);
  // Red is the low byte: 200 + 100 * 256 + 50 * 65536 = 3302600. A fill colour goes into the same
  // second member as a stroke colour, and the first stays -1.
  EXPECT_EQ(shapes.GetShape(0).Color(), (TShapeColor{-1, 3302600, -1}));
  EXPECT_EQ(shapes.GetShape(1).Color(), (TShapeColor{-1, 255, -1}));
  EXPECT_EQ(shapes.GetShape(2).Color(), (TShapeColor{-1, 0, -1}));
  // An unpainted path counts as 0 and does not leave the compound's 255 in the global.
  EXPECT_EQ(LastObjectColor, 0);
}

struct ColorCase {
  const char* name;
  bool filled;
  hostapp::ColorRef fill;
  bool stroked;
  hostapp::ColorRef stroke;
  // Red in the low byte, then green, then blue. It is 0 when no colour can be read, the same value
  // as black.
  int32_t expected;
};

class ObjectColorTest : public ShapeReaderTest, public ::testing::WithParamInterface<ColorCase> {};

// The fill is tried first, and only on a filled path. A fill that is neither RGB nor CMYK, such as
// gray, passes the turn to the stroke, which counts only on a stroked path; if that gives nothing
// either, the result is 0.
TEST_P(ObjectColorTest, FirstReadableAttemptWins) {
  const ColorCase& c = GetParam();
  auto path = RectPath(0, 0, 1, 1);
  path->filled = c.filled;
  path->fill_color = c.fill;
  path->stroked = c.stroked;
  path->stroke_color = c.stroke;
  EXPECT_EQ(GetObjcetColor(automation::Variant(path)), c.expected);
  EXPECT_EQ(CurrentStepName, "GetObjcetColor");
}

hostapp::ColorRef Rgb(double r, double g, double b) {
  return std::make_shared<hostapp::RgbColor>(r, g, b);
}
// Inks are percentages from 0 to 100. A last parameter named k would hide the unit constant above.
hostapp::ColorRef Cmyk(double c, double m, double y, double kk) {
  return std::make_shared<hostapp::CmykColor>(c, m, y, kk);
}
hostapp::ColorRef Gray(double g) {
  return std::make_shared<hostapp::GrayColor>(g);
}

// Half black makes 127.5 per channel, and 127.5 * (1 + 256 + 65536) = 8388607.5 is cut to 8388607.
// The fraction is dropped from the sum, not from each channel, which would give 8355711. A channel
// above 255 is lowered to 255 but a negative one passes through, so 300, -1, 0 gives 255 - 256 =
// -1.
INSTANTIATE_TEST_SUITE_P(
    Colours, ObjectColorTest,
    ::testing::Values(
        ColorCase{"RgbFill", true, Rgb(200, 100, 50), true, Rgb(1, 2, 3), 3302600},
        ColorCase{"CmykFill", true, Cmyk(0, 100, 100, 0), false, nullptr, 255},
        ColorCase{"CmykHalfBlack", true, Cmyk(0, 0, 0, 50), false, nullptr, 8388607},
        ColorCase{"ChannelsCappedFromAbove", true, Rgb(300, -1, 0), false, nullptr, 255 - 256},
        ColorCase{"GrayFillFallsBackToStroke", true, Gray(40), true, Rgb(0, 255, 0), 65280},
        ColorCase{"CmykStroke", false, Rgb(9, 9, 9), true, Cmyk(100, 0, 0, 0), 16776960},
        ColorCase{"NeitherFilledNorStroked", false, Rgb(9, 9, 9), false, Rgb(9, 9, 9), 0},
        ColorCase{"NothingReadable", true, Gray(10), true, nullptr, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ShapeReaderTest, FailingPathBecomesAZeroLengthLineAtTheCentreOfItsBox) {
  // Reading PathPoints throws, yet the nodes set below still give the item a position and size, so
  // the reader knows the box but not the outline.
  auto broken = std::make_shared<BrokenItem<hostapp::PathItem>>(
      std::initializer_list<const char*>{"PathPoints"});
  broken->SetNodes({Corner(0, 0), Corner(72, 36), Corner(144, 0)});
  TNorvOneCurve curve;
  CreateCurveFromShape(curve, automation::Variant(broken), false, true);
  ASSERT_EQ(curve.PathCount(), 1);
  TNorvOnePath& path = curve.GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 1);
  const TNodeSimple centre{72 * k, 18 * k};
  EXPECT_EQ(path.GetSegment(0).StartNode(), centre);
  EXPECT_EQ(path.GetSegment(0).EndNode(), centre);
  EXPECT_EQ(path.LengthFromCDR(), 0);
  EXPECT_EQ(curve.BoundBox(), (TRectDbl{0, 36 * k, 144 * k, 0}));
  EXPECT_EQ(curve.Color(), (TShapeColor{-1, -1, 1.0}));
}

TEST_F(ShapeReaderTest, ItemWithoutABoxKeepsTheDefaultBoxAndAHundredthLine) {
  auto broken = std::make_shared<BrokenItem<hostapp::PathItem>>(
      std::initializer_list<const char*>{"PathPoints", "Position"});
  TNorvOneCurve curve;
  curve.AddPathLine(1, 2, 3, 4);  // what the curve held goes
  CreateCurveFromShape(curve, automation::Variant(broken), false, true);
  ASSERT_EQ(curve.PathCount(), 1);
  EXPECT_EQ(curve.GetPath(0).GetSegment(0).StartNode(), (TNodeSimple{0, 0}));
  // With no box to take a centre from, the replacement line runs from corner to corner of the
  // default box, which is 0.01 wide and high.
  EXPECT_EQ(curve.GetPath(0).GetSegment(0).EndNode(), (TNodeSimple{0.01, 0.01}));
  EXPECT_EQ(curve.BoundBox(), (TRectDbl{0, 0.01, 0.01, 0}));
}

TEST_F(ShapeReaderTest, EmptySelectionShowsTheMessageAndKeepsTheShapes) {
  TNorvShapes shapes;
  // Put in beforehand to show that the early exit leaves the collection as it was.
  shapes.AddShapeLine(0, 0, 1, 1, true);
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Select shapes.");
  EXPECT_EQ(messages_[0].caption, "Norv 6");
  EXPECT_EQ(shapes.ShapeCount(), 1);

  // No document at all: the same.
  app_->active_document = -1;
  CollectDataFromSelection(shapes, true, true);
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(shapes.ShapeCount(), 1);
}

TEST_F(ShapeReaderTest, UnreadableItemEmptiesTheCollectionAndNamesTheStep) {
  auto broken = std::make_shared<BrokenItem<hostapp::PathItem>>(
      std::initializer_list<const char*>{"Position"});
  // One bad item costs the whole selection: the readable rectangle before it is not kept either.
  Select({RectPath(0, 0, 10, 10), broken});
  TNorvShapes shapes;
  // A setting of the collection and not a shape, so it has to outlive the emptying.
  shapes.OnlyBounds(true);
  CollectDataFromSelection(shapes, true, true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text,
            "Bad shapes or parameters! Can not process.\r"
            "Try to create new document and paste your shapes in it.\r"
            "Debug: CollectDataFromSelectionCheckPosition");
  EXPECT_EQ(messages_[0].caption, "Norv");
  EXPECT_EQ(shapes.ShapeCount(), 0);
  EXPECT_TRUE(shapes.OnlyBounds());
}

TEST_F(ShapeReaderTest, SelectionReplacesTheShapesAndActivatesTheDocument) {
  Select({RectPath(0, 0, 72, 72), RectPath(144, 0, 216, 36)});
  TNorvShapes shapes;
  // If the read appended, this line would raise the count below to 3.
  shapes.AddShapeLine(0, 0, 1, 1, true);
  CollectDataFromSelection(shapes, true, true);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(doc_->activations, 1);
  ASSERT_EQ(shapes.ShapeCount(), 2);
  // The host's boxes, not approximated.
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{0, 72 * k, 144 * k + 72 * k, 0}));
  EXPECT_FALSE(shapes.GetShape(0).Curve().Approximated());
  EXPECT_EQ(CurrentStepName, "CollectDataFromSelectionCalculateBoundBox");
}

TEST_F(ShapeReaderTest, AddShapeFromCDRAppendsWithTheCurvesColour) {
  auto rgb = RectPath(0, 0, 72, 72);
  rgb->filled = true;
  rgb->fill_color = Rgb(200, 100, 50);
  TNorvShapes shapes;
  AddShapeFromCDR(shapes, automation::Variant(rgb), true);
  // The flag decides whether the shape widens the collection's box. This one reaches x = 144
  // points but passes false, so the right edge stays at 72 * k.
  AddShapeFromCDR(shapes, automation::Variant(RectPath(72, 0, 144, 36)), false);
  ASSERT_EQ(shapes.ShapeCount(), 2);
  // The path's RGB fill does not reach the shape on this route, where CollectDataFromSelection
  // would give 3302600 in the second member.
  EXPECT_EQ(shapes.GetShape(0).Color(), (TShapeColor{-1, -1, 1.0}));
  EXPECT_EQ(shapes.GetShape(0).OriginalPointer().ToObject(), rgb);
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{0, 72 * k, 72 * k, 0}));  // only the first counted
}

}  // namespace
}  // namespace norv
