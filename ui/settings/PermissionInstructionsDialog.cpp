#include "ui/settings/PermissionInstructionsDialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "platform/SystemServices.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ControlStyle.h"

namespace corvane::ui {

PermissionInstructionsDialog::PermissionInstructionsDialog(const PermissionGrantInstructions& instructions,
                                                           platform::Pasteboard* pasteboard, QWidget* parent)
    : QDialog(parent) {
  setObjectName("permission.instructions");
  setWindowTitle(qtText(instructions.title));
  setMinimumWidth(520);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  auto* title = new QLabel(qtText(instructions.title), this);
  title->setFont(controlFont(15, QFont::DemiBold));
  title->setWordWrap(true);
  column->addWidget(title);
  message_ = new QLabel(qtText(instructions.message), this);
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(message_);
  command_ = new QLineEdit(qtText(instructions.command), this);
  command_->setObjectName("permission.instructions.command");
  command_->setReadOnly(true);
  command_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  command_->setCursorPosition(0);
  command_->setAccessibleName(localizedQt("permission.instructions.commandLabel"));
  column->addWidget(command_);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  copy_ = new QPushButton(localizedQt("permission.instructions.copy"), this);
  copy_->setVisible(pasteboard != nullptr);
  connect(copy_, &QPushButton::clicked, this, [this, pasteboard, command = instructions.command] {
    pasteboard->clearContents();
    pasteboard->setString(command);
    copy_->setText(localizedQt("permission.instructions.copied"));
  });
  done_ = new QPushButton(localizedQt("common.done"), this);
  done_->setDefault(true);
  connect(done_, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(copy_);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  // The smallest window shows every paragraph whole: as high as the text needs at the smallest
  // width (a wider window needs no more). The layout alone would allow less, since a wrapping
  // text's minimum is taken at no particular width.
  ensurePolished();
  setMinimumHeight(column->totalHeightForWidth(minimumWidth()));
}

PermissionInstructionsDialog* PermissionInstructionsDialog::present(const PermissionGrantInstructions& instructions,
                                                                    platform::Pasteboard* pasteboard, QWidget* parent) {
  auto* dialog = new PermissionInstructionsDialog(instructions, pasteboard, parent ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

}  // namespace corvane::ui
