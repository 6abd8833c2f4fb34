/*
 * Checks how the host's selection is walked and copied into the global ShapeData, with lengths
 * turned from points into millimetres. Tests build paths, groups or other items, put them in the
 * layer and the selection with Select, call CollectSelection and read the store. One selected item
 * gives one shape; groups and compound paths add several sub-paths to it. Progress and messages go
 * to the recording view. An error in a shape's name, colour or bounds leaves a default, while an
 * error in the page area or the sub-paths empties the store.
 */
#include "module/host/collector.h"

#include <gtest/gtest.h>

#include "hostapp/document.h"
#include "module/host/host_automation.h"

namespace norv {
namespace {

using automation::Args;
using automation::Variant;
using hostapp::BezierNode;
using hostapp::HostRect;

// Both handles lie on the anchor, so segments between such nodes are straight. The three points
// are anchor, incoming handle and outgoing handle.
BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

// Records what the walk shows.
class RecordingView : public CollectorView {
 public:
  void ShowProgress(int32_t position) override { positions.push_back(position); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<int32_t> positions;
  std::vector<std::string> messages;
};

// A host item of which some members raise errors.
template <typename Item>
class BrokenItem : public Item {
 public:
  template <typename... Rest>
  explicit BrokenItem(std::initializer_list<const char*> failing, Rest&&... rest)
      : Item(std::forward<Rest>(rest)...) {
    // The names are added after the base is built, so they take the place of the working
    // properties; the error comes when the property is read, not here.
    for (const char* member_name : failing) {
      this->AddProperty(member_name, [](Args) -> Variant {
        automation::ThrowAutomationError(automation::AutomationErrorCode::Exception, "broken");
      });
    }
  }
};

// Sets up one document with two artboards, of which the second is active, and installs the
// recording view. The host reference, the store and the view are global, so TearDown resets them
// for the next test.
class CollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseHostApplication();
    ShapeData = TShapeData{};
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    doc_->AddArtboard("A2", {10, 800, 610, 20, false});
    // Index 1 is A2, 600 by 780 points with its lower left corner at (10, 20); A1 would give other
    // numbers.
    doc_->active_artboard = 1;
    layer_ = doc_->CurrentLayer();
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
    SetCollectorView(&view_);
  }
  void TearDown() override {
    // The view is a member of this fixture, so the collector must let go of the pointer before it
    // is destroyed.
    SetCollectorView(nullptr);
    ShapeData = TShapeData{};
    ReleaseHostApplication();
  }

  std::shared_ptr<hostapp::PathItem> Path(std::vector<BezierNode> nodes, bool closed = false) {
    auto path = std::make_shared<hostapp::PathItem>();
    path->SetNodes(nodes);
    path->closed = closed;
    return path;
  }
  void Select(std::vector<hostapp::PageItemRef> items) {
    // Appends to the layer without clearing it, while the selection is replaced.
    for (auto& item : items) layer_->items.push_back(item);
    doc_->selection = std::move(items);
  }

  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("/signs/shop.svg");
  std::shared_ptr<hostapp::Layer> layer_;
  std::unique_ptr<automation::ClassRegistration> registration_;
  RecordingView view_;
};

TEST_F(CollectorTest, OpenPathOfThreePointsGivesThreeNodesAndClosedFour) {
  auto open = Path({Corner(0, 0), Corner(72, 0), Corner(72, 144)});
  auto closed = Path({Corner(0, 0), Corner(72, 0), Corner(72, 144)}, true);
  Select({open, closed});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 2);
  const TSbpData& a = ShapeData.Shape[0].Sbp[0];
  EXPECT_EQ(a.BezierCount, 3);
  // n nodes make n - 1 segments and 3 * (n - 1) + 1 control points, so 3 nodes give 2 and 7.
  EXPECT_EQ(a.BezierORDEREDCount, 7);
  EXPECT_EQ(a.SegmentCount, 2);
  EXPECT_FALSE(a.Closed);
  EXPECT_TRUE(a.IsCurve);
  EXPECT_DOUBLE_EQ(a.Bezier[2].X, 72 * PointsToMm);
  EXPECT_DOUBLE_EQ(a.Bezier[2].Y, 144 * PointsToMm);
  const TSbpData& b = ShapeData.Shape[1].Sbp[0];
  // Closing repeats the first node at the end: 3 points become 4 nodes, 3 segments and 10 control
  // points.
  ASSERT_EQ(b.BezierCount, 4);
  ASSERT_EQ(b.Bezier.size(), 4u);
  EXPECT_EQ(b.Bezier[3].X, b.Bezier[0].X);
  EXPECT_EQ(b.Bezier[3].Y, b.Bezier[0].Y);
  EXPECT_EQ(b.BezierORDEREDCount, 10);
  EXPECT_EQ(b.SegmentCount, 3);
  EXPECT_TRUE(b.Closed);
  // The store keeps the host object itself, not a copy.
  EXPECT_EQ(b.OriginalPath.ToObject(), closed);
  EXPECT_EQ(ShapeData.Shape[1].OriginalShape.ToObject(), closed);
}

