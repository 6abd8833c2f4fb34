// The plot run: from the enabled colour groups of the job to the PLT file, in
// the fixed order of its steps, with progress reported between them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "module/plot/plot_state.h"
#include "platform/files/file_lock.h"

namespace norv {

// Values the plot dialog hands to a run (its field values, in mm and %).
struct PlotRunInputs {
  double SizeWScale = 100;       // %
  double SizeHScale = 100;       // %
  double SortBlockHeight = 100;  // mm
  double PositionDX = 0;         // mm
  double PositionDY = 0;         // mm
  double PassC = 1;              // passes per path
};

struct PlotRunHooks {
  // Progress in percent; the dialog also processes pending messages here.
  std::function<void(int)> progress;
  // Shows an error message to the user (the message dialog).
  std::function<void(const std::string&)> show_error;
};

// Largest difference, in job units (5 mm), by which the flattened job may
// exceed the selection's extent in width or height.
inline constexpr int64_t kMaxExtentGrowth = 50000;

// Runs steps 1 to 14: true when the PLT file was written; false when the job
// was refused (its extent, or coordinates that do not fit job units), with the
// message shown and JobFailed set. Errors writing the file propagate. With
// `job_lock` the file is put in place under its lock, which the caller then
// holds (in `job_lock`) until the output channel has taken the job.
bool RunPlotJob(PlotState& plot, const PlotRunInputs& inputs, const PlotRunHooks& hooks,
                const std::filesystem::path& plt_file,
                std::unique_ptr<files::FileLock>* job_lock = nullptr);

// The knife-way dry run: the same order, flattening (recursion limit 1),
// extent check and layout as a run, without first points, overcut or file.
inline constexpr int kKnifeWayRecursionLimit = 1;
bool RunKnifeWayLayout(PlotState& plot, const PlotRunInputs& inputs, const PlotRunHooks& hooks);

}  // namespace norv
