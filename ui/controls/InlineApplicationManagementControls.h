#pragma once
// The three compact controls beside a page's list of applications (58 by 22): a menu of the
// running applications, add an application the page's way, and More (Delete, Clear with its
// confirmation), each a 16-point symbol (the first in the secondary label colour, the others in
// the label colour at half opacity). Decisions: app/settingscontrols/InlineApplicationManagement.

#include <functional>
#include <optional>
#include <vector>

#include "app/settingscontrols/InlineApplicationManagement.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QMenu;
class QMessageBox;
class QToolButton;

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane::ui {

class HoverHint;

// An application's icon as a menu item shows it: 16 points square in its own colours (drawn at
// twice the resolution); none without a readable image.
std::optional<QIcon> applicationMenuIcon(const std::optional<platform::Image>& image);

class InlineApplicationManagementControls final : public QWidget {
 public:
  InlineApplicationManagementControls(platform::DispatchQueue& mainQueue, InlineApplicationManagement::Inputs inputs,
                                      QWidget* parent);
  // Without hover hints until `useHoverHints` is called (for a page that gets its main queue later).
  InlineApplicationManagementControls(InlineApplicationManagement::Inputs inputs, QWidget* parent);

  // The first two controls show their hover hints at the inputs' placement (once).
  void useHoverHints(platform::DispatchQueue& mainQueue);

  // The page updates what is possible now.
  InlineApplicationManagement& model() { return model_; }
  // The running applications, read each time the first menu opens.
  std::function<std::vector<InlineApplicationManagement::Application>()> runningApplications;

  QToolButton* runningButton() const { return running_; }
  QToolButton* addButton() const { return add_; }
  QToolButton* moreButton() const { return more_; }
  // The menus as a click builds them (tests trigger their actions).
  QMenu* runningMenu();
  QMenu* moreMenu();
  QMessageBox* confirmation() const { return confirmation_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshSymbols();
  void fill(QMenu* menu, const std::vector<InlineApplicationManagement::MenuItem>& items);
  void presentConfirmation();

  InlineApplicationManagement model_;
  QToolButton* running_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* more_ = nullptr;
  QMenu* runningMenu_ = nullptr;
  QMenu* moreMenu_ = nullptr;
  QPointer<QMessageBox> confirmation_;
  bool hasHoverHints_ = false;
};

}  // namespace corvane::ui
