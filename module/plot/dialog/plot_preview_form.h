// The large preview of the plot dialog: the media sheet drawn over the full
// width of a scroll box, taller than the window when the media is long, with
// the knife's way drawn on it. It opens scrolled to the bottom of the sheet,
// where the plotter's origin is.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/std_controls.h"

namespace norv {

class TPlotPreviewFm : public ui::TForm {
  NORV_UI_CLASS(TPlotPreviewFm)

 public:
  explicit TPlotPreviewFm(ui::TComponent* owner);

  ui::TScrollBox* ScrollBox1;
  ui::TImage* Image1;
  ui::TButton* ButtonOK;

  // Sizes the image for a sheet of media_width x media_length mm: the scroll
  // box's width less 20, and at least the scroll box's height less 5.
  void SizeImageFor(int media_width, int media_length);

 private:
  void FormCreate();
  void FormActivate();

  bool activated_ = false;
};

}  // namespace norv
