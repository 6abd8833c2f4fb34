// Small builders for HPGL writer tests: a prepared job from point lists and a
// sink that keeps every line it receives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/plot/hpgl/plt_sink.h"
#include "module/plot/plot_state.h"

namespace norv::test {

using Path = std::vector<std::pair<int32_t, int32_t>>;

// One record per path in cutting order, the commands of the usual HPGL
// dialect ("IN;", "PU", "PD", "," and ";"), knife offset 0, one pass.
inline PlotState PreparedJob(const std::vector<Path>& paths) {
  PlotState plot;
  plot.Parameters.HPGL.DEV = ",";
  plot.PenIsUp = true;
  for (const Path& path : paths) {
    TCMXOneRecord& rec = plot.JobRecords.Sbp.Append();
    for (auto [x, y] : path) {
      TPoint p;
      p.X = x;
      p.Y = y;
      rec.Point.push_back(p);
    }
    plot.PlotOrder.Item.Append(plot.JobRecords.SbpCount());
  }
  return plot;
}

class LineSink final : public PltSink {
 public:
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  void WriteBytes(std::string_view bytes) override {
    lines.emplace_back("<bytes>" + std::string(bytes));
  }
  std::vector<std::string> lines;
};

}  // namespace norv::test
