/*
 * Composes the roll-down and outline jobs as HPGL text and returns it; sending is left to the
 * caller. Both builders open with IN_ and TERM, append moves through one shared helper that
 * applies the printer's separator and terminator, and close with END_ only when WriteEndOnRollDown
 * is set.
 */
#include "module/plot/output/plotter_commands.h"

#include <array>
#include <utility>

#include "module/plot/plot_job.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

std::string Move(const THPGL& hpgl, const std::string& command, int32_t x, int32_t y) {
  return command + std::to_string(x) + hpgl.DEV + std::to_string(y) + hpgl.TERM;
}

}  // namespace

std::string MoveCommandText(const TParameters& params, int32_t distance_mm) {
  const double scale = params.RotateAxis ? params.ScaleFactorX : params.ScaleFactorY;
  // The scaled distance is cut to whole millimetres before it becomes plotter units: 15 mm at 50 %
  // gives 7, then 280 units, not 300.
  const int32_t d = format::TruncInt32(distance_mm * scale / 100);
  // The product is formed in 64 bits so that it cannot wrap before the range check sees it.
  const int32_t along =
      format::CheckedInt32(static_cast<int64_t>(d) * kPlotterUnitsPerMm, "roll-down distance");
  const THPGL& hpgl = params.HPGL;
  std::string text = hpgl.IN_ + hpgl.TERM;
  text += params.RotateAxis ? Move(hpgl, hpgl.PU, along, 0) : Move(hpgl, hpgl.PU, 0, along);
  if (params.WriteEndOnRollDown) text += hpgl.END_;
  return text;
}

std::string OutlineCheckText(const TParameters& params, int32_t width, int32_t height,
                             bool draw_dots) {
  const int32_t w =
      format::Div(format::TruncInt32(width * params.ScaleFactorX / 100), kJobUnitsPerPlotterUnit);
  const int32_t h =
      format::Div(format::TruncInt32(height * params.ScaleFactorY / 100), kJobUnitsPerPlotterUnit);
  // With the axes swapped the feed runs along x, so the job's width lies along y.
  const std::array<std::pair<int32_t, int32_t>, 5> corners =
      params.RotateAxis
          ? std::array<std::pair<int32_t, int32_t>, 5>{{{0, 0}, {0, w}, {h, w}, {h, 0}, {0, 0}}}
          : std::array<std::pair<int32_t, int32_t>, 5>{{{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}};
  const THPGL& hpgl = params.HPGL;
  std::string text = hpgl.IN_ + hpgl.TERM;
  for (const auto& [x, y] : corners) {
    text += Move(hpgl, hpgl.PU, x, y);
    // The knife goes down where it already stands and is lifted before the next move, so no line
    // is cut between corners.
    if (draw_dots) text += Move(hpgl, hpgl.PD, x, y) + Move(hpgl, hpgl.PU, x, y);
  }
  if (params.WriteEndOnRollDown) text += hpgl.END_;
  return text;
}

}  // namespace norv
