// The time tool's starter, RunTimeEstimation (function code 5): collects the
// selection, reads the parameters, converts and measures the paths behind a
// progress window and leaves the result dialog on screen.
#pragma once

namespace norv::timing {

// Returns with the result dialog shown (and not modal) when an estimate was
// made; otherwise the dialog is closed. Nothing it meets goes further.
void RunTimeEstimation();

}  // namespace norv::timing