TEST_F(CollectorTest, ClosedPathOfFourPoints) {
  Select({Path({Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0, 10)}, true)});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 1);
  ASSERT_EQ(ShapeData.Shape[0].SbpCount, 1);
  const TSbpData& s = ShapeData.Shape[0].Sbp[0];
  EXPECT_EQ(s.BezierCount, 5);
  EXPECT_EQ(s.BezierORDEREDCount, 13);
  EXPECT_EQ(s.SegmentCount, 4);
  EXPECT_EQ(s.BezierORDERED.size(), 13u);
  EXPECT_EQ(s.Segment.size(), 4u);
}

TEST_F(CollectorTest, OnePointPathIsWidenedByAHundredthOfAMillimetre) {
  Select({Path({{{72, 72}, {70, 70}, {75, 75}}})});
  CollectSelection();
  const TSbpData& s = ShapeData.Shape[0].Sbp[0];
  ASSERT_EQ(s.BezierCount, 2);
  // A single point gets a second node, 0.01 mm to the right and up, so that there is one segment
  // of non-zero length. The handles are copied without the shift.
  EXPECT_EQ(s.Bezier[1].X, s.Bezier[0].X + 0.01);
  EXPECT_EQ(s.Bezier[1].Y, s.Bezier[0].Y + 0.01);
  EXPECT_EQ(s.Bezier[1].plx, s.Bezier[0].plx);
  EXPECT_EQ(s.Bezier[1].pry, s.Bezier[0].pry);
  EXPECT_EQ(s.BezierORDEREDCount, 4);
  EXPECT_EQ(s.SegmentCount, 1);
}

TEST_F(CollectorTest, EmptyOpenPathHasNoNodes) {
  auto empty_open = Path({});
  // Closed but empty: there is no first node to repeat, so the count must stay 0 and not become 1.
  auto empty_closed = Path({}, true);
  Select({empty_open, empty_closed});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 2);
  for (const auto& shape : ShapeData.Shape) {
    EXPECT_EQ(shape.Sbp[0].BezierCount, 0);
    EXPECT_EQ(shape.Sbp[0].BezierORDEREDCount, 0);
    EXPECT_EQ(shape.Sbp[0].SegmentCount, 0);
  }
}

TEST_F(CollectorTest, ControlPolygonAndStraightSegments) {
  // A curve segment keeps its handles; a straight one gets both at its midpoint.
  Select({Path({{{0, 0}, {0, 0}, {0, 36}}, {{72, 0}, {72, 36}, {72, 0}}, Corner(144, 0)})});
  CollectSelection();
  const TSbpData& s = ShapeData.Shape[0].Sbp[0];
  ASSERT_EQ(s.BezierORDEREDCount, 7);
  const double k = PointsToMm;
  // Order per segment: node, outgoing handle, incoming handle of the next node, then that node.
  // The straight second segment keeps its handles on its ends here; the midpoint appears in
  // Segment instead.
  const double expected_polygon[7][2] = {{0, 0},      {0, 36 * k},  {72 * k, 36 * k}, {72 * k, 0},
                                         {72 * k, 0}, {144 * k, 0}, {144 * k, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.BezierORDERED[size_t(i)].X, expected_polygon[i][0]) << i;
    EXPECT_EQ(s.BezierORDERED[size_t(i)].Y, expected_polygon[i][1]) << i;
    EXPECT_EQ(s.BezierORDERED[size_t(i)].plx, 0);
  }
  const TSegmentData& curve = s.Segment[0];
  EXPECT_EQ(curve.StartingControlPointY, 36 * k);
  EXPECT_EQ(curve.EndingControlPointX, 72 * k);
  const TSegmentData& line = s.Segment[1];
  EXPECT_EQ(line.StartNodePositionX, 72 * k);
  EXPECT_EQ(line.EndNodePositionX, 144 * k);
  // Midpoint of 72 and 144 points, that is 108. It is written as the same sum so that the exact
  // comparison of doubles holds.
  EXPECT_EQ(line.StartingControlPointX, (72 * k + 144 * k) / 2);
  EXPECT_EQ(line.EndingControlPointX, (72 * k + 144 * k) / 2);
  EXPECT_EQ(line.StartingControlPointY, 0);
  EXPECT_EQ(line.Type_, 0);
}

