/*
 * Builds a fixed-size dialog that shows a sheet as a tall image in a scroll box. SizeImageFor fits
 * the image and its bitmap to the box's width and resets the scroll to the top. The first
 * activation scrolls to the bottom end, so sizing the image after that loses this position.
 */
#include "module/plot/dialog/plot_preview_form.h"

#include <algorithm>

#include "module/controls/form_builder.h"
#include "platform/format/numbers.h"

namespace norv {

namespace {
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 500;
constexpr int kButtonBarHeight = 41;
// Longer sheets are drawn at a smaller scale rather than on a taller image.
constexpr int kMaxImageHeight = 32000;  // pixels
}  // namespace

NORV_UI_DEFINE_CLASS(TPlotPreviewFm, ui::TForm)

TPlotPreviewFm::TPlotPreviewFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "PlotPreviewFm", "Preview", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  const forms::FormBuilder build(*this);
  ScrollBox1 = build.Place<ui::TScrollBox>(*this, "ScrollBox1",
                                           {0, 0, kClientWidth, kClientHeight - kButtonBarHeight});
  Image1 = build.Place<ui::TImage>(*ScrollBox1, "Image1",
                                   {0, 0, kClientWidth - 20, kClientHeight - kButtonBarHeight - 5});
  ButtonOK = build.Button(*this, "ButtonOK", {kClientWidth - 85, kClientHeight - 33, 75, 25}, "OK",
                          ui::mrOk);
  ButtonOK->SetDefault(true);

  OnCreate = forms::Calls(*this, &TPlotPreviewFm::FormCreate);
  OnActivate = forms::Calls(*this, &TPlotPreviewFm::FormActivate);
  forms::CloseOnEscape(*this);
}

void TPlotPreviewFm::FormCreate() {
  forms::PrepareDialog(*this);
}

void TPlotPreviewFm::SizeImageFor(int media_width, int media_length) {
  const int width = ScrollBox1->Width() - 20;
  // One scale serves both directions: with 980 pixels across, media 500 wide and 2000 long gives a
  // height of 3920. The lower bound of 1 prevents division by zero.
  const double along = static_cast<double>(width) / std::max(media_width, 1) * media_length;
  // The cap is tested before rounding, so a huge length never reaches the integer conversion.
  // Short sheets still get an image nearly as tall as the box.
  const int height = std::max(along < kMaxImageHeight ? format::RoundInt32(along) : kMaxImageHeight,
                              ScrollBox1->Height() - 5);
  Image1->SetBounds(0, 0, width, height);
  Image1->Picture()->Bitmap()->SetSize(width, height);
  ScrollBox1->VertScrollBar().SetPosition(0);
}

void TPlotPreviewFm::FormActivate() {
  // Later activations keep the user's scroll position.
  if (activated_) return;
  activated_ = true;
  ScrollBox1->VertScrollBar().SetPosition(ScrollBox1->VertScrollBar().Range());
}

}  // namespace norv
