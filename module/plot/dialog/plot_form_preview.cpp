#include <exception>

#include "module/controls/silently.h"
#include "module/plot/dialog/plot_form.h"
#include "module/plot/dialog/plot_form_p.h"
#include "module/plot/dialog/plot_preview_form.h"
#include "module/plot/job_layout.h"
#include "module/plot/plot_state.h"
#include "module/plot/preview_sheet.h"
#include "platform/base/errors.h"
#include "platform/format/numbers.h"

namespace norv {

namespace {

using plot_form_detail::Detached;

// The media length the last preview drawing used.
int32_t last_media_length = 1000;

}  // namespace

int32_t LastPreviewMediaLength() {
  return last_media_length;
}

// ------------------------------------------------------------------ preview

void TqPlotFm4::ButtonPrintPreviewClick() {
  GBPreview->SetVisible(!GBPreview->Visible());
  SetClientWidthForPreview();
  FCanDraw = GBPreview->Visible() ? kCanDraw : 0;
  if (Visible() && FCanDraw == kCanDraw) RedrawPreview();
}

PreviewSheetInputs TqPlotFm4::SheetInputs() const {
  PreviewSheetInputs in;
  in.PositionDX = PositionDX->Value();
  in.PositionDY = PositionDY->Value();
  in.SizeWScale = SizeWScale->Value();
  in.SizeHScale = SizeHScale->Value();
  in.Mirror = Mirror->Checked();
  in.Dragging = FStartM;
  in.DrawBound = FDrawBound;
  in.DragStartDY = FStartDXY.y;
  return in;
}

void TqPlotFm4::SetSheetResult(const PreviewSheetResult& result) {
  FKOEFF = result.Koeff;
  if (Plot().Parameters.MediaHeightAuto) FAutoMediaHeight = result.MediaHeight;
  last_media_length = result.MediaHeight;
}

void TqPlotFm4::DrawSheet(graphics::Canvas& canvas, bool own_sheet) {
  const PreviewSheetResult result = DrawPreviewSheet(canvas, Plot(), SheetInputs(), FDrawRect);
  if (own_sheet) SetSheetResult(result);
}

// The sheet is drawn when it is next looked at (a paint, a saved picture, a
// drawing on it) or before the job it shows changes: the dialog redraws it
// on every change while it opens, and a long job is costly to draw. What the
// drawing tells the dialog (scale, media length, the drawn extent) is known
// at once.
void TqPlotFm4::RedrawPreview() {
  if (!Visible() || FCanDraw != kCanDraw) return;
  ui::TBitmap& sheet = *PreviewSheet->Picture()->Bitmap();
  if (sheet.Empty()) {
    // A job placed beyond 32-bit pixels is not drawn.
    Silently<Error>([&] { DrawSheet(*PreviewSheet->Canvas(), true); });
    PreviewSheet->Invalidate();
    return;
  }
  const PreviewSheetInputs in = SheetInputs();
  const PreviewSheetMedia media = PreviewSheetMedia::Of(Plot().Parameters);
  const PreviewSheetOutcome outcome =
      MeasurePreviewSheet(sheet.Width(), sheet.Height(), media, Plot(), in, FDrawRect);
  if (outcome.Drawn) SetSheetResult(outcome.Result);
  // A drawing that stops before covering the sheet leaves it as it was.
  if (outcome.Fills) {
    pending_preview_reads_frames_ = in.DrawBound;
    sheet.DeferDraw([in, media, rect = FDrawRect](graphics::Canvas& canvas) mutable {
      Silently<Error>([&] { DrawPreviewSheet(canvas, media, Plot(), in, rect); });
    });
  }
  PreviewSheet->Invalidate();
}

void TqPlotFm4::DrawPendingPreview() {
  PreviewSheet->Picture()->Bitmap()->RunDeferredDraw();
}

void TqPlotFm4::PreviewSheetMouseDown(int x, int y) {
  FStartPoint = {x, y};
  FStartDXY = {format::RoundInt32(PositionDX->Value()), format::RoundInt32(PositionDY->Value())};
  FDrawBound = true;
  FStartM = true;
}

void TqPlotFm4::PreviewSheetMouseMove(int x, int y) {
  if (!FStartM || FKOEFF <= 0) return;
  {
    Detached<ui::TNotifyEvent> dx(PositionDX->OnChange);
    Detached<ui::TNotifyEvent> dy(PositionDY->OnChange);
    const int s = Plot().Parameters.RotateAxis ? 1 : -1;
    PositionDX->SetValue(format::Round((FStartPoint.x - x) / FKOEFF) * s + FStartDXY.x);
    PositionDY->SetValue(format::Round((FStartPoint.y - y) / FKOEFF) + FStartDXY.y);
    AlignCB->SetItemIndex(static_cast<int>(Alignment::None));
  }
  RedrawPreview();
}

void TqPlotFm4::PreviewSheetMouseUp() {
  FStartM = false;
  FDrawBound = false;
  RedrawPreview();
}

void TqPlotFm4::Button1Click() {
  Run("", [&] {
    auto preview = ui::CreateForm<TPlotPreviewFm>();
    preview->SizeImageFor(Plot().Parameters.MediaWidth, last_media_length);
    graphics::Canvas& canvas = *preview->Image1->Canvas();
    DrawSheet(canvas, false);
    preview->Image1->Invalidate();
    DrawKnifeWayOn(canvas);
    preview->Image1->Invalidate();
    preview->ShowModal();
  });
}

}  // namespace norv
