// The weeding tool's preview: shape collections put into the preview image
// control's display list, and the display the generator tells after each run.
#pragma once

#include "module/preview/norv_preview_image.h"
#include "module/shapes/shapes.h"
#include "module/weeding/weeding_generator.h"

namespace norv::weeding {

// Appends every shape of the collection to the preview's display list: a
// Bézier path per path, pen width 1, in the shape's fill colour when it is
// above 0, else its outline colour when that is not negative, else black.
// With refit the preview is fitted to the whole list first; then it is drawn
// and repainted.
void ShowShapesInPreview(TNorvPreviewImage& preview, TNorvShapes& shapes, bool refit);

// Shows the generator's runs in a preview: the list is emptied, then the
// source and the result are appended.
class PreviewResultDisplay : public WeedingResultDisplay {
 public:
  explicit PreviewResultDisplay(TNorvPreviewImage& preview) : preview_(preview) {}
  void ClearDisplay() override;
  void ShowShapesInPreview(TNorvShapes& shapes, bool refit) override;

 private:
  TNorvPreviewImage& preview_;
};

}  // namespace norv::weeding
