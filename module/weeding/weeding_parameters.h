// The parameters of one run of the weeding generator, lengths in millimetres.
// The weeding dialog fills the record from its controls; the command line
// fills it from its options.
#pragma once

#include <cstdint>

namespace norv::weeding {

// Which separators the auto-lines run adds between rows and columns.
enum class SeparatorsMode : int32_t { No = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Stored when the auto-lines run is asked for.
struct TAutoLinesParameters {
  double OutwardIncrease = 0.0;  // g: the frame lies this far outside the artwork, mm
  double Shortening = 0.0;       // s: every line loses this much at each end, mm
  bool DrawFrame = false;        // add the frame itself as four lines
  SeparatorsMode Separators = SeparatorsMode::No;
};

// Read at the start of every run.
struct TAutoBoxesParameters {
  double WidthIncrease = 0.0;   // w: added left and right of every box, mm
  double HeightIncrease = 0.0;  // h: added below and above every box, mm
  // Let the layout of each shape's contours decide whether w and h swap.
  bool SearchBestDirection = true;
};

struct TWeedingParameters {
  TAutoLinesParameters Lines;
  TAutoBoxesParameters Boxes;
};

}  // namespace norv::weeding
