/*
 * Answers the host's automation calls on page items and computes their geometry. Each kind's
 * constructor passes up a member table built once on first use: a start common to the kinds plus
 * that kind's own entries. Getters read the item's fields directly, and collection members return
 * a view onto the owner's vector, so what a caller adds or changes lands in the item itself. Boxes
 * of paths, compound paths and groups are worked out from their contents on every request, apart
 * from one remembered box that serves consecutive reads during a module call. Moving goes down the
 * same tree, from group to member to point.
 */
#include "hostapp/page_items.h"

#include <utility>

#include "hostapp/collection.h"
#include "hostapp/module_loader.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::DispatchRef;
using automation::MembersOf;
using automation::MemberTable;
using automation::ThrowAutomationError;
using automation::Variant;

namespace {

// Every point read asks for three of these: held without an allocation.
Variant PointVariant(HostPoint p) {
  return Variant::Pair(p.x, p.y);
}

// `member` only words the error. The point is built whole before a setter assigns it, so a
// conversion that throws leaves the old value in place.
HostPoint PointFromVariant(const Variant& value, std::string_view member) {
  const auto& items = value.ToArray();
  if (items.size() != 2) {
    ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                         std::string(member) + " needs an array of two numbers");
  }
  return {items[0].ToDouble(), items[1].ToDouble()};
}

// A null reference and an object of another class both come out of the cast as null and end in the
// same error. The item then shares the caller's colour object, so a later change to that object
// shows in every item holding it.
ColorRef ColorFromVariant(const Variant& value) {
  auto color = std::dynamic_pointer_cast<HostColor>(value.ToObject());
  if (!color) ThrowAutomationError(AutomationErrorCode::TypeMismatch, "not a colour object");
  return color;
}

// Position, Width and Height are read one after the other for every item.
// During a module call only automation touches the document, so when the
// call just before this one read the same item's bounds in the same module
// call, they still hold.
HostRect BoundsForRead(const PageItem& item) {
  struct Last {
    const PageItem* item = nullptr;
    uint64_t module_call = 0;
    uint64_t call = 0;
    HostRect bounds;
  };
  // One entry for all items: reading another item's box replaces it. The address is only compared,
  // never followed.
  static Last last;
  const uint64_t call = automation::DispatchObject::CallCount();
  const bool in_module_call = ModuleCallScope::Active();
  // If Position is read as call 41, Width as call 42 finds 41 + 1 and takes the stored box. Any
  // other automation call in between breaks the sequence, so a setter needs no code to invalidate
  // the entry.
  if (in_module_call && last.item == &item && last.call + 1 == call &&
      last.module_call == ModuleCallScope::Serial()) {
    // Moves the entry on to this call, so that Height as call 43 still follows directly.
    last.call = call;
    return last.bounds;
  }
  const HostRect bounds = item.Bounds();
  if (in_module_call) {
    last = {&item, ModuleCallScope::Serial(), call, bounds};
  } else {
    // Outside a module call the document can change without an automation call being counted, so
    // nothing is kept.
    last.item = nullptr;
  }
  return bounds;
}

using PathPointsView = VectorView<PathItem, PathPoint>;
using CompoundPathsView = VectorView<CompoundPathItem, PathItem>;
using GroupMembersView = VectorView<GroupItem, PageItem>;

// The adder appends a point to the path's own vector and returns that same object, so setting
// Anchor on the result shapes the path at once.
const MemberTable& PathPointsMembers() {
  static const MemberTable table = [] {
    MemberTable t = Collection::Members("PathPoints");
    Collection::AddAdder<PathPointsView>(t, std::nullopt, [](PathPointsView& view) -> DispatchRef {
      auto point = std::make_shared<PathPoint>();
      view.Owner().points.push_back(point);
      return point;
    });
    return t;
  }();
  return table;
}

// Adding goes through AddPath rather than a plain push_back, or the new path would miss the
// compound path's paint.
const MemberTable& CompoundPathsMembers() {
  static const MemberTable table = [] {
    MemberTable t = Collection::Members("PathItems");
    Collection::AddAdder<CompoundPathsView>(
        t, std::nullopt,
        [](CompoundPathsView& view) -> DispatchRef { return view.Owner().AddPath(); });
    return t;
  }();
  return table;
}