TEST_F(CollectorTest, GroupOfAPathAndATextGivesTwoSubPaths) {
  auto path = Path({Corner(0, 0), Corner(10, 10)});
  path->filled = true;
  path->fill_color = std::make_shared<hostapp::RgbColor>(0, 128, 0);
  // The rectangle is left, top, right, bottom, so this text is 144 wide and 72 high.
  auto text = std::make_shared<hostapp::OtherItem>(10, HostRect{72, 144, 216, 72, false});
  text->filled = true;
  text->fill_color = std::make_shared<hostapp::RgbColor>(255, 0, 0);
  auto group = std::make_shared<hostapp::GroupItem>();
  group->name = "sign";
  group->members = {path, text};
  Select({group});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 1);
  const TOneShapeData& shape = ShapeData.Shape[0];
  EXPECT_EQ(shape.Name, "sign");
  ASSERT_EQ(shape.SbpCount, 2);
  EXPECT_TRUE(shape.Sbp[0].IsCurve);
  EXPECT_EQ(ShapeData.NotCurves, 1);
  EXPECT_EQ(shape.Color, 128 * 256);  // the path's colour, not the text's
  const TSbpData& box = shape.Sbp[1];
  EXPECT_FALSE(box.IsCurve);
  EXPECT_TRUE(box.Closed);
  EXPECT_FALSE(box.Evenodd);
  EXPECT_TRUE(box.IsOutside);
  EXPECT_TRUE(box.OriginalPath.IsEmpty());
  ASSERT_EQ(box.BezierCount, 5);
  const double k = PointsToMm;
  // Counter-clockwise from the lower left, back to the start. The top is given, so the bottom is
  // top minus height, and the sums are left unsimplified to match the doubles exactly.
  const double corners[5][2] = {{72 * k, 144 * k - 72 * k},
                                {72 * k + 144 * k, 144 * k - 72 * k},
                                {72 * k + 144 * k, 144 * k},
                                {72 * k, 144 * k},
                                {72 * k, 144 * k - 72 * k}};
  for (int i = 0; i < 5; ++i) {
    const TBezierNodeData& n = box.Bezier[size_t(i)];
    EXPECT_EQ(n.X, corners[i][0]) << i;
    EXPECT_EQ(n.Y, corners[i][1]) << i;
    EXPECT_EQ(n.plx, n.X);
    EXPECT_EQ(n.pry, n.Y);
    EXPECT_EQ(n.Type_, 0);
  }
  EXPECT_EQ(box.BezierORDEREDCount, 13);
}

TEST_F(CollectorTest, NestedGroupsFeedTheOneShapeAndTheLastPathDecidesTheColour) {
  auto red = Path({Corner(0, 0), Corner(1, 1)});
  red->filled = true;
  red->fill_color = std::make_shared<hostapp::RgbColor>(255, 0, 0);
  auto blue = Path({Corner(0, 0), Corner(1, 1)});
  blue->filled = true;
  blue->fill_color = std::make_shared<hostapp::RgbColor>(0, 0, 255);
  auto inner = std::make_shared<hostapp::GroupItem>();
  inner->members = {blue};
  auto outer = std::make_shared<hostapp::GroupItem>();
  outer->members = {red, inner};
  outer->clipped = true;  // the collector walks clipping groups whole
  Select({outer});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 1);
  EXPECT_EQ(ShapeData.Shape[0].SbpCount, 2);
  // Blue is visited after red, although one level deeper, and overwrites it; 255 * 65536 is blue
  // in the third byte.
  EXPECT_EQ(ShapeData.Shape[0].Color, 255 * 65536);
}

