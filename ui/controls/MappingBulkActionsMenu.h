#pragma once
// The More menu of a mapping table over `MappingBulkActions`: a borderless button whose label
// the table sets, a menu built at each click (opened with `popup`), the clear confirmation and
// the failure alert. A table that shows one sheet at a time passes `queuePresentation`
// and `presentDialog` (present a dialog and learn when it ends); by default alerts open at
// once, window-modal. A pending clear is withdrawn when the menu is disabled, or hidden and not
// shown again before the event loop turns (a table that rebuilds around it keeps it).

#include <functional>
#include <memory>

#include "app/settingscontrols/MappingBulkActions.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>

class QMenu;
class QMessageBox;

namespace corvane::ui {

class MappingBulkActionsMenu final : public QToolButton {
 public:
  MappingBulkActionsMenu(MappingBulkActions::Scope scope, QWidget* parent);

  MappingBulkActions& actions() { return actions_; }
  // Sets the label (text, icon) on the button, now and again whenever the palette changes.
  void setLabel(std::function<void(QToolButton&)> label);
  // Not named `show`, which would hide the widget's own.
  std::function<void(std::function<void()> present)> queuePresentation;
  std::function<void(QDialog* dialog)> presentDialog;

  QMenu* menu() const { return menu_; }
  // The confirmation while it is shown.
  QMessageBox* confirmation() const { return confirmation_; }
  // Builds the menu as a click would, without opening it.
  void rebuildMenu();

 protected:
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void presentConfirmation();
  void presentFailure();
  void present(std::function<void()> presentation);
  void open(QDialog* dialog);
  void withdraw();

  MappingBulkActions actions_;
  std::function<void(QToolButton&)> label_;
  QMenu* menu_ = nullptr;
  QPointer<QMessageBox> confirmation_;
};

}  // namespace corvane::ui
