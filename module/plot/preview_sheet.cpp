/*
 * Draws the media sheet with the job fitted to a canvas, foretells how that drawing would end
 * without a canvas, and draws the knife's travel. Drawing and measuring run the same steps:
 * LayOutSheet scales the job's extent and settles the media size, PlaceSheet fits and centres the
 * sheet, and SheetMap turns job points into pixels. A step changed for one must stay shared with
 * the other, or the two results drift apart. The caller's draw_rect carries the extent from call
 * to call during a drag.
 */
#include "module/plot/preview_sheet.h"

#include <algorithm>
#include <vector>

#include "module/plot/job_layout.h"
#include "module/plot/plot_job.h"
#include "platform/base/errors.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

using graphics::Canvas;
using graphics::ColorRef;
using graphics::Point;
using graphics::Rect;
using graphics::Rgb;

int32_t R32(double v) {
  return format::RoundInt32(v);
}
int32_t T32(double v) {
  return format::TruncInt32(v);
}

// A fill of 0 or below falls back to the outline colour. Bytes are capped one by one, so 255, 255,
// 255 becomes 208, 208, 208, while 255, 0, 0 becomes 208, 0, 0.
ColorRef PreviewColor(const TCMXOneRecord& r) {
  const ColorRef c = r.ColorFill > 0 ? r.ColorFill : r.ColorOut;
  const int red = std::min(graphics::RedOf(c), kBrightestPreviewByte);
  const int green = std::min(graphics::GreenOf(c), kBrightestPreviewByte);
  const int blue = std::min(graphics::BlueOf(c), kBrightestPreviewByte);
  return Rgb(red, green, blue);
}

// The sheet's geometry, step by step in the drawing's order: the steps up
// to the fill may throw before anything is drawn, the rest after the sheet.
struct SheetLayout {
  // Scale factors, 1 for 100 %. The edges are the scaled extent in job units, the media sizes are
  // millimetres.
  double sw = 0;
  double sh = 0;
  int32_t l = 0, r = 0, b = 0, t = 0;
  int32_t media_w = 0;
  int32_t media_h = 0;
};

SheetLayout LayOutSheet(const PreviewSheetMedia& p, const TCMXColorOrder& colors,
                        const PreviewSheetInputs& in, TCMXRect& draw_rect) {
  SheetLayout s;
  // A size below 2 becomes 1, so PlaceSheet never divides by zero.
  s.media_w = p.MediaWidth < 2 ? 1 : p.MediaWidth;
  s.media_h = p.MediaHeight < 2 ? 1 : p.MediaHeight;
  s.sw = in.SizeWScale / 100;
  s.sh = in.SizeHScale / 100;

  // A drag keeps the extent of the last call made outside one. With no group enabled the extent is
  // a zero rectangle.
  if (!in.Dragging) {
    bool any = false;
    for (const TCMXColorOneRec& g : colors.Item) any = any || g.Enable;
    draw_rect = any ? EnabledColorsRect(colors) : TCMXRect{0, 0, 0, 0};
  }
  // Fractions are dropped: an edge of 15 at 50 % becomes 7.
  s.l = T32(draw_rect.Left * s.sw);
  s.r = T32(draw_rect.Right * s.sw);
  s.b = T32(draw_rect.Bottom * s.sh);
  s.t = T32(draw_rect.Top * s.sh);

  // Automatic length is job height plus Y offset plus 50 mm: a job 300 mm high at offset 20 gives
  // 370. A large negative offset is stopped at 1.
  if (p.MediaHeightAuto) {
    const double dy = in.Dragging ? in.DragStartDY : in.PositionDY;
    s.media_h = R32(JobUnitsToMm(static_cast<double>(s.t) - s.b) + dy + 50);
    if (s.media_h < 1) s.media_h = 1;
  }
  return s;
}

// k is pixels per millimetre; x0 and y0 are the sheet's upper left corner.
struct SheetPlacement {
  double k = 0;
  int32_t sheet_w = 0, sheet_h = 0, x0 = 0, y0 = 0;
};

// The smaller ratio wins, so the sheet fits both ways with 25 pixels to spare. A 425 × 325 canvas
// and 1000 × 1000 media give k = min(0.3, 0.4) = 0.3, a sheet of 300 × 300 and its corner at 62,
// 12.
SheetPlacement PlaceSheet(const SheetLayout& s, int w, int h) {
  SheetPlacement q;
  q.k = std::min((h - 25.0) / s.media_h, (w - 25.0) / s.media_w);
  q.sheet_w = R32(q.k * s.media_w);
  q.sheet_h = R32(q.k * s.media_h);
  q.x0 = w / 2 - q.sheet_w / 2;
  q.y0 = h / 2 - q.sheet_h / 2;
  return q;
}

