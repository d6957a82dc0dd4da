#pragma once
// The device center's floating panel: created on the first opening (centred on the screen),
// reused while open (brought to the front, position and state kept), dropped when closed so the
// next opening starts fresh. Its height follows the content's estimate through
// `DeviceCenterPanelSizer`, keeping the top edge in place; it is 528 points wide.

#include <functional>
#include <memory>

#include "app/dashboard/DeviceCenterLayout.h"
#include "app/dashboard/DeviceCenterPort.h"

#include <QPointer>
#include <QWidget>

namespace corvane::platform {
class DispatchQueue;
class UserDefaults;
}

namespace corvane::ui {

class DeviceCenterContent;

class DeviceCenterPanelController final {
 public:
  using PortFactory = std::function<std::unique_ptr<DeviceCenterPort>()>;

  // `defaults` (optional) is watched for the interface language, which retitles the panel.
  DeviceCenterPanelController(PortFactory makePort, platform::DispatchQueue& mainQueue,
                              platform::UserDefaults* defaults = nullptr);
  ~DeviceCenterPanelController();
  DeviceCenterPanelController(const DeviceCenterPanelController&) = delete;
  DeviceCenterPanelController& operator=(const DeviceCenterPanelController&) = delete;

  void open();
  QWidget* panel() const { return panel_; }
  DeviceCenterContent* content() const { return content_; }

 private:
  void configureTitle();

  PortFactory makePort_;
  DeviceCenterPanelSizer sizer_;
  platform::UserDefaults* defaults_;
  std::unique_ptr<DeviceCenterPort> port_;
  QPointer<QWidget> panel_;
  DeviceCenterContent* content_ = nullptr;
  Subscription languageObserver_;
  // Queued work holds this weakly and does nothing once the controller is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace corvane::ui
