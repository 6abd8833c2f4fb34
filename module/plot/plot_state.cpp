/*
 * Holds the plot tool's single state object, created on first use.
 */
#include "module/plot/plot_state.h"

namespace norv {

PlotState& Plot() {
  static PlotState state;
  return state;
}

}  // namespace norv
