// Bitmaps, the image control that shows a picture, and image lists. A
// bitmap is a drawing surface of platform/graphics: what is drawn on it is
// recorded (tests check coordinates) and can be rasterised into pixels.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/ui/control.h"

namespace norv::ui {

class TBitmap : public TPersistent {
  NORV_UI_CLASS(TBitmap)

 public:
  TBitmap() = default;
  TBitmap(int width, int height) { SetSize(width, height); }

  int Width() const { return canvas_.Width(); }
  int Height() const { return canvas_.Height(); }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  // A new size starts a blank surface.
  void SetSize(int width, int height) {
    RunDeferredDraw();
    canvas_.SetSize(width < 0 ? 0 : width, height < 0 ? 0 : height);
  }
  bool Empty() const { return Width() == 0 || Height() == 0; }
  graphics::Canvas* Canvas() {
    RunDeferredDraw();
    return &canvas_;
  }
  const graphics::Canvas* Canvas() const {
    RunDeferredDraw();
    return &canvas_;
  }
  // A drawing put off until the surface is next used: it runs once, before
  // the canvas is handed out, resized or copied, so every reader sees what
  // drawing at once would have left. A later one takes the place of one not
  // yet run; the drawing must not change the size.
  void DeferDraw(std::function<void(graphics::Canvas&)> draw) { deferred_ = std::move(draw); }
  bool HasDeferredDraw() const { return static_cast<bool>(deferred_); }
  void RunDeferredDraw() const {
    if (!deferred_) return;
    const std::function<void(graphics::Canvas&)> draw = std::move(deferred_);
    deferred_ = nullptr;
    draw(canvas_);
  }
  // With Transparent set, pixels of the transparent colour are not drawn
  // when the bitmap is shown (speed-button glyphs use olive).
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  TColor TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(TColor color) { transparent_color_ = color; }
  void Assign(const TBitmap& other);

 private:
  // Mutable for the deferred drawing a reader of a const bitmap sets off.
  mutable graphics::Canvas canvas_;
  mutable std::function<void(graphics::Canvas&)> deferred_;
  bool transparent_ = false;
  TColor transparent_color_ = clOlive;
};

class TPicture : public TPersistent {
  NORV_UI_CLASS(TPicture)

 public:
  TPicture() : bitmap_(std::make_unique<TBitmap>()) {}
  TBitmap* Bitmap() const { return bitmap_.get(); }
  int Width() const { return bitmap_->Width(); }
  int Height() const { return bitmap_->Height(); }
  void Assign(const TBitmap& bitmap) { bitmap_->Assign(bitmap); }

 private:
  std::unique_ptr<TBitmap> bitmap_;
};

class TImage : public TGraphicControl {
  NORV_UI_CLASS(TImage)

 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() const { return picture_.get(); }
  // The canvas of the picture's bitmap; an empty bitmap first takes the
  // size of the image control.
  graphics::Canvas* Canvas();
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value) { stretch_ = value; }
  bool Center() const { return center_; }
  void SetCenter(bool value) { center_ = value; }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool value) { proportional_ = value; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }

 private:
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool transparent_ = false;
};

// Images of one size, addressed by index.
class TImageList : public TComponent {
  NORV_UI_CLASS(TImageList)

 public:
  explicit TImageList(TComponent* owner) : TComponent(owner) {}

  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a copy of the bitmap; the new image's index.
  int Add(const TBitmap& image);
  void Delete(int index);
  void Clear() { images_.clear(); }
  const TBitmap& Image(int index) const;
  void GetBitmap(int index, TBitmap& target) const { target.Assign(Image(index)); }

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<std::unique_ptr<TBitmap>> images_;
};

}  // namespace norv::ui
