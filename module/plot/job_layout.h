// Placing the job on the media: its extent, size scaling and mirror, the
// position offset with the turn onto the plotter's axes and the knife margin;
// and the dialog's alignment and size computations.
#pragma once

#include <cstdint>

#include "module/plot/plot_state.h"

namespace norv {

// JobRect := start widened by the PointRect of every ordered record; sets CutArea.
void ComputeJobRect(PlotState& plot, const TCMXRect& start);

// The start that always includes the origin (Left = Bottom = 0).
inline constexpr TCMXRect kOriginJobRect{0, -2147483647, 0, -2147483647};

// Scales the ordered records by Layout.ScaleW/ScaleH, mirrors them when
// Parameters.Mirror is set, and moves the job to the origin.
void ScaleAndMirrorJob(PlotState& plot);

// Adds the position offset, turns the job onto the plotter's axes when
// Parameters.RotateAxis is set, and keeps the knife margin from the origin.
void PlaceJob(PlotState& plot);

// How far a placed job reaches on the media, in whole millimetres across the
// media (MediaWidth) and along it (MediaHeight), and whether that is more than
// the media has. A media height worked out from the job is never exceeded.
struct MediaFit {
  int32_t JobWidthMm = 0;
  int32_t JobHeightMm = 0;
  bool TooWide = false;
  bool TooLong = false;
};
MediaFit FitOnMedia(const PlotState& plot);

// The union of the Rect of every enabled colour group, from the empty rectangle.
TCMXRect EnabledColorsRect(const TCMXColorOrder& colors);

enum class Alignment {
  LeftBottom = 0,
  RightBottom = 1,
  Center = 2,
  LeftTop = 3,
  RightTop = 4,
  None = 5,
  CenterBottom = 6,
};

struct AlignmentInput {
  TCMXRect draw_rect;           // job units
  double size_w_scale = 100;    // %
  double size_h_scale = 100;    // %
  int32_t media_width = 1000;   // mm
  int32_t media_height = 1000;  // mm
  bool rotate_axis = true;
  int item = 1;            // index of the alignment box
  double position_dx = 0;  // mm, current value (item "no")
  double position_dy = 0;
};

struct AlignmentPosition {
  int32_t dx = 0;  // mm
  int32_t dy = 0;  // mm
};

// The position that an alignment item stands for. An unknown item keeps the
// current position (whole millimetres).
AlignmentPosition ApplyAlignment(const AlignmentInput& input);

// The dialog's size and scale fields; sizes in mm, scales in %.
struct SizeFields {
  double SizeW = 0;
  double SizeH = 0;
  double SizeWScale = 100;
  double SizeHScale = 100;
};

// Initial sizes of a rectangle: cut to 0.001 mm, scales 100 %.
SizeFields InitialSizeFields(const TCMXRect& draw_rect);

// Each keeps the other fields consistent with the one the user changed. A
// rectangle without width (or height) leaves the fields that would be divided
// by it unchanged.
void SizeWChanged(SizeFields& f, const TCMXRect& r, bool lock);
void SizeHChanged(SizeFields& f, const TCMXRect& r, bool lock);
void SizeWScaleChanged(SizeFields& f, const TCMXRect& r, bool lock);
void SizeHScaleChanged(SizeFields& f, const TCMXRect& r, bool lock);
void SizeScaleLockSwitchedOn(SizeFields& f, const TCMXRect& r);

}  // namespace norv
