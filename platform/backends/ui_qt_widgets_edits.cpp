// The natives of the text fields: edits and combo boxes (colour and image
// combo boxes too). Text and selection enter only through the model.

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <algorithm>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {
namespace {

// ------------------------------------------------------------------- edit

class EditNative : public MouseSharingNative {
 public:
  EditNative(QtBackend& backend, TCustomEdit& edit, QWidget* parent)
      : MouseSharingNative(backend, edit, new QLineEdit(parent)) {
    QLineEdit* line = Line();
    // Text enters only through the model: no drops (the native menu never
    // opens, the filter takes the context-menu event for the model's menu).
    line->setAcceptDrops(false);
    // With dragging off, a press inside the selection places the caret instead of starting a drag
    // of the text.
    line->setDragEnabled(false);
    // A plain caret move changes no selection, so both signals are needed. Getting both for one
    // action does no harm, as ReadSelection reads the whole state each time.
    connect(line, &QLineEdit::selectionChanged, this, [this] { ReadSelection(); });
    connect(line, &QLineEdit::cursorPositionChanged, this, [this] { ReadSelection(); });
  }

  // The edit's 3-D border.
  QPoint ClientOffset() const override { return {2, 2}; }

 protected:
  void SyncOwn() override {
    TCustomEdit& e = Edit();
    QLineEdit* line = Line();
    const QString text = ToQString(e.Text());
    // Text goes before selection, because setText drops the selection and moves the caret to the
    // end.
    if (line->text() != text) line->setText(text);
    if (line->isReadOnly() != e.ReadOnly()) line->setReadOnly(e.ReadOnly());
    // The model counts code points, Qt UTF-16 units. After an "a" and one character outside the
    // basic plane, the model's position 2 is Qt's 3.
    const int start = Utf16Position(text, e.SelStart());
    const int end = Utf16Position(text, e.SelStart() + e.SelLength());
    if (end > start) {
      // Setting an equal selection again would put the caret at its right end, even while the user
      // drags leftwards.
      if (line->selectionStart() != start || line->selectionLength() != end - start) {
        line->setSelection(start, end - start);
      }
    } else {
      if (line->hasSelectedText()) line->deselect();
      if (line->cursorPosition() != start) line->setCursorPosition(start);
    }
    // The text rectangle a class narrowed (a spin edit's buttons).
    const Rect r = e.EditRect();
    // A client width of 96 with a rectangle ending at 80 gives a margin of 16. An empty rectangle
    // means no margin.
    const int right = r.right > r.left ? std::max(0, e.ClientWidth() - r.right) : 0;
    if (line->textMargins().right() != right) line->setTextMargins(0, 0, right, 0);
    ApplyFieldColors(line, e);
  }

  // The model hears of the press first; returning false then lets QLineEdit place the caret, which
  // comes back through ReadSelection.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    // A middle click would paste the desktop's selection past the model.
    return event->button() == Qt::MiddleButton;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    RawUp(watched, event);
    return event->button() == Qt::MiddleButton;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    // The base's result is dropped on purpose: it would consume the event, and QLineEdit could not
    // select the word.
    Native::MouseDoubleClick(watched, event);
    return event->button() == Qt::MiddleButton;
  }

 private:
  TCustomEdit& Edit() const { return *static_cast<TCustomEdit*>(control_); }
  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_); }

  // Where a click or a drag put the caret and the selection.
  void ReadSelection() {
    // During a sync the line passes through half-set states, which would overwrite the model's
    // selection.
    if (syncing_ || control_ == nullptr) return;
    QLineEdit* line = Line();
    const QString text = line->text();
    // Positions in a text the model does not hold would mean nothing to it.
    if (FromQString(text) != Edit().Text()) return;
    int start = line->cursorPosition();
    int length = 0;
    if (line->hasSelectedText()) {
      // The caret may be at either end of a selection, so the start is taken from the selection
      // itself.
      start = line->selectionStart();
      length = line->selectionLength();
    }
    // Both ends are converted, not the length: a selected surrogate pair from 1 is 2 units long
    // but spans code points 1 to 2, a length of 1.
    const int cp_start = CodePointPosition(text, start);
    const int cp_end = CodePointPosition(text, start + length);
    Edit().SetSelStart(cp_start);
    Edit().SetSelLength(cp_end - cp_start);
  }
};

// -------------------------------------------------------------- combo box

