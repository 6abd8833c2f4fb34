/*
 * Turns a job's record points from drawing coordinates into plotter-axis coordinates, checks the
 * result against the media, and does the arithmetic behind the position and size fields.
 * ComputeJobRect, ScaleAndMirrorJob, PlaceJob and FitOnMedia work in that order on the shared
 * PlotState: each relies on the JobRect the one before left there. The points are rewritten in
 * place, so repeating a step applies it twice. The alignment and size functions touch no PlotState
 * and work only on what they are passed.
 */
#include "module/plot/job_layout.h"

#include <algorithm>

#include "module/plot/plot_job.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

// Extents as doubles: the dialog's rectangles may be the empty start values.
double Width(const TCMXRect& r) {
  // Edges of opposite sign near the 32-bit limits differ by more than int32_t holds, so the
  // subtraction runs in 64 bits.
  return static_cast<double>(static_cast<int64_t>(r.Right) - r.Left);
}
double Height(const TCMXRect& r) {
  return static_cast<double>(static_cast<int64_t>(r.Top) - r.Bottom);
}

// Only the total is range-checked; a partial sum may leave the 32-bit range.
int32_t Sum(int64_t a, int64_t b, int64_t c = 0) {
  return format::CheckedInt32(a + b + c, "job coordinate");
}

// v × percent / 100. At 100 % that is v itself (v × 100 and the division
// are exact for job-unit values), which saves a division per coordinate.
double Scaled(double v, double percent) {
  return percent == 100 ? v : v * percent / 100;
}

// Records outside PlotOrder keep their old coordinates, and an index listed twice would have its
// points changed twice.
template <typename Fn>
void ForEachOrderedPoint(PlotState& plot, Fn&& fn) {
  for (int32_t index : plot.PlotOrder.Item) {
    for (TPoint& p : plot.JobRecords.Sbp[index].Point) fn(p);
  }
}

}  // namespace

void ComputeJobRect(PlotState& plot, const TCMXRect& start) {
  TCMXRect r = start;
  for (int32_t index : plot.PlotOrder.Item) {
    const TCMXRect& pr = plot.JobRecords.Sbp[index].PointRect;
    r.Left = std::min(r.Left, pr.Left);
    r.Right = std::max(r.Right, pr.Right);
    r.Bottom = std::min(r.Bottom, pr.Bottom);
    r.Top = std::max(r.Top, pr.Top);
  }
  plot.JobRect = r;
  const double width = static_cast<double>(static_cast<int64_t>(r.Right) - r.Left);
  const double height = static_cast<double>(static_cast<int64_t>(r.Top) - r.Bottom);
  // Width in mm times height in job units, over 1e10, gives square metres: 10,000,000 by 5,000,000
  // units is 1000 × 5,000,000 / 1e10 = 0.5.
  plot.CutArea = JobUnitsToMm(width) * height / 1e10;
}

// Moves the points but leaves each record's PointRect as it was, so ComputeJobRect has to run
// before this, not after.
void ScaleAndMirrorJob(PlotState& plot) {
  TCMXRect& jr = plot.JobRect;
  const double sw = plot.Layout.ScaleW;
  const double sh = plot.Layout.ScaleH;
  const bool mirror = plot.Parameters.Mirror;
  ForEachOrderedPoint(plot, [&](TPoint& p) {
    // Measuring from the right edge mirrors and moves to the origin in one step. With Left 1000
    // and Right 5000, X 2000 becomes 1000, or 3000 mirrored; at 50 % that is 500 or 1500.
    const int64_t from_left =
        mirror ? static_cast<int64_t>(jr.Right) - p.X : static_cast<int64_t>(p.X) - jr.Left;
    p.X = format::TruncInt32(Scaled(static_cast<double>(from_left), sw));
    const int64_t from_bottom = static_cast<int64_t>(p.Y) - jr.Bottom;
    p.Y = format::TruncInt32(Scaled(static_cast<double>(from_bottom), sh));
  });
  // The extents need the old Left and Bottom, which are therefore zeroed last.
  jr.Right =
      format::TruncInt32(static_cast<double>(static_cast<int64_t>(jr.Right) - jr.Left) * sw / 100);
  jr.Top =
      format::TruncInt32(static_cast<double>(static_cast<int64_t>(jr.Top) - jr.Bottom) * sh / 100);
  jr.Left = 0;
  jr.Bottom = 0;
}

