#include "ui/dashboard/InlineNameField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace corvane::ui {
namespace inline_name_field {

class NameLineEdit final : public QLineEdit {
 public:
  NameLineEdit(QWidget* parent, InlineNameField& owner) : QLineEdit(parent), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      if (owner_.onCancel) owner_.onCancel();
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (owner_.onCommit) owner_.onCommit();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // A popup of the field itself (its context menu) keeps the edit going.
    if (event->reason() != Qt::PopupFocusReason && isVisible() && owner_.onCommit) owner_.onCommit();
  }

 private:
  InlineNameField& owner_;
};

class LineEditNameField final : public InlineNameField {
 public:
  explicit LineEditNameField(QWidget* parent) : edit_(new NameLineEdit(parent, *this)) {
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& text) {
      if (onEdited) onEdited(text);
    });
  }
  QWidget* widget() override { return edit_; }
  void begin(const QString& text, const QString& placeholder, const QString& accessibleName) override {
    edit_->setText(text);
    edit_->setPlaceholderText(placeholder);
    edit_->setAccessibleName(accessibleName);
    edit_->selectAll();
  }
  QString text() const override { return edit_->text(); }

 private:
  NameLineEdit* edit_;
};

}  // namespace inline_name_field

std::unique_ptr<InlineNameField> makeLineEditNameField(QWidget* parent) {
  return std::make_unique<inline_name_field::LineEditNameField>(parent);
}

}  // namespace corvane::ui