// Unlike the two tables above, no adder is registered here.
const MemberTable& GroupMembersMembers() {
  static const MemberTable table = Collection::Members("PageItems");
  return table;
}

// Setting Anchor moves the anchor alone: the handles stay where they are and PointType is not
// worked out again. A caller moving a whole point has to set all three positions.
const MemberTable& PathPointMembers() {
  static const MemberTable table = [] {
    MemberTable t("PathPoint");
    MembersOf<PathPoint>(t)
        .Property(
            "Anchor", [](PathPoint& p, Args) { return PointVariant(p.anchor); },
            [](PathPoint& p, Args, const Variant& v) { p.anchor = PointFromVariant(v, "Anchor"); })
        .Property(
            "LeftDirection", [](PathPoint& p, Args) { return PointVariant(p.left); },
            [](PathPoint& p, Args, const Variant& v) {
              p.left = PointFromVariant(v, "LeftDirection");
            })
        .Property(
            "RightDirection", [](PathPoint& p, Args) { return PointVariant(p.right); },
            [](PathPoint& p, Args, const Variant& v) {
              p.right = PointFromVariant(v, "RightDirection");
            })
        .Property(
            "PointType", [](PathPoint& p, Args) { return Variant(p.point_type); },
            [](PathPoint& p, Args, const Variant& v) { p.point_type = v.ToInteger(); })
        .Property(
            "Selected", [](PathPoint& p, Args) { return Variant(p.selected); },
            [](PathPoint& p, Args, const Variant& v) { p.selected = v.ToInteger(); });
    return t;
  }();
  return table;
}

const MemberTable& PathItemMembers() {
  static const MemberTable table = [] {
    MemberTable t = PageItem::BaseMembers("PathItem");
    MembersOf<PathItem>(t)
        .Property(
            "Closed", [](PathItem& p, Args) { return Variant(p.closed); },
            [](PathItem& p, Args, const Variant& v) { p.closed = v.ToBoolean(); })
        .Property(
            "Evenodd", [](PathItem& p, Args) { return Variant(p.evenodd); },
            [](PathItem& p, Args, const Variant& v) { p.evenodd = v.ToBoolean(); })
        .Property("Length", [](PathItem& p, Args) { return Variant(p.Length()); })
        .Property("PathPoints", [](PathItem& p, Args) {
          // Every read makes a new view. It gets a shared reference to the path and the member to
          // look at, not a copy of the points.
          return Variant(std::make_shared<PathPointsView>(PathPointsMembers(), SharedFrom(p),
                                                          &PathItem::points));
        });
    return t;
  }();
  return table;
}

const MemberTable& CompoundPathItemMembers() {
  static const MemberTable table = [] {
    MemberTable t = PageItem::BaseMembers("CompoundPathItem");
    MembersOf<CompoundPathItem>(t).Property("PathItems", [](CompoundPathItem& c, Args) {
      return Variant(std::make_shared<CompoundPathsView>(CompoundPathsMembers(), SharedFrom(c),
                                                         &CompoundPathItem::paths));
    });
    return t;
  }();
  return table;
}

// Setting Clipped changes the flag only, but Bounds looks at it, so the group's Position, Width
// and Height can change although no member moved.
const MemberTable& GroupItemMembers() {
  static const MemberTable table = [] {
    MemberTable t = PageItem::BaseMembers("GroupItem");
    MembersOf<GroupItem>(t)
        .Property(
            "Clipped", [](GroupItem& g, Args) { return Variant(g.clipped); },
            [](GroupItem& g, Args, const Variant& v) { g.clipped = v.ToBoolean(); })
        .Property("PageItems", [](GroupItem& g, Args) {
          return Variant(std::make_shared<GroupMembersView>(GroupMembersMembers(), SharedFrom(g),
                                                            &GroupItem::members));
        });
    return t;
  }();
  return table;
}

const MemberTable& TextFrameMembers() {
  static const MemberTable table = [] {
    MemberTable t = PageItem::BaseMembers("TextFrame");
    MembersOf<OtherItem>(t).Property(
        "Contents", [](OtherItem& o, Args) { return Variant(o.contents); },
        [](OtherItem& o, Args, const Variant& v) { o.contents = v.ToString(); });
    return t;
  }();
  return table;
}

