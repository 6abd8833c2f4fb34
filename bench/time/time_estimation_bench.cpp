// The time estimate on 100,000 segments: converting the store into chains and
// walking them, for all-curved, all-straight and mixed artwork.
#include <benchmark/benchmark.h>

#include <cmath>

#include "module/time/time_estimation.h"

namespace {

using namespace norv;
using namespace norv::timing;

constexpr int kPaths = 1000;
constexpr int kSegmentsPerPath = 100;  // 100,000 segments in all

// Open zigzag paths; every `curve_every`-th segment gets handles off its line
// (0: none curved), with a different bend per segment so tenths turn unevenly.
TShapeData Artwork(int curve_every) {
  TShapeData store;
  for (int p = 0; p < kPaths; ++p) {
    TOneShapeData shape;
    TSbpData path;
    path.IsCurve = true;
    for (int k = 0; k <= kSegmentsPerPath; ++k) {
      TBezierNodeData node;
      node.X = node.plx = node.prx = 10.0 * k + 0.37 * p;
      node.Y = node.ply = node.pry = 200.0 * (p % 40) + (k % 2 == 0 ? 0.0 : 4.0 + (k % 7));
      path.Bezier.push_back(node);
    }
    for (int k = 0; curve_every > 0 && k < kSegmentsPerPath; ++k) {
      if (k % curve_every != 0) continue;
      const double bend = 1.0 + (k % 5) * 2.5;
      path.Bezier[k].prx += 3.0;
      path.Bezier[k].pry += bend;
      path.Bezier[k + 1].plx -= 3.0;
      path.Bezier[k + 1].ply -= bend * 0.5;
    }
    path.BezierCount = static_cast<int32_t>(path.Bezier.size());
    shape.Sbp.push_back(std::move(path));
    shape.SbpCount = 1;
    store.Shape.push_back(std::move(shape));
  }
  store.count = kPaths;
  return store;
}

void Estimate(benchmark::State& state, int curve_every) {
  const TShapeData store = Artwork(curve_every);
  const TTimeParameters parameters;
  for (auto _ : state) {
    TChainList chains;
    ConvertStoreToChains(store, chains);
    TTimeEstimate estimate = MeasureChains(chains, parameters);
    benchmark::DoNotOptimize(estimate);
  }
  state.SetItemsProcessed(state.iterations() * kPaths * kSegmentsPerPath);
}

void MeasureOnly(benchmark::State& state) {
  TChainList chains;
  ConvertStoreToChains(Artwork(1), chains);
  const TTimeParameters parameters;
  for (auto _ : state) {
    TTimeEstimate estimate = MeasureChains(chains, parameters);
    benchmark::DoNotOptimize(estimate);
  }
  state.SetItemsProcessed(state.iterations() * kPaths * kSegmentsPerPath);
}

BENCHMARK_CAPTURE(Estimate, AllCurved, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Estimate, HalfCurved, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Estimate, AllStraight, 0)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
