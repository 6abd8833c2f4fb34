#include "hostapp/page_items.h"

#include "hostapp/collection.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::DispatchRef;
using automation::ThrowAutomationError;
using automation::Variant;

namespace {

Variant PointVariant(HostPoint p) { return Variant::Array({p.x, p.y}); }

HostPoint PointFromVariant(const Variant& value, std::string_view member) {
  const auto& items = value.ToArray();
  if (items.size() != 2) {
    ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                         std::string(member) + " needs an array of two numbers");
  }
  return {items[0].ToDouble(), items[1].ToDouble()};
}

ColorRef ColorFromVariant(const Variant& value) {
  auto color = std::dynamic_pointer_cast<HostColor>(value.ToObject());
  if (!color) ThrowAutomationError(AutomationErrorCode::TypeMismatch, "not a colour object");
  return color;
}

}  // namespace

PageItem::PageItem(int32_t kind, std::string type_name)
    : DispatchObject(std::move(type_name)), kind_(kind) {
  AddProperty("PageItemType", [this](Args) { return Variant(kind_); });
  AddProperty("Typename", [this](Args) { return Variant(TypeName()); });
  AddProperty("Name", [this](Args) { return Variant(name); },
              [this](Args, const Variant& v) { name = v.ToString(); });
  AddProperty(
      "Position",
      [this](Args) {
        const HostRect r = Bounds();
        return PointVariant({r.left, r.top});
      },
      [this](Args, const Variant& v) {
        const HostPoint p = PointFromVariant(v, "Position");
        const HostRect r = Bounds();
        Translate(p.x - r.left, p.y - r.top);
      });
  AddProperty("Width", [this](Args) { return Variant(Bounds().Width()); });
  AddProperty("Height", [this](Args) { return Variant(Bounds().Height()); });
  AddProperty("GeometricBounds", [this](Args) {
    const HostRect r = Bounds();
    return Variant::Array({r.left, r.top, r.right, r.bottom});
  });
  AddProperty("Filled", [this](Args) { return Variant(filled); },
              [this](Args, const Variant& v) { filled = v.ToBoolean(); });
  AddProperty("Stroked", [this](Args) { return Variant(stroked); },
              [this](Args, const Variant& v) { stroked = v.ToBoolean(); });
  AddProperty("FillColor", [this](Args) { return Variant(DispatchRef(fill_color)); },
              [this](Args, const Variant& v) { fill_color = ColorFromVariant(v); });
  AddProperty("StrokeColor", [this](Args) { return Variant(DispatchRef(stroke_color)); },
              [this](Args, const Variant& v) { stroke_color = ColorFromVariant(v); });
}

PathPoint::PathPoint() : PathPoint(BezierNode{}) {}

PathPoint::PathPoint(const BezierNode& node, PointType type, PointSelection selection)
    : DispatchObject("PathPoint"),
      anchor(node.anchor),
      left(node.left),
      right(node.right),
      point_type(static_cast<int32_t>(type)),
      selected(static_cast<int32_t>(selection)) {
  AddProperty("Anchor", [this](Args) { return PointVariant(anchor); },
              [this](Args, const Variant& v) { anchor = PointFromVariant(v, "Anchor"); });
  AddProperty("LeftDirection", [this](Args) { return PointVariant(left); },
              [this](Args, const Variant& v) { left = PointFromVariant(v, "LeftDirection"); });
  AddProperty("RightDirection", [this](Args) { return PointVariant(right); },
              [this](Args, const Variant& v) { right = PointFromVariant(v, "RightDirection"); });
  AddProperty("PointType", [this](Args) { return Variant(point_type); },
              [this](Args, const Variant& v) { point_type = v.ToInteger(); });
  AddProperty("Selected", [this](Args) { return Variant(selected); },
              [this](Args, const Variant& v) { selected = v.ToInteger(); });
}