TEST_F(CollectorTest, CompoundPathOfThreeMembersKeepsMemberOrderAndFirstColour) {
  auto compound = std::make_shared<hostapp::CompoundPathItem>();
  for (int i = 0; i < 3; ++i) {
    auto member = compound->AddPath();
    member->SetNodes({Corner(i, 0), Corner(i, 10), Corner(i + 5, 10)});
    member->closed = i != 2;
    member->evenodd = true;
    member->filled = true;
    member->fill_color = std::make_shared<hostapp::RgbColor>(10 * (i + 1), 0, 0);
  }
  Select({compound});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 1);
  const TOneShapeData& shape = ShapeData.Shape[0];
  ASSERT_EQ(shape.SbpCount, 3);
  // The first member's red of 10 stays; 20 and 30 do not replace it, unlike the paths of a group.
  EXPECT_EQ(shape.Color, 10);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shape.Sbp[size_t(i)].Bezier[0].X, i * PointsToMm);
    EXPECT_TRUE(shape.Sbp[size_t(i)].Evenodd);
    EXPECT_EQ(shape.Sbp[size_t(i)].OriginalPath.ToObject(), compound->paths[size_t(i)]);
  }
  EXPECT_EQ(shape.Sbp[0].BezierCount, 4);
  EXPECT_EQ(shape.Sbp[2].BezierCount, 3);
  EXPECT_EQ(ShapeData.NotCurves, 0);
}

TEST_F(CollectorTest, KindOutsideTheTableGivesAShapeWithoutSubPaths) {
  auto odd = std::make_shared<hostapp::OtherItem>(13, HostRect{0, 10, 10, 0, false});
  auto placed = std::make_shared<hostapp::OtherItem>(6, HostRect{0, 10, 10, 0, false});
  // Kind 13 yields a shape without sub-paths and is not counted in NotCurves; kind 6 gets a box
  // and is counted.
  Select({odd, placed});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 2);
  EXPECT_EQ(ShapeData.Shape[0].SbpCount, 0);
  EXPECT_TRUE(ShapeData.Shape[0].Sbp.empty());
  EXPECT_TRUE(ShapeData.Shape[0].Enabled);
  EXPECT_EQ(ShapeData.Shape[1].SbpCount, 1);
  EXPECT_EQ(ShapeData.NotCurves, 1);
}

// One row of the colour table. The name becomes part of the test's name, so it must be unique and
// use letters, digits or underscores.
struct ColorCase {
  const char* name;
  std::function<void(hostapp::PageItem&)> paint;
  int32_t expected;
};

class ReadItemColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ReadItemColorTest, PackedValue) {
  auto item = std::make_shared<hostapp::PathItem>();
  GetParam().paint(*item);
  EXPECT_EQ(ReadItemColor(Variant(item)), GetParam().expected);
}

using hostapp::CmykColor;
using hostapp::GradientColor;
using hostapp::GrayColor;
using hostapp::RgbColor;

void Fill(hostapp::PageItem& item, hostapp::ColorRef color) {
  item.filled = true;
  item.fill_color = std::move(color);
}
void Stroke(hostapp::PageItem& item, hostapp::ColorRef color) {
  item.stroked = true;
  item.stroke_color = std::move(color);
}

