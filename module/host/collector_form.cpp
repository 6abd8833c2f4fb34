/*
 * Runs the selection walk inside a modal progress window. ShowModal leads to FormActivate, which
 * starts the timer, registers the form as the walk's view and calls CollectSelection. The walk
 * reports back through ShowProgress and ShowMessage, and the timer's tick closes the form, which
 * lets RunCollectorForm return.
 */
#include "module/host/collector_form.h"

#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "platform/base/errors.h"
#include "platform/ui/application.h"

namespace norv {

namespace {
// The window's extended style bit that keeps a form off the taskbar.
constexpr uint32_t kToolWindowExStyle = 0x80;
}  // namespace

NORV_UI_DEFINE_CLASS(TCollectorFm, ui::TForm)

TCollectorFm::TCollectorFm(ui::TComponent* owner) : TForm(owner) {
  forms::SetUpDialog(*this, "CollectorFm", "Norv", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  SetClientWidth(300);
  SetClientHeight(35);

  const forms::FormBuilder build(*this);
  ProgressBar1 = build.Place<ui::TProgressBar>(*this, "ProgressBar1", {10, 10, 280, 16});
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);

  Timer1 = build.Own<ui::TTimer>("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(10);
  Timer1->SetOnTimer([this](ui::TObject* sender) { Timer1Timer(sender); });

  OnCreate = [this](ui::TObject* sender) { FormCreate(sender); };
  OnActivate = [this](ui::TObject* sender) { FormActivate(sender); };
}

TCollectorFm::~TCollectorFm() {
  // The registered view is a plain pointer, so it must not outlive the form.
  SetCollectorView(nullptr);
}

void TCollectorFm::FormCreate(ui::TObject*) {
  SetWindowExStyle(WindowExStyle() | kToolWindowExStyle);
}

void TCollectorFm::FormActivate(ui::TObject*) {
  // ShowProgress pumps messages, so another activation can arrive mid-walk; the flag is set before
  // the walk starts and turns it away.
  if (!IsModal() || collected_) return;
  collected_ = true;
  Timer1->SetEnabled(true);
  SetCollectorView(this);
  try {
    CollectSelection();
  } catch (const UserAgentError&) {
    // The rethrow skips the reset after the try block, so the view is cleared here first.
    SetCollectorView(nullptr);
    throw;  // reported where it happened; it ends the run
  } catch (...) {
    // The store stays as the walk left it; the starters look at it.
  }
  SetCollectorView(nullptr);
  Repaint();
}

void TCollectorFm::Timer1Timer(ui::TObject*) {
  Close();
}

void TCollectorFm::ShowProgress(int32_t position) {
  ProgressBar1->SetPosition(position);
  // The walk holds the thread inside FormActivate, so pending window messages are handled only
  // here until it returns.
  ui::Application().ProcessMessages();
}

void TCollectorFm::ShowMessage(const std::string& text) {
  ShowMessageDialog(text);
}

void RunCollectorForm() {
  auto form = ui::CreateForm<TCollectorFm>();
  form->ShowModal();
}

}  // namespace norv