void PlaceJob(PlotState& plot) {
  TCMXRect& jr = plot.JobRect;
  const int32_t dx = plot.Layout.OffsetX;
  const int32_t dy = plot.Layout.OffsetY;
  const bool rotate = plot.Parameters.RotateAxis;
  // The knife offset plus 0.1 mm keeps the blade clear of the origin.
  const int32_t m = Sum(format::TruncInt32(plot.Parameters.KnifeOffset * kJobUnitsPerMm), 1000);
  ForEachOrderedPoint(plot, [&](TPoint& p) {
    // A quarter turn that expects the job at the origin. With Right 3000, no offsets and m 3500,
    // point (500, 200) goes to x = 200 + 3500 = 3700 and y = 3000 - 500 + 3500 = 6000.
    if (rotate) {
      const int32_t x = Sum(p.Y, dy);
      const int32_t y = Sum(jr.Right, -static_cast<int64_t>(p.X), dx);
      p.X = x;
      p.Y = y;
    } else {
      p.X = Sum(p.X, dx);
      p.Y = Sum(p.Y, dy);
    }
    p.X = Sum(p.X, m);
    p.Y = Sum(p.Y, m);
  });
  if (rotate) {
    // Each new edge comes from the other's old value, so both are worked out before either is
    // stored. Left and Bottom stay 0, which makes Right and Top the reach from the origin, offset
    // and margin included.
    const int32_t right = Sum(jr.Top, dy, m);
    const int32_t top = Sum(jr.Right, dx, m);
    jr.Right = right;
    jr.Top = top;
  } else {
    jr.Top = Sum(jr.Top, dy, m);
    jr.Right = Sum(jr.Right, dx, m);
  }
}

MediaFit FitOnMedia(const PlotState& plot) {
  const TParameters& p = plot.Parameters;
  const TCMXRect& jr = plot.JobRect;
  // The placed job lies on the plotter's axes: turned, the media's width
  // runs along the plotter's y axis.
  const int64_t across = p.RotateAxis ? jr.Top : jr.Right;
  const int64_t along = p.RotateAxis ? jr.Right : jr.Top;
  MediaFit fit;
  // Rounds up for display: 123401 units (12.3401 mm) gives 13. The limit tests below compare exact
  // job units instead, so rounding never makes a job too large.
  fit.JobWidthMm = static_cast<int32_t>((across + kJobUnitsPerMm - 1) / kJobUnitsPerMm);
  fit.JobHeightMm = static_cast<int32_t>((along + kJobUnitsPerMm - 1) / kJobUnitsPerMm);
  fit.TooWide = across > static_cast<int64_t>(p.MediaWidth) * kJobUnitsPerMm;
  fit.TooLong = !p.MediaHeightAuto && along > static_cast<int64_t>(p.MediaHeight) * kJobUnitsPerMm;
  return fit;
}

TCMXRect EnabledColorsRect(const TCMXColorOrder& colors) {
  // With no group enabled, this empty rectangle is returned unchanged.
  TCMXRect r = kEmptyJobRect;
  for (const TCMXColorOneRec& g : colors.Item) {
    if (!g.Enable) continue;
    r.Left = std::min(r.Left, g.Rect.Left);
    r.Right = std::max(r.Right, g.Rect.Right);
    r.Bottom = std::min(r.Bottom, g.Rect.Bottom);
    r.Top = std::max(r.Top, g.Rect.Top);
  }
  return r;
}

