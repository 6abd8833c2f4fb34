// The weeding generator on generated lettering: auto lines and auto boxes in
// memory (every letter one shape, or every contour in one shape) and through
// `norv weed`, each in a fresh run folder. Prints the median wall time of the
// runs for every size, with the number of contours.
//
//   bench_weeding [--norv PATH] [--sizes 1000,10000,30000] [--runs 5] [--one-shape 10000]
//                 [--modes memory,norv]
// Sizes count contours (outlines and counters); the letters are chosen to match.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/e2e/lettering_svg.h"
#include "bench/e2e/program_run.h"
#include "module/shapes/shapes.h"
#include "module/weeding/weeding_generator.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy to sort, so the callers' run order stays as it was. With an even number of
// runs it gives the upper of the two middle values: four times 1, 2, 3, 4 give 3. An empty list
// has no element to return, so callers must time at least one run.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The <path d="…"> data of the generated lettering, one string per letter.
std::vector<std::string> PathData(const std::string& svg) {
  std::vector<std::string> data;
  // After each match `at` moves past the four characters of ` d="` to the first character of the
  // data, and then to the closing quote, so the next search cannot find the same attribute again.
  for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at)) {
    at += 4;
    const size_t end = svg.find('"', at);
    data.push_back(svg.substr(at, end - at));
    at = end;
  }
  return data;
}

// The sub-paths of absolute M, L, C and Z data as shape-model paths, y turned
// upward as the host reads it.
void AddSubPaths(const std::string& d, norv::TNorvOneCurve& curve) {
  std::istringstream in(d);
  norv::TNorvOnePath path;
  norv::TNodeSimple current{}, first{};
  // Stream extraction skips white space but stops at a comma, so the one separator after each
  // number is consumed here. That lets `10,20` and `10 20` read alike.
  const auto number = [&] {
    double v = 0;
    in >> v;
    if (in.peek() == ',' || in.peek() == ' ') in.get();
    return v;
  };
  const auto point = [&] {
    const double x = number();
    const double y = number();
    return norv::TNodeSimple{x, -y};
  };
  // A path reaches the curve only at Z, so each sub-path has to end with one. For `M0,0 L10,0
  // L10,5 Z` the points are (0,0), (10,0) and (10,-5); two lines come from the L commands and Z
  // adds the third, from (10,-5) back to (0,0).
  for (char op; in >> op;) {
    norv::TNorvOneSegment segment;
    if (op == 'M') {
      current = first = point();
    } else if (op == 'L') {
      const norv::TNodeSimple p = point();
      segment.MakeLine(current.X, current.Y, p.X, p.Y);
      path.AddSegment(segment);
      current = p;
    } else if (op == 'C') {
      // The declarators are evaluated from left to right, so the two control points and then the
      // end point are read in the order of the data.
      const norv::TNodeSimple a = point(), b = point(), p = point();
      segment.MakeCurve(current.X, current.Y, a.X, a.Y, b.X, b.Y, p.X, p.Y);
      path.AddSegment(segment);
      current = p;
    } else if (op == 'Z') {
      // The closing line is added only when the last point differs from the start. Data that
      // already returns to its start would otherwise get a segment of zero length.
      if (current.X != first.X || current.Y != first.Y) {
        segment.MakeLine(current.X, current.Y, first.X, first.Y);
        path.AddSegment(segment);
      }
      path.HostClosed(true);
      curve.AddPath(path);
      // A fresh path keeps the next sub-path from inheriting these segments, and the current point
      // returns to the start, as SVG defines it after Z.
      path = norv::TNorvOnePath();
      current = first;
    }
  }
}

// Counts every capital Z in the whole text, not just in path data. The number is right only while
// each contour closes with one Z and no other text in the SVG contains that letter.
int64_t Contours(const std::string& svg) {
  return std::count(svg.begin(), svg.end(), 'Z');
}

// Letters whose contours come closest to `contours`.
std::string LetteringWithContours(int64_t contours) {
  norv::bench::LetteringOptions options;
  // The first guess takes 6 letters for 13 contours: 1000 contours give 6000 / 13 = 461 letters.
  // The loop then adds a third of the shortfall, at least one letter, and generates everything
  // again until the count is reached. The result can go over the wanted number but not under it,
  // which is why the table prints the real count.
  options.letters = std::max<int64_t>(1, contours * 6 / 13);
  std::string svg = norv::bench::LetteringSvg(options);
  while (Contours(svg) < contours) {
    options.letters += std::max<int64_t>(1, (contours - Contours(svg)) / 3);
    svg = norv::bench::LetteringSvg(options);
  }
  return svg;
}

// The same artwork as one compound path, for the one-shape case.
std::string AsOnePath(const std::string& svg) {
  // The strings are joined without a separator, which works because each one starts with its own
  // absolute M. Everything from the first path element on is dropped, so the closing svg tag is
  // written again here.
  std::string all;
  for (const std::string& d : PathData(svg)) all += d;
  const size_t body = svg.find("<path");
  return svg.substr(0, body) + "<path fill=\"#000000\" d=\"" + all + "\"/>\n</svg>\n";
}