// File has a getter only, so automation can read the reference but not replace it.
const MemberTable& PlacedItemMembers() {
  static const MemberTable table = [] {
    MemberTable t = PageItem::BaseMembers("PlacedItem");
    MembersOf<OtherItem>(t).Property("File", [](OtherItem& o, Args) { return Variant(o.file); });
    return t;
  }();
  return table;
}

// Runs while the base class is being constructed, so it may depend on the kind number but not on
// the item's fields. A kind without a table of its own gets the common members under the type name
// "PageItem".
const MemberTable& OtherItemMembers(int32_t kind) {
  if (kind == static_cast<int32_t>(PageItemKind::TextFrame)) return TextFrameMembers();
  if (kind == static_cast<int32_t>(PageItemKind::Placed)) return PlacedItemMembers();
  static const MemberTable table = PageItem::BaseMembers("PageItem");
  return table;
}

}  // namespace

PageItem::PageItem(int32_t kind, const MemberTable& members)
    : DispatchObject(members), kind_(kind) {}

// Returned by value, so each kind extends a table of its own. Members given one function, such as
// Width or GeometricBounds, can only be read.
MemberTable PageItem::BaseMembers(std::string type_name) {
  MemberTable table(std::move(type_name));
  MembersOf<PageItem>(table)
      .Property("PageItemType", [](PageItem& p, Args) { return Variant(p.kind_); })
      .Property("Typename", [](PageItem& p, Args) { return Variant(p.TypeName()); })
      .Property(
          "Name", [](PageItem& p, Args) { return Variant(p.name); },
          [](PageItem& p, Args, const Variant& v) { p.name = v.ToString(); })
      .Property(
          "Position",
          [](PageItem& p, Args) {
            const HostRect r = BoundsForRead(p);
            return PointVariant({r.left, r.top});
          },
          [](PageItem& p, Args, const Variant& v) {
            const HostPoint to = PointFromVariant(v, "Position");
            // Asks Bounds directly. BoundsForRead would store the box from before the move under
            // this call's number, and a Position read as the next call would then get the old
            // place.
            const HostRect r = p.Bounds();
            // Moves by the difference between the wanted and the present top left corner: from
            // (10, 50) to (25, 40) is a shift of 15 and -10.
            p.Translate(to.x - r.left, to.y - r.top);
          })
      .Property("Width", [](PageItem& p, Args) { return Variant(BoundsForRead(p).Width()); })
      .Property("Height", [](PageItem& p, Args) { return Variant(BoundsForRead(p).Height()); })
      .Property("GeometricBounds",
                [](PageItem& p, Args) {
                  const HostRect r = p.Bounds();
                  return Variant::Array({r.left, r.top, r.right, r.bottom});
                })
      .Property(
          "Filled", [](PageItem& p, Args) { return Variant(p.filled); },
          [](PageItem& p, Args, const Variant& v) { p.filled = v.ToBoolean(); })
      .Property(
          "Stroked", [](PageItem& p, Args) { return Variant(p.stroked); },
          [](PageItem& p, Args, const Variant& v) { p.stroked = v.ToBoolean(); })
      .Property(
          "FillColor", [](PageItem& p, Args) { return Variant(DispatchRef(p.fill_color)); },
          [](PageItem& p, Args, const Variant& v) { p.fill_color = ColorFromVariant(v); })
      .Property(
          "StrokeColor", [](PageItem& p, Args) { return Variant(DispatchRef(p.stroke_color)); },
          [](PageItem& p, Args, const Variant& v) { p.stroke_color = ColorFromVariant(v); });
  return table;
}

PathPoint::PathPoint() : PathPoint(BezierNode{}) {}

// The type is taken as given and not derived from the handles, unlike in SetNodes.
PathPoint::PathPoint(const BezierNode& node, PointType type, PointSelection selection)
    : DispatchObject(PathPointMembers()),
      anchor(node.anchor),
      left(node.left),
      right(node.right),
      point_type(static_cast<int32_t>(type)),
      selected(static_cast<int32_t>(selection)) {}

PathItem::PathItem() : PageItem(static_cast<int32_t>(PageItemKind::Path), PathItemMembers()) {}

