/*
 * Drives the document model as an automation client would, through Variants addressed by dispatch
 * identifier or by name, and compares the answers with the C++ objects behind them. Most tests
 * build their own Fixture, an application with one open document and one selected path, so changes
 * made in one test do not reach another. Besides reading, they cover creating and writing items,
 * null results and errors, when bounds are measured again, and creating the application through
 * its registered class.
 */
#include "hostapp/document.h"

#include <gtest/gtest.h>

#include "hostapp/module_loader.h"
#include "platform/automation/object_registry.h"

namespace norv::hostapp {
namespace {

using automation::AutomationError;
using automation::AutomationErrorCode;
using automation::Guid;
using automation::Variant;

BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

// The path is a closed right triangle with anchors (10, 10), (50, 10) and (50, 40). Its sides are
// 40, 30 and 50 long, and the widths, heights and lengths expected below follow from these
// numbers.
struct Fixture {
  std::shared_ptr<Application> app = std::make_shared<Application>();
  std::shared_ptr<Document> doc = std::make_shared<Document>("/tmp/sign.svg");
  std::shared_ptr<PathItem> path;
  Fixture() {
    doc->AddArtboard("A", {0, 200, 300, 0, false});
    doc->AddArtboard("B", {400, 200, 700, 0, false});
    // This index counts from 0, so 1 means artboard "B".
    doc->active_artboard = 1;
    path = doc->CurrentLayer()->AddPath();
    path->name = "letter";
    path->SetNodes({Corner(10, 10), Corner(50, 10), Corner(50, 40)});
    path->closed = true;
    path->filled = true;
    path->fill_color = std::make_shared<RgbColor>(255, 0, 0);
    path->stroked = true;
    path->stroke_color = std::make_shared<GrayColor>(50);
    doc->selection = {path};
    app->Open(doc);
  }
};

TEST(HostDocumentTest, MembersByDispatchIdentifier) {
  Fixture f;
  const Variant app(f.app);
  // A four-character code can serve directly as the dispatch identifier; this one must lead to the
  // document the fixture opened.
  const Variant doc = app.Get(automation::FourCharCode("aiAD"));
  EXPECT_EQ(doc.Get(dispid::kFullName).ToString(), "/tmp/sign.svg");
  const Variant selection = doc.Get(dispid::kSelection);
  ASSERT_EQ(selection.ToArray().size(), 1u);
  EXPECT_EQ(selection[0].ToObject(), f.path);
  const Variant boards = doc.Get(dispid::kArtboards);
  // Read with Call instead of Get: a property's value can be had either way.
  EXPECT_EQ(boards.Call(dispid::kActiveArtboardIndex).ToInteger(), 1);
  // Item numbers count from 1, so {2} names the same artboard as active index 1. The rectangle
  // comes back as left, top, right, bottom.
  const Variant rect = boards.Get(automation::kDefaultMember, {2}).Get(dispid::kArtboardRect);
  EXPECT_EQ(rect, Variant::Array({400.0, 200.0, 700.0, 0.0}));
  doc.Call(dispid::kActivate);
  EXPECT_EQ(f.doc->activations, 1);
  EXPECT_EQ(doc.Get(dispid::kPointContainer).ToArray().size(), 2u);
}

TEST(HostDocumentTest, ActiveDocumentIsNullWithoutOne) {
  const Variant app(std::make_shared<Application>());
  // With no document open the property yields null and does not throw, so a client can test for
  // it.
  EXPECT_TRUE(app.Get(dispid::kActiveDocument).IsNull());
}

TEST(HostDocumentTest, PathMembersByName) {
  Fixture f;
  const Variant item(f.path);
  EXPECT_EQ(item.Get("PageItemType").ToInteger(), 5);
  EXPECT_EQ(item.Get("name").ToString(), "letter");
  // Position is the left and top edge of the bounds. The y axis points up, so the top is the
  // largest y, 40.
  EXPECT_EQ(item.Get("Position"), Variant::Array({10.0, 40.0}));
  EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 40);
  EXPECT_DOUBLE_EQ(item.Get("Height").ToDouble(), 30);
  EXPECT_TRUE(item.Get("Closed").ToBoolean());
  EXPECT_FALSE(item.Get("Evenodd").ToBoolean());
  // The closing segment counts: 40 + 30 + 50 = 120, where the open path would give 70.
  EXPECT_NEAR(item.Get("Length").ToDouble(), 120, 1e-9);
  const Variant points = item.Get("PathPoints");
  EXPECT_EQ(points.Get("count").ToInteger(), 3);
  // Both spellings reach the same member.
  EXPECT_EQ(points.Get("Count").ToInteger(), 3);
  const Variant second = points.Call("Item", {2});
  EXPECT_EQ(second.Get("Anchor"), Variant::Array({50.0, 10.0}));
  // SetNodes was given handles equal to the anchors, so the direction points read back as the
  // anchor.
  EXPECT_EQ(second.Get("LeftDirection"), Variant::Array({50.0, 10.0}));
  EXPECT_EQ(second.Get("PointType").ToInteger(), int(PointType::Corner));
  EXPECT_EQ(second.Get("Selected").ToInteger(), int(PointSelection::None));
  // With three points the valid indexes are 1 to 3; both neighbours of that range must throw.
  EXPECT_THROW(points.Call("Item", {4}), AutomationError);
  EXPECT_THROW(points.Call("Item", {0}), AutomationError);
}

TEST(HostDocumentTest, ColourLacksTheMembersOfOtherModels) {
  Fixture f;
  const Variant item(f.path);
  const Variant fill = item.Get("FillColor");
  EXPECT_DOUBLE_EQ(fill.Get("Red").ToDouble(), 255);
  // Caught by hand because EXPECT_THROW checks the type alone, and here the code matters as well:
  // the member is an unknown name, not a member with an empty value.
  try {
    fill.Get("Cyan");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), AutomationErrorCode::UnknownName);
  }
  const Variant stroke = item.Get("StrokeColor");
  EXPECT_THROW(stroke.Get("Red"), AutomationError);
  EXPECT_THROW(stroke.Get("Black"), AutomationError);
  EXPECT_DOUBLE_EQ(stroke.Get("Gray").ToDouble(), 50);
  const Variant cmyk(std::make_shared<CmykColor>(0, 100, 100, 0));
  EXPECT_DOUBLE_EQ(cmyk.Get("Magenta").ToDouble(), 100);
  EXPECT_THROW(cmyk.Get("Blue"), AutomationError);
}

