#include "ui/controls/SequenceInlineMacroNameField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace corvane::ui {

namespace sequence_inline_macro_name_field {
bool isEndingKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }
}  // namespace sequence_inline_macro_name_field

SequenceInlineMacroNameField::SequenceInlineMacroNameField(QWidget* parent) : QLineEdit(parent) {
  QFont font = this->font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  setFont(font);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onEdited) onEdited(text);
  });
}

SequenceInlineMacroNameField::~SequenceInlineMacroNameField() {
  if (watching_) qApp->removeEventFilter(this);
}

void SequenceInlineMacroNameField::begin(const QString& text) {
  finished_ = false;
  setText(text);
  selectAll();
  takeFocus();
}

void SequenceInlineMacroNameField::takeFocus() {
  if (!isVisible()) {
    focusPending_ = true;
    return;
  }
  focusPending_ = false;
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

void SequenceInlineMacroNameField::finish(bool commit) {
  if (finished_) return;  // only the first ending counts
  finished_ = true;
  const auto& report = commit ? onCommit : onCancel;
  if (report) report();
}

bool SequenceInlineMacroNameField::event(QEvent* event) {
  // Return and Escape belong to the field, not to a shortcut of the window around it.
  if (event->type() == QEvent::ShortcutOverride &&
      sequence_inline_macro_name_field::isEndingKey(static_cast<QKeyEvent*>(event)->key())) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void SequenceInlineMacroNameField::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!sequence_inline_macro_name_field::isEndingKey(key)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Taken here even after the edit ended, so that a sheet's default or cancel button never
  // sees the key too.
  event->accept();
  finish(key != Qt::Key_Escape);
}

void SequenceInlineMacroNameField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A field being hidden or moved loses the focus without the user ending the edit: its owner
  // decides what the field's removal means.
  if (!isVisible()) return;
  switch (event->reason()) {
    case Qt::PopupFocusReason:
      break;  // the field's own context menu
    case Qt::ActiveWindowFocusReason:
      if (commitsOnWindowResignKey_) finish(true);
      break;
    default:
      finish(true);
      break;
  }
}

void SequenceInlineMacroNameField::showEvent(QShowEvent* event) {
  QLineEdit::showEvent(event);
  if (!watching_) {
    qApp->installEventFilter(this);
    watching_ = true;
  }
  if (focusPending_) takeFocus();
}

void SequenceInlineMacroNameField::hideEvent(QHideEvent* event) {
  QLineEdit::hideEvent(event);
  if (watching_) {
    qApp->removeEventFilter(this);
    watching_ = false;
  }
}

bool SequenceInlineMacroNameField::eventFilter(QObject* watched, QEvent* event) {
  if (finished_ || event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target->window() != window() || target == this || isAncestorOf(target)) return false;
  // A click elsewhere in the window commits; the click itself still goes where it was aimed.
  const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  if (!rect().contains(at)) finish(true);
  return false;
}

}  // namespace corvane::ui
