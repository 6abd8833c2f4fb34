/*
 * Reads the host's selection into the shared store ShapeData. CollectSelection empties the store,
 * probes the host, reads the page, then adds one shape per selected item and lets DispatchItem
 * choose the reader for its kind; groups come back to DispatchItem for their members. The readers
 * write to the last shape, so it must be in the store before they are called. When all items are
 * read, two passes complete the nodes and derive polygons and segments from them. An error that
 * escapes an item's reader empties the shapes, so no partly read selection is left.
 */
#include "module/host/collector.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <span>

#include "module/host/host_automation.h"
#include "module/translate/message_table.h"
#include "platform/format/numbers.h"

namespace norv {

using automation::Variant;
using host_contract::PageItemKind;

namespace {

// Not owned, and null when nobody watches, so it is tested before use. Whoever sets a view must
// set another or null before that view is destroyed.
CollectorView* current_view = nullptr;

using automation::CachedName;

// The members the collector asks for, one name per call site: the same few
// are asked of every item and point, so each is looked up once per class.
struct CollectorNames {
  CachedName Position{"Position"};
  CachedName Width{"Width"};
  CachedName Height{"Height"};
  CachedName Closed{"Closed"};
  CachedName Evenodd{"Evenodd"};
  CachedName PathPoints{"PathPoints"};
  CachedName PointCount{"count"};
  CachedName PointItem{"Item"};
  CachedName Anchor{"Anchor"};
  CachedName LeftDirection{"LeftDirection"};
  CachedName RightDirection{"RightDirection"};
  CachedName PointType{"PointType"};
  CachedName Selected{"Selected"};
  CachedName Name{"Name"};
  CachedName ItemType{"PageItemType"};
  CachedName Red{"Red"};
  CachedName Green{"Green"};
  CachedName Blue{"Blue"};
  CachedName Cyan{"Cyan"};
  CachedName Magenta{"Magenta"};
  CachedName Yellow{"Yellow"};
  CachedName Black{"Black"};
  CachedName Filled{"Filled"};
  CachedName FillColor{"FillColor"};
  CachedName Stroked{"Stroked"};
  CachedName StrokeColor{"StrokeColor"};
  CachedName PathItems{"PathItems"};
  // The same text as PointCount, but asked of another collection class, so it has a cache entry of
  // its own.
  CachedName PathCount{"count"};
  CachedName PathItem{"Item"};
  CachedName PageItems{"PageItems"};
  CachedName PageItemCount{"count"};
  CachedName PageItem{"Item"};
  CachedName MemberType{"PageItemType"};
};
CollectorNames names;

constexpr double kMaxDouble = 1.7976931348623157e308;

// Needs at least one shape in the store. The reference holds only until the shape list next grows
// or is emptied.
TOneShapeData& CurrentShape() {
  return ShapeData.Shape.back();
}

void EmptyStore() {
  ReleaseShapes(ShapeData);
}

// Position holds the left and top edges and y points up, so the bottom is the top minus the
// height. Position (72, 144) with width 36 and height 72 points gives Left 25.4, Right 38.1, Top
// 50.8 and Bottom 25.4 mm.
TBoundRect ItemBounds(const Variant& item) {
  const Variant position = item.Get(names.Position);
  TBoundRect r;
  r.Left = position.NumberAt(0) * PointsToMm;
  r.Right = r.Left + item.Get(names.Width).ToDouble() * PointsToMm;
  r.Top = position.NumberAt(1) * PointsToMm;
  r.Bottom = r.Top - item.Get(names.Height).ToDouble() * PointsToMm;
  return r;
}

// Steps 2 to 5 of reading a path: one sub-path appended to the current shape.
void AppendPathSbp(const Variant& item) {
  // Built apart and moved into the shape at the end, so an error halfway adds no half-read
  // sub-path.
  TSbpData sbp;
  sbp.Closed = item.Get(names.Closed).ToBoolean();
  sbp.Evenodd = item.Get(names.Evenodd).ToBoolean();
  sbp.IsCurve = true;
  sbp.OriginalPath = item;
  const Variant points = item.Get(names.PathPoints);
  const int32_t c = points.Get(names.PointCount).ToInteger();
  // A negative count would turn into a huge size in the cast for the resize below.
  if (c < 0) ThrowDataError("the host reports a negative number of path points");
  // A closed path repeats its first node; a closed path without points has none to repeat.
  sbp.BezierCount = sbp.Closed && c > 0 ? format::CheckedInt32(int64_t{c} + 1, "node count") : c;
  // Sized in full so that the loop can write by index. A closed path of 3 points gets 4 nodes: the
  // loop fills slots 0 to 2, and slot 3 takes its copy once slot 0 is complete.
  sbp.Bezier.resize(static_cast<size_t>(sbp.BezierCount));
  for (int32_t j = 1; j <= c; ++j) {
    // The host's collections count from 1, the vector from 0.
    const Variant point = points.Call(names.PointItem, {j});
    TBezierNodeData& node = sbp.Bezier[static_cast<size_t>(j - 1)];
    const Variant anchor = point.Get(names.Anchor);
    const Variant left = point.Get(names.LeftDirection);
    const Variant right = point.Get(names.RightDirection);
    node.X = anchor.NumberAt(0) * PointsToMm;
    node.Y = anchor.NumberAt(1) * PointsToMm;
    node.plx = left.NumberAt(0) * PointsToMm;
    node.ply = left.NumberAt(1) * PointsToMm;
    node.prx = right.NumberAt(0) * PointsToMm;
    node.pry = right.NumberAt(1) * PointsToMm;
    node.Type_ = point.Get(names.PointType).ToInteger();
    node.Selected = point.Get(names.Selected).ToInteger();
  }
  if (sbp.Closed && c > 0) sbp.Bezier[static_cast<size_t>(c)] = sbp.Bezier[0];
  TOneShapeData& shape = CurrentShape();
  shape.Sbp.push_back(std::move(sbp));
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
}

// Reads an item into the current shape by its kind. Group members pass through here again, so
// nested groups end up as sub-paths of the one selected item.
void DispatchItem(int32_t kind, const Variant& item) {
  switch (static_cast<PageItemKind>(kind)) {
    case PageItemKind::CompoundPath:
      AddCompoundSbps(item);
      break;
    case PageItemKind::Group:
      AddGroupItems(item);
      break;
    case PageItemKind::Path:
      AddPathSbp(item);
      break;
    case PageItemKind::Graph:
    case PageItemKind::Mesh:
    case PageItemKind::Placed:
    case PageItemKind::Plugin:
    case PageItemKind::Raster:
    case PageItemKind::Symbol:
    case PageItemKind::TextFrame:
    case PageItemKind::LegacyText:
    case PageItemKind::NonNative:
      AddNotCurveSbp(item);
      break;
    default:
      break;  // the shape keeps no sub-path
  }
}

// Gives a one-node path a second node, so that it has a segment: one node makes a polygon of 1
// point and no segment, two nodes make 4 points and 1 segment. The handles of the copy stay where
// the first node has them. A closed path of one point already has two nodes and is left alone.
void WidenSingleNodes(TSbpData& sbp) {
  if (sbp.BezierCount != 1) return;
  TBezierNodeData second = sbp.Bezier[0];
  second.X += kSingleNodeOffsetMm;
  second.Y += kSingleNodeOffsetMm;
  sbp.Bezier.push_back(second);
  sbp.BezierCount = 2;
}

void BuildPolygonAndSegments(TSbpData& sbp) {
  const int32_t n = sbp.BezierCount;
  // Without nodes the size formula would give -2.
  if (n <= 0) return;
  // Worked out in 64 bits, so that the product cannot overflow before it is checked. Three nodes
  // give 7 points: anchor, out, in, anchor, out, in, anchor.
  sbp.BezierORDEREDCount = format::CheckedInt32(3 * int64_t{n} - 2, "control polygon size");
  sbp.BezierORDERED.clear();
  sbp.BezierORDERED.reserve(static_cast<size_t>(sbp.BezierORDEREDCount));
  auto add = [&sbp](double x, double y) { sbp.BezierORDERED.push_back(x, y); };
  for (int32_t k = 0; k < n; ++k) {
    const TBezierNodeData& node = sbp.Bezier[static_cast<size_t>(k)];
    if (k > 0) add(node.plx, node.ply);
    add(node.X, node.Y);
    if (k < n - 1) add(node.prx, node.pry);
  }
  // The division drops the last anchor, which starts no segment: 7 points give 2 segments, one
  // fewer than the nodes.
  sbp.SegmentCount = format::Div<int32_t>(sbp.BezierORDEREDCount, 3);
  // Each segment follows from the polygon (SegmentOfPolygon) and is read
  // from it.
  sbp.Segment.Derive(sbp.BezierORDERED, static_cast<size_t>(sbp.SegmentCount));
}

}  // namespace

void SetCollectorView(CollectorView* view) {
  current_view = view;
}

// Asks in stages, each only when the one before succeeded, and turns a failed document or
// selection query into "none" instead of an error. The application it obtains stays held for the
// caller.
HostStatus ProbeHost() {
  HostStatus status;
  if (!ObtainHostApplication()) return status;
  status.HasApplication = true;
  Variant document;
  try {
    document = HostApplication.Get(host_dispid::kActiveDocument);
    status.HasDocument = document.IsObject();
  } catch (const std::exception&) {
    status.HasDocument = false;
  }
  if (status.HasDocument) {
    try {
      const Variant selection = document.Get(host_dispid::kSelection);
      if (!selection.IsEmpty()) {
        const size_t count = SelectionElements(selection).size();
        // Capped before the cast, which would otherwise wrap: 70000 items would read as 4464. The
        // walk takes its own count from the selection.
        status.SelectionCount =
            static_cast<uint16_t>(std::min<size_t>(count, std::numeric_limits<uint16_t>::max()));
      }
    } catch (const std::exception&) {
      status.SelectionCount = 0;
    }
  }
  status.HasSelection = status.SelectionCount != 0;
  return status;
}

void CollectSelection() {
  // Comes before the probe, so a run that finds no host or no selection leaves no shapes of an
  // earlier one.
  EmptyStore();
  // Emptying the store does not reset this count.
  ShapeData.NotCurves = 0;

  // Besides the count, this fills HostApplication, which the reads below rely on.
  const HostStatus status = ProbeHost();
  if (status.SelectionCount < 1) {
    if (current_view) current_view->ShowMessage(Messages().Errors[1]);
    return;
  }

  Variant document;
  try {
    document = HostApplication.Get(host_dispid::kActiveDocument);
    ShapeData.FileName = document.Get(host_dispid::kFullName).ToString();
    const Variant areas = document.Get(host_dispid::kArtboards);
    const int32_t active = areas.Call(host_dispid::kActiveArtboardIndex).ToInteger();
    // The active index counts from 0 and the collection from 1, so index 0 asks for item 1. The
    // sum is made in 64 bits so that it cannot overflow.
    const Variant area = areas.Get(automation::kDefaultMember, {int64_t{active} + 1});
    const Variant r = area.Get(host_dispid::kArtboardRect);
    // The rectangle is read as left, top, right, bottom. With (0, 144, 72, 0) points the page is
    // 25.4 mm wide and 50.8 mm high, with its origin at the lower left corner (0, 0).
    const double r0 = r[0].ToDouble(), r1 = r[1].ToDouble();
    const double r2 = r[2].ToDouble(), r3 = r[3].ToDouble();
    ShapeData.PageSizeX = (r2 - r0) * PointsToMm;
    ShapeData.PageSizeY = (r1 - r3) * PointsToMm;
    ShapeData.PageOriginX = r0 * PointsToMm;
    ShapeData.PageOriginY = r3 * PointsToMm;
  } catch (const std::exception&) {
    EmptyStore();
    return;
  }

  try {
    const Variant selection = document.Get(host_dispid::kSelection);
    // A view into `selection`, which therefore has to live, unchanged, through the whole walk.
    const std::span<const Variant> items = SelectionElements(selection);
    // Starts inside out, so that the first item's bounds replace every side. It stays so when no
    // item's bounds can be read.
    ShapeData.BoundBox = {kMaxDouble, -kMaxDouble, kMaxDouble, -kMaxDouble};
    const size_t n = items.size();
    ShapeData.Shape.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      // Share of the items already done: four items show 0, 25, 50 and 75.
      const double share =
          static_cast<double>(i) * 100 / static_cast<double>(std::max<size_t>(n, 1));
      if (current_view) current_view->ShowProgress(format::TruncInt32(share));
      const Variant& item = items[i];

      TOneShapeData shape;
      shape.Enabled = true;
      shape.OriginalShape = item;
      // Added before anything is read from the item, because the readers below write to the last
      // shape.
      ShapeData.Shape.push_back(std::move(shape));
      ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());

      try {
        CurrentShape().Name = item.Get(names.Name).ToString();
      } catch (const std::exception&) {
        CurrentShape().Name.clear();
      }
      // A first value: a path item reads it again, a compound path takes its first member's, and
      // in a group the last path or compound path read decides.
      CurrentShape().Color = ReadItemColor(item);
      try {
        ReadItemBounds(item);
      } catch (const std::exception&) {
        // the bounds stay as they were
      }
      // Unlike the name and the bounds, a failure here is not confined to the item: it ends the
      // walk and empties the shapes.
      DispatchItem(item.Get(names.ItemType).ToInteger(), item);
    }
    // Has to finish before the polygons are built, as they are made from the nodes, including the
    // added ones.
    for (TOneShapeData& shape : ShapeData.Shape) {
      for (TSbpData& sbp : shape.Sbp) WidenSingleNodes(sbp);
    }
    for (TOneShapeData& shape : ShapeData.Shape) {
      for (TSbpData& sbp : shape.Sbp) BuildPolygonAndSegments(sbp);
    }
  } catch (const std::exception&) {
    EmptyStore();
  }
}