AlignmentPosition ApplyAlignment(const AlignmentInput& in) {
  const TCMXRect& r = in.draw_rect;
  const double s = in.size_w_scale;
  const double t = in.size_h_scale;
  const int64_t l = format::Trunc(r.Left * s / 100);
  const int64_t rr = format::Trunc(r.Right * s / 100);
  const int64_t b = format::Trunc(r.Bottom * t / 100);
  const int64_t tt = format::Trunc(r.Top * t / 100);
  const int64_t w = format::Trunc(JobUnitsToMm(static_cast<double>(rr - l)));
  const int64_t h = format::Trunc(JobUnitsToMm(static_cast<double>(tt - b)));
  // Negative when the job is larger than the media, and the alignments below then give negative
  // offsets.
  const int64_t free_w = in.media_width - w;
  const int64_t free_h = in.media_height - h;
  int64_t dx = 0;
  int64_t dy = 0;
  switch (static_cast<Alignment>(in.item)) {
    case Alignment::LeftBottom:
      // When PlaceJob turns the job, its left edge lands farthest from the origin, so left and
      // right swap: with 700 mm free, left needs dx 700 and right needs 0.
      dx = in.rotate_axis ? free_w : 0;
      break;
    case Alignment::RightBottom:
      dx = in.rotate_axis ? 0 : free_w;
      break;
    case Alignment::Center:
      dx = format::Div<int64_t>(free_w, 2);
      dy = format::Div<int64_t>(free_h, 2);
      break;
    case Alignment::LeftTop:
      dx = in.rotate_axis ? free_w : 0;
      dy = free_h;
      break;
    case Alignment::RightTop:
      dx = in.rotate_axis ? 0 : free_w;
      dy = free_h;
      break;
    case Alignment::CenterBottom:
      dx = format::Div<int64_t>(free_w, 2);
      break;
    case Alignment::None:
    default:
      dx = format::Trunc(in.position_dx);
      dy = format::Trunc(in.position_dy);
      break;
  }
  return {format::CheckedInt32(dx, "position"), format::CheckedInt32(dy, "position")};
}

SizeFields InitialSizeFields(const TCMXRect& r) {
  SizeFields f;
  // Ten job units are 0.001 mm: 1234567 becomes 123456, then 123.456 mm.
  f.SizeW = format::Int(Width(r) / 10) / 1000;
  f.SizeH = format::Int(Height(r) / 10) / 1000;
  f.SizeWScale = 100;
  f.SizeHScale = 100;
  return f;
}

void SizeWChanged(SizeFields& f, const TCMXRect& r, bool lock) {
  const double width = Width(r);
  if (width == 0) return;
  // The factor joins 10000 units per mm with 100 %: 100 mm on a width of 2,000,000 units (200 mm)
  // gives 50 %.
  f.SizeWScale = f.SizeW / width * 1000000;
  if (lock) {
    f.SizeHScale = f.SizeWScale;
    f.SizeH = JobUnitsToMm(Height(r)) * f.SizeHScale / 100;
  }
}

void SizeHChanged(SizeFields& f, const TCMXRect& r, bool lock) {
  const double height = Height(r);
  // Returns before the lock is looked at, so a rectangle without height leaves the width fields
  // alone too.
  if (height == 0) return;
  f.SizeHScale = f.SizeH / height * 1000000;
  if (lock) {
    f.SizeWScale = f.SizeHScale;
    f.SizeW = JobUnitsToMm(Width(r)) * f.SizeWScale / 100;
  }
}

void SizeWScaleChanged(SizeFields& f, const TCMXRect& r, bool lock) {
  // Multiplies only, so a zero width needs no guard here and simply gives size 0.
  f.SizeW = JobUnitsToMm(f.SizeWScale / 100 * Width(r));
  if (lock) {
    f.SizeHScale = f.SizeWScale;
    f.SizeH = JobUnitsToMm(f.SizeHScale / 100 * Height(r));
  }
}

void SizeHScaleChanged(SizeFields& f, const TCMXRect& r, bool lock) {
  f.SizeH = JobUnitsToMm(f.SizeHScale / 100 * Height(r));
  if (lock) {
    f.SizeWScale = f.SizeHScale;
    f.SizeW = JobUnitsToMm(f.SizeWScale / 100 * Width(r));
  }
}

void SizeScaleLockSwitchedOn(SizeFields& f, const TCMXRect& r) {
  // The width's scale wins when the lock goes on; the height follows it and SizeW stays put.
  f.SizeHScale = f.SizeWScale;
  f.SizeH = JobUnitsToMm(Height(r)) * f.SizeHScale / 100;
}

}  // namespace norv
