// The shape model's small progress form: shown modally while the selection
// is read into a shape collection. The reading runs when the form is
// activated; the first tick of its timer, which can only come afterwards,
// closes it.
#pragma once

#include "module/shapes/shapes.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace norv {

class TShapeClassFm : public ui::TForm {
  NORV_UI_CLASS(TShapeClassFm)

 public:
  explicit TShapeClassFm(ui::TComponent* owner);

  ui::TTimer* Timer1;
  ui::TLabel* Label1;
  // False while the selection is being read.
  bool CanClose = true;

  void FormCreate(ui::TObject* sender);
  void FormActivate(ui::TObject* sender);
  void Timer1Timer(ui::TObject* sender);

 private:
  bool collected_ = false;  // a form activated again does not read twice
};

// Fills `shapes` (which the caller created) from the host selection while
// the progress form is shown; the flags go to CollectDataFromSelection.
void CollectSelectionWithProgress(TNorvShapes& shapes, bool leave_converted_to_curves,
                                  bool ignore_clipped);

// After a collection: tells the user how many items were read only as their
// bounds (text, placed images), as the plot tool does ("Lost object not in
// curves: N"); nothing when there were none.
void WarnOfNotCurveItems();

}  // namespace norv