int32_t ReadItemColor(const Variant& item) {
  // Tries one colour source in one colour model. A colour without the members asked for raises,
  // which counts as a miss and lets the next attempt run.
  auto attempt = [&item](CachedName& flag, CachedName& member, bool cmyk, double rgb[3]) {
    try {
      if (!item.Get(flag).ToBoolean()) return false;
      const Variant color = item.Get(member);
      if (!cmyk) {
        rgb[0] = color.Get(names.Red).ToDouble();
        rgb[1] = color.Get(names.Green).ToDouble();
        rgb[2] = color.Get(names.Blue).ToDouble();
        return true;
      }
      const double c = color.Get(names.Cyan).ToDouble() / 100;
      const double m = color.Get(names.Magenta).ToDouble() / 100;
      const double y = color.Get(names.Yellow).ToDouble() / 100;
      const double k = color.Get(names.Black).ToDouble() / 100;
      // Black darkens what each ink leaves. Cyan 100 with the other inks at 0 gives red 0, green
      // 255 and blue 255, packed as 16776960.
      rgb[0] = (1 - (c * (1 - k) + k)) * 255;
      rgb[1] = (1 - (m * (1 - k) + k)) * 255;
      rgb[2] = (1 - (y * (1 - k) + k)) * 255;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  double rgb[3] = {0, 0, 0};
  // The first success wins, so a fill goes before a stroke. Values left by a failed attempt do no
  // harm, as a success writes all three channels.
  if (!attempt(names.Filled, names.FillColor, false, rgb) &&
      !attempt(names.Filled, names.FillColor, true, rgb) &&
      !attempt(names.Stroked, names.StrokeColor, false, rgb) &&
      !attempt(names.Stroked, names.StrokeColor, true, rgb)) {
    return 0;
  }
  for (double& channel : rgb) {
    // A larger value would carry into the next channel when packed: red 256 would count as green
    // 1.
    if (channel > 255) channel = 255;
  }
  try {
    return format::TruncInt32(rgb[0] + rgb[1] * 256 + rgb[2] * 65536);
  } catch (const std::exception&) {
    return 0;  // channels far outside their range give no colour
  }
}

void ReadItemBounds(const Variant& item) {
  // Read in full before anything is stored, so an error leaves both the shape's bounds and the
  // selection's unchanged.
  const TBoundRect r = ItemBounds(item);
  CurrentShape().BoundBox = r;
  TBoundRect& all = ShapeData.BoundBox;
  all.Left = std::min(all.Left, r.Left);
  all.Right = std::max(all.Right, r.Right);
  all.Bottom = std::min(all.Bottom, r.Bottom);
  all.Top = std::max(all.Top, r.Top);
}

void AddPathSbp(const Variant& item) {
  CurrentShape().Color = ReadItemColor(item);
  AppendPathSbp(item);
}

void AddCompoundSbps(const Variant& item) {
  const Variant members = item.Get(names.PathItems);
  const int32_t n = members.Get(names.PathCount).ToInteger();
  for (int32_t j = 1; j <= n; ++j) {
    const Variant member = members.Call(names.PathItem, {j});
    // One colour stands for the whole compound path; without members the shape keeps the colour it
    // had.
    if (j == 1) CurrentShape().Color = ReadItemColor(member);
    AppendPathSbp(member);
  }
}

void AddGroupItems(const Variant& item) {
  const Variant members = item.Get(names.PageItems);
  const int32_t n = members.Get(names.PageItemCount).ToInteger();
  for (int32_t j = 1; j <= n; ++j) {
    const Variant member = members.Call(names.PageItem, {j});
    DispatchItem(member.Get(names.MemberType).ToInteger(), member);
  }
}

void AddNotCurveSbp(const Variant& item) {
  // Counts items, not shapes: a group of three raster images adds 3.
  ShapeData.NotCurves += 1;
  TOneShapeData& shape = CurrentShape();
  // AddBoundsRectSbp fills the last sub-path, so an empty one has to be there first.
  shape.Sbp.emplace_back();
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
  AddBoundsRectSbp(item);
}

void AddBoundsRectSbp(const Variant& item) {
  const TBoundRect r = ItemBounds(item);
  TSbpData& sbp = CurrentShape().Sbp.back();
  sbp.Closed = true;
  sbp.Evenodd = false;
  sbp.IsCurve = false;
  sbp.IsOutside = true;
  sbp.BezierCount = 5;
  sbp.Bezier.clear();
  // The corners run from the lower left by way of the lower right and back to the start. With
  // handles on their anchors the sides are straight: 5 nodes later give 13 polygon points and 4
  // segments.
  for (auto [x, y] :
       {std::pair{r.Left, r.Bottom}, std::pair{r.Right, r.Bottom}, std::pair{r.Right, r.Top},
        std::pair{r.Left, r.Top}, std::pair{r.Left, r.Bottom}}) {
    TBezierNodeData node;
    node.X = node.plx = node.prx = x;
    node.Y = node.ply = node.pry = y;
    sbp.Bezier.push_back(node);
  }
}

}  // namespace norv
