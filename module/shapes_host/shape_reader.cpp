/*
 * Walks the host's selection through automation calls and turns each selected object into one
 * shape of the caller's collection. CollectDataFromSelection makes the shapes and passes each item
 * to CreateCurveFromShape, which picks a reader by the object's kind; the readers append paths to
 * the curve and fill them with segments. Failures travel as exceptions from the readers up to
 * CreateCurveFromShape, which replaces the unreadable geometry by a short line. The step name, the
 * last path's colour and the count of items read as rectangles are globals shared by all these
 * calls, so two reads must not run at the same time.
 */
#include "module/shapes_host/shape_reader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "module/shapes_host/shape_exchange_p.h"
#include "module/translate/translate.h"
#include "platform/format/numbers.h"

namespace norv {

using automation::Variant;
using host_contract::PageItemKind;

// Set through Step before the host calls it describes, so that after an exception it still names
// the step that was under way.
std::string CurrentStepName;
// Overwritten by CreatePathFromSbp for each path, so after a group or compound path it holds the
// colour of the last member path read.
int32_t LastObjectColor = 0;

namespace {

// The box a curve has before the host's box is read, mm.
constexpr TRectDbl kDefaultCurveBox{0, 0.01, 0.01, 0};
// The curve colour every read starts from: no fill, no outline, width 1.
constexpr TShapeColor kReadCurveColor{-1, -1, 1.0};

using automation::CachedName;

// The members read for every path and point, one name per call site: each
// is looked up once per class.
struct PathNames {
  CachedName PathItems{"PathItems"};
  CachedName PathCount{"Count"};
  CachedName PathItem{"Item"};
  CachedName Closed{"Closed"};
  CachedName Length{"Length"};
  CachedName PathPoints{"PathPoints"};
  CachedName PointCount{"Count"};
  CachedName SegmentStart{"Item"};
  CachedName SegmentEnd{"Item"};
  CachedName StartAnchor{"Anchor"};
  CachedName RightDirection{"RightDirection"};
  CachedName LeftDirection{"LeftDirection"};
  CachedName EndAnchor{"Anchor"};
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
};
PathNames names;

// Items of the current collection read only as their bounds.
int32_t g_not_curve_items = 0;

// Kept in the step name's own memory: a step is named for every path.
void Step(std::string_view name) {
  CurrentStepName.assign(name);
}

// The host object's box in mm: Left, Top from Position, Right and Bottom from
// Width and Height. `steps` names each read as the curve reader does.
TRectDbl ReadHostBox(const Variant& shape, bool steps) {
  if (steps) Step("CreateCurveFromShapeGetShapePosition");
  const Variant position = shape.Get("Position");
  const double left = position.NumberAt(0) * PointsToMm;
  const double top = position.NumberAt(1) * PointsToMm;
  if (steps) Step("CreateCurveFromShapeStartShapeWidth");
  const double right = left + shape.Get("Width").ToDouble() * PointsToMm;
  if (steps) Step("CreateCurveFromShapeStartShapeHeight");
  // The y axis points up, so the height is subtracted: Position (10, 50) with Width 30 and Height
  // 20 gives, still in points, Right 40 and Bottom 30.
  const double bottom = top - shape.Get("Height").ToDouble() * PointsToMm;
  return {left, top, right, bottom};
}

// The curve owns the returned path, which counts as soon as it is added. If filling it fails, the
// incomplete path stays until CreateCurveFromShape sets the count back to 0.
TNorvOnePath& AddEmptyPath(TNorvOneCurve& curve) {
  curve.PathCount(curve.PathCount() + 1);
  return curve.GetPath(curve.PathCount() - 1);
}

// Red, green and blue of a host colour object, RGB or converted from CMYK.
struct Channels {
  double Red, Green, Blue;
};

// A channel that cannot be read raises out of here; GetObjcetColor catches that and goes on to its
// CMYK attempt.
Channels RgbOf(const Variant& color) {
  return {color.Get(names.Red).ToDouble(), color.Get(names.Green).ToDouble(),
          color.Get(names.Blue).ToDouble()};
}

// Inks are percentages, and black darkens what the other ink leaves. Cyan 100, magenta 50, yellow
// 0 and black 20 give red 0, green 255·(1 − 0.6) = 102 and blue 255·(1 − 0.2) = 204.
Channels CmykOf(const Variant& color) {
  const double c = color.Get(names.Cyan).ToDouble() / 100;
  const double m = color.Get(names.Magenta).ToDouble() / 100;
  const double y = color.Get(names.Yellow).ToDouble() / 100;
  const double k = color.Get(names.Black).ToDouble() / 100;
  return {255 * (1 - (c * (1 - k) + k)), 255 * (1 - (m * (1 - k) + k)),
          255 * (1 - (y * (1 - k) + k))};
}

// The upper limit keeps a channel from carrying into the next one: red 300 would otherwise count
// as red 44 and one more green. Channels 0, 102, 204 pack to 26112 + 13369344 = 13395456.
int32_t Pack(Channels ch) {
  constexpr double kChannelMax = 255;
  const double r = ch.Red > kChannelMax ? kChannelMax : ch.Red;
  const double g = ch.Green > kChannelMax ? kChannelMax : ch.Green;
  const double b = ch.Blue > kChannelMax ? kChannelMax : ch.Blue;
  return format::TruncInt32(r + 256 * g + 65536 * b);
}

// The hook is created on first use, and returning it by reference lets the setter and
// ShowShapeMessage work on the same object.
ShapeMessageBox& MessageBoxHook() {
  static ShapeMessageBox hook;
  return hook;
}

}  // namespace

void SetShapeMessageBox(ShapeMessageBox show) {
  MessageBoxHook() = std::move(show);
}

void ShowShapeMessage(const std::string& text, const std::string& caption) {
  if (MessageBoxHook()) {
    MessageBoxHook()(text, caption);
    return;
  }
  ShowErrorMessageBox(text, caption);
}

void CollectDataFromSelection(TNorvShapes& shapes, bool /*leave_converted_to_curves*/,
                              bool ignore_clipped) {
  Step("CollectDataFromSelection");
  if (!ProbeHost().HasSelection) {
    ShowShapeMessage(TranslateText("Select shapes."), "Norv 6");
    return;
  }

  g_not_curve_items = 0;
  Step("CollectDataFromSelectionAssignSelection");
  // These host calls stand before the try block and before Clear: a failure here raises to the
  // caller, and the collection still has its former content.
  const Variant document = HostApplication.Get(host_dispid::kActiveDocument);
  document.Call(host_dispid::kActivate);
  const std::vector<Variant> selection = SelectionItems(document.Get(host_dispid::kSelection));

  Step("CollectDataFromSelectionCreateShapeList");
  shapes.Clear();
  const TNorvOneShape empty;
  // All shapes exist before any item is read, so shape i belongs to selected item i. The bound box
  // is left alone here because it is computed once, after the last curve is filled.
  for (size_t i = 0; i < selection.size(); ++i) shapes.AddShape(empty, false);

  try {
    Step("CollectDataFromSelectionProcessSelection");
    for (size_t i = 0; i < selection.size(); ++i) {
      const Variant& item = selection[i];
      TNorvOneShape& shape = shapes.GetShape(static_cast<int32_t>(i));
      Step("CollectDataFromSelectionCheckPosition");
      // CreateCurveFromShape swallows its own failures, so this read, whose value is dropped, is
      // what makes an item without a position end the whole collection with a message.
      item.Get("Position");  // an item without a position cannot be read
      // Items read as rectangles do not set the colour; without this reset they would take that of
      // the item before them.
      LastObjectColor = 0;
      Step("CollectDataFromSelectionAssignMySelection");
      shape.OriginalPointer(item);
      Step("CollectDataFromSelectionCreateCurveFromMySelection");
      CreateCurveFromShape(shape.Curve(), item, shapes.OnlyBounds(), ignore_clipped);
      Step("CollectDataFromSelectionAssignColor");
      // The colour is that of the last host path read within this item, or 0 if there was none; −1
      // means not set.
      shape.ColorSet(-1, LastObjectColor, -1);
    }
    Step("CollectDataFromSelectionCalculateBoundBox");
    // Has to follow the loop, because it unites the curve boxes that CreateCurveFromShape stores.
    shapes.CalculateBoundBox();
  } catch (const std::exception&) {
    ShowShapeMessage(TranslateText("Bad shapes or parameters! Can not process.") + "\r" +
                         TranslateText("Try to create new document and paste your shapes in it.") +
                         "\r" + "Debug: " + CurrentStepName,
                     "Norv");
    // Drops the shapes read so far together with the still empty ones, so the caller does not get
    // a partly filled collection.
    shapes.Clear();
  }
}

// Fills a local shape and appends a copy of it. The colour comes from the curve, which
// CreateCurveFromShape starts at kReadCurveColor, and not from LastObjectColor; clipping groups
// are read whole.
void AddShapeFromCDR(TNorvShapes& shapes, const Variant& s, bool recalculate_bound_box) {
  TNorvOneShape shape;
  shape.OriginalPointer(s);
  CreateCurveFromShape(shape.Curve(), s, shapes.OnlyBounds(), false);
  shape.Color(shape.Curve().Color());
  shapes.AddShape(shape, recalculate_bound_box);
}

// Works in separately guarded stages: kind, box, paths, then the substitute line if no path came
// out. A failure in one stage does not stop the next, so the curve ends with at least one path.
void CreateCurveFromShape(TNorvOneCurve& curve, const Variant& shape, bool /*only_bounds*/,
                          bool ignore_clipped) {
  int32_t kind = 0;  // no kind of the host's: the object is only its centre
  try {
    Step("CreateCurveFromShapeStart");
    kind = shape.Get("PageItemType").ToInteger();
    Step("CreateCurveFromShapeStart" + std::to_string(kind));
  } catch (const std::exception&) {
    kind = 0;
  }
  curve.PathCount(0);
  curve.Color(kReadCurveColor);
  curve.BoundBox(kDefaultCurveBox);

  try {
    // The box is stored only after all four sides have been read, so a failure halfway leaves the
    // complete default box and not a mixture.
    curve.BoundBox(ReadHostBox(shape, true));
  } catch (const std::exception&) {
    // the default box stays
  }

  try {
    switch (static_cast<PageItemKind>(kind)) {
      case PageItemKind::CompoundPath:
        CreateCurveFromCompoundPath(curve, shape);
        break;
      case PageItemKind::Group:
        CreateCurveFromGroup(curve, shape, ignore_clipped);
        break;
      case PageItemKind::Path:
        CreateCurveFromPath(curve, shape);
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
        CreateCurveFromDummy(curve, shape);
        break;
      // An unknown kind adds no path here and ends as the centre line below.
      default:
        break;
    }
  } catch (const std::exception&) {
    // Paths read before the failure go too, so a compound path or group is not kept in part.
    curve.PathCount(0);
  }

  if (curve.PathCount() == 0) {
    // Something must stand for the object: a zero-length line at its centre.
    TNorvOnePath& path = AddEmptyPath(curve);
    try {
      // Read again because the curve's box may be the default one. Left 10, Right 30, Top 50 and
      // Bottom 20 give the centre (20, 35). Passing false leaves CurrentStepName at the step
      // reached earlier.
      const TRectDbl box = ReadHostBox(shape, false);
      const double x = (box.Left + box.Right) / 2;
      const double y = (box.Top + box.Bottom) / 2;
      path.CreatePathFromTwoPoints(x, y, x, y);
    } catch (const std::exception&) {
      // Not even the box can be read, so a tiny fixed line near the origin keeps the curve from
      // being empty.
      path.CreatePathFromTwoPoints(0, 0, 0.01, 0.01);
    }
  }
}

void CreateCurveFromCompoundPath(TNorvOneCurve& curve, const Variant& shape) {
  Step("CreateCurveFromCompoundPath");
  const Variant items = shape.Get(names.PathItems);
  const int32_t n = items.Get(names.PathCount).ToInteger();
  // The host's collections are indexed from 1, unlike the model's lists.
  for (int32_t i = 1; i <= n; ++i) {
    CreatePathFromSbp(AddEmptyPath(curve), items.Call(names.PathItem, {i}), false);
  }
}

// Members are appended to the same curve in the host's order, and nested groups recurse into it,
// so the nesting is not kept in the model.
void CreateCurveFromGroup(TNorvOneCurve& curve, const Variant& shape, bool ignore_clipped) {
  Step("CreateCurveFromGroup");
  const bool clip = shape.Get("Clipped").ToBoolean() && ignore_clipped;
  const Variant items = shape.Get("PageItems");
  const int32_t n = items.Get("Count").ToInteger();
  // A clipped group of five members gives one member when clipped content is to be ignored, and
  // all five otherwise.
  const int32_t last = clip ? 1 : n;
  for (int32_t i = 1; i <= last; ++i) {
    Step("CreateCurveFromGroupItemAssign");
    const Variant item = items.Call("Item", {i});
    Step("CreateCurveFromGroupItemType");
    const int32_t kind = item.Get("PageItemType").ToInteger();
    Step("CreateCurveFromGroupCaseItemType");
    switch (static_cast<PageItemKind>(kind)) {
      case PageItemKind::CompoundPath:
        CreateCurveFromCompoundPath(curve, item);
        break;
      case PageItemKind::Group:
        CreateCurveFromGroup(curve, item, false);
        break;
      case PageItemKind::Path:
        CreateCurveFromPath(curve, item);
        break;
      // Unlike in CreateCurveFromShape, an unknown kind inside a group becomes a counted
      // rectangle.
      default:
        CreateCurveFromDummy(curve, item);
        break;
    }
  }
}

void CreateCurveFromPath(TNorvOneCurve& curve, const Variant& shape) {
  CreatePathFromSbp(AddEmptyPath(curve), shape, false);
}

int32_t NotCurveItemCount() {
  return g_not_curve_items;
}

void CreateCurveFromDummy(TNorvOneCurve& curve, const Variant& shape) {
  Step("CreateCurveFromDummy");
  // Counted before the rectangle is read, so the item is included even if that read fails.
  ++g_not_curve_items;
  CreateDummyPath(AddEmptyPath(curve), shape);
}

void CreatePathFromSbp(TNorvOnePath& path, const Variant& sbp, bool only_bounds) {
  Step("CreatePathFromSbp");
  LastObjectColor = GetObjcetColor(sbp);
  path.ClearSegments();
  path.Length(0);
  path.LengthFromCDR(0);

  path.HostClosed(sbp.Get(names.Closed).ToBoolean());
  // The host's length, in points: approximation replaces Length by millimetres.
  const double host_length = sbp.Get(names.Length).ToDouble();
  path.Length(host_length);
  path.LengthFromCDR(host_length);

  const Variant points = sbp.Get(names.PathPoints);
  const int32_t count = points.Get(names.PointCount).ToInteger();
  // A path without points keeps its closed flag and length but gets no segments.
  if (count < 1 || only_bounds) return;
  path.Type_(0);
  Step("CreatePathFromSbpSegCount");
  // HostClosed must already be set from the host here. Four points make four segments when closed
  // and three when open.
  const int32_t segment_count = path.HostClosed() ? count : count - 1;
  for (int32_t i = 0; i < segment_count; ++i) {
    const Variant a = points.Call(names.SegmentStart, {i + 1});
    // The index wraps to the first point: with four points, i = 0 joins points 1 and 2, and i = 3
    // joins point 4 to Mod(4, 4) + 1 = 1.
    const Variant b = points.Call(names.SegmentEnd, {format::Mod(i + 1, count) + 1});
    // A segment leaves its start anchor by that point's right direction and reaches its end anchor
    // by the next point's left direction.
    const Variant p0 = a.Get(names.StartAnchor), p1 = a.Get(names.RightDirection);
    const Variant p2 = b.Get(names.LeftDirection), p3 = b.Get(names.EndAnchor);
    TNorvOneSegment segment;
    CreateFromSegment(segment, p0.NumberAt(0), p0.NumberAt(1), p1.NumberAt(0), p1.NumberAt(1),
                      p2.NumberAt(0), p2.NumberAt(1), p3.NumberAt(0), p3.NumberAt(1));
    path.AddSegment(std::move(segment));
  }
}

void CreateDummyPath(TNorvOnePath& path, const Variant& shape) {
  Step("CreateDummyPath");
  const Variant position = shape.Get("Position");
  const double l = position.NumberAt(0) * PointsToMm;
  const double r = l + shape.Get("Width").ToDouble() * PointsToMm;
  const double t = position.NumberAt(1) * PointsToMm;
  const double b = t - shape.Get("Height").ToDouble() * PointsToMm;
  Step("CreateDummyPathAddOnePath");
  path.ClearSegments();
  path.HostClosed(true);
  // Sides of 30 and 20 mm give 100. The sides are already converted, so this length is in
  // millimetres, while CreatePathFromSbp stores points.
  const double perimeter = 2 * ((r - l) + (t - b));
  path.Length(perimeter);
  path.LengthFromCDR(perimeter);
  path.Type_(0);
  // The first corner is repeated at the end, so four steps through neighbouring pairs close the
  // rectangle.
  const double corners[5][2] = {{l, b}, {l, t}, {r, t}, {r, b}, {l, b}};
  for (int i = 0; i < 4; ++i) {
    TNorvOneSegment segment;
    segment.MakeLine(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]);
    path.AddSegment(std::move(segment));
  }
}

