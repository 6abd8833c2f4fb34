// The plot dialog's drawing of the media: a sheet with its shadow, the
// plotter's origin, and the job placed on it (Bézier outlines, or frames while
// the user drags); and the knife's travel between paths after a dry run.
#pragma once

#include <cstdint>

#include "module/plot/plot_state.h"
#include "platform/graphics/canvas.h"

namespace norv {

// The dialog's face colour behind the sheet.
inline constexpr graphics::ColorRef kButtonFace = graphics::Rgb(240, 240, 240);
// Colour bytes above this are drawn at it, so white paths show on the sheet.
inline constexpr int kBrightestPreviewByte = 208;

struct PreviewSheetInputs {
  double PositionDX = 0;    // mm
  double PositionDY = 0;    // mm
  double SizeWScale = 100;  // %
  double SizeHScale = 100;  // %
  bool Mirror = false;
  bool Dragging = false;    // StartM: a drag is in progress
  bool DrawBound = false;   // frames instead of curves
  int32_t DragStartDY = 0;  // StartDXY.y, whole mm
};

struct PreviewSheetResult {
  double Koeff = 0;         // preview pixels per millimetre
  int32_t MediaHeight = 0;  // mm, the length the sheet was drawn with
};

// The parameters the drawing reads, taken when it is asked for.
struct PreviewSheetMedia {
  int32_t MediaWidth = 1000;
  int32_t MediaHeight = 1000;
  bool MediaHeightAuto = false;
  bool RotateAxis = true;
  static PreviewSheetMedia Of(const TParameters& p);
};

// Draws the sheet on the whole canvas. `draw_rect` is the dialog's FDrawRect:
// read while dragging, else set to the enabled colour groups' extent.
PreviewSheetResult DrawPreviewSheet(graphics::Canvas& canvas, const PlotState& plot,
                                    const PreviewSheetInputs& inputs, TCMXRect& draw_rect);
PreviewSheetResult DrawPreviewSheet(graphics::Canvas& canvas, const PreviewSheetMedia& media,
                                    const PlotState& plot, const PreviewSheetInputs& inputs,
                                    TCMXRect& draw_rect);

// What drawing the sheet on a canvas of that size would give, without
// drawing: whether it gets as far as covering the canvas, whether it draws to
// the end (a job beyond 32-bit pixels stops it with an Error) and then its
// result. `draw_rect` is set as the drawing sets it.
struct PreviewSheetOutcome {
  bool Fills = false;
  bool Drawn = false;
  PreviewSheetResult Result;
};
PreviewSheetOutcome MeasurePreviewSheet(int width, int height, const PreviewSheetMedia& media,
                                        const PlotState& plot, const PreviewSheetInputs& inputs,
                                        TCMXRect& draw_rect);

// Lines from the origin to each ordered record's first point and on from its
// last point, on the sheet's scale for the laid-out job (after a dry run).
void DrawKnifeWay(graphics::Canvas& canvas, const PlotState& plot, int32_t media_height);

}  // namespace norv
