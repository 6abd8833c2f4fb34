// Approximating and intersecting 10,000 letter-sized closed paths of the shape
// model, as the weeding tool does: every path flattened at depth 4, then
// crossed by the horizontal line through its middle and by its neighbour.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "module/shapes/shapes.h"

namespace norv {
namespace {

constexpr int kPathCount = 10000;
constexpr int kArcsPerPath = 8;

// A closed ring of cubic arcs around (cx, cy) with a wobble, in mm.
std::unique_ptr<TNorvOnePath> Ring(double cx, double cy, double radius, double phase) {
  auto path = std::make_unique<TNorvOnePath>();
  const double step = 2 * std::numbers::pi / kArcsPerPath;
  // The index wraps, so point(8) repeats the calculation of point(0) and the last arc ends exactly
  // on the first point, with no rounding gap from the sine of a full turn.
  auto point = [&](int k) {
    const double a = (k % kArcsPerPath) * step;
    const double r = radius * (1 + 0.2 * std::sin(3 * a + phase));
    return TNodeSimple{cx + r * std::cos(a), cy + r * std::sin(a)};
  };
  // Handle length of a circular arc of one step: for 8 arcs the factor is 4/3 · tan(π/16) ≈ 0.265,
  // so a radius of 10 mm gives 2.65 mm. It uses the plain radius, not the wobbled one.
  const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
  for (int k = 0; k < kArcsPerPath; ++k) {
    const TNodeSimple a = point(k), d = point(k + 1);
    const double ta = k * step, td = (k + 1) * step;
    TNorvOneSegment segment;
    segment.Type_(1);
    segment.StartNode(a);
    // Both handles lie along the tangent of the plain circle at the node, forwards from the start
    // and backwards from the end. Adjoining arcs therefore share a direction at their common node,
    // and the ring has no corners.
    segment.StartControlNode({a.X - handle * std::sin(ta), a.Y + handle * std::cos(ta)});
    segment.EndControlNode({d.X + handle * std::sin(td), d.Y - handle * std::cos(td)});
    segment.EndNode(d);
    path->AddSegment(segment);
  }
  return path;
}

// 100 × 100 rings on a 20 mm raster, radii 3 … 14 mm (± a fifth), so that
// neighbours in a row often overlap.
std::vector<std::unique_ptr<TNorvOnePath>> Rings() {
  std::vector<std::unique_ptr<TNorvOnePath>> rings;
  rings.reserve(kPathCount);
  for (int i = 0; i < kPathCount; ++i) {
    // The fractional part of multiples of the golden ratio spreads the radii evenly without a
    // random generator, so each run measures the same rings. Rings 3 and 4 get about 12.4 and 8.2
    // mm, more together than the 20 mm between their centres.
    const double radius = 3 + 11 * std::fmod(i * 0.618033988749895, 1.0);
    rings.push_back(Ring(20.0 * (i % 100), 20.0 * (i / 100), radius, 0.37 * i));
  }
  return rings;
}

void BM_ApproximatePaths(benchmark::State& state) {
  auto rings = Rings();
  int64_t nodes = 0;
  for (auto _ : state) {
    for (auto& ring : rings) ring->ApproximatePath(kDefaultRecDivMaxLev);
  }
  // Counted after the timed loop, so the count adds nothing to the measured time.
  for (auto& ring : rings) {
    for (int32_t s = 0; s < ring->SegmentCount(); ++s) {
      nodes += ring->GetSegment(s).ApproxNodeCount();
    }
  }
  state.SetItemsProcessed(state.iterations() * kPathCount);
  state.counters["nodes_per_path"] = static_cast<double>(nodes) / kPathCount;
}
BENCHMARK(BM_ApproximatePaths)->Unit(benchmark::kMillisecond);

void BM_IntersectWithMidLines(benchmark::State& state) {
  auto rings = Rings();
  std::vector<std::unique_ptr<TNorvOnePath>> lines;
  // Each line spans the bounding box of the ring with the same index. Lines and rings are
  // approximated before timing starts, which leaves only the intersection calls in the loop.
  for (auto& ring : rings) {
    ring->ApproximatePath(kDefaultRecDivMaxLev);
    const TRectDbl box = ring->BoundBox();
    auto line = std::make_unique<TNorvOnePath>();
    const double mid_y = (box.Top + box.Bottom) / 2;
    line->CreatePathFromTwoPoints(box.Left, mid_y, box.Right, mid_y);
    line->ApproximatePath(kDefaultRecDivMaxLev);
    lines.push_back(std::move(line));
  }
  int64_t points = 0;
  for (auto _ : state) {
    // Reset in each iteration, so points_per_path describes one pass and does not grow with the
    // number of iterations.
    points = 0;
    for (int i = 0; i < kPathCount; ++i) {
      points += static_cast<int64_t>(rings[i]->GetIntersections(*lines[i], 1e-5).size());
    }
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * kPathCount);
  state.counters["points_per_path"] = static_cast<double>(points) / kPathCount;
}
BENCHMARK(BM_IntersectWithMidLines)->Unit(benchmark::kMillisecond);

void BM_IntersectNeighbours(benchmark::State& state) {
  auto rings = Rings();
  for (auto& ring : rings) ring->ApproximatePath(kDefaultRecDivMaxLev);
  int64_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (int i = 0; i < kPathCount; ++i) {
      // The index wraps so that the last ring has a partner too. That pair and the 99 pairs that
      // go from the end of one row to the start of the next lie far apart and add time but no
      // points.
      points += static_cast<int64_t>(
          rings[i]->GetIntersections(*rings[(i + 1) % kPathCount], 1e-5).size());
    }
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * kPathCount);
  state.counters["points_per_path"] = static_cast<double>(points) / kPathCount;
}
BENCHMARK(BM_IntersectNeighbours)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv

BENCHMARK_MAIN();
