/*
 * Drives one plot run through its fixed steps on the shared PlotState, each step reading what the
 * earlier ones left there. PrepareOrderedJob and LayOutJob serve both the real run and the
 * knife-way dry run; only the real run simplifies, changes first points, adds overcut and writes
 * the file. A refusal ends either run with false before anything is written.
 */
#include "module/plot/plot_run.h"

#include "module/plot/cut_preparation.h"
#include "module/plot/flatten.h"
#include "module/plot/hpgl/hpgl_writer.h"
#include "module/plot/job_layout.h"
#include "module/plot/plot_job.h"
#include "module/translate/message_table.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

// Holds the hooks by reference, so they must outlive it. Without a progress hook the calls do
// nothing.
class Progress {
 public:
  explicit Progress(const PlotRunHooks& hooks) : hooks_(hooks) {}
  void operator()(int percent) const {
    if (hooks_.progress) hooks_.progress(percent);
  }
  // The share of a loop over the ordered records, reported every tenth record.
  void Loop(int base, int32_t i, int32_t count) const {
    // Each loop covers 30 percent from its base, reported at records 1, 11, 21 and so on. With
    // base 30 and 100 records, record 11 gives 30 + Round(3.3) = 33.
    if (i % 10 == 1) (*this)(base + static_cast<int>(format::Round(i * 30.0 / count)));
  }

 private:
  const PlotRunHooks& hooks_;
};

// The flag is set before the message is shown, and the runs below do not clear it. Without a
// show_error hook, the flag and the false result alone tell of the refusal.
void Refuse(PlotState& plot, const PlotRunHooks& hooks, const std::string& message) {
  plot.JobFailed = true;
  if (hooks.show_error) hooks.show_error(message);
}

// Widened to 64 bits because the extent of kEmptyJobRect is -4294967294, which 32 bits cannot
// hold.
int64_t Extent(int32_t low, int32_t high) {
  return static_cast<int64_t>(high) - low;
}

// Steps 2 to 7: the layout values, the plot order, flattening and the extent
// check. False when the job was refused.
bool PrepareOrderedJob(PlotState& plot, const PlotRunInputs& in, const PlotRunHooks& hooks,
                       const Progress& progress, int recursion_limit) {
  TPlotLayout& layout = plot.Layout;
  layout.ScaleW = in.SizeWScale;
  layout.ScaleH = in.SizeHScale;
  layout.BlockHeight = MmToJobUnits(in.SortBlockHeight);
  layout.OffsetX = format::TruncInt32(MmToJobUnits(in.PositionDX));
  layout.OffsetY = format::TruncInt32(MmToJobUnits(in.PositionDY));
  layout.PassCount = format::TruncInt32(in.PassC);
  const TCMXRect selection = plot.SelectionRect;

  BuildPlotOrder(plot);
  // CurveQualityVal must be set before the run, as it is only read here. The flattening takes it
  // squared: 0.05 mm is passed as 0.0025.
  const double q = plot.Parameters.CurveQualityVal;
  const FlattenSettings settings{recursion_limit, q * q, false};
  const int32_t count = plot.PlotOrder.Count();
  for (int32_t i = 1; i <= count; ++i) {
    FlattenRecords(plot.JobRecords, settings, plot.PlotOrder.Item[i]);
    progress.Loop(0, i, count);
  }
  ComputePathRects(plot.JobRecords);
  ComputeJobRect(plot, kEmptyJobRect);

  const TCMXRect& jr = plot.JobRect;
  // Only growth counts; a smaller job passes. For a selection 1000000 units wide, a job of 1050000
  // is accepted and one of 1050001 refused.
  if (Extent(jr.Left, jr.Right) - Extent(selection.Left, selection.Right) > kMaxExtentGrowth ||
      Extent(jr.Bottom, jr.Top) - Extent(selection.Bottom, selection.Top) > kMaxExtentGrowth) {
    Refuse(plot, hooks, Messages().Errors[22] + "\r" + Messages().Errors[23]);
    return false;
  }
  return true;
}

// Steps 9 to 11: size and mirror, sorting, and the place on the media.
void LayOutJob(PlotState& plot, const Progress& progress) {
  progress(60);
  ScaleAndMirrorJob(plot);
  progress(65);
  // Scaling and mirroring change the points, so the path bounds are taken again before the sorting
  // and the job rectangle that follow.
  ComputePathRects(plot.JobRecords);
  progress(70);
  SortPlotOrder(plot);
  progress(75);
  ComputeJobRect(plot, kOriginJobRect);
  progress(80);
  PlaceJob(plot);
  progress(85);
}

// A coordinate that no longer fits 32-bit job units: nothing is written.
void RefuseOutOfRange(PlotState& plot, const PlotRunHooks& hooks, const DataError& e) {
  Refuse(plot, hooks, Messages().Errors[23] + "\r" + e.what());
}

}  // namespace

bool RunPlotJob(PlotState& plot, const PlotRunInputs& in, const PlotRunHooks& hooks,
                const std::filesystem::path& plt_file, std::unique_ptr<files::FileLock>* job_lock) {
  const Progress progress(hooks);
  progress(0);
  // PlotState outlives the run, so the cut length and last point of an earlier job would otherwise
  // carry over.
  plot.CutLength = 0;
  plot.LastLoggedX = 0;
  plot.LastLoggedY = 0;
  try {
    if (!PrepareOrderedJob(plot, in, hooks, progress, kRunRecursionLimit)) return false;
    const double q = plot.Parameters.CurveQualityVal;
    const int32_t count = plot.PlotOrder.Count();
    for (int32_t i = 1; i <= count; ++i) {
      SimplifyRecord(plot.JobRecords.Sbp[plot.PlotOrder.Item[i]], q * q);
      progress.Loop(30, i, count);
    }
    LayOutJob(plot, progress);
    ChangeFirstPoints(plot);
    progress(90);
    AddOvercut(plot);
    progress(95);
  } catch (const DataError& e) {
    RefuseOutOfRange(plot, hooks, e);
    return false;
  }
  // Stands outside the try block, so an error while writing reaches the caller instead of being
  // shown as a refusal.
  WritePltFile(plot, plt_file, job_lock);
  progress(100);
  return true;
}

bool RunKnifeWayLayout(PlotState& plot, const PlotRunInputs& in, const PlotRunHooks& hooks) {
  const Progress progress(hooks);
  progress(0);
  try {
    // A dry run only as regards the file: it still replaces the layout, order and record geometry
    // in plot. Progress skips from the flattening's share to 60 and ends at 85.
    if (!PrepareOrderedJob(plot, in, hooks, progress, kKnifeWayRecursionLimit)) return false;
    LayOutJob(plot, progress);
  } catch (const DataError& e) {
    RefuseOutOfRange(plot, hooks, e);
    return false;
  }
  return true;
}

}  // namespace norv