// Only the geometry is copied. Passing the result back through SetNodes loses the selection and
// derives the point types anew.
std::vector<BezierNode> PathItem::Nodes() const {
  std::vector<BezierNode> nodes;
  nodes.reserve(points.size());
  for (const auto& p : points) nodes.push_back({p->anchor, p->left, p->right});
  return nodes;
}

// Replaces the point objects themselves. A reference to an old point held elsewhere stays valid,
// but changing that point no longer affects this path.
void PathItem::SetNodes(const std::vector<BezierNode>& nodes) {
  points.clear();
  points.reserve(nodes.size());
  if (nodes.empty()) return;
  // The points of a path are made together and live in one block, which the
  // last reference to any of them frees: one allocation per path, not per point.
  const std::shared_ptr<PathPoint[]> block(new PathPoint[nodes.size()]);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const BezierNode& node = nodes[i];
    PathPoint& point = block[i];
    point.anchor = node.anchor;
    point.left = node.left;
    point.right = node.right;
    // One handle away from the anchor is enough: anchor and left at (0, 0) with right at (3, 0)
    // gives Smooth. Only a point with both handles on its anchor is a Corner.
    const bool smooth = !(node.left == node.anchor) || !(node.right == node.anchor);
    point.point_type = static_cast<int32_t>(smooth ? PointType::Smooth : PointType::Corner);
    // This shared_ptr constructor points at the single element while sharing ownership of the
    // block, so one surviving point keeps the memory of all of them.
    points.emplace_back(block, &point);
  }
}

double PathItem::Length() const {
  // Read in place, as the bounds are.
  return CurveLengthOf(points.size(), closed, [this](size_t i) {
    const PathPoint& p = *points[i];
    return BezierNode{p.anchor, p.left, p.right};
  });
}

HostRect PathItem::Bounds() const {
  // Read in place: Position, Width and Height each ask, for every item.
  return CurveBoundsOf(points.size(), closed, [this](size_t i) {
    const PathPoint& p = *points[i];
    return BezierNode{p.anchor, p.left, p.right};
  });
}

// Handles are absolute positions, so they must shift with the anchor or the curve would change
// shape.
void PathItem::Translate(double dx, double dy) {
  for (auto& p : points) {
    for (HostPoint* q : {&p->anchor, &p->left, &p->right}) {
      q->x += dx;
      q->y += dy;
    }
  }
}

CompoundPathItem::CompoundPathItem()
    : PageItem(static_cast<int32_t>(PageItemKind::CompoundPath), CompoundPathItemMembers()) {}

// The colours are taken by reference: editing the colour object in place shows in both items,
// while assigning a new FillColor to the path leaves the compound path alone.
std::shared_ptr<PathItem> CompoundPathItem::AddPath() {
  auto path = std::make_shared<PathItem>();
  path->filled = filled;
  path->fill_color = fill_color;
  path->stroked = stroked;
  path->stroke_color = stroke_color;
  paths.push_back(path);
  return path;
}

HostRect CompoundPathItem::Bounds() const {
  HostRect r;
  for (const auto& p : paths) r.Include(p->Bounds());
  return r;
}

void CompoundPathItem::Translate(double dx, double dy) {
  for (auto& p : paths) p->Translate(dx, dy);
}

GroupItem::GroupItem() : PageItem(static_cast<int32_t>(PageItemKind::Group), GroupItemMembers()) {}

HostRect GroupItem::Bounds() const {
  // A first member 100 wide over a picture 300 wide reports a Width of 100. The test for members
  // comes first because front() needs one; an empty group falls through to an untouched default
  // box.
  if (clipped && !members.empty()) return members.front()->Bounds();
  HostRect r;
  for (const auto& m : members) r.Include(m->Bounds());
  return r;
}

// Moves the members outside the clip as well, so that the content keeps its place relative to the
// clipping member.
void GroupItem::Translate(double dx, double dy) {
  for (auto& m : members) m->Translate(dx, dy);
}

OtherItem::OtherItem(int32_t kind, HostRect box)
    : PageItem(kind, OtherItemMembers(kind)), bounds(box) {}

void OtherItem::Translate(double dx, double dy) {
  // An empty box has no place to shift, so setting Position on such an item leaves it as it is.
  if (bounds.empty) return;
  bounds.left += dx;
  bounds.right += dx;
  bounds.top += dy;
  bounds.bottom += dy;
}

}  // namespace norv::hostapp
