// Which paths are cut, in which order, where each closed path starts and how
// far it is cut past its start: the steps between flattening and writing.
#pragma once

#include "module/plot/plot_state.h"

namespace norv {

// Bands of this many records or more skip the improvement pass of the
// optimising sort (it is quadratic in the band size).
inline constexpr int32_t kMaxBandForImprovement = 400;

// Fills PlotOrder from the enabled colour groups, derives CurveQualityVal and
// resets the run's flags and JobRect.
void BuildPlotOrder(PlotState& plot);

// Reorders PlotOrder by Parameters.SortCombo and Layout.BlockHeight.
void SortPlotOrder(PlotState& plot);

// Rotates closed paths to a new start by Parameters.ChangeFirstPointCombo.
void ChangeFirstPoints(PlotState& plot);

// Extends closed paths past their start by Parameters.CloseCurveVal.
void AddOvercut(PlotState& plot);

}  // namespace norv
