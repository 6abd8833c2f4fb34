// The collector's small progress form: shown modally by the Plot and Time
// starters, it walks the host's selection into ShapeData when it is
// activated, shows the walk's progress, and closes on the first tick of its
// timer after the walk.
#pragma once

#include "module/host/collector.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace norv {

class TCollectorFm : public ui::TForm, public CollectorView {
  NORV_UI_CLASS(TCollectorFm)

 public:
  explicit TCollectorFm(ui::TComponent* owner);
  ~TCollectorFm() override;

  ui::TProgressBar* ProgressBar1;
  ui::TTimer* Timer1;

  void FormCreate(ui::TObject* sender);
  void FormActivate(ui::TObject* sender);
  void Timer1Timer(ui::TObject* sender);

  // CollectorView: the walk reports here while the form runs it.
  void ShowProgress(int32_t position) override;
  void ShowMessage(const std::string& text) override;

 private:
  bool collected_ = false;  // the walk runs once per modal run
};

// What the starters do: create the form, show it modally, free it.
void RunCollectorForm();

}  // namespace norv
