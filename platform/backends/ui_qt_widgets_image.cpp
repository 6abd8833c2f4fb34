// The native of an image: the picture of its canvas, drawn again whenever
// the canvas changed (the backend polls every image).

#include <QtGui/QPainter>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/image.h"

namespace norv::ui::qt {
// Shows an image control's bitmap through a cached QImage. Poll compares the canvas and its
// revision with those last drawn and merely asks for a repaint; Paint then refreshes the cache,
// records the new revision and draws the picture scaled and placed. The object is registered with
// the backend from constructor to destructor, so PollImages reaches it only while it lives.
class ImageNative : public Native {
 public:
  ImageNative(QtBackend& backend, TImage& image, QWidget* parent)
      : Native(backend, image, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
    backend_.AddImage(this);
  }
  ~ImageNative() override { backend_.RemoveImage(this); }

  // The canvas changed since it was last drawn: draw it again.
  void Poll() {
    if (control_ == nullptr) return;
    const graphics::Canvas& canvas = *Image().Picture()->Bitmap()->Canvas();
    if (&canvas != drawn_canvas_ || canvas.Revision() != drawn_revision_) widget_->update();
  }

 protected:
  void SyncOwn() override { widget_->update(); }

 private:
  TImage& Image() const { return *static_cast<TImage*>(control_); }

  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const TBitmap& bitmap = *Image().Picture()->Bitmap();
    const graphics::Canvas& canvas = *bitmap.Canvas();
    // A repaint for another reason, such as uncovering the window, finds both values unchanged and
    // reuses the converted picture.
    if (&canvas != drawn_canvas_ || canvas.Revision() != drawn_revision_) {
      drawn_canvas_ = &canvas;
      drawn_revision_ = canvas.Revision();
      picture_ = bitmap.Empty() ? QImage() : CanvasImage(canvas);
      if (!picture_.isNull() && Image().Transparent()) {
        picture_ = BitmapPixmap(bitmap).toImage();
      }
    }
    if (picture_.isNull()) return;
    const QRect area = widget_->rect();
    QSize size = picture_.size();
    if (Image().Stretch()) {
      // A picture of 400 by 200 in an area of 100 by 100 becomes 100 by 50 when proportional, and
      // 100 by 100 otherwise. Without Stretch, the branch below only ever shrinks.
      size = Image().Proportional() ? size.scaled(area.size(), Qt::KeepAspectRatio) : area.size();
    } else if (Image().Proportional() &&
               (size.width() > area.width() || size.height() > area.height())) {
      size = size.scaled(area.size(), Qt::KeepAspectRatio);
    }
    QPoint at;
    if (Image().Center())
      at = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    p.drawImage(QRect(at, size), picture_);
  }

  // Compared as well as the revision, since a different canvas could carry the same number.
  const graphics::Canvas* drawn_canvas_ = nullptr;
  uint64_t drawn_revision_ = 0;
  QImage picture_;
};

Native* CreateImageNative(QtBackend& backend, TControl& control, QWidget* parent) {
  if (auto* c = dynamic_cast<TImage*>(&control)) return new ImageNative(backend, *c, parent);
  return nullptr;
}

void QtBackend::PollImages() {
  for (ImageNative* image : images_) image->Poll();
}

}  // namespace norv::ui::qt