// With `one_shape` the sub-paths of all strings gather in a single shape, added once after the
// loop. Otherwise each string becomes a shape of its own, and a new one is started so that
// contours do not carry over.
void Fill(norv::TNorvShapes& shapes, const std::vector<std::string>& data, bool one_shape) {
  auto shape = std::make_unique<norv::TNorvOneShape>();
  for (const std::string& d : data) {
    AddSubPaths(d, shape->Curve());
    if (!one_shape) {
      shapes.AddShape(*shape, false);
      shape = std::make_unique<norv::TNorvOneShape>();
    }
  }
  if (one_shape) shapes.AddShape(*shape, false);
}

double InMemory(const std::vector<std::string>& data, bool one_shape, bool lines, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    // A new generator for each run keeps earlier results out of the next one. Filling it and
    // setting the parameters come before the clock starts, so only the Make call is timed. The
    // values 3 and 0.3 for lines and 1 and 1 for boxes match the options ThroughNorv passes;
    // change both together or the two modes stop being comparable.
    norv::weeding::TWeedingGenerator gen;
    Fill(gen.SourceShapes(), data, one_shape);
    gen.Parameters.Lines.OutwardIncrease = 3;
    gen.Parameters.Lines.Shortening = 0.3;
    gen.Parameters.Boxes.WidthIncrease = 1;
    gen.Parameters.Boxes.HeightIncrease = 1;
    const auto start = Clock::now();
    if (lines) {
      gen.MakeWeedingLines();
    } else {
      gen.MakeWeedingBoxes();
    }
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return Median(times);
}

double ThroughNorv(const std::string& norv, const fs::path& work, const fs::path& svg, bool lines,
                   int runs, int& status) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const fs::path home = work / ("run-" + std::to_string(r));
    // Lines, boxes and every artwork size reuse the names run-0, run-1 and so on, so the folder
    // left by an earlier measurement has to go before the program starts.
    fs::remove_all(home);
    std::vector<std::string> argv = {norv, "weed", svg.string(), "--home", home.string()};
    if (lines) {
      argv.insert(argv.end(), {"--lines", "--gap", "3", "--shorter", "0.3"});
    } else {
      argv.insert(argv.end(), {"--boxes", "--width", "1", "--height", "1"});
    }
    argv.insert(argv.end(), {"-o", (work / "out.svg").string()});
    const norv::bench::ProgramRun run = norv::bench::RunProgramOnce(argv);
    status = run.status;
    times.push_back(run.seconds);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  // A variable may share its name with the namespace: lookup before `::` ignores variables, so
  // `norv::bench` below still means the namespace.
  std::string norv = NORV_PROGRAM;
  std::string sizes = "1000,10000,30000";
  std::string modes = "memory,norv";
  std::string one_shape_text = "10000";
  std::string run_count = "5";
  if (!norv::bench::ReadOptions(argc, argv,
                                {{"--norv", &norv},
                                 {"--sizes", &sizes},
                                 {"--runs", &run_count},
                                 {"--one-shape", &one_shape_text},
                                 {"--modes", &modes}})) {
    return 2;
  }
  const int64_t one_shape = std::atoll(one_shape_text.c_str());
  // Text that is not a number becomes 0 in atoi; raising it to 1 keeps Median from indexing an
  // empty list.
  const int runs = std::max(1, std::atoi(run_count.c_str()));
  // The process id in the name keeps two benchmarks running at once out of each other's files.
  const fs::path work = fs::temp_directory_path() / ("norv-weed-" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::vector<std::string> mode_list = norv::bench::SplitCommaList(modes);
  const auto wanted = [&](const char* m) {
    return std::find(mode_list.begin(), mode_list.end(), m) != mode_list.end();
  };

  std::printf("%-7s %-10s %9s %9s %9s\n", "mode", "artwork", "contours", "lines s", "boxes s");
  struct Case {
    std::string name;
    std::string svg;
    bool one_shape;
  };
  std::vector<Case> cases;
  for (const std::string& size : norv::bench::SplitCommaList(sizes)) {
    cases.push_back({"letters", LetteringWithContours(std::atoll(size.c_str())), false});
  }
  // `--one-shape 0` leaves this case out.
  if (one_shape > 0)
    cases.push_back({"one-shape", AsOnePath(LetteringWithContours(one_shape)), true});

  for (const Case& c : cases) {
    const int64_t contours = Contours(c.svg);
    if (wanted("memory")) {
      const std::vector<std::string> data = PathData(c.svg);
      std::printf("%-7s %-10s %9lld %9.3f %9.3f\n", "memory", c.name.c_str(),
                  static_cast<long long>(contours), InMemory(data, c.one_shape, true, runs),
                  InMemory(data, c.one_shape, false, runs));
      // Flushed per row, so that finished results show while the next, slower size runs, even when
      // the output goes to a pipe.
      std::fflush(stdout);
    }
    if (wanted("norv")) {
      const fs::path svg = work / "artwork.svg";
      // The temporary stream is destroyed at the end of the statement, which closes the file
      // before a child process reads it.
      std::ofstream(svg, std::ios::binary) << c.svg;
      int status_lines = 0, status_boxes = 0;
      const double l = ThroughNorv(norv, work, svg, true, runs, status_lines);
      const double b = ThroughNorv(norv, work, svg, false, runs, status_boxes);
      std::printf("%-7s %-10s %9lld %9.3f %9.3f%s\n", "norv", c.name.c_str(),
                  static_cast<long long>(contours), l, b,
                  status_lines == 0 && status_boxes == 0 ? "" : "  (exit status not 0)");
      std::fflush(stdout);
    }
  }
  fs::remove_all(work);
  return 0;
}
