// The short command jobs of the plot dialog, each one line of HPGL in the
// printer's dialect: roll the media forward (or go to the origin), and trace
// the outline the job will occupy, pen up, before cutting.
#pragma once

#include <cstdint>
#include <string>

#include "module/plot/plot_parameters.h"

namespace norv {

inline constexpr int32_t kPlotterUnitsPerMm = 40;  // plotter unit = 0.025 mm

// IN_ TERM PU x DEV y TERM [END_]: the point `distance_mm` whole millimetres
// along the feed (x with RotateAxis, else y), scaled by the feed's scale
// factor; 0 is the origin.
std::string MoveCommandText(const TParameters& params, int32_t distance_mm);

// IN_ TERM, then a pen-up move to each corner of the width × height
// rectangle (job units) from the origin round and back, and with `draw_dots`
// a prick of the knife at each; [END_].
std::string OutlineCheckText(const TParameters& params, int32_t width, int32_t height,
                             bool draw_dots);

}  // namespace norv