// Job units to sheet pixels.
struct SheetMap {
  // Held by reference, so the layout must outlive the map.
  const SheetLayout& s;
  double k;
  bool mirror;
  int32_t ox;
  int32_t oy;

  SheetMap(const SheetLayout& layout, const SheetPlacement& q, const PreviewSheetMedia& p,
           const PreviewSheetInputs& in)
      : s(layout), k(q.k), mirror(in.Mirror), ox(0), oy(0) {
    // With RotateAxis the job hangs from the sheet's right edge and PositionDX moves it left. For
    // x0 = 62, sheet_w = 300, k = 0.3, an offset of 10 mm and a job 200 mm wide, ox is 62 − 1 − 3
    // + 300 − 60 = 298.
    ox = p.RotateAxis ? q.x0 - 1 - R32(in.PositionDX * k) + q.sheet_w -
                            T32(JobUnitsToMm((static_cast<double>(s.r) - s.l) * k))
                      : q.x0 + 1 + R32(in.PositionDX * k);
    // The sheet's bottom edge, raised by PositionDY; pixel rows grow downward, so job heights are
    // subtracted from it.
    oy = q.y0 + T32(k * s.media_h) - T32(in.PositionDY * k);
  }
  Point operator()(const TPoint& pt) const {
    // The edges are already scaled, so only the point is multiplied. Mirroring measures from the
    // right edge, which then lands on ox.
    const double x = mirror ? (s.r - pt.X * s.sw) : (pt.X * s.sw - s.l);
    return Point{ox + R32(JobUnitsToMm(x * k)), oy - R32(JobUnitsToMm((pt.Y * s.sh - s.b) * k))};
  }
};

}  // namespace

PreviewSheetMedia PreviewSheetMedia::Of(const TParameters& p) {
  return PreviewSheetMedia{p.MediaWidth, p.MediaHeight, p.MediaHeightAuto, p.RotateAxis};
}

PreviewSheetResult DrawPreviewSheet(Canvas& canvas, const PlotState& plot,
                                    const PreviewSheetInputs& in, TCMXRect& draw_rect) {
  return DrawPreviewSheet(canvas, PreviewSheetMedia::Of(plot.Parameters), plot, in, draw_rect);
}

PreviewSheetResult DrawPreviewSheet(Canvas& canvas, const PreviewSheetMedia& p,
                                    const PlotState& plot, const PreviewSheetInputs& in,
                                    TCMXRect& draw_rect) {
  // Comes before the fill, so a layout that throws leaves the canvas untouched.
  const SheetLayout s = LayOutSheet(p, plot.JobColors, in, draw_rect);

  const int w = canvas.Width();
  const int h = canvas.Height();
  canvas.brush().color = kButtonFace;
  canvas.brush().style = graphics::BrushStyle::Solid;
  canvas.FillRect(canvas.ClipRect());
  const SheetPlacement q = PlaceSheet(s, w, h);
  const double k = q.k;
  const int32_t x0 = q.x0;
  const int32_t y0 = q.y0;

  canvas.pen().color = Rgb(85, 85, 85);
  canvas.pen().style = graphics::PenStyle::Solid;
  canvas.brush().color = Rgb(128, 128, 128);
  // The shadow goes first; the white sheet then covers all but a strip at the right and bottom.
  canvas.Rectangle(Rect{x0 + 5, y0 + 5, x0 + q.sheet_w + 5, y0 + q.sheet_h + 5});
  canvas.brush().color = graphics::kWhite;
  canvas.Rectangle(
      Rect{x0 - 1, y0 - 1, x0 + R32(k * s.media_w + 0.5) + 1, y0 + R32(k * s.media_h + 0.5) + 1});

  canvas.pen().color = graphics::kRed;
  canvas.brush().color = graphics::kRed;
  if (p.RotateAxis) {
    canvas.Rectangle(Rect{x0 + q.sheet_w, y0 + q.sheet_h, x0 + q.sheet_w + 3, y0 + q.sheet_h + 3});
  } else {
    canvas.Rectangle(Rect{x0 - 3, y0 + q.sheet_h, x0, y0 + q.sheet_h + 3});
  }

  const SheetMap map(s, q, p, in);

  // Frames must not be filled, or they would hide the paths beneath.
  canvas.brush().style = graphics::BrushStyle::Clear;
  std::vector<Point> chain;
  for (const TCMXColorOneRec& g : plot.JobColors.Item) {
    if (!g.Enable) continue;
    for (int32_t index : g.Shape) {
      // The index is not checked, so the colour groups must belong to these job records.
      const TCMXOneRecord& rec = plot.JobRecords.Sbp[index];
      canvas.pen().color = PreviewColor(rec);
      if (in.DrawBound) {
        const TCMXRect& pr = rec.PointRect;
        const Point a = map(TPoint{pr.Left, pr.Bottom, false, 0});
        const Point c = map(TPoint{pr.Right, pr.Top, false, 0});
        // The Y flip and mirroring can swap the corners, hence min and max. The added 1 keeps a
        // flat frame from having zero size.
        canvas.Rectangle(Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x) + 1,
                              std::max(a.y, c.y) + 1});
      } else if (rec.Node.size() >= 4) {
        chain.resize(rec.Node.size());
        for (size_t i = 0; i < chain.size(); ++i) chain[i] = map(rec.Node[i]);
        canvas.PolyBezier(chain);
      }
    }
  }
  canvas.brush().style = graphics::BrushStyle::Solid;
  return PreviewSheetResult{k, s.media_h};
}

