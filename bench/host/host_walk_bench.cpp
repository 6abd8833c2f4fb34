// The walk over a host document through automation, as the selection
// collector makes it: N paths of M points, each path's points read by count,
// Item and the point members by name. Reports time per point, the heap the
// document takes per point and the peak resident memory of the process so far
// (sizes run in ascending order); time per point stays flat as N or M grows.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "hostapp/document.h"
#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "platform/automation/object_registry.h"

namespace norv {
namespace {

using automation::Variant;

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A document whose layer holds `paths` closed paths of `points` smooth points
// each, all selected.
std::shared_ptr<hostapp::Document> BuildDocument(int paths, int points) {
  auto doc = std::make_shared<hostapp::Document>("bench.svg");
  doc->AddArtboard("A", {0, 842, 595, 0, false});
  auto layer = doc->CurrentLayer();
  std::vector<hostapp::BezierNode> nodes(static_cast<size_t>(points));
  for (int p = 0; p < paths; ++p) {
    const double cx = (p % 100) * 20.0, cy = (p / 100) * 20.0;
    for (int k = 0; k < points; ++k) {
      const double a = 2 * std::numbers::pi * k / points;
      const hostapp::HostPoint at{cx + 8 * std::cos(a), cy + 8 * std::sin(a)};
      nodes[static_cast<size_t>(k)] = {at, {at.x - 1, at.y}, {at.x + 1, at.y}};
    }
    auto path = layer->AddPath();
    path->SetNodes(nodes);
    path->closed = true;
    doc->selection.push_back(path);
  }
  return doc;
}

void ReportSizes(benchmark::State& state, int64_t points, size_t heap_before) {
  state.SetItemsProcessed(state.iterations() * points);
  state.counters["heap_B_per_point"] =
      static_cast<double>(HeapInUse() - heap_before) / static_cast<double>(points);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// The late-bound calls of the collector's path walk, on the host's objects.
void BM_AutomationWalk(benchmark::State& state) {
  const int paths = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const size_t heap_before = HeapInUse();
  auto doc = BuildDocument(paths, points);
  const Variant document(doc);
  for (auto _ : state) {
    double sum = 0;
    const Variant selection = document.Get(hostapp::dispid::kSelection);
    for (const Variant& item : SelectionElements(selection)) {
      sum += item.Get("PageItemType").ToInteger();
      sum += item.Get("Closed").ToBoolean();
      const Variant path_points = item.Get("PathPoints");
      const int32_t c = path_points.Get("count").ToInteger();
      for (int32_t j = 1; j <= c; ++j) {
        const Variant point = path_points.Call("Item", {j});
        sum += point.Get("Anchor")[0].ToDouble();
        sum += point.Get("LeftDirection")[1].ToDouble();
        sum += point.Get("RightDirection")[0].ToDouble();
        sum += point.Get("PointType").ToInteger();
        sum += point.Get("Selected").ToInteger();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportSizes(state, int64_t{paths} * points, heap_before);
}

// The module's collector itself, store and control polygons included.
void BM_CollectSelection(benchmark::State& state) {
  const int paths = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const size_t heap_before = HeapInUse();
  auto app = std::make_shared<hostapp::Application>();
  app->Open(BuildDocument(paths, points));
  const auto registration = hostapp::RegisterApplication(app);
  ReleaseHostApplication();
  for (auto _ : state) {
    CollectSelection();
    if (ShapeData.count != paths) state.SkipWithError("the collector did not read every path");
  }
  ShapeData = TShapeData{};
  ReleaseHostApplication();
  ReportSizes(state, int64_t{paths} * points, heap_before);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({2000, 16})->Args({8000, 16})->Args({32000, 16});  // letters
  b->Args({1, 100000})->Args({1, 400000});                   // one long path
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AutomationWalk)->Apply(Sizes);
BENCHMARK(BM_CollectSelection)->Apply(Sizes);

}  // namespace
}  // namespace norv

BENCHMARK_MAIN();
