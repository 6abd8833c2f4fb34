// Viewports: the canvas and its viewBox, the root's layout, nested <svg> and
// <symbol> viewports and what clips to them.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

// Works out the size of the canvas and of nested viewports, fits each view box into its viewport,
// and clips what is drawn there. A view box leaves here as valid, as empty (draw nothing) or as
// neither (treat as not given), and the other methods branch on that. EnterViewport resolves
// position and size, then hands them to EnterViewBox, which builds the clip outline, extends
// `ctx.ctm` and overwrites `viewport_width_` and `viewport_height_` without restoring them.
// ClipToViewport and ClipByRoot then work on finished items, keeping one item that stands for each
// source element.
Reader::ViewBox Reader::ReadViewBox(pugi::xml_node node) {
  ViewBox view_box;
  pugi::xml_attribute vb = node.attribute("viewBox");
  if (!vb) return view_box;
  size_t count = 0;
  try {
    count = ParseNumbers(vb.value(), view_box.box, std::size(view_box.box));
  } catch (const SvgSyntaxError& e) {
    Warn(node, std::string("viewBox: ") + e.what() + "; not applied");
    return view_box;
  }
  if (count != 4) {
    Warn(node, "viewBox needs four numbers; not applied");
  } else if (view_box.box[2] < 0 || view_box.box[3] < 0) {
    Warn(node, "viewBox: negative width or height; not applied");
  } else if (view_box.box[2] == 0 || view_box.box[3] == 0) {
    // An empty view box shows nothing of the element, never a scale by infinity.
    Warn(node, "viewBox: zero width or height; nothing of the element is drawn");
    view_box.empty = true;
  } else {
    view_box.valid = true;
  }
  return view_box;
}

// Gives one side of the canvas in points: "3pc" gives 3 * 12 = 36. A missing, "auto", malformed or
// negative attribute falls back to the view box's side if that is valid, else to `default_px`.
// `empty` is set but never cleared here, so one flag can serve both sides.
double Reader::CanvasSize(pugi::xml_node root, const char* name, const ViewBox& view_box,
                          double from_view_box, double default_px, bool& empty) {
  pugi::xml_attribute a = root.attribute(name);
  Length length;
  bool given = static_cast<bool>(a) && Trim(a.value()) != "auto";
  if (given) {
    try {
      length = ParseLength(a.value());
      // ParseLength also accepts units such as "vw" that have no fixed size. Throwing here sends
      // them through the same warning and fallback as a malformed number; %, em and ex pass
      // because they are resolved below.
      if (length.unit != "%" && length.unit != "em" && length.unit != "ex" &&
          !PointsPerUnit(length.unit)) {
        throw SvgValueError("unknown unit '" + std::string(length.unit) + "'");
      }
    } catch (const SvgValueError& e) {
      Warn(root, std::string(name) + ": " + e.what() + "; its initial value is used");
      given = false;
    }
  }
  if (given && length.value < 0) {
    Warn(root, std::string(name) + ": negative; its initial value is used");
    given = false;
  }
  // There is no outer viewport to take a share of, so 50% and 100% give the same size.
  if (!given || length.unit == "%") {
    return (view_box.valid ? from_view_box : default_px) * kPointsPerPixel;
  }
  if (length.unit == "em" || length.unit == "ex") {
    length.value *= kDefaultFontSize / (length.unit == "ex" ? 2 : 1);
    length.unit = "px";
  }
  if (length.value == 0) {
    empty = true;  // a canvas of no size shows nothing
    // Even an empty canvas gets a non-zero size from the view box or the default; the flag alone
    // says that nothing is drawn.
    return (view_box.valid ? from_view_box : default_px) * kPointsPerPixel;
  }
  // The optional holds a value here: units without a factor were refused above, % has returned,
  // and em and ex have become px.
  const double points = length.value * *PointsPerUnit(length.unit);
  if (!std::isfinite(points)) Fail(root, std::string(name) + ": out of range");
  return points;
}

