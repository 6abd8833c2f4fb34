// Small value types and event signatures shared by every part of the ui
// model: points and rectangles in pixels, colours, shift states, mouse
// buttons, modal results and the event handler types. Events are plain
// std::function members, so a handler can be saved, detached and re-attached.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/utf8.h"

namespace norv::ui {

class TObject;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour: 0x00BBGGRR for RGB values; values with the top byte 0xFF name a
// system colour (clBtnFace and friends) that ColorToRGB resolves.
using TColor = int32_t;
inline constexpr TColor RGB(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnText = clSystemColor | 18;
// The RGB value of a colour; system colours give the classic Windows scheme.
TColor ColorToRGB(TColor color);

// Modifier keys and mouse buttons held during an input event.
using TShiftState = uint16_t;
inline constexpr TShiftState ssShift = 1 << 0;
inline constexpr TShiftState ssAlt = 1 << 1;
inline constexpr TShiftState ssCtrl = 1 << 2;
inline constexpr TShiftState ssLeft = 1 << 3;
inline constexpr TShiftState ssRight = 1 << 4;
inline constexpr TShiftState ssMiddle = 1 << 5;
inline constexpr TShiftState ssDouble = 1 << 6;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Modal results.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Anchors, as bits.
using TAnchors = uint8_t;
inline constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// A virtual-key code (platform/keyboard); a handler may set it to 0 to eat the key.
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
// A typed character; a handler may set it to 0 to drop it.
using TKeyPressEvent = std::function<void(TObject* sender, Char& key)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheel_delta,
                                            Point mouse_pos, bool& handled)>;

}  // namespace norv::ui
