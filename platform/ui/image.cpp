/*
 * Supplies the published property tables and the copying behind bitmaps, the image control and
 * image lists. What is drawn lives in a TBitmap's canvas: TImage reaches one through its picture,
 * while TImageList holds its own copies, made with TBitmap::Assign. Later changes to a bitmap that
 * was added to a list therefore do not reach the list.
 */
#include "platform/ui/image.h"

#include "platform/base/errors.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TBitmap, TPersistent,
                     IntegerProperty<TBitmap>("Width", &TBitmap::Width, &TBitmap::SetWidth),
                     IntegerProperty<TBitmap>("Height", &TBitmap::Height, &TBitmap::SetHeight))
NORV_UI_DEFINE_CLASS(TPicture, TPersistent)
NORV_UI_DEFINE_CLASS(TImage, TGraphicControl, ObjectProperty<TImage>("Picture", &TImage::Picture),
                     BooleanProperty<TImage>("Stretch", &TImage::Stretch, &TImage::SetStretch),
                     BooleanProperty<TImage>("Center", &TImage::Center, &TImage::SetCenter),
                     BooleanProperty<TImage>("Proportional", &TImage::Proportional,
                                             &TImage::SetProportional),
                     BooleanProperty<TImage>("Transparent", &TImage::Transparent,
                                             &TImage::SetTransparent))
NORV_UI_DEFINE_CLASS(TImageList, TComponent,
                     IntegerProperty<TImageList>("Width", &TImageList::Width,
                                                 &TImageList::SetWidth),
                     IntegerProperty<TImageList>("Height", &TImageList::Height,
                                                 &TImageList::SetHeight))

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  // Runs this bitmap's pending drawing now, so that it cannot run later on top of the copied
  // content.
  RunDeferredDraw();
  // Canvas() runs the source's pending drawing first, so the copy includes it.
  canvas_ = *other.Canvas();
  transparent_ = other.transparent_;
  transparent_color_ = other.transparent_color_;
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
}
TImage::~TImage() = default;

graphics::Canvas* TImage::Canvas() {
  TBitmap* b = picture_->Bitmap();
  // A bitmap that has a size is left alone: resizing the control later changes neither the bitmap
  // nor what was drawn on it.
  if (b->Empty()) b->SetSize(Width(), Height());
  return b->Canvas();
}

int TImageList::Add(const TBitmap& image) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(image);
  images_.push_back(std::move(copy));
  return Count() - 1;
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) {
    ThrowDataError("image index out of bounds (" + std::to_string(index) + ")");
  }
  // Images behind the deleted one move down: after Delete(1) the former image 2 is image 1.
  images_.erase(images_.begin() + index);
}

const TBitmap& TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) {
    ThrowDataError("image index out of bounds (" + std::to_string(index) + ")");
  }
  // The reference survives adding other images, since the vector holds pointers, but not the
  // deletion of this one.
  return *images_[static_cast<size_t>(index)];
}

}  // namespace norv::ui