TEST(HostDocumentTest, CreatingPathsThroughTheCurrentLayer) {
  Fixture f;
  const Variant doc(f.doc);
  const Variant layer = doc.Get(dispid::kActiveLayer);
  // The collection's add call creates the compound path inside the layer and returns it, so the
  // calls that follow work on the stored object.
  const Variant compound = layer.Get(dispid::kCompoundPathItems).Call(dispid::kAddCompoundPath);
  EXPECT_EQ(compound.Get("PageItemType").ToInteger(), 1);
  // This path goes into the compound path's own list and not into the layer's items.
  const Variant member = compound.Get("PathItems").Call("Add");
  const Variant point = member.Get("PathPoints").Call("Add");
  point.Put("Anchor", Variant::Array({1.0, 2.0}));
  point.Put("LeftDirection", Variant::Array({3.0, 4.0}));
  // Whole numbers are accepted as coordinates as well as doubles.
  point.Put("RightDirection", Variant::Array({5, 6}));
  // An array with one number is refused before anything is stored: the anchor is still (1, 2) when
  // it is checked below.
  EXPECT_THROW(point.Put("Anchor", Variant::Array({1.0})), AutomationError);
  const Variant single = layer.Get(dispid::kPathItems).Call(dispid::kAddPath);
  single.Get("PathPoints").Call("Add").Put("Anchor", Variant::Array({7.0, 8.0}));

  // The fixture's path, the compound path and the single path, in that order. The compound's
  // member is not among them.
  ASSERT_EQ(f.doc->layers[0]->items.size(), 3u);
  auto made = std::dynamic_pointer_cast<CompoundPathItem>(f.doc->layers[0]->items[1]);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->paths.size(), 1u);
  const auto nodes = made->paths[0]->Nodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].anchor, (HostPoint{1, 2}));
  EXPECT_EQ(nodes[0].left, (HostPoint{3, 4}));
  EXPECT_EQ(nodes[0].right, (HostPoint{5, 6}));
  // Two are the fixture's path and the single one; the layer's path view does not look inside the
  // compound path.
  EXPECT_EQ(layer.Get(dispid::kPathItems).Get("count").ToInteger(), 2);
}

