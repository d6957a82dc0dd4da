#include "ui/editor/SequenceWaitField.h"

#include "core/foundation/Localization.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace corvane::ui {

SequenceWaitField::SequenceWaitField(const QString& draft, const QString& unit, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(draft, this)), unitLabel_(new QLabel(unit, this)),
      callbacks_(std::move(callbacks)) {
  QFont font = this->font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  field_->setFont(font);
  field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field_->setAccessibleName(QString::fromStdString(localizedString("sequence.wait")));
  unitLabel_->setFont(font);
  unitLabel_->setForegroundRole(QPalette::PlaceholderText);
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textEdited, this, [this] { filterText(); });
  connect(field_, &QLineEdit::editingFinished, this, [this] { finish(true); });
  qApp->installEventFilter(this);
  // Focus waits one turn so that the row holding the field is in place.
  QPointer<QLineEdit> field = field_;
  QTimer::singleShot(0, field_, [field] {
    if (!field || !field->window()) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

SequenceWaitField::~SequenceWaitField() { qApp->removeEventFilter(this); }

void SequenceWaitField::resizeEvent(QResizeEvent*) {
  const int fieldWidth = std::min(width(), 80);
  field_->setGeometry(0, 0, fieldWidth, height());
  unitLabel_->setGeometry(fieldWidth + 4, 0, std::max(0, width() - fieldWidth - 4), height());
}

void SequenceWaitField::filterText() {
  const std::string typed = field_->text().toStdString();
  const std::string kept = callbacks_.filter ? callbacks_.filter(typed) : typed;
  if (kept != typed) {
    const int cursor = field_->cursorPosition();
    const QString text = QString::fromStdString(kept);
    field_->setText(text);
    field_->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
  }
  if (callbacks_.draftChanged) callbacks_.draftChanged(kept);
}

void SequenceWaitField::finish(bool commit) {
  if (didFinish_) return;
  didFinish_ = true;
  // The owner usually removes this field in its answer; let the current event finish first.
  auto done = commit ? callbacks_.commit : callbacks_.cancel;
  if (done) QTimer::singleShot(0, this, [done] { done(); });
}

bool SequenceWaitField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      finish(false);
      return true;  // handled, also after the edit has ended
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      finish(true);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress && field_->hasFocus()) {
    // A press elsewhere in the same window ends the edit; the press still goes on.
    auto* target = qobject_cast<QWidget*>(watched);
    if (target && target->window() == window() && target != this && !isAncestorOf(target)) finish(true);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane::ui
