// Synthetic sign lettering for benchmarks and fixtures: capital letters with
// counters (holes), built from straight lines and cubic arcs, set in rows as
// a shop would set a banner. The same arguments always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace norv::bench {

struct LetteringOptions {
  int64_t letters = 1000;
  int per_row = 100;  // letters in a row before the next row starts
  uint32_t seed = 1;  // drives the letter choice, spacing and baseline wobble
};

// One SVG document in millimetre user units; each letter is one <path> with
// its outline and counters as sub-paths, in reading order (top row first).
std::string LetteringSvg(const LetteringOptions& options);

// One SVG document with a single path whose data is about `bytes` long: one
// wavy sub-path of cubic arcs and lines.
std::string OnePathSvg(int64_t bytes);

// Number of curve segments (lines and cubics, closing lines included) the
// artwork of LetteringSvg holds.
int64_t LetteringSegments(const LetteringOptions& options);

}  // namespace norv::bench
