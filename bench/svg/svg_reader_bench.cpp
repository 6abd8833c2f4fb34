// Reading SVG into a host document: generated lettering, one path with a lot
// of path data, and many tiny paths. Besides time per segment it reports the
// heap the read needs at its peak and what the finished document keeps, both
// per segment, so the reader's own transient cost shows apart from the
// document's. Every heap allocation of the process is counted, the XML
// parser's included.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "bench/e2e/lettering_svg.h"
#include "hostapp/svg_reader.h"

namespace {

std::atomic<int64_t> live_bytes{0};
std::atomic<int64_t> peak_bytes{0};

void* Counted(void* p) {
  if (p == nullptr) return p;
  const int64_t now = live_bytes += static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Uncount(void* p) {
  if (p != nullptr) live_bytes -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

void* CountedMalloc(size_t size) {
  return Counted(std::malloc(size));
}

// Heap held by one read: at its peak and afterwards, above what was live before.
struct HeapUse {
  int64_t peak = 0;
  int64_t kept = 0;
};

template <typename Fn>
HeapUse Measure(Fn&& fn) {
  const int64_t before = live_bytes.load();
  peak_bytes = before;
  HeapUse use;
  {
    auto kept = fn();
    use.kept = live_bytes.load() - before;
    use.peak = peak_bytes.load() - before;
  }
  return use;
}

void Report(benchmark::State& state, const std::string& svg, int64_t segments, HeapUse use) {
  state.SetItemsProcessed(state.iterations() * segments);
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["svg_B/seg"] = static_cast<double>(svg.size()) / static_cast<double>(segments);
  state.counters["peak_B/seg"] = static_cast<double>(use.peak) / static_cast<double>(segments);
  state.counters["doc_B/seg"] = static_cast<double>(use.kept) / static_cast<double>(segments);
  state.counters["reader_B/seg"] =
      static_cast<double>(use.peak - use.kept) / static_cast<double>(segments);
}

void Run(benchmark::State& state, const std::string& svg, int64_t segments) {
  for (auto _ : state) {
    auto doc = norv::hostapp::ReadSvgText(svg, "bench.svg");
    benchmark::DoNotOptimize(doc.get());
  }
  Report(state, svg, segments,
         Measure([&] { return norv::hostapp::ReadSvgText(svg, "bench.svg"); }));
}

void BM_ReadLettering(benchmark::State& state) {
  norv::bench::LetteringOptions options;
  options.letters = state.range(0);
  Run(state, norv::bench::LetteringSvg(options), norv::bench::LetteringSegments(options));
}
BENCHMARK(BM_ReadLettering)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Path data that grows fourfold should take four times as long.
void BM_ReadOnePath(benchmark::State& state) {
  const std::string svg = norv::bench::OnePathSvg(state.range(0));
  int64_t segments = 0;
  for (char c : svg) segments += c == 'C' || c == 'L';
  Run(state, svg, segments);
}
BENCHMARK(BM_ReadOnePath)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Many elements of three segments each: the per-element cost of the reader.
void BM_ReadSmallPaths(benchmark::State& state) {
  const int64_t paths = state.range(0);
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000mm\" height=\"2000mm\" "
      "viewBox=\"0 0 2000 2000\">\n";
  for (int64_t i = 0; i < paths; ++i) {
    const int64_t x = i % 400 * 5 + 1, y = i / 400 % 500 * 4 + 1;
    svg += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + "L" +
           std::to_string(x + 3) + " " + std::to_string(y) + "L" + std::to_string(x + 1) + " " +
           std::to_string(y + 2) + "Z\"/>\n";
  }
  svg += "</svg>\n";
  Run(state, svg, paths * 3);
}
BENCHMARK(BM_ReadSmallPaths)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

// As many universal and tag rules as elements: matching an element costs the
// selectors it has, not the rules of the sheet, so time grows with the file.
void BM_ReadManyStyleRules(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\"><style>";
  for (int64_t i = 0; i < n; ++i) {
    svg += "* { fill: #00000" + std::to_string(i % 8) + " } rect { stroke: #0000" +
           std::to_string(10 + i % 80) + " }\n";
  }
  svg += "</style>";
  for (int64_t i = 0; i < n; ++i) {
    svg += "<rect x=\"" + std::to_string(i % 1000) + "\" width=\"1\" height=\"1\"/>\n";
  }
  Run(state, svg + "</svg>\n", n * 4);
}
BENCHMARK(BM_ReadManyStyleRules)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Two kilobytes of <use> copying <use> ten times over ten levels: refused by
// counting before anything is made, in microseconds and a little heap.
void BM_RefuseUseBomb(benchmark::State& state) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\">"
      "<style>* { fill: red }</style><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
  for (int level = 1; level <= 10; ++level) {
    svg += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) svg += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
    svg += "</g>";
  }
  svg += "</defs><use href=\"#l10\"/></svg>";
  auto refuse = [&] {
    try {
      auto doc = norv::hostapp::ReadSvgText(svg, "bench.svg", false);
      benchmark::DoNotOptimize(doc.get());
      return false;
    } catch (const std::exception&) {
      return true;
    }
  };
  for (auto _ : state) benchmark::DoNotOptimize(refuse());
  const int64_t before = live_bytes.load();
  peak_bytes = before;
  if (!refuse()) state.SkipWithError("the bomb was read");
  state.counters["svg_B"] = static_cast<double>(svg.size());
  state.counters["peak_B"] = static_cast<double>(peak_bytes.load() - before);
}
BENCHMARK(BM_RefuseUseBomb)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(size_t size) {
  if (void* p = Counted(std::malloc(size == 0 ? 1 : size))) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  Uncount(p);
}
void operator delete[](void* p) noexcept {
  Uncount(p);
}
void operator delete(void* p, size_t) noexcept {
  Uncount(p);
}
void operator delete[](void* p, size_t) noexcept {
  Uncount(p);
}

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(CountedMalloc, Uncount);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
