#pragma once
// What "Allow" opens where the permissions are the input devices' access rights: the reason a
// permission is missing, what to do with the program's device rule (named by its path), and
// the command that installs it, to copy. The program never runs the command itself.

#include "app/settings/PermissionOnboardingModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::platform {
class Pasteboard;
}

namespace corvane::ui {

class PermissionInstructionsDialog final : public QDialog {
  Q_OBJECT
 public:
  // Without a pasteboard the copy button is hidden (the command can still be selected).
  PermissionInstructionsDialog(const PermissionGrantInstructions& instructions, platform::Pasteboard* pasteboard,
                               QWidget* parent = nullptr);

  QLabel* messageLabel() const { return message_; }
  QLineEdit* commandField() const { return command_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* doneButton() const { return done_; }

  // Opens one as a window-modal sheet of `parent`, deleted when closed.
  static PermissionInstructionsDialog* present(const PermissionGrantInstructions& instructions,
                                               platform::Pasteboard* pasteboard, QWidget* parent);

 private:
  QLabel* message_ = nullptr;
  QLineEdit* command_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* done_ = nullptr;
};

}  // namespace corvane::ui
