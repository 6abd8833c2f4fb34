// The plot tool's library-wide state: the job built from the collected
// artwork, its colour groups, and what one run computes and shares between its
// steps (order, extent, pen state, cut length).
#pragma once

#include "module/plot/plot_job.h"
#include "module/plot/plot_parameters.h"

namespace norv {

// Layout values taken from the dialog at the start of a run.
struct TPlotLayout {
  double ScaleW = 100;     // %
  double ScaleH = 100;     // %
  double BlockHeight = 0;  // job units
  int32_t OffsetX = 0;     // job units
  int32_t OffsetY = 0;     // job units
  int32_t PassCount = 1;   // 1..10
};

struct PlotState {
  TCMXRecords JobRecords;
  TCMXColorOrder JobColors;
  TCMXRect SelectionRect;
  int32_t LostObjectCount = 0;

  TParameters Parameters;
  TPlotLayout Layout;

  TOrderType PlotOrder;
  TCMXRect JobRect = kEmptyJobRect;
  double CutArea = 0;  // m², of the laid-out job

  bool PenIsUp = true;
  bool SortFailed = false;
  bool JobFailed = false;

  // Pen-down length written to the PLT file, in mm, and the last point that
  // counted (only kept while WriteLOGS is set).
  double CutLength = 0;
  double LastLoggedX = 0;
  double LastLoggedY = 0;
};

// The one instance the plot tool works on.
PlotState& Plot();

}  // namespace norv
