#include "module/entry/dispatch.h"

#include <array>

#include "module/about/conf_form.h"
#include "module/plot/dialog/plot_tool.h"
#include "module/time/time_run.h"
#include "module/weeding/weeding_lines_form.h"

namespace norv {

namespace {

struct Binding {
  int32_t code;
  Starter starter;
};

// Plot (1), Time (5) and Weeding lines (6) are bound here by the tools
// that build their starters.
constexpr std::array kBindings{
    Binding{1, &RunPlotTool},     Binding{5, &timing::RunTimeEstimation},
    Binding{6, &RunWeedingLines}, Binding{50, &RunAboutBox},
    Binding{51, &RunAboutBox},    Binding{52, &RunAboutBox},
    Binding{53, &RunAboutBox},
};

}  // namespace

Starter FindStarter(int32_t code) {
  for (const Binding& b : kBindings) {
    if (b.code == code) return b.starter;
  }
  return nullptr;
}

void Dispatch(int32_t code) {
  if (Starter starter = FindStarter(code)) starter();
}

}  // namespace norv
