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

#include <QWidget>

class QScrollArea;

namespace corvane::ui {

class ApplicationStripView final : public QWidget {
  Q_OBJECT

 public:
  ApplicationStripView(ConfigStore& store, ProfilePageModelPort& model, QWidget* parent = nullptr);
  ~ApplicationStripView() override;

  ApplicationStrip& strip() { return strip_; }
  // The running applications, asked at each click of the add menu.
  std::function<std::vector<RunningApplicationEntry>()> runningApplications;
  // Lets the user choose applications (the open panel); answers them in order, or none.
  std::function<std::vector<RunningApplicationEntry>()> chooseApplications;
  // The application's icon (the settings window's icon cache); none draws the dashed symbol.
  std::function<std::optional<platform::Image>(const std::string& bundleIdentifier)> iconFor;
  // Rebuilds from the store and the model (the selection changed).
  void rebuild();
  QScrollArea* iconList() const { return iconList_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Asks before a destructive change; `onConfirm` runs on the destructive button.
  void confirm(const QString& title, const QString& message, const QString& destructive,
               std::function<void()> onConfirm);
  ApplicationStrip strip_;
  QWidget* content_ = nullptr;
  QScrollArea* iconList_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane::ui