// Maps view box units to the viewport and needs a valid view box, since it divides by its sides.
// Box "0 0 100 50" in 200 by 200 gives scales 2 and 4: "meet" takes 2 and centres with ty = (200 -
// 100) * 0.5 = 50; "slice" takes 4 and gets tx = (200 - 400) * 0.5 = -100.
Affine Reader::ViewBoxTransform(pugi::xml_node node, const ViewBox& view_box, double width,
                                double height) {
  const double* box = view_box.box;
  double sx = width / box[2], sy = height / box[3];
  double ax = 0.5, ay = 0.5;
  std::istringstream par(node.attribute("preserveAspectRatio").value());
  std::string align = "xMidYMid", mode = "meet";
  // An extraction that finds no word leaves its string as it was, so a missing attribute keeps
  // both defaults.
  par >> align;
  if (align == "defer") par >> align;
  par >> mode;
  auto where = [](std::string_view part, double& at) {
    if (part == "Min") at = 0.0;
    if (part == "Mid") at = 0.5;
    if (part == "Max") at = 1.0;
    return part == "Min" || part == "Mid" || part == "Max";
  };
  // The length test comes first because the later ones index into the word. `where` stores its
  // result while testing, so "xMinYFoo" has already moved `ax` when it fails; hence the reset
  // below.
  if (align != "none" &&
      (align.size() != 8 || align[0] != 'x' || align[4] != 'Y' ||
       !where(std::string_view(align).substr(1, 3), ax) ||
       !where(std::string_view(align).substr(5, 3), ay) || (mode != "meet" && mode != "slice"))) {
    Warn(node, "bad preserveAspectRatio '" +
                   std::string(Trim(node.attribute("preserveAspectRatio").value())) +
                   "'; its initial value is used");
    align = "xMidYMid";
    mode = "meet";
    ax = ay = 0.5;
  }
  if (align != "none") {
    const double s = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
  }
  const double tx = -box[0] * sx + (align == "none" ? 0 : (width - box[2] * sx) * ax);
  const double ty = -box[1] * sy + (align == "none" ? 0 : (height - box[3] * sy) * ay);
  return Affine{sx, 0, 0, sy, tx, ty};
}

void Reader::RecordRootLayout(pugi::xml_node root, const Affine& frame) {
  if (layout_ == nullptr) return;
  layout_->root_frame = frame;
  // pugixml reports the offset of the element's name, so one less is the position of its '<'.
  layout_->root_begin = static_cast<size_t>(root.offset_debug() - 1);
  layout_->root_name = root.name();
  for (pugi::xml_attribute a : root.attributes()) {
    const std::string_view name = a.name();
    if (name == "xmlns") layout_->root_namespaces.emplace_back("", a.value());
    if (name.starts_with("xmlns:")) {
      layout_->root_namespaces.emplace_back(std::string(name.substr(6)), a.value());
    }
  }
  FindId("");
  for (const auto& entry : ids_) layout_->ids.emplace(entry.first);
}

void Reader::ClipByRoot(std::vector<PageItemRef>& items, size_t first, const Context& ctx) {
  if (root_clip_.empty()) return;
  // The root's clip path clips everything in it; each top-level item is clipped on its own.
  size_t kept = first;
  // Compacts in place: `kept` never passes `i`, so no unread item is overwritten, and items before
  // `first` stay untouched.
  for (size_t i = first; i < items.size(); ++i) {
    PageItemRef clipped = ClipItem(root_, ctx, items[i], root_clip_);
    if (!clipped) continue;
    if (clipped != items[i]) {
      // The wrapper takes over the element before the inner item gives it up, so a single item
      // still stands for that element.
      clipped->source_element = items[i]->source_element;
      items[i]->source_element = kPartOfElement;
    }
    items[kept++] = std::move(clipped);
  }
  items.resize(kept);
}

