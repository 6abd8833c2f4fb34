// Writes the prepared plot job as HPGL for a drag-knife cutting plotter: the
// knife-offset compensation, the passes, the end position and, for the
// crop-mark job, the PJL wrapping. Coordinates in the file are plotter units
// (0.025 mm, job units div 250).
#pragma once

#include <filesystem>
#include <memory>

#include "module/plot/hpgl/plt_sink.h"
#include "module/plot/plot_state.h"
#include "platform/files/file_lock.h"

namespace norv {

// Writes the PLT file of the job in `plot` (records in PlotOrder, laid out and
// prepared) to `plt_file`, creating or truncating it. Applies the scale
// compensation to the records' points in place, updates PenIsUp and, with
// WriteLOGS, CutLength. Throws PlatformError when the file cannot be created
// or written (what was written stays), DataError when a coordinate leaves the
// 32-bit range. The job is written beside the file and put in its place
// whole; with `job_lock` that happens under the file's lock, which is then
// left in `job_lock` for the caller to hold until the job has gone out.
void WritePltFile(PlotState& plot, const std::filesystem::path& plt_file,
                  std::unique_ptr<files::FileLock>* job_lock = nullptr);

// The same into any sink: every line and byte of the file, in order.
void WritePlt(PlotState& plot, PltSink& sink);

}  // namespace norv
