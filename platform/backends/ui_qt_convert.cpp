// The Qt backend's conversions: text, colours, fonts, pictures, keys and
// mouse buttons between the ui model and Qt.

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <algorithm>

#include "platform/backends/ui_qt_p.h"
#include "platform/graphics/raster.h"
#include "platform/keyboard/keyboard.h"

namespace norv::ui::qt {

namespace kb = norv::keyboard;

// The length goes along explicitly, so the view needs no terminating zero and may hold zero bytes.
// Bytes that are not valid UTF-8 become replacement characters, so going there and back through
// FromQString is exact only for valid UTF-8.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
  return text.toUtf8().toStdString();
}

// "Save && E&xit" becomes "Save & Exit". A lone "&" at the very end is dropped too.
QString WithoutAccelerators(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        // Skips the second "&" of the pair; otherwise the next round would take it for an access
        // mark of its own.
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Counts past the end stop at the text's length, and a negative count gives 0. With "a", one emoji
// and "b", 2 code points give position 3, as the emoji takes two units.
int Utf16Position(const QString& text, int code_points) {
  int units = 0;
  for (int n = 0; n < code_points && units < text.size(); ++n) {
    // The bounds test makes a high surrogate at the very end count as one unit, so the result
    // cannot pass text.size().
    units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return units;
}

// A position inside a surrogate pair counts the whole pair: with "a", one emoji and "b", both 2
// and 3 give 2 code points.
int CodePointPosition(const QString& text, int utf16) {
  int points = 0;
  for (int units = 0; units < utf16 && units < text.size(); ++points) {
    units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return points;
}

bool IsSystemColor(TColor color) {
  return (color & clSystemColor) == clSystemColor;
}

// The model keeps red in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128,
// blue 255.
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(ToQString(font.Name()));
  f.setStyleHint(QFont::SansSerif);
  const int height = font.Height();
  if (height < 0) {
    // The character height without leading is the em size.
    f.setPixelSize(-height);
  } else {
    // A cell height: the largest em size whose line fits it.
    int px = std::max(1, height);
    // The search goes downwards, so the first size that fits is the largest. It ends at 1 even if
    // that line is still too high, because a pixel size must be above zero.
    for (; px > 1; --px) {
      f.setPixelSize(px);
      if (QFontMetrics(f).height() <= height) break;
    }
    // When the loop runs out, the last size tried was 2 while px is already 1, and a height of 0
    // or 1 never enters the loop, so the size is set here once more.
    f.setPixelSize(px);
  }
  const TFontStyles style = font.Style();
  f.setBold((style & fsBold) != 0);
  f.setItalic((style & fsItalic) != 0);
  f.setUnderline((style & fsUnderline) != 0);
  f.setStrikeOut((style & fsStrikeOut) != 0);
  return f;
}

// An empty canvas gives a null image, which callers must check before they read pixels.
QImage CanvasImage(const graphics::Canvas& canvas) {
  const graphics::Image image = graphics::RenderCanvas(canvas);
  if (image.width <= 0 || image.height <= 0) return {};
  QImage out(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    // Pixels are copied without conversion: the raster's rows must be packed at image.width and
    // hold 0xAARRGGBB values, the layout of Format_ARGB32.
    auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* from = image.pixels.data() + static_cast<size_t>(y) * image.width;
    std::copy(from, from + image.width, line);
  }
  return out;
}

namespace {

// Needs a 32-bit image. Only exact matches are cleared, so shades close to the key stay visible.
void KeyOut(QImage& image, QRgb key) {
  // Alpha is ignored on both sides: keys built with qRgb carry alpha 0xFF, which would never equal
  // a masked pixel.
  key &= 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
}

// Swaps the byte order for comparing with image pixels: the model's red 0x0000FF becomes
// 0xFFFF0000.
QRgb RgbOf(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

QPixmap BitmapPixmap(const TBitmap& bitmap) {
  QImage image = CanvasImage(*bitmap.Canvas());
  if (image.isNull()) return {};
  if (bitmap.Transparent()) KeyOut(image, RgbOf(bitmap.TransparentColor()));
  return QPixmap::fromImage(image);
}

QPixmap GlyphPixmap(const TBitmap& bitmap, int count, bool enabled) {
  QImage image = CanvasImage(*bitmap.Canvas());
  if (image.isNull()) return {};
  count = std::max(1, count);
  // With a 32 by 16 strip and a count of 2, each glyph is 16 wide and the disabled one starts at x
  // = 16. The lower bounds keep the division valid for a count of 0 and the width at one pixel or
  // more.
  const int width = std::max(1, image.width() / count);
  const int index = (!enabled && count >= 2) ? 1 : 0;
  QImage glyph = image.copy(index * width, 0, width, image.height());
  // The corner pixel is read from the cut-out glyph, not the strip, so a disabled image is keyed
  // by its own background.
  const QRgb key =
      bitmap.Transparent() ? RgbOf(bitmap.TransparentColor()) : glyph.pixel(0, glyph.height() - 1);
  // Must come before the greying, which tells drawn pixels from background by their alpha and
  // overwrites the colours the key is compared with.
  KeyOut(glyph, key);
  if (!enabled && count < 2) {
    // No disabled image of its own: the drawn pixels go grey.
    for (int y = 0; y < glyph.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
      for (int x = 0; x < glyph.width(); ++x) {
        if (qAlpha(line[x]) != 0) line[x] = qRgb(160, 160, 160);
      }
    }
  }
  return QPixmap::fromImage(glyph);
}

// ------------------------------------------------------------------- metrics

// Lines follow each other at the font's line spacing, and a line needs the
// room its glyphs cover, which may pass the advance by a pixel or two
// (bold and italic overhang): the widgets then show the text unclipped.
int QtTextMetrics::LineHeight(const TFont& font) const {
  const QFontMetrics metrics(ToQFont(font));
  // The huge rectangle only gives the layout room; "Xg" stands for a line with both a capital and
  // a descender.
  const QRect line =
      metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine, QStringLiteral("Xg"));
  return std::max(metrics.lineSpacing(), line.height());
}

int QtTextMetrics::TextWidth(const TFont& font, std::string_view text) const {
  const QFontMetrics metrics(ToQFont(font));
  const QString s = ToQString(text);
  // Single-line layout treats line breaks as spaces, so text of several lines is measured as one
  // long line. An "&" counts as an ordinary character.
  const QRect covered = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine, s);
  return std::max(metrics.horizontalAdvance(s), covered.width());
}

// Follows the application's current font at each call and, unlike LineHeight, leaves out the
// leading between lines.
int QtTextMetrics::SystemFontHeight() const {
  return QFontMetrics(QApplication::font()).height();
}

// ---------------------------------------------------------------------- keys

std::optional<uint16_t> VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  // Qt gives keypad keys the same codes as the main ones, so they must be sorted out first: "5"
  // becomes VK_NUMPAD0 + 5 here, but plain '5' below. Keypad keys not listed, such as Enter, fall
  // through to the common cases.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      return static_cast<uint16_t>(kb::VK_NUMPAD0 + (key - Qt::Key_0));
    }
    switch (key) {
      case Qt::Key_Asterisk:
        return kb::VK_MULTIPLY;
      case Qt::Key_Plus:
        return kb::VK_ADD;
      case Qt::Key_Minus:
        return kb::VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma:
        return kb::VK_DECIMAL;
      case Qt::Key_Slash:
        return kb::VK_DIVIDE;
      default:
        break;
    }
  }
  // Qt's codes for digits and letters are the ASCII values of '0' to '9' and 'A' to 'Z', which
  // virtual keys use as well; letters have the capital's code with or without Shift.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(key);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    return static_cast<uint16_t>(kb::VK_F1 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Escape:
      return kb::VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the direction is left to the shift state.
    case Qt::Key_Backtab:
      return kb::VK_TAB;
    case Qt::Key_Backspace:
      return kb::VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kb::VK_RETURN;
    case Qt::Key_Insert:
      return kb::VK_INSERT;
    case Qt::Key_Delete:
      return kb::VK_DELETE;
    case Qt::Key_Pause:
      return kb::VK_PAUSE;
    case Qt::Key_Print:
      return kb::VK_SNAPSHOT;
    case Qt::Key_Home:
      return kb::VK_HOME;
    case Qt::Key_End:
      return kb::VK_END;
    case Qt::Key_Left:
      return kb::VK_LEFT;
    case Qt::Key_Up:
      return kb::VK_UP;
    case Qt::Key_Right:
      return kb::VK_RIGHT;
    case Qt::Key_Down:
      return kb::VK_DOWN;
    case Qt::Key_PageUp:
      return kb::VK_PRIOR;
    case Qt::Key_PageDown:
      return kb::VK_NEXT;
    case Qt::Key_Shift:
      return kb::VK_SHIFT;
    case Qt::Key_Control:
      return kb::VK_CONTROL;
    case Qt::Key_Alt:
      return kb::VK_MENU;
    case Qt::Key_Meta:
      return kb::VK_LWIN;
    case Qt::Key_Menu:
      return kb::VK_APPS;
    case Qt::Key_CapsLock:
      return kb::VK_CAPITAL;
    case Qt::Key_NumLock:
      return kb::VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return kb::VK_SCROLL;
    case Qt::Key_Space:
      return kb::VK_SPACE;
    // The digit row's shifted signs of the US layout.
    case Qt::Key_Exclam:
      return '1';
    case Qt::Key_At:
      return '2';
    case Qt::Key_NumberSign:
      return '3';
    case Qt::Key_Dollar:
      return '4';
    case Qt::Key_Percent:
      return '5';
    case Qt::Key_AsciiCircum:
      return '6';
    case Qt::Key_Ampersand:
      return '7';
    // Only the main keyboard's star gets here, since the keypad's has already returned
    // VK_MULTIPLY; plus, minus, comma, period and slash below work the same way.
    case Qt::Key_Asterisk:
      return '8';
    case Qt::Key_ParenLeft:
      return '9';
    case Qt::Key_ParenRight:
      return '0';
    // Qt's code changes with Shift while a virtual key names the key itself, so the plain and the
    // shifted sign share one result.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return kb::VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      return kb::VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return kb::VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return kb::VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return kb::VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question:
      return kb::VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
      return kb::VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return kb::VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return kb::VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return kb::VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return kb::VK_OEM_7;
    // Other keys, among them F13 and up and accented letters, have no virtual key here, so callers
    // must handle the empty result.
    default:
      return std::nullopt;
  }
}

// Covers the keyboard part only: Meta and the keypad flag are dropped, and no mouse button bits
// are set.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  return s;
}

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    // Extra buttons such as back and forward end here, as does NoButton, which Qt reports for
    // mouse moves.
    default:
      return std::nullopt;
  }
}

}  // namespace norv::ui::qt
