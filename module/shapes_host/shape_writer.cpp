#include "module/shapes_host/shape_writer.h"

#include <cstdint>
#include <vector>

#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "platform/base/errors.h"

namespace norv {

using automation::Variant;

namespace {

// The places new paths go to in the host's active document.
struct HostTargets {
  Variant Layer;
  Variant PointContainer;  // the pair every point is passed in
};

HostTargets ReachDocument() {
  if (!ObtainHostApplication()) ThrowPlatformError("the host application cannot be reached");
  const Variant document = HostApplication.Get(host_dispid::kActiveDocument);
  HostTargets targets;
  targets.PointContainer = document.Get(host_dispid::kPointContainer);
  targets.Layer = document.Get(host_dispid::kActiveLayer);
  return targets;
}

// The point in points, passed in a copy of the host's pair.
Variant HostPoint(const Variant& container, const TNodeSimple& p) {
  std::vector<Variant> pair = container.ToArray();
  if (pair.size() != 2) ThrowDataError("the host's point container is not a pair of numbers");
  pair[0] = p.X / PointsToMm;
  pair[1] = p.Y / PointsToMm;
  return Variant(std::move(pair));
}

// One point per segment start and one for the last end, each direction point
// on its anchor: a polygon through the end nodes.
void WritePoints(const Variant& target, const TNorvOnePath& path, const Variant& container) {
  const int32_t n = path.SegmentCount();
  for (int32_t j = 0; j <= n; ++j) {
    const Variant point = target.Get("PathPoints").Call("Add");
    const TNodeSimple anchor =
        j < n ? path.GetSegment(j).StartNode() : path.GetSegment(n - 1).EndNode();
    const TNodeSimple left = j > 0 ? path.GetSegment(j - 1).EndNode() : anchor;
    const TNodeSimple right = j < n ? path.GetSegment(j).StartNode() : left;
    point.Put("Anchor", HostPoint(container, anchor));
    point.Put("LeftDirection", HostPoint(container, left));
    point.Put("RightDirection", HostPoint(container, right));
  }
}

struct Written {
  bool Ok = false;
  Variant Result{0};  // the compound path made, else 0
  Variant Item;       // the top-level item made: the compound path or the one path
};

Written WriteCurve(TNorvOneCurve& curve) {
  Written written;
  if (!curve.HasPath()) {
    written.Ok = true;
    return written;
  }
  try {
    const HostTargets host = ReachDocument();
    const bool compound = curve.PathCount() > 1;
    if (compound) {
      written.Result =
          host.Layer.Get(host_dispid::kCompoundPathItems).Call(host_dispid::kAddCompoundPath);
      written.Item = written.Result;
    }
    for (int32_t i = 0; i < curve.PathCount(); ++i) {
      const TNorvOnePath& path = curve.GetPath(i);
      if (path.SegmentCount() == 0) continue;  // no point to start a polygon at
      Variant target;
      if (compound) {
        target = written.Result.Get("PathItems").Call("Add");
      } else {
        target = host.Layer.Get(host_dispid::kPathItems).Call(host_dispid::kAddPath);
        written.Item = target;
      }
      WritePoints(target, path, host.PointContainer);
    }
    written.Ok = true;
  } catch (const std::exception&) {
    written.Ok = false;
    written.Result = Variant(0);
  }
  return written;
}

// Weeding results are cut lines: stroked in the outline colour, not filled.
// A host that refuses keeps its own paint for the new item.
void PaintItem(const Variant& item, const TShapeColor& color) {
  if (color.Outline < 0 || item.IsEmpty()) return;
  try {
    item.Put("Filled", false);
    item.Put("Stroked", true);
    const Variant stroke = item.Get("StrokeColor");
    stroke.Put("Red", color.Outline & 0xFF);
    stroke.Put("Green", (color.Outline >> 8) & 0xFF);
    stroke.Put("Blue", (color.Outline >> 16) & 0xFF);
    item.Put("StrokeColor", stroke);
  } catch (const std::exception&) {
  }
}

Written WriteShape(TNorvOneShape& shape) {
  Written written = WriteCurve(shape.Curve());
  if (written.Ok) PaintItem(written.Item, shape.Color());
  return written;
}

}  // namespace

Variant CreateShapeInDocument(TNorvOnePath& path) {
  if (path.SegmentCount() == 0) return Variant(0);
  try {
    const HostTargets host = ReachDocument();
    const Variant result =
        host.Layer.Get(host_dispid::kCompoundPathItems).Call(host_dispid::kAddCompoundPath);
    WritePoints(result.Get("PathItems").Call("Add"), path, host.PointContainer);
    return result;
  } catch (const std::exception&) {
    return Variant(0);
  }
}

Variant CreateIDrawShape(TNorvOneCurve& curve) {
  return WriteCurve(curve).Result;
}

Variant CreateShapeInDocument(TNorvOneShape& shape) {
  return WriteShape(shape).Result;
}

Variant CreateShapeInDocument(TNorvShapes& shapes) {
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    if (!WriteShape(shapes.GetShape(i)).Ok) break;
  }
  return Variant(0);
}

}  // namespace norv
