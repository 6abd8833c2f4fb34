/*
 * Shows a small "Wait..." window while the host selection is read, and warns afterwards of items
 * that were not paths. CollectSelectionWithProgress leaves its arguments in globals and runs the
 * form modally; the form's first activation does the reading, and a timer tick then closes it.
 * WarnOfNotCurveItems relies on the count kept by the reader, so it belongs after a collection.
 */
#include "module/shapes_host/shapes_class_form.h"

#include <string>

#include "module/controls/norv_dialogs.h"
#include "module/shapes_host/shape_reader.h"
#include "module/translate/message_table.h"
#include "module/translate/translate.h"

namespace norv {

namespace {

// The window's extended style bit that keeps a form off the taskbar.
constexpr uint32_t kToolWindowExStyle = 0x80;
// A short delay is enough, as the tick only has to close the form once the reading is over.
constexpr uint32_t kTimerIntervalMs = 10;
// The Errors text for items that are not paths.
constexpr int kNotCurvesMessage = 29;

// What CollectSelectionWithProgress hands to the form.
TNorvShapes* g_shapes = nullptr;
bool g_leave_converted_to_curves = false;
bool g_ignore_clipped = false;

}  // namespace

NORV_UI_DEFINE_CLASS(TShapeClassFm, ui::TForm)

TShapeClassFm::TShapeClassFm(ui::TComponent* owner) : TForm(owner) {
  SetName("ShapeClassFm");
  SetCaption("Norv");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  SetClientWidth(200);
  SetClientHeight(50);

  Timer1 = new ui::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kTimerIntervalMs);
  Timer1->SetOnTimer([this](ui::TObject* sender) { Timer1Timer(sender); });

  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetAutoSize(false);
  Label1->SetAlign(ui::TAlign::alClient);
  Label1->SetAlignment(ui::TAlignment::taCenter);
  Label1->SetCaption("Wait...");

  OnCreate = [this](ui::TObject* sender) { FormCreate(sender); };
  OnActivate = [this](ui::TObject* sender) { FormActivate(sender); };
}

void TShapeClassFm::FormCreate(ui::TObject*) {
  // Adds the one bit and keeps the other extended styles of the window.
  SetWindowExStyle(WindowExStyle() | kToolWindowExStyle);
  SetClientHeight(ClientHeight() + 1);
  SetKeyPreview(true);
  TranslateFormWithTitle(*this, "Processing", 0);
}

void TShapeClassFm::FormActivate(ui::TObject*) {
  // Activation can happen more than once while the form is open; the flag limits the reading to
  // the first modal one.
  if (!IsModal() || collected_) return;
  collected_ = true;
  // Started before the reading, so the form gets its closing tick whether the reading succeeds or
  // raises.
  Timer1->SetEnabled(true);
  CanClose = false;
  try {
    if (g_shapes != nullptr) {
      CollectDataFromSelection(*g_shapes, g_leave_converted_to_curves, g_ignore_clipped);
    }
  } catch (...) {
    // The collection stays as the reading left it; the caller looks at it.
  }
  Repaint();
}

// CanClose must be set back before Close, because FormActivate cleared it to hold the window open.
void TShapeClassFm::Timer1Timer(ui::TObject*) {
  CanClose = true;
  Close();
}

// Returns once the form has closed, so `shapes` has to stay alive only for the length of this
// call.
void CollectSelectionWithProgress(TNorvShapes& shapes, bool leave_converted_to_curves,
                                  bool ignore_clipped) {
  g_shapes = &shapes;
  g_leave_converted_to_curves = leave_converted_to_curves;
  g_ignore_clipped = ignore_clipped;
  // Clears the pointer on every way out, including an exception while the form is created or
  // shown, so no later form can reach the caller's collection through it.
  struct Forget {
    ~Forget() { g_shapes = nullptr; }
  } forget;
  auto form = ui::CreateForm<TShapeClassFm>();
  form->ShowModal();
}

void WarnOfNotCurveItems() {
  const int32_t count = NotCurveItemCount();
  if (count > 0)
    ShowMessageDialog(Messages().Errors[kNotCurvesMessage] + ": " + std::to_string(count));
}

}  // namespace norv