// Within a module call, Width and Height right after Position take that read's
// bounds; any other call in between, or a read outside a module call, measures
// the item again, so a change made in between is always seen.
TEST(HostDocumentTest, BoundsReadBackToBackAreMeasuredOnceOnlyInAModuleCall) {
  Fixture f;
  const Variant item(f.path);
  // Moves the anchor on the object itself, without a call that automation could notice. The right
  // edge stays at 50, so the width is 50 - x: 40 at the start, 50 for x = 0 and 60 for x = -10.
  const auto move_first_point = [&f](double x) { f.path->points[0]->anchor.x = x; };
  // Outside a module call a change between two reads is seen, also by the
  // first read of a module call, and one module call's reads do not carry
  // over into the next.
  EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 40);
  move_first_point(0);
  EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 50);
  move_first_point(-10);
  {
    // The point moved after the last read and before this scope began, so 60 shows that no bounds
    // from outside are taken over.
    const ModuleCallScope call;
    EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 60);
  }
  move_first_point(0);
  {
    const ModuleCallScope call;
    // Starts a fresh measurement in the new scope; the two reads after it may use the same bounds.
    EXPECT_EQ(item.Get("Position"), Variant::Array({0.0, 40.0}));
    EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 50);
    EXPECT_DOUBLE_EQ(item.Get("Height").ToDouble(), 30);
    // A put between two reads: measured again.
    item.Put("Position", Variant::Array({5.0, 40.0}));
    // The move shifts the whole item by 5, so the width stays 50 while the left edge read next
    // becomes 5.
    EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 50);
    EXPECT_EQ(item.Get("Position"), Variant::Array({5.0, 40.0}));
    // A read of another member between two reads: measured again.
    f.path->points[1]->anchor.x = 105;
    // The name itself is of no interest; the call in between is what ends the use of the kept
    // bounds. The item now runs from 5 to 105, hence the width of 100.
    item.Get("Name");
    EXPECT_DOUBLE_EQ(item.Get("Width").ToDouble(), 100);
    // Another item read between two reads of this one.
    const Variant other(f.doc->CurrentLayer()->AddPath());
    // The new path has no points. If its bounds were taken for the first item's, the height below
    // would not be 30.
    other.Get("Width");
    EXPECT_DOUBLE_EQ(item.Get("Height").ToDouble(), 30);
  }
  EXPECT_FALSE(ModuleCallScope::Active());
}

TEST(HostDocumentTest, GroupsAndOtherItems) {
  auto group = std::make_shared<GroupItem>();
  auto clip = std::make_shared<PathItem>();
  clip->SetNodes({Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0, 10)});
  clip->closed = true;
  // An item of another kind carries a fixed rectangle, from -5 to 30 across, which reaches past
  // the clip path on both sides.
  auto text =
      std::make_shared<OtherItem>(int(PageItemKind::TextFrame), HostRect{-5, 20, 30, 2, false});
  group->members = {clip, text};
  const Variant g(group);
  EXPECT_EQ(g.Get("PageItems").Get("count").ToInteger(), 2);
  EXPECT_EQ(g.Get("PageItems").Get(automation::kDefaultMember, {2}).Get("PageItemType").ToInteger(),
            10);
  // Without clipping the group's box is the union of its members: 30 - (-5) = 35.
  EXPECT_DOUBLE_EQ(g.Get("Width").ToDouble(), 35);
  g.Put("Clipped", true);
  EXPECT_DOUBLE_EQ(g.Get("Width").ToDouble(), 10);  // a clipping group shows its clip path's box
  // Asking a group for a fill gives null and no error; the error comes when a member is read from
  // that null.
  EXPECT_TRUE(g.Get("FillColor").IsNull());
  EXPECT_THROW(g.Get("FillColor").Get("Red"), AutomationError);
}

TEST(HostDocumentTest, ApplicationIsCreatedByItsClassAndInterface) {
  Fixture f;
  {
    // The registration lasts as long as this object, so it needs a name: an unnamed temporary
    // would end it before CreateObject runs.
    auto registration = RegisterApplication(f.app);
    auto created = automation::CreateObject(Guid::Parse(kApplicationClassId),
                                            Guid::Parse(kApplicationInterfaceId));
    // Creating hands back the registered instance and does not build a second application.
    EXPECT_EQ(created, f.app);
  }
  // The application itself is still alive here, so the failure comes from the ended registration
  // alone.
  EXPECT_THROW(automation::CreateObject(Guid::Parse(kApplicationClassId),
                                        Guid::Parse(kApplicationInterfaceId)),
               AutomationError);
}

}  // namespace
}  // namespace norv::hostapp