// The expected numbers pack red + green * 256 + blue * 65536: 200 + 100 * 256 + 50 * 65536 =
// 3302600. Full cyan has no red, which gives 0xFFFF00.
INSTANTIATE_TEST_SUITE_P(
    Colours, ReadItemColorTest,
    ::testing::Values(
        ColorCase{"RgbChannelsAreCappedAt255",
                  [](auto& i) { Fill(i, std::make_shared<RgbColor>(300, 0, 0)); }, 255},
        ColorCase{"RgbPacking", [](auto& i) { Fill(i, std::make_shared<RgbColor>(200, 100, 50)); },
                  3302600},
        ColorCase{"CmykRed", [](auto& i) { Fill(i, std::make_shared<CmykColor>(0, 100, 100, 0)); },
                  255},
        ColorCase{"CmykHalfBlackIsNotAGrey",
                  [](auto& i) { Fill(i, std::make_shared<CmykColor>(0, 0, 0, 50)); }, 8388607},
        ColorCase{"GreyFillFallsBackToTheStroke",
                  [](auto& i) {
                    // Grey is not turned into a colour value, so the stroke is tried next: blue
                    // 255 gives 255 * 65536 = 16711680.
                    Fill(i, std::make_shared<GrayColor>(30));
                    Stroke(i, std::make_shared<RgbColor>(0, 0, 255));
                  },
                  16711680},
        ColorCase{"UnfilledUsesACmykStroke",
                  [](auto& i) {
                    i.fill_color = std::make_shared<RgbColor>(1, 2, 3);  // flag off: not read
                    Stroke(i, std::make_shared<CmykColor>(100, 0, 0, 0));
                  },
                  0xFFFF00},
        ColorCase{"GradientEverywhereGivesZero",
                  [](auto& i) {
                    Fill(i, std::make_shared<GradientColor>("g"));
                    Stroke(i, std::make_shared<GrayColor>(10));
                  },
                  0},
        ColorCase{"FilledWithoutAColourObject", [](auto& i) { i.filled = true; }, 0},
        ColorCase{"NeitherFilledNorStroked", [](auto&) {}, 0}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(CollectorTest, ProgressMovesInEqualStepsAndNeverReaches100) {
  std::vector<hostapp::PageItemRef> items;
  for (int i = 0; i < 7; ++i) items.push_back(Path({Corner(i, i), Corner(i + 1, i)}));
  Select(items);
  CollectSelection();
  // Position i is i * 100 / 7 cut to an integer, for example 4 * 100 / 7 = 57. The last is 6 * 100
  // / 7 = 85, as i stops at 6.
  EXPECT_EQ(view_.positions, (std::vector<int32_t>{0, 14, 28, 42, 57, 71, 85}));
  ASSERT_EQ(ShapeData.count, 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ShapeData.Shape[size_t(i)].OriginalShape.ToObject(), items[size_t(i)]);
  view_.positions.clear();
  doc_->selection = {items[0]};
  CollectSelection();
  EXPECT_EQ(view_.positions, std::vector<int32_t>{0});
}

TEST_F(CollectorTest, PageAreaNameAndBounds) {
  auto a = Path({Corner(72, 72), Corner(144, 216)});
  a->name = "Letter A";
  auto b = Path({Corner(-36, 0), Corner(0, 36)});
  Select({a, b});
  CollectSelection();
  const double k = PointsToMm;
  EXPECT_EQ(ShapeData.FileName, "/signs/shop.svg");
  EXPECT_EQ(ShapeData.PageSizeX, (610.0 - 10.0) * k);
  EXPECT_EQ(ShapeData.PageSizeY, (800.0 - 20.0) * k);
  EXPECT_EQ(ShapeData.PageOriginX, 10 * k);
  EXPECT_EQ(ShapeData.PageOriginY, 20 * k);
  EXPECT_EQ(ShapeData.Shape[0].Name, "Letter A");
  const TBoundRect& box = ShapeData.Shape[0].BoundBox;
  EXPECT_EQ(box.Left, 72 * k);
  // Right is left plus width and bottom is top minus height, in this order of operations; 144 * k
  // could differ in the last bit.
  EXPECT_EQ(box.Right, 72 * k + 72 * k);
  EXPECT_EQ(box.Top, 216 * k);
  EXPECT_EQ(box.Bottom, 216 * k - 144 * k);
  // The whole box is the union: left and bottom from b, right and top from a.
  EXPECT_EQ(ShapeData.BoundBox.Left, -36 * k);
  EXPECT_EQ(ShapeData.BoundBox.Right, box.Right);
  EXPECT_EQ(ShapeData.BoundBox.Bottom, 0);
  EXPECT_EQ(ShapeData.BoundBox.Top, box.Top);
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(CollectorTest, NothingSelectedShowsTheMessageAndEmptiesTheStore) {
  Select({Path({Corner(0, 0), Corner(1, 1)})});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 1);
  ShapeData.NotCurves = 4;
  doc_->selection.clear();
  CollectSelection();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"Select objects!"});
  EXPECT_EQ(ShapeData.count, 0);
  EXPECT_TRUE(ShapeData.Shape.empty());
  EXPECT_EQ(ShapeData.NotCurves, 0);
}

