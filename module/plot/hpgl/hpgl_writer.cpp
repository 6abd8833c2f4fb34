#include "module/plot/hpgl/hpgl_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "module/plot/hpgl/hpgl_writer_p.h"
#include "module/plot/plot_geometry.h"
#include "platform/base/errors.h"
#include "platform/format/numbers.h"

namespace norv {
namespace hpgl {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

// A drag knife swung right after a lift turns on a radius this much shorter
// than the knife offset (job units), but never below kMinTurnRadius.
constexpr int32_t kLiftRadiusReduction = 1800;
constexpr int32_t kMinTurnRadius = 100;

// Turns below 30° are cut without an arc. The limit is π/6 rounded up in the
// last digit, so a turn of exactly the double π/6 counts as below it.
constexpr double kMinTurnAngle = 0.5235987755982989;
// A turn of exactly kMinTurnAngle still gets its arc onto a segment longer
// than this (job units, 2 mm).
constexpr int32_t kShortTurnSegment = 20000;
// Corners are turned only between segments longer than this many plotter
// units (len div 250 > 4, i.e. 1250 job units and more).
constexpr int32_t kMinCornerSegment = 4;
constexpr int32_t kMinCornerLength = (kMinCornerSegment + 1) * kJobUnitsPerPlotterUnit;

// Crop-mark job: the corner zones (mm) where the printed marks sit, and the
// marks' inset from the job's far edges (plotter units).
constexpr double kCropMarkZone = 6;
constexpr int32_t kCropMarkInset = 404;

// PJL that makes the plotter search its crop marks before the HPGL, and
// returns it to its default language afterwards. ESC = 27, ETX = 3; no CR.
constexpr std::string_view kPjlHeader =
    "\x1b"
    "E"
    "\x1b"
    "%-12345X@PJL RESET\n@PJL DO CROPMARK ";
constexpr std::string_view kPjlEnterLanguage = "\n@PJL ENTER LANGUAGE = CAMMGL3\n\x03;";
constexpr std::string_view kPjlTrailer =
    "\n\x1b"
    "%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n";
static_assert(kPjlHeader.size() == 39);
static_assert(kPjlEnterLanguage.size() == 33);
static_assert(kPjlTrailer.size() == 49);

// base + offset, failing instead of wrapping.
int32_t Shift(int32_t base, int32_t offset) {
  return format::CheckedInt32(static_cast<int64_t>(base) + offset, "job coordinate");
}

// base + Trunc(offset).
int32_t Shift(int32_t base, double offset) {
  return Shift(base, format::TruncInt32(offset));
}

int32_t PlotterUnits(int32_t job_units) {
  return job_units / kJobUnitsPerPlotterUnit;
}

// Marks a lead still to be computed; no lead reaches the 32-bit minimum.
constexpr SegmentLead kOpenLead{std::numeric_limits<int32_t>::min(), 0};

// Room for a plotter coordinate in decimal: a sign and ten digits.
constexpr size_t kMaxCoordinateText = 11;

}  // namespace

Command::Command(std::string text) : text_(std::move(text)) {
  if (text_.size() <= kPadded) std::memcpy(padded_.data(), text_.data(), text_.size());
}

char* Command::AppendTo(char* at) const {
  // Short commands (all the usual ones) go in one fixed-size copy; the line
  // buffer has kPadded bytes to spare for it.
  if (text_.size() <= kPadded) {
    std::memcpy(at, padded_.data(), kPadded);
  } else {
    std::memcpy(at, text_.data(), text_.size());
  }
  return at + text_.size();
}

PltWriter::PltWriter(PlotState& plot, PltSink& sink)
    : plot_(plot),
      params_(plot.Parameters),
      sink_(sink),
      direction_(plot.Parameters.ChangeFirstPointAngleCombo == 1 ? 0.0 : kPi / 2) {
  const THPGL& cmd = params_.HPGL;
  pd_ = Command(cmd.PD);
  pu_ = Command(cmd.PU);
  dev_ = Command(cmd.DEV);
  term_ = Command(cmd.TERM);
  term_pu_ = Command(cmd.TERM + cmd.PU);
  const size_t prefix = std::max({pd_.Size(), pu_.Size(), term_pu_.Size(), dev_.Size()});
  line_.resize(prefix + kMaxCoordinateText + dev_.Size() + kMaxCoordinateText + term_.Size() +
               Command::kPadded);
}

const TCMXOneRecord& PltWriter::Record(int32_t index) const {
  if (index < 1 || index > plot_.JobRecords.SbpCount()) {
    ThrowDataError("plot order names record " + std::to_string(index) + " of " +
                   std::to_string(plot_.JobRecords.SbpCount()));
  }
  return plot_.JobRecords.Sbp[index];
}

// Plotter scale compensation in percent; with the axes rotated the plotter's x
// is the job's y. JobRect keeps its unscaled values.
void PltWriter::ScaleRecords() {
  const double sx = params_.RotateAxis ? params_.ScaleFactorY : params_.ScaleFactorX;
  const double sy = params_.RotateAxis ? params_.ScaleFactorX : params_.ScaleFactorY;
  // At 100 % every coordinate comes back as it was (x × 100 and the division
  // by 100 are exact in doubles): only the indices are checked then.
  const bool unchanged = sx == 100 && sy == 100;
  for (int32_t pos = 1; pos <= plot_.PlotOrder.Count(); ++pos) {
    Record(plot_.PlotOrder.Item[pos]);  // checks the index
    if (unchanged) continue;
    for (TPoint& p : plot_.JobRecords.Sbp[plot_.PlotOrder.Item[pos]].Point) {
      p.X = format::TruncInt32(p.X * sx / 100);
      p.Y = format::TruncInt32(p.Y * sy / 100);
    }
  }
}

void PltWriter::WriteAll() {
  const bool crop_mark = params_.CropMark == 1;
  if (crop_mark) {
    sink_.WriteBytes(kPjlHeader);
    const int32_t w = plot_.JobRect.Right / kJobUnitsPerPlotterUnit - kCropMarkInset;
    const int32_t h = plot_.JobRect.Top / kJobUnitsPerPlotterUnit - kCropMarkInset;
    sink_.WriteBytes("200,200," + std::to_string(w) + "," + std::to_string(h) + ",4");
    sink_.WriteBytes(kPjlEnterLanguage);
    crop_max_x_ = plot_.JobRect.Right / static_cast<double>(kJobUnitsPerMm) - kCropMarkZone;
    crop_max_y_ = plot_.JobRect.Top / static_cast<double>(kJobUnitsPerMm) - kCropMarkZone;
  }

  const THPGL& cmd = params_.HPGL;
  if (!cmd.IN_.empty()) sink_.WriteLine(cmd.IN_ + cmd.TERM);

  for (int32_t pos = 1; pos <= plot_.PlotOrder.Count(); ++pos) {
    const TCMXOneRecord& rec = Record(plot_.PlotOrder.Item[pos]);
    for (int32_t pass = 1; pass <= plot_.Layout.PassCount; ++pass) {
      if (rec.PointCount() < 2) continue;
      if (crop_mark && InCropMarkCorner(rec)) continue;
      CutPath(rec);
    }
  }

  // End position: past the job along the media feed, or back to the origin.
  int32_t end_x = 0;
  int32_t end_y = 0;
  if (params_.RollDown) {
    const int64_t roll = static_cast<int64_t>(params_.RollDownValue) * kJobUnitsPerMm;
    if (params_.RotateAxis) {
      end_x = format::CheckedInt32(roll + plot_.JobRect.Right, "roll-down position");
    } else {
      end_y = format::CheckedInt32(roll + plot_.JobRect.Top, "roll-down position");
    }
  }
  EmitMove(end_x, end_y, false);
  if (params_.DrawDots) EmitMove(end_x, end_y, true);

  sink_.WriteLine(params_.OneComandPerCurve ? cmd.TERM + cmd.PU + cmd.TERM : cmd.PU + cmd.TERM);
  if (!cmd.END_.empty()) sink_.WriteLine(cmd.END_);
  if (crop_mark) sink_.WriteBytes(kPjlTrailer);
}

// True when the centre of the record's box lies in one of the four corner
// zones that hold the printed crop marks.
bool PltWriter::InCropMarkCorner(const TCMXOneRecord& rec) const {
  int32_t min_x = rec.Point[0].X;
  int32_t max_x = min_x;
  int32_t min_y = rec.Point[0].Y;
  int32_t max_y = min_y;
  for (const TPoint& p : rec.Point) {
    min_x = std::min(min_x, p.X);
    max_x = std::max(max_x, p.X);
    min_y = std::min(min_y, p.Y);
    max_y = std::max(max_y, p.Y);
  }
  const double cx = (min_x + (static_cast<double>(max_x) - min_x) / 2) / kJobUnitsPerMm;
  const double cy = (min_y + (static_cast<double>(max_y) - min_y) / 2) / kJobUnitsPerMm;
  const bool left = cx < kCropMarkZone;
  const bool bottom = cy < kCropMarkZone;
  const bool right = cx > crop_max_x_;
  const bool top = cy > crop_max_y_;
  return (left && bottom) || (left && top) || (right && bottom) || (right && top);
}

void PltWriter::CutPath(const TCMXOneRecord& rec) {
  const std::vector<TPoint>& p = rec.Point;
  // A path that starts where the previous one ended (the next pass of a
  // closed path, touching paths) is cut on without a lift.
  if (!has_last_ || p[0].X != last_x_ || p[0].Y != last_y_) MoveToPathStart(p[0].X, p[0].Y);

  const size_t n = p.size();
  if (!(params_.KnifeOffset > 0)) {
    for (size_t i = 1; i < n; ++i) EmitMove(p[i].X, p[i].Y, true);
    EndPath(p[n - 1], SegmentAngle(p[n - 2].X, p[n - 2].Y, p[n - 1].X, p[n - 1].Y));
    return;
  }

  const double k = params_.KnifeOffset * kJobUnitsPerMm;
  // The leads first, in a loop of their own where the square roots and
  // divisions of successive segments overlap; those the cosines leave open
  // are computed in order below.
  leads_.resize(n);
  for (size_t i = 1; i < n; ++i) {
    if (!KnifeLeadFromCosines(p[i - 1].X, p[i - 1].Y, p[i].X, p[i].Y, k, leads_[i])) {
      leads_[i] = kOpenLead;
    }
  }
  // A turn that draws nothing is only passed over where the radius it starts
  // with, Trunc(k), fits 32 bits; otherwise the turn itself fails as it must.
  const bool may_pass_turns = k < 2147483648.0;
  // Whether the segment before B was long enough to turn at.
  bool in_long = false;
  for (size_t i = 1; i < n; ++i) {
    const TPoint& a = p[i - 1];
    const TPoint& b = p[i];
    const bool out_long = SegmentAtLeast(a.X, a.Y, b.X, b.Y, kMinCornerLength);
    if (out_long && i >= 2 && in_long && may_pass_turns &&
        TurnBelowThirtyDegrees(p[i - 2].X, p[i - 2].Y, a.X, a.Y, b.X, b.Y)) {
      // What the turn leaves behind when it draws no arc; the angles of most
      // corners of a flattened curve need not be computed.
      after_pen_up_ = false;
    } else if (out_long && (i == 1 || in_long)) {
      const double in_angle = i >= 2 ? SegmentAngle(p[i - 2].X, p[i - 2].Y, a.X, a.Y) : direction_;
      KnifeCornerTurn(a.X, a.Y, in_angle, SegmentAngle(a.X, a.Y, b.X, b.Y),
                      SegmentLength(a.X, a.Y, b.X, b.Y));
    }
    // The holder runs ahead of the tip by the offset along the cut.
    const SegmentLead lead =
        leads_[i].X != kOpenLead.X ? leads_[i] : KnifeLead(a.X, a.Y, b.X, b.Y, k);
    EmitMove(Shift(b.X, lead.X), Shift(b.Y, lead.Y), true);
    in_long = out_long;
  }
  EndPath(p[n - 1], SegmentAngle(p[n - 2].X, p[n - 2].Y, p[n - 1].X, p[n - 1].Y));
}

void PltWriter::EndPath(const TPoint& b, double angle) {
  has_last_ = true;
  last_x_ = b.X;
  last_y_ = b.Y;
  direction_ = angle < 0 ? angle + kTwoPi : angle;
}

void PltWriter::EmitMove(int32_t x, int32_t y, bool pen_down) {
  if (params_.WriteLOGS) {
    const double mx = x / static_cast<double>(kJobUnitsPerMm);
    const double my = y / static_cast<double>(kJobUnitsPerMm);
    if (pen_down) {
      const double dx = mx - plot_.LastLoggedX;
      const double dy = my - plot_.LastLoggedY;
      plot_.CutLength += std::sqrt(dx * dx + dy * dy);
    }
    plot_.LastLoggedX = mx;
    plot_.LastLoggedY = my;
  }

  const Command* prefix = nullptr;
  bool terminated = true;
  if (!params_.OneComandPerCurve) {
    prefix = pen_down ? &pd_ : &pu_;
  } else if (!pen_down) {
    // Closes the running pen-down command first.
    prefix = &term_pu_;
    plot_.PenIsUp = true;
  } else {
    // One pen-down command per cut run, its coordinates spread over lines.
    prefix = plot_.PenIsUp ? &pd_ : &dev_;
    terminated = false;
    plot_.PenIsUp = false;
  }
  // The line is put together in a buffer sized for the longest one.
  char* const start = line_.data();
  char* const end = start + line_.size();
  char* at = prefix->AppendTo(start);
  at = std::to_chars(at, end, PlotterUnits(x)).ptr;
  at = dev_.AppendTo(at);
  at = std::to_chars(at, end, PlotterUnits(y)).ptr;
  if (terminated) at = term_.AppendTo(at);
  sink_.WriteLine(std::string_view(start, static_cast<size_t>(at - start)));
}

void PltWriter::MoveToPathStart(int32_t x, int32_t y) {
  if (params_.KnifeOffset > 0) {
    double r = params_.KnifeOffset * kJobUnitsPerMm - kLiftRadiusReduction;
    if (r < kMinTurnRadius) r = kMinTurnRadius;
    x = Shift(x, r * std::cos(direction_));
    y = Shift(y, r * std::sin(direction_));
  }
  EmitMove(x, y, false);
  after_pen_up_ = true;
}

void PltWriter::KnifeCornerTurn(int32_t x, int32_t y, double a, double b, int32_t seg_length) {
  int32_t r = format::TruncInt32(params_.KnifeOffset * kJobUnitsPerMm);
  if (after_pen_up_) {
    after_pen_up_ = false;
    r = r - kLiftRadiusReduction >= kMinTurnRadius ? r - kLiftRadiusReduction : kMinTurnRadius;
  }
  if (a == b) return;

  if (a < 0) a += kTwoPi;
  if (b < 0) b += kTwoPi;
  double delta = b - a;
  if (delta > kPi) {
    delta -= kTwoPi;
  } else if (delta < -kPi) {
    delta += kTwoPi;
  }
  if (std::fabs(delta) < kMinTurnAngle) return;

  // Arc points every 30° from the incoming direction while more than about
  // 30° of the turn remain. The comparison runs in doubles with t grown by
  // repeated addition; its rounding decides the count at exact multiples of
  // 30° (a right angle gets points at 30° and 60°).
  const double step = (delta < 0 ? -1.0 : 1.0) * (kPi / 6.0);
  double h = a + step;
  double t = kPi / 6.0;
  int32_t last_px = PlotterUnits(Shift(x, r * std::cos(a)));
  int32_t last_py = PlotterUnits(Shift(y, r * std::sin(a)));
  if (!(std::fabs(delta) > kMinTurnAngle || seg_length > kShortTurnSegment)) return;
  while (std::fabs(delta) - kPi / 6.0 > t) {
    const int32_t px = Shift(x, r * std::cos(h));
    const int32_t py = Shift(y, r * std::sin(h));
    if (PlotterUnits(px) != last_px || PlotterUnits(py) != last_py) {
      EmitMove(px, py, true);
      last_px = PlotterUnits(px);
      last_py = PlotterUnits(py);
    }
    h += step;
    t += kPi / 6.0;
  }
  // The corner itself, with the holder the full offset along the new direction.
  const double k = params_.KnifeOffset * kJobUnitsPerMm;
  EmitMove(Shift(x, k * std::cos(b)), Shift(y, k * std::sin(b)), true);
}

}  // namespace hpgl

void WritePlt(PlotState& plot, PltSink& sink) {
  hpgl::PltWriter writer(plot, sink);
  writer.ScaleRecords();
  writer.WriteAll();
}

void WritePltFile(PlotState& plot, const std::filesystem::path& plt_file,
                  std::unique_ptr<files::FileLock>* job_lock) {
  // What runs that were killed while writing left beside the file.
  files::RemoveLeftTemporaries(plt_file);
  PltFileSink sink(plt_file);
  WritePlt(plot, sink);
  // Only putting the finished job in place waits for other runs: each one
  // writes its own file beside it meanwhile.
  if (job_lock != nullptr) *job_lock = std::make_unique<files::FileLock>(plt_file);
  sink.Close();
}

}  // namespace norv
