/*
 * Walks the control tree of a form depth first and compares, for each control that shows and has a
 * widget, the room its text takes in the widget's font with the widget's current size.
 * ClippedTexts starts at the form's children, Check measures one control and then recurses, and
 * Describe words a finding. The findings gather in one vector passed by reference, so a parent's
 * line comes before those of its children. Sizes are read from the live widgets, which must
 * already be in step with the model when the walk starts.
 */
#include "tests/platform/ui_qt/screenshot_checks.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>

#include "platform/backends/ui_qt_native.h"
#include "platform/ui/control.h"

namespace norv::test {

namespace {

QString Plain(QString text) {
  // Access-key marks take no room.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  // Doubled marks are parked as \x01 first, or this would delete both halves of them: "A&&B &C"
  // comes out as "A&B C".
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

std::string Describe(const ui::TControl& c, const QString& text, QSize need, QSize has) {
  return c.Name() + ": \"" + text.toStdString() + "\" needs " + std::to_string(need.width()) + "x" +
         std::to_string(need.height()) + ", has " + std::to_string(has.width()) + "x" +
         std::to_string(has.height());
}

void Check(const ui::TControl& c, std::vector<std::string>& out) {
  // Ends the walk for the whole branch: children of a hidden control are not measured either.
  if (!c.Showing()) return;
  QWidget* w = ui::QtWidgetOf(c);
  if (w == nullptr) return;
  const QFontMetrics fm(w->font());
  QSize need;
  QString text;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    text = label->text();
    need = fm.boundingRect(QRect(0, 0, 100000, 100000), int(label->alignment()), text).size();
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    text = Plain(check->text());
    const QStyle* s = w->style();
    need = QSize(s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                     s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) +
                     fm.horizontalAdvance(text),
                 fm.height());
  } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    text = Plain(radio->text());
    const QStyle* s = w->style();
    need = QSize(s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                     s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) +
                     fm.horizontalAdvance(text),
                 fm.height());
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    text = Plain(button->text());
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    // The frame and the margin of the style's button on both sides.
    need = QSize(fm.horizontalAdvance(text) + icon + 8, fm.height() + 4);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    text = Plain(group->title());
    need = QSize(fm.horizontalAdvance(text) + 16, fm.height());
  }
  // A widget of another kind leaves need at QSize's default of -1 by -1, which counts as empty, so
  // it is not reported. An exact fit passes too.
  if (!need.isEmpty() && (need.width() > w->width() || need.height() > w->height())) {
    out.push_back(Describe(c, text, need, w->size()));
  }
  if (auto* win = dynamic_cast<const ui::TWinControl*>(&c)) {
    for (const ui::TControl* child : win->ControlList()) Check(*child, out);
  }
}

}  // namespace

std::vector<std::string> ClippedTexts(const ui::TCustomForm& form) {
  std::vector<std::string> out;
  for (const ui::TControl* child : form.ControlList()) Check(*child, out);
  return out;
}

}  // namespace norv::test