TEST_F(CollectorTest, ProbeHostReportsWhatIsMissing) {
  Select({Path({Corner(0, 0)}), Path({Corner(0, 0)})});
  HostStatus s = ProbeHost();
  EXPECT_TRUE(s.HasApplication && s.HasDocument && s.HasSelection);
  EXPECT_EQ(s.SelectionCount, 2);
  // With no active document the selection count drops to 0, although the items are still selected
  // in it.
  app_->active_document = -1;
  s = ProbeHost();
  EXPECT_TRUE(s.HasApplication);
  EXPECT_FALSE(s.HasDocument);
  EXPECT_EQ(s.SelectionCount, 0);
  CollectSelection();
  EXPECT_EQ(view_.messages.size(), 1u);

  // Both steps are needed: a registered application could be looked up again, and a kept reference
  // would still answer.
  registration_.reset();
  ReleaseHostApplication();
  s = ProbeHost();
  EXPECT_FALSE(s.HasApplication);
  EXPECT_FALSE(s.HasSelection);
  CollectSelection();
  EXPECT_EQ(view_.messages.size(), 2u);
  EXPECT_EQ(ShapeData.count, 0);
}

TEST_F(CollectorTest, HostApplicationIsObtainedOnceAndKept) {
  Select({Path({Corner(0, 0)})});
  ProbeHost();
  registration_.reset();  // the application object stays reachable through the kept reference
  EXPECT_TRUE(ProbeHost().HasSelection);
}

TEST_F(CollectorTest, FailedPageAreaReadEmptiesTheStoreWithoutMessage) {
  Select({Path({Corner(0, 0)})});
  doc_->active_artboard = 5;
  CollectSelection();
  EXPECT_EQ(ShapeData.count, 0);
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(CollectorTest, FailedNameColourOrBoundsReadsLeaveDefaultsAndGoOn) {
  // Kind 13 makes no sub-paths, so the failing members are met while the name, colour and bounds
  // are read, where an error is tolerated.
  auto broken = std::make_shared<BrokenItem<hostapp::OtherItem>>(
      std::initializer_list<const char*>{"Name", "Filled", "Stroked", "Position"}, 13,
      HostRect{0, 10, 10, 0, false});
  auto path = Path({Corner(72, 72), Corner(144, 144)});
  Select({broken, path});
  CollectSelection();
  ASSERT_EQ(ShapeData.count, 2);
  EXPECT_EQ(ShapeData.Shape[0].Name, "");
  EXPECT_EQ(ShapeData.Shape[0].Color, 0);
  EXPECT_EQ(ShapeData.Shape[0].BoundBox.Left, 0);
  EXPECT_EQ(ShapeData.Shape[0].BoundBox.Top, 0);
  // 72 and not 0: the shape whose bounds failed does not take part in the union.
  EXPECT_EQ(ShapeData.BoundBox.Left, 72 * PointsToMm);
}

TEST_F(CollectorTest, FailureInsideTheWalkEmptiesTheStoreWithoutMessage) {
  auto good = Path({Corner(0, 0), Corner(1, 1)});
  // Reading the points or the box size is part of building sub-paths, where an error ends the
  // walk.
  auto bad_points = std::make_shared<BrokenItem<hostapp::PathItem>>(
      std::initializer_list<const char*>{"PathPoints"});
  auto bad_box = std::make_shared<BrokenItem<hostapp::OtherItem>>(
      std::initializer_list<const char*>{"Width"}, 10, HostRect{0, 10, 10, 0, false});
  for (const hostapp::PageItemRef& bad : std::vector<hostapp::PageItemRef>{bad_points, bad_box}) {
    // Removes the items of the previous round, which Select would leave in the layer.
    layer_->items.clear();
    // The good item comes first, so its finished shape has to be discarded too.
    Select({good, bad});
    CollectSelection();
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(ShapeData.Shape.empty());
  }
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(CollectorTest, TheStoreKeepsHostObjectsAlive) {
  // Watches the path without keeping it alive; the inner block ends the test's own reference.
  std::weak_ptr<hostapp::PathItem> watch;
  {
    auto path = Path({Corner(0, 0), Corner(1, 1)});
    watch = path;
    Select({path});
    CollectSelection();
  }
  // Now the document lets go as well, so the store holds the last reference.
  layer_->items.clear();
  doc_->selection.clear();
  EXPECT_FALSE(watch.expired());
  ShapeData = TShapeData{};
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace norv