PathItem::PathItem() : PageItem(static_cast<int32_t>(PageItemKind::Path), "PathItem") {
  AddProperty("Closed", [this](Args) { return Variant(closed); },
              [this](Args, const Variant& v) { closed = v.ToBoolean(); });
  AddProperty("Evenodd", [this](Args) { return Variant(evenodd); },
              [this](Args, const Variant& v) { evenodd = v.ToBoolean(); });
  AddProperty("Length", [this](Args) { return Variant(Length()); });
  AddProperty("PathPoints", [this](Args) {
    auto self = std::static_pointer_cast<PathItem>(shared_from_this());
    auto points_of = std::make_shared<Collection>("PathPoints", [self] {
      return std::vector<DispatchRef>(self->points.begin(), self->points.end());
    });
    points_of->EnableAdd([self] {
      auto point = std::make_shared<PathPoint>();
      self->points.push_back(point);
      return point;
    });
    return Variant(points_of);
  });
}

std::vector<BezierNode> PathItem::Nodes() const {
  std::vector<BezierNode> nodes;
  nodes.reserve(points.size());
  for (const auto& p : points) nodes.push_back({p->anchor, p->left, p->right});
  return nodes;
}

void PathItem::SetNodes(const std::vector<BezierNode>& nodes) {
  points.clear();
  for (const BezierNode& node : nodes) {
    const bool smooth = !(node.left == node.anchor) || !(node.right == node.anchor);
    points.push_back(
        std::make_shared<PathPoint>(node, smooth ? PointType::Smooth : PointType::Corner));
  }
}

HostRect PathItem::Bounds() const { return CurveBounds(Nodes(), closed); }

void PathItem::Translate(double dx, double dy) {
  for (auto& p : points) {
    for (HostPoint* q : {&p->anchor, &p->left, &p->right}) {
      q->x += dx;
      q->y += dy;
    }
  }
}

CompoundPathItem::CompoundPathItem()
    : PageItem(static_cast<int32_t>(PageItemKind::CompoundPath), "CompoundPathItem") {
  AddProperty("PathItems", [this](Args) {
    auto self = std::static_pointer_cast<CompoundPathItem>(shared_from_this());
    auto members = std::make_shared<Collection>("PathItems", [self] {
      return std::vector<DispatchRef>(self->paths.begin(), self->paths.end());
    });
    members->EnableAdd([self] { return self->AddPath(); });
    return Variant(members);
  });
}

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

GroupItem::GroupItem() : PageItem(static_cast<int32_t>(PageItemKind::Group), "GroupItem") {
  AddProperty("Clipped", [this](Args) { return Variant(clipped); },
              [this](Args, const Variant& v) { clipped = v.ToBoolean(); });
  AddProperty("PageItems", [this](Args) {
    auto self = std::static_pointer_cast<GroupItem>(shared_from_this());
    return Variant(std::make_shared<Collection>("PageItems", [self] {
      return std::vector<DispatchRef>(self->members.begin(), self->members.end());
    }));
  });
}

HostRect GroupItem::Bounds() const {
  if (clipped && !members.empty()) return members.front()->Bounds();
  HostRect r;
  for (const auto& m : members) r.Include(m->Bounds());
  return r;
}

void GroupItem::Translate(double dx, double dy) {
  for (auto& m : members) m->Translate(dx, dy);
}

OtherItem::OtherItem(int32_t kind, HostRect box)
    : PageItem(kind, kind == static_cast<int32_t>(PageItemKind::TextFrame) ? "TextFrame"
                     : kind == static_cast<int32_t>(PageItemKind::Placed) ? "PlacedItem"
                                                                             : "PageItem"),
      bounds(box) {
  if (kind == static_cast<int32_t>(PageItemKind::TextFrame)) {
    AddProperty("Contents", [this](Args) { return Variant(contents); },
                [this](Args, const Variant& v) { contents = v.ToString(); });
  }
  if (kind == static_cast<int32_t>(PageItemKind::Placed)) {
    AddProperty("File", [this](Args) { return Variant(file); });
  }
}

void OtherItem::Translate(double dx, double dy) {
  if (bounds.empty) return;
  bounds.left += dx;
  bounds.right += dx;
  bounds.top += dy;
  bounds.bottom += dy;
}

}  // namespace norv::hostapp
