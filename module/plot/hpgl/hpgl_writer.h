// Writes the prepared plot job as HPGL for a drag-knife cutting plotter: the
// knife-offset compensation, the passes, the end position and, for the
// crop-mark job, the PJL wrapping. Coordinates in the file are plotter units
// (0.025 mm, job units div 250).
#pragma once

#include <filesystem>

#include "module/plot/hpgl/plt_sink.h"
#include "module/plot/plot_state.h"

namespace norv {

// Writes the PLT file of the job in `plot` (records in PlotOrder, laid out and
// prepared) to `plt_file`, creating or truncating it. Applies the scale
// compensation to the records' points in place, updates PenIsUp and, with
// WriteLOGS, CutLength. Throws PlatformError when the file cannot be created
// or written (what was written stays), DataError when a coordinate leaves the
// 32-bit range.
void WritePltFile(PlotState& plot, const std::filesystem::path& plt_file);

// The same into any sink: every line and byte of the file, in order.
void WritePlt(PlotState& plot, PltSink& sink);

}  // namespace norv
