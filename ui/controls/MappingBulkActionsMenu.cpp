#include "ui/controls/MappingBulkActionsMenu.h"

#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace corvane::ui {

MappingBulkActionsMenu::MappingBulkActionsMenu(MappingBulkActions::Scope scope, QWidget* parent)
    : QToolButton(parent), actions_(scope), menu_(new QMenu(this)) {
  setAutoRaise(true);
  connect(this, &QToolButton::clicked, this, [this] {
    rebuildMenu();
    menu_->popup(mapToGlobal(QPoint(0, height())));
  });
}

void MappingBulkActionsMenu::setLabel(std::function<void(QToolButton&)> label) {
  label_ = std::move(label);
  if (label_) label_(*this);
}

void MappingBulkActionsMenu::rebuildMenu() {
  // The old actions go once the event loop resumes: one of them may be running its handler.
  for (QAction* old : menu_->actions()) {
    menu_->removeAction(old);
    old->deleteLater();
  }
  for (const auto& entry : actions_.entries()) {
    QAction* action = menu_->addAction(QString::fromStdString(entry.title));
    action->setEnabled(entry.isEnabled && isEnabled());
    const auto kind = entry.kind;
    connect(action, &QAction::triggered, this, [this, kind] {
      actions_.choose(kind);
      if (actions_.confirmsClear()) presentConfirmation();
    });
    if (entry.dividerAfter) menu_->addSeparator();
  }
}

void MappingBulkActionsMenu::present(std::function<void()> presentation) {
  if (queuePresentation) {
    queuePresentation(std::move(presentation));
  } else {
    presentation();
  }
}

void MappingBulkActionsMenu::open(QDialog* dialog) {
  if (presentDialog) {
    presentDialog(dialog);
    return;
  }
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
}

void MappingBulkActionsMenu::presentConfirmation() {
  QPointer<MappingBulkActionsMenu> self(this);
  present([self] {
    if (!self || !self->actions_.confirmsClear()) return;  // withdrawn while it waited
    auto& actions = self->actions_;
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(actions.confirmationTitle()),
                                QString::fromStdString(actions.confirmationMessage()), QMessageBox::NoButton,
                                self->window());
    QPushButton* confirm =
        box->addButton(QString::fromStdString(actions.confirmButtonTitle()), QMessageBox::DestructiveRole);
    box->addButton(QString::fromStdString(actions.cancelButtonTitle()), QMessageBox::RejectRole);
    QObject::connect(box, &QMessageBox::finished, self, [self, box, confirm] {
      if (!self) return;
      if (box->clickedButton() == confirm) {
        self->actions_.confirm(self->isEnabled() && self->isVisible());
      } else {
        self->actions_.cancel();
      }
      if (self->actions_.saveFailed()) self->presentFailure();
    });
    self->confirmation_ = box;
    self->open(box);
  });
}

void MappingBulkActionsMenu::presentFailure() {
  QPointer<MappingBulkActionsMenu> self(this);
  present([self] {
    if (!self || !self->actions_.saveFailed()) return;
    // The title is the message too: a window-modal alert may show no title bar.
    const QString title = QString::fromStdString(self->actions_.failureTitle());
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, self->window());
    box->addButton(QString::fromStdString(self->actions_.failureButtonTitle()), QMessageBox::RejectRole);
    QObject::connect(box, &QMessageBox::finished, self, [self] {
      if (self) self->actions_.dismissFailure();
    });
    self->open(box);
  });
}

void MappingBulkActionsMenu::withdraw() {
  actions_.withdraw();
  if (confirmation_) confirmation_->reject();
}

void MappingBulkActionsMenu::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) withdraw();
  if (event->type() == QEvent::PaletteChange && label_) label_(*this);
}

void MappingBulkActionsMenu::hideEvent(QHideEvent* event) {
  QToolButton::hideEvent(event);
  QPointer<MappingBulkActionsMenu> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && !self->isVisible()) self->withdraw();
      },
      Qt::QueuedConnection);
}

}  // namespace corvane::ui
