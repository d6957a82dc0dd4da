#pragma once
// The field a device is renamed in, behind a small interface: a plain line edit for now; the
// mapping editor's inline name field can take its place without touching the device center.
// Return commits, Escape cancels, losing focus (another click, the window resigning) commits.

#include <functional>
#include <memory>

#include <QString>

class QWidget;

namespace corvane::ui {

class InlineNameField {
 public:
  virtual ~InlineNameField() = default;
  virtual QWidget* widget() = 0;
  // Starts an edit with the text selected.
  virtual void begin(const QString& text, const QString& placeholder, const QString& accessibleName) = 0;
  virtual QString text() const = 0;

  std::function<void(const QString&)> onEdited;
  std::function<void()> onCommit;
  std::function<void()> onCancel;
};

std::unique_ptr<InlineNameField> makeLineEditNameField(QWidget* parent);

}  // namespace corvane::ui