PreviewSheetOutcome MeasurePreviewSheet(int width, int height, const PreviewSheetMedia& p,
                                        const PlotState& plot, const PreviewSheetInputs& in,
                                        TCMXRect& draw_rect) {
  PreviewSheetOutcome out;
  try {
    const SheetLayout s = LayOutSheet(p, plot.JobColors, in, draw_rect);
    // Set between layout and placement, where the drawing fills the canvas, so it stays true if a
    // later step throws.
    out.Fills = true;
    const SheetPlacement q = PlaceSheet(s, width, height);
    const SheetMap map(s, q, p, in);
    // Each coordinate of a point maps on its own and monotonically, so a point
    // beyond 32-bit pixels shows at the extremes of the points drawn.
    bool any = false;
    TCMXRect e = kEmptyJobRect;
    const auto take = [&](int32_t x, int32_t y) {
      e.Left = std::min(e.Left, x);
      e.Right = std::max(e.Right, x);
      e.Bottom = std::min(e.Bottom, y);
      e.Top = std::max(e.Top, y);
    };
    for (const TCMXColorOneRec& g : plot.JobColors.Item) {
      if (!g.Enable) continue;
      for (int32_t index : g.Shape) {
        const TCMXOneRecord& rec = plot.JobRecords.Sbp[index];
        if (in.DrawBound) {
          take(rec.PointRect.Left, rec.PointRect.Bottom);
          take(rec.PointRect.Right, rec.PointRect.Top);
          any = true;
        } else if (rec.Node.size() >= 4) {
          for (const TPoint& pt : rec.Node) take(pt.X, pt.Y);
          any = true;
        }
      }
    }
    if (any) {
      // Only whether these calls throw matters; the mapped points are dropped.
      map(TPoint{e.Left, e.Bottom, false, 0});
      map(TPoint{e.Right, e.Top, false, 0});
    }
    out.Drawn = true;
    out.Result = PreviewSheetResult{q.k, s.media_h};
  } catch (const Error&) {
    // as the drawing would stop
  }
  return out;
}

// Repeats PlaceSheet's fit, so media_height must be the length the sheet was drawn with. The
// canvas's current pen is used.
void DrawKnifeWay(Canvas& canvas, const PlotState& plot, int32_t media_height) {
  const TParameters& p = plot.Parameters;
  const int32_t media_w = p.MediaWidth < 2 ? 1 : p.MediaWidth;
  const int32_t media_h = media_height < 1 ? 1 : media_height;
  const int w = canvas.Width();
  const int h = canvas.Height();
  const double a = std::min((h - 25.0) / media_h, (w - 25.0) / media_w);
  int32_t x0 = w / 2 - R32(a * media_w) / 2;
  if (p.RotateAxis) x0 += R32(a * media_w);
  const int32_t y0 = h / 2 - R32(a * media_h) / 2 + T32(a * media_h);
  // With RotateAxis the axes trade places: Y runs left from the origin and X runs up.
  const auto map = [&](const TPoint& pt) {
    if (p.RotateAxis)
      return Point{x0 - R32(JobUnitsToMm(pt.Y * a)), y0 - R32(JobUnitsToMm(pt.X * a))};
    return Point{x0 + R32(JobUnitsToMm(pt.X * a)), y0 - R32(JobUnitsToMm(pt.Y * a))};
  };
  canvas.MoveTo(x0, y0);
  for (int32_t index : plot.PlotOrder.Item) {
    const TCMXOneRecord& rec = plot.JobRecords.Sbp[index];
    if (rec.Point.empty()) continue;
    const Point first = map(rec.Point.front());
    canvas.LineTo(first.x, first.y);
    const Point last = map(rec.Point.back());
    // Jumps over the cut itself, so only the travel between paths is drawn.
    canvas.MoveTo(last.x, last.y);
  }
}

}  // namespace norv
