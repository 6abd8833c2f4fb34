// The whole plot pipeline, from the collected artwork store to the PLT file,
// on synthetic lettering: rounded letters with a counter each, set in lines
// on a 1.2 m roll. Reports curve segments per second and the peak resident
// memory of the process so far (sizes run in ascending order).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "module/plot/flatten.h"
#include "module/plot/plot_run.h"
#include "platform/base/errors.h"

namespace norv {
namespace {

constexpr int kOuterSegments = 12;  // per letter outline
constexpr int kInnerSegments = 4;   // per counter
constexpr int kSegmentsPerLetter = kOuterSegments + kInnerSegments;

// A closed ring of cubic arcs around (cx, cy) with a slight wobble, in mm.
TSbpData Ring(double cx, double cy, double radius, int segments, double phase) {
  TSbpData sbp;
  sbp.IsCurve = true;
  sbp.Closed = true;
  const double step = 2 * std::numbers::pi / segments;
  const double handle = 4.0 / 3.0 * std::tan(step / 4);
  for (int k = 0; k <= segments; ++k) {
    const double a = (k % segments) * step;
    const double r = radius * (1 + 0.15 * std::sin(3 * a + phase));
    TBezierNodeData n;
    n.X = cx + r * std::cos(a);
    n.Y = cy + r * std::sin(a);
    n.prx = n.X - r * handle * std::sin(a);
    n.pry = n.Y + r * handle * std::cos(a);
    n.plx = n.X + r * handle * std::sin(a);
    n.ply = n.Y - r * handle * std::cos(a);
    sbp.Bezier.push_back(n);
  }
  sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
  return sbp;
}

TShapeData Lettering(int64_t segments) {
  TShapeData store;
  const int64_t letters = segments / kSegmentsPerLetter;
  const int per_line = 48;  // 25 mm pitch across 1.2 m
  store.BoundBox = {1e300, -1e300, 1e300, -1e300};
  for (int64_t i = 0; i < letters; ++i) {
    const double cx = 12.5 + 25.0 * static_cast<double>(i % per_line);
    const double cy = 12.5 + 30.0 * static_cast<double>(i / per_line);
    TOneShapeData shape;
    shape.Color = (i % 3 == 0) ? 0xFF : 0x00FF00;
    shape.Sbp.push_back(Ring(cx, cy, 10, kOuterSegments, static_cast<double>(i)));
    shape.Sbp.push_back(Ring(cx, cy, 4, kInnerSegments, 0));
    shape.SbpCount = 2;
    store.Shape.push_back(std::move(shape));
    store.BoundBox.Left = std::min(store.BoundBox.Left, cx - 11.5);
    store.BoundBox.Right = std::max(store.BoundBox.Right, cx + 11.5);
    store.BoundBox.Bottom = std::min(store.BoundBox.Bottom, cy - 11.5);
    store.BoundBox.Top = std::max(store.BoundBox.Top, cy + 11.5);
  }
  store.count = static_cast<int32_t>(store.Shape.size());
  return store;
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The job settings of one benchmark: the sorting and the curve quality; knife
// offset 0.25 mm, 100 mm bands.
struct PipelineCase {
  int32_t sort_combo;
  int32_t curve_quality_combo;
  bool first_point_and_overcut;  // by angle, 1 mm overcut
};

void RunPipeline(benchmark::State& state, const PipelineCase& c) {
  const int64_t segments = state.range(0);
  const TShapeData store = Lettering(segments);
  const std::filesystem::path plt =
      std::filesystem::temp_directory_path() / "norv-bench-pipeline.plt";
  for (auto _ : state) {
    PlotState plot;
    plot.Parameters.HPGL.DEV = ",";
    plot.Parameters.KnifeOffset = 0.25;
    plot.Parameters.SortCombo = c.sort_combo;
    plot.Parameters.CurveQualityCombo = c.curve_quality_combo;
    if (c.first_point_and_overcut) {
      plot.Parameters.ChangeFirstPointCombo = 1;
      plot.Parameters.CloseCurve = true;
      plot.Parameters.CloseCurveVal = 1;
    }
    ComputeSelectionRect(store, plot.LostObjectCount, plot.SelectionRect);
    ConvertStoreToJob(store, plot.JobRecords);
    FlattenRecords(plot.JobRecords, {kPreviewRecursionLimit, 0, false}, -1);
    ComputePathRects(plot.JobRecords);
    GroupJobByColor(plot.JobRecords, plot.JobColors);
    PlotRunInputs inputs;
    inputs.SortBlockHeight = 100;
    if (!RunPlotJob(plot, inputs, {}, plt)) state.SkipWithError("job refused");
    benchmark::DoNotOptimize(plot.JobRecords.SbpCount());
  }
  state.SetItemsProcessed(state.iterations() * (segments / kSegmentsPerLetter) *
                          kSegmentsPerLetter);
  state.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * (segments / kSegmentsPerLetter) *
                                             kSegmentsPerLetter),
                         benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
  std::filesystem::remove(plt);
}

// The optimising sort at "good" quality, first points by angle and overcut.
void BM_StoreToPltFile(benchmark::State& state) {
  RunPipeline(state, {2, 1, true});
}

// The block sort at draft quality.
void BM_StoreToPltFileBlockSortDraft(benchmark::State& state) {
  RunPipeline(state, {1, 4, false});
}

BENCHMARK(BM_StoreToPltFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreToPltFileBlockSortDraft)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv

BENCHMARK_MAIN();
