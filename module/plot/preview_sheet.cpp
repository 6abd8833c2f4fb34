#include "module/plot/preview_sheet.h"

#include <algorithm>
#include <vector>

#include "module/plot/job_layout.h"
#include "module/plot/plot_job.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

using graphics::Canvas;
using graphics::ColorRef;
using graphics::Point;
using graphics::Rect;
using graphics::Rgb;

int32_t R32(double v) { return format::RoundInt32(v); }
int32_t T32(double v) { return format::TruncInt32(v); }

ColorRef PreviewColor(const TCMXOneRecord& r) {
  const ColorRef c = r.ColorFill > 0 ? r.ColorFill : r.ColorOut;
  const int red = std::min(graphics::RedOf(c), kBrightestPreviewByte);
  const int green = std::min(graphics::GreenOf(c), kBrightestPreviewByte);
  const int blue = std::min(graphics::BlueOf(c), kBrightestPreviewByte);
  return Rgb(red, green, blue);
}

}  // namespace

PreviewSheetResult DrawPreviewSheet(Canvas& canvas, const PlotState& plot,
                                    const PreviewSheetInputs& in, TCMXRect& draw_rect) {
  const TParameters& p = plot.Parameters;
  const int32_t media_w = p.MediaWidth < 2 ? 1 : p.MediaWidth;
  int32_t media_h = p.MediaHeight < 2 ? 1 : p.MediaHeight;
  const double sw = in.SizeWScale / 100;
  const double sh = in.SizeHScale / 100;

  if (!in.Dragging) {
    bool any = false;
    for (const TCMXColorOneRec& g : plot.JobColors.Item) any = any || g.Enable;
    draw_rect = any ? EnabledColorsRect(plot.JobColors) : TCMXRect{0, 0, 0, 0};
  }
  const int32_t l = T32(draw_rect.Left * sw);
  const int32_t r = T32(draw_rect.Right * sw);
  const int32_t b = T32(draw_rect.Bottom * sh);
  const int32_t t = T32(draw_rect.Top * sh);

  if (p.MediaHeightAuto) {
    const double dy = in.Dragging ? in.DragStartDY : in.PositionDY;
    media_h = R32(JobUnitsToMm(static_cast<double>(t) - b) + dy + 50);
    if (media_h < 1) media_h = 1;
  }

  const int w = canvas.Width();
  const int h = canvas.Height();
  canvas.brush().color = kButtonFace;
  canvas.brush().style = graphics::BrushStyle::Solid;
  canvas.FillRect(canvas.ClipRect());
  const double k = std::min((h - 25.0) / media_h, (w - 25.0) / media_w);
  const int32_t sheet_w = R32(k * media_w);
  const int32_t sheet_h = R32(k * media_h);
  const int32_t x0 = w / 2 - sheet_w / 2;
  const int32_t y0 = h / 2 - sheet_h / 2;

  canvas.pen().color = Rgb(85, 85, 85);
  canvas.pen().style = graphics::PenStyle::Solid;
  canvas.brush().color = Rgb(128, 128, 128);
  canvas.Rectangle(Rect{x0 + 5, y0 + 5, x0 + sheet_w + 5, y0 + sheet_h + 5});
  canvas.brush().color = graphics::kWhite;
  canvas.Rectangle(Rect{x0 - 1, y0 - 1, x0 + R32(k * media_w + 0.5) + 1,
                        y0 + R32(k * media_h + 0.5) + 1});

  canvas.pen().color = graphics::kRed;
  canvas.brush().color = graphics::kRed;
  if (p.RotateAxis) {
    canvas.Rectangle(Rect{x0 + sheet_w, y0 + sheet_h, x0 + sheet_w + 3, y0 + sheet_h + 3});
  } else {
    canvas.Rectangle(Rect{x0 - 3, y0 + sheet_h, x0, y0 + sheet_h + 3});
  }

  const int32_t ox = p.RotateAxis ? x0 - 1 - R32(in.PositionDX * k) + sheet_w -
                                        T32(JobUnitsToMm((static_cast<double>(r) - l) * k))
                                  : x0 + 1 + R32(in.PositionDX * k);
  const int32_t oy = y0 + T32(k * media_h) - T32(in.PositionDY * k);

  const auto map = [&](const TPoint& pt) {
    const double x = in.Mirror ? (r - pt.X * sw) : (pt.X * sw - l);
    return Point{ox + R32(JobUnitsToMm(x * k)), oy - R32(JobUnitsToMm((pt.Y * sh - b) * k))};
  };

  canvas.brush().style = graphics::BrushStyle::Clear;
  std::vector<Point> chain;
  for (const TCMXColorOneRec& g : plot.JobColors.Item) {
    if (!g.Enable) continue;
    for (int32_t index : g.Shape) {
      const TCMXOneRecord& rec = plot.JobRecords.Sbp[index];
      canvas.pen().color = PreviewColor(rec);
      if (in.DrawBound) {
        const TCMXRect& pr = rec.PointRect;
        const Point a = map(TPoint{pr.Left, pr.Bottom, false, 0});
        const Point c = map(TPoint{pr.Right, pr.Top, false, 0});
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
  return PreviewSheetResult{k, media_h};
}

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
  const auto map = [&](const TPoint& pt) {
    if (p.RotateAxis) return Point{x0 - R32(JobUnitsToMm(pt.Y * a)), y0 - R32(JobUnitsToMm(pt.X * a))};
    return Point{x0 + R32(JobUnitsToMm(pt.X * a)), y0 - R32(JobUnitsToMm(pt.Y * a))};
  };
  canvas.MoveTo(x0, y0);
  for (int32_t index : plot.PlotOrder.Item) {
    const TCMXOneRecord& rec = plot.JobRecords.Sbp[index];
    if (rec.Point.empty()) continue;
    const Point first = map(rec.Point.front());
    canvas.LineTo(first.x, first.y);
    const Point last = map(rec.Point.back());
    canvas.MoveTo(last.x, last.y);
  }
}

}  // namespace norv