bool Reader::EnterViewport(pugi::xml_node node, const Declared& declared, Context& ctx,
                           std::vector<SubPath>& clip) {
  // Position and size in the parent's viewport, then the element's own.
  const Style& s = ctx.style;
  // These lengths need the parent's viewport, so they must be read before EnterViewBox replaces
  // its size.
  const double x = LengthAttr(node, "x", 0, Axis::kHorizontal, s);
  const double y = LengthAttr(node, "y", 0, Axis::kVertical, s);
  double w = LengthAttr(node, "width", viewport_width_, Axis::kHorizontal, s);
  double h = LengthAttr(node, "height", viewport_height_, Axis::kVertical, s);
  if (w < 0 || h < 0) {
    Warn(node, "negative width or height; its initial value is used");
    if (w < 0) w = viewport_width_;
    if (h < 0) h = viewport_height_;
  }
  return EnterViewBox(node, declared, ctx, x, y, w, h, clip);
}

bool Reader::EnterViewBox(pugi::xml_node node, const Declared& declared, Context& ctx, double x,
                          double y, double w, double h, std::vector<SubPath>& clip) {
  // Both early returns come before any change, so on false `ctx`, `clip` and the viewport size are
  // as the caller left them.
  if (w == 0 || h == 0) return false;
  const ViewBox view_box = ReadViewBox(node);
  if (view_box.empty) return false;
  const std::string_view overflow =
      declared.present[kOverflow] ? Trim(declared.value[kOverflow]) : "hidden";
  if (overflow != "visible" && overflow != "auto") {
    PathBuilder b;
    b.MoveTo({x, y});
    b.LineTo({x + w, y});
    b.LineTo({x + w, y + h});
    b.LineTo({x, y + h});
    b.Close();
    clip = b.Finish();
    // The rectangle is in the parent's coordinates and must be mapped before `ctx.ctm` takes in
    // the inner transform.
    ToCanvas(node, clip, ctx);
  }
  Affine inner = Affine::Translate(x, y);
  viewport_width_ = w;
  viewport_height_ = h;
  if (view_box.valid) {
    inner = inner.After(ViewBoxTransform(node, view_box, w, h));
    // Inside, sizes count in view box units: with "0 0 100 50" a nested viewport without a width
    // is 100 wide, whatever `w` was.
    viewport_width_ = view_box.box[2];
    viewport_height_ = view_box.box[3];
  }
  ctx.ctm = ctx.ctm.After(inner);
  CheckFinite(node, ctx.ctm, "viewBox");
  return true;
}

PageItemRef Reader::ClipToViewport(const PageItemRef& content, std::vector<SubPath> clip) {
  // Content that lies inside its viewport needs no clipping group.
  const HostRect inside = content->Bounds();
  HostRect viewport;
  bool upright = clip.size() == 1 && clip[0].nodes.size() == 4;
  for (const SubPath& sp : clip) {
    for (const BezierNode& n : sp.nodes) viewport.Include(n.anchor);
  }
  // The bounds describe the clip exactly only when its sides follow the axes. The two forms are
  // the corner order EnterViewBox builds and the same turned by a quarter. The comparison is
  // exact, so a rounding difference merely costs a clipping group.
  if (upright) {
    const auto& n = clip[0].nodes;
    upright = (n[0].anchor.x == n[3].anchor.x && n[0].anchor.y == n[1].anchor.y) ||
              (n[0].anchor.y == n[3].anchor.y && n[0].anchor.x == n[1].anchor.x);
  }
  if (upright &&
      (inside.empty || (inside.left >= viewport.left && inside.right <= viewport.right &&
                        inside.bottom >= viewport.bottom && inside.top <= viewport.top))) {
    return content;
  }
  Context unpainted;
  unpainted.style.fill = {};
  PageItemRef clip_item = ItemFromSubPaths(std::move(clip), unpainted, "viewport", false);
  clip_item->source_element = kPartOfElement;
  return WrapInClip(content, clip_item);
}

}  // namespace norv::hostapp::svg_reading
