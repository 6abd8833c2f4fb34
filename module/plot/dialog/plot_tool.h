// What function code 1 runs: collect the host's selection, build the plot
// job from it, fill and show the plot dialog, and free everything when the
// dialog closes. From the moment the dialog is shown it drives the tool.
#pragma once

namespace norv {

void RunPlotTool();

}  // namespace norv
