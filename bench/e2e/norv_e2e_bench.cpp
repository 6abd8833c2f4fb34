// The norv program itself on generated lettering, as a shop runs it: plot
// (knife offset 0.25 mm, block sort, draft quality, to a file), time and
// collect, each in a fresh run folder. Prints wall time (median of the runs),
// peak resident memory, time and memory per curve segment and the ratio to
// the floor program (norv_floor: parse, read the path data, a fixed
// flattening, one PLT write; its own row "floor") for every size, and the
// time to collect one path of about 1 MB of path data.
//
//   bench_norv_e2e [--norv PATH] [--floor PATH] [--sizes 1000,5000,50000] [--runs 3]
//                  [--tools plot,time,collect]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/e2e/lettering_svg.h"
#include "bench/e2e/program_run.h"

namespace fs = std::filesystem;

namespace {

using Measure = norv::bench::ProgramRun;

Measure Median(std::vector<Measure> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  Measure m = runs[runs.size() / 2];
  for (const Measure& r : runs) m.peak_mib = std::max(m.peak_mib, r.peak_mib);
  return m;
}

std::vector<std::string> ToolArgs(const std::string& norv, const std::string& tool,
                                  const fs::path& svg, const fs::path& home, const fs::path& plt) {
  std::vector<std::string> argv = {norv, tool, svg.string(), "--home", home.string()};
  if (tool == "plot") {
    argv.push_back("--ui");
    argv.push_back(
        "select PrinterName \"FILE\"; click ButtonPrinterParameters; set KnifeOffset 0.25; "
        "click ButtonOK; select PageControl1 \"Prepress\"; select SortCombo 1; "
        "select CurveQualityCombo 4; answer \"" +
        plt.string() + "\"; click ButtonPLOT");
  }
  return argv;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void PrintRow(const std::string& tool, const std::string& size, int64_t segments, const Measure& m,
              double floor_seconds) {
  const double per_segment = static_cast<double>(segments);
  std::printf("%-8s %8s %9lld %9.3f %10.1f %12.3f %11.0f %9.2f%s\n", tool.c_str(), size.c_str(),
              static_cast<long long>(segments), m.seconds, m.peak_mib,
              m.seconds * 1e6 / per_segment, m.peak_mib * 1048576 / per_segment,
              floor_seconds > 0 ? m.seconds / floor_seconds : 0.0,
              m.status == 0 ? "" : "  (exit status not 0)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string norv = NORV_PROGRAM;
  std::string floor_program = NORV_FLOOR_PROGRAM;
  std::string sizes = "1000,5000,10000,50000";
  std::string tools = "plot,time,collect";
  std::string run_count = "3";
  if (!norv::bench::ReadOptions(argc, argv,
                                {{"--norv", &norv},
                                 {"--floor", &floor_program},
                                 {"--sizes", &sizes},
                                 {"--runs", &run_count},
                                 {"--tools", &tools}})) {
    return 2;
  }
  const int runs = std::max(1, std::atoi(run_count.c_str()));
  const fs::path work = fs::temp_directory_path() / ("norv-e2e-" + std::to_string(getpid()));
  fs::create_directories(work);

  std::printf("%-8s %8s %9s %9s %10s %12s %11s %9s\n", "tool", "letters", "segments", "wall s",
              "peak MiB", "us/segment", "B/segment", "x floor");
  for (const std::string& size : norv::bench::SplitCommaList(sizes)) {
    norv::bench::LetteringOptions options;
    options.letters = std::atoll(size.c_str());
    const fs::path svg = work / ("lettering-" + size + ".svg");
    WriteFile(svg, norv::bench::LetteringSvg(options));
    const int64_t segments = norv::bench::LetteringSegments(options);
    std::vector<Measure> floor_runs;
    for (int r = 0; r < runs; ++r) {
      floor_runs.push_back(norv::bench::RunProgramOnce(
          {floor_program, svg.string(), (work / "floor.plt").string()}));
    }
    const Measure floor = Median(floor_runs);
    PrintRow("floor", size, segments, floor, floor.seconds);
    fs::remove(work / "floor.plt");
    for (const std::string& tool : norv::bench::SplitCommaList(tools)) {
      std::vector<Measure> measured;
      for (int r = 0; r < runs; ++r) {
        const fs::path home = work / ("run-" + tool + "-" + size + "-" + std::to_string(r));
        fs::remove_all(home);
        measured.push_back(
            norv::bench::RunProgramOnce(ToolArgs(norv, tool, svg, home, work / "out.plt")));
        // Each run starts from an empty run folder; the folders of earlier runs
        // (a plot leaves its PLT file there) are not left to weigh on later ones.
        fs::remove_all(home);
      }
      PrintRow(tool, size, segments, Median(measured), floor.seconds);
    }
    fs::remove(svg);
  }

  const fs::path one_path = work / "one-path.svg";
  WriteFile(one_path, norv::bench::OnePathSvg(1 << 20));
  std::vector<Measure> measured;
  for (int r = 0; r < runs; ++r) {
    const fs::path home = work / ("run-one-path-" + std::to_string(r));
    measured.push_back(
        norv::bench::RunProgramOnce({norv, "collect", one_path.string(), "--home", home.string()}));
  }
  const Measure m = Median(measured);
  std::printf("collect of one path with 1 MiB of path data: %.3f s, %.1f MiB%s\n", m.seconds,
              m.peak_mib, m.status == 0 ? "" : "  (exit status not 0)");
  fs::remove_all(work);
  return 0;
}