void CreateFromSegment(TNorvOneSegment& segment, double x0, double y0, double x1, double y1,
                       double x2, double y2, double x3, double y3) {
  Step("CreateFromSegment");
  // Compared exactly and before conversion, on the host's own numbers. A segment is a line (type
  // 0) only if both control points lie on their anchors; (0, 0), (0, 0), (5, 5), (10, 0) gives
  // start node type 0, end node type 1 and type 1.
  const bool start_on_anchor = x0 == x1 && y0 == y1;
  const bool end_on_anchor = x3 == x2 && y3 == y2;
  segment.Type_(start_on_anchor && end_on_anchor ? 0 : 1);
  segment.Approximated(false);
  segment.StartNodeType(start_on_anchor ? 0 : 1);
  segment.EndNodeType(end_on_anchor ? 0 : 1);
  segment.StartNode({x0 * PointsToMm, y0 * PointsToMm});
  segment.StartControlNode({x1 * PointsToMm, y1 * PointsToMm});
  segment.EndControlNode({x2 * PointsToMm, y2 * PointsToMm});
  segment.EndNode({x3 * PointsToMm, y3 * PointsToMm});
}

int32_t GetObjcetColor(const Variant& item) {
  Step("GetObjcetColor");
  const auto attempt = [&](CachedName& flag, CachedName& color,
                           bool cmyk) -> std::optional<int32_t> {
    try {
      // A flag that is off counts like a failed read: both give no value, and the next attempt
      // follows.
      if (!item.Get(flag).ToBoolean()) return std::nullopt;
      const Variant c = item.Get(color);
      return Pack(cmyk ? CmykOf(c) : RgbOf(c));
    } catch (const std::exception&) {
      return std::nullopt;  // the next attempt
    }
  };
  // What is tested is whether a value came back, not the value itself, so a black fill packed as 0
  // is accepted and the stroke is not tried.
  if (const auto packed = attempt(names.Filled, names.FillColor, false)) return *packed;
  if (const auto packed = attempt(names.Filled, names.FillColor, true)) return *packed;
  if (const auto packed = attempt(names.Stroked, names.StrokeColor, false)) return *packed;
  if (const auto packed = attempt(names.Stroked, names.StrokeColor, true)) return *packed;
  return 0;
}

}  // namespace norv