QIcon ColorSwatch(TColor color) {
  QPixmap swatch(16, 12);
  swatch.fill(ToQColor(color));
  QPainter p(&swatch);
  p.setPen(QColor(96, 96, 96));
  // A one-pixel outline reaches one pixel beyond the given size, so 15 by 11 just fills the 16 by
  // 12 swatch.
  p.drawRect(0, 0, 15, 11);
  return QIcon(swatch);
}

class ComboNative : public MouseSharingNative {
 public:
  ComboNative(QtBackend& backend, TCustomComboBox& combo, QWidget* parent)
      : MouseSharingNative(backend, combo, new QComboBox(parent)) {
    QComboBox* box = Box();
    box->setInsertPolicy(QComboBox::NoInsert);
    // activated fires for the user's choice only, not for setCurrentIndex, so a sync sends no
    // selection back.
    connect(box, &QComboBox::activated, this, [this](int index) {
      if (syncing_ || control_ == nullptr) return;
      backend_.Dispatch(
          [&] {
            if (control_ != nullptr) input::Select(*control_, index);
          },
          false);
    });
  }

 protected:
  void SyncOwn() override {
    TCustomComboBox& c = Combo();
    QComboBox* box = Box();
    const bool editable =
        c.Style() == TComboBoxStyle::csDropDown || c.Style() == TComboBoxStyle::csSimple;
    // Turning editing on makes a new line edit, which has to be watched and closed to drops
    // afresh.
    if (box->isEditable() != editable) {
      box->setEditable(editable);
      if (QLineEdit* line = box->lineEdit()) {
        line->setAcceptDrops(false);
        Watch(line);
      }
    }
    const TStrings& items = *c.Items();
    bool same = box->count() == items.Count();
    for (int i = 0; same && i < items.Count(); ++i) same = box->itemText(i) == ToQString(items[i]);
    auto* colors = dynamic_cast<TColorBox*>(&c);
    auto* ex = dynamic_cast<TComboBoxEx*>(&c);
    // Colours and images can change while the texts stay equal, so these two kinds get their icons
    // renewed at each sync; plain combos are touched only when the items differ.
    if (!same || colors != nullptr || ex != nullptr) {
      if (!same) {
        box->clear();
        for (int i = 0; i < items.Count(); ++i) box->addItem(ToQString(items[i]));
      }
      for (int i = 0; i < items.Count(); ++i) {
        if (colors != nullptr) box->setItemIcon(i, ColorSwatch(colors->Colors(i)));
        if (ex != nullptr)
          box->setItemIcon(i, ImageListIcon(ex->Images(), static_cast<int>(items.Data(i))));
      }
    }
    if (box->currentIndex() != c.ItemIndex()) box->setCurrentIndex(c.ItemIndex());
    if (editable && box->lineEdit() != nullptr) {
      // Comes after the index, because setCurrentIndex puts the item's text into the line, while
      // the model may hold another.
      const QString text = ToQString(c.Text());
      if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
    }
    ApplyFieldColors(box, c);
  }

  // The drop-down takes the mouse once it opens: the model gets the whole
  // click at the press.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    RawUp(watched, event);
    // Only the left button goes on to Qt, to open the list.
    return event->button() != Qt::LeftButton;
  }
  // The model already got its release at the press, so this one is left to Qt alone.
  bool MouseRelease(QObject*, QMouseEvent*) override { return false; }
  // Key asks here first, and true keeps the key from the model. F4 and Alt with Up or Down are
  // consumed even when the control takes no input; then no list opens.
  bool NativeKey(QKeyEvent* event) override {
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    if (event->key() == Qt::Key_F4 ||
        (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
      if (control_ != nullptr && input::CanTakeInput(*control_)) Box()->showPopup();
      return true;
    }
    return false;
  }

 private:
  TCustomComboBox& Combo() const { return *static_cast<TCustomComboBox*>(control_); }
  QComboBox* Box() const { return static_cast<QComboBox*>(widget_); }
};

}  // namespace

// Colour and image combos are created as ComboNative too; SyncOwn tells them apart by their class.
Native* CreateEditNative(QtBackend& backend, TControl& control, QWidget* parent) {
  if (auto* c = dynamic_cast<TCustomEdit*>(&control)) return new EditNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TCustomComboBox*>(&control))
    return new ComboNative(backend, *c, parent);
  return nullptr;
}

}  // namespace norv::ui::qt
