#pragma once
// The application profile strip: the global profile's icon, the application profiles' icons
// (scrolling sideways beyond six), pause or resume, add a running application, add one by
// choosing it, and the more menu with its confirmations. Decisions: app/profile/ApplicationStrip.

#include <functional>
#include <memory>
#include <vector>

#include "app/profile/ApplicationStrip.h"
#include "core/foundation/Published.h"
#include "platform/Image.h"
#include "platform/Workspace.h"
#include "ui/controls/ApplicationChooserDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace corvane::ui {

class ApplicationStripView final : public QWidget {
  Q_OBJECT

 public:
  ApplicationStripView(ConfigStore& store, ProfilePageModelPort& model, QWidget* parent = nullptr);
  ~ApplicationStripView() override;

  ApplicationStrip& strip() { return strip_; }
  // The running applications, asked at each click of the add menu.
  std::function<std::vector<RunningApplicationEntry>()> runningApplications;
  // The workspace whose installed applications "Add Application…" offers in the application
  // chooser (names, icons, search); without one the button does nothing.
  const platform::Workspace* installedApplications = nullptr;
  // The application's icon (the program's icon cache); none draws the dashed symbol.
  std::function<std::optional<platform::Image>(const std::string& bundleIdentifier)> iconFor;
  // Rebuilds from the store and the model (the selection changed).
  void rebuild();
  QScrollArea* iconList() const { return iconList_; }
  QToolButton* runningApplicationsButton() const { return runningButton_; }
  QToolButton* addApplicationButton() const { return addButton_; }
  // The application chooser while it is open.
  ApplicationChooserDialog* applicationChooser() const { return chooser_; }
  // The alert of a clear whose write failed, while it is shown.
  QMessageBox* clearSaveFailureAlert() const { return failureAlert_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QScrollArea* buildIconList(const std::vector<Profile>& apps, const std::optional<Uuid>& modelSelection);
  void addStripControls(QHBoxLayout* row);
  // Asks before a destructive change; `onConfirm` runs on the destructive button.
  void confirm(const QString& title, const QString& message, const QString& destructive,
               std::function<void()> onConfirm);
  void showClearSaveFailureIfNeeded();
  ApplicationStrip strip_;
  QWidget* content_ = nullptr;
  QScrollArea* iconList_ = nullptr;
  std::vector<Subscription> subscriptions_;
  QToolButton* runningButton_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QPointer<ApplicationChooserDialog> chooser_;
  QPointer<QMessageBox> failureAlert_;
};

}  // namespace corvane::ui
