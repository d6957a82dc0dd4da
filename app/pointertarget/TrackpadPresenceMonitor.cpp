#include "app/pointertarget/TrackpadPresenceMonitor.h"

namespace corvane {

TrackpadPresenceMonitor::TrackpadPresenceMonitor(platform::Host& host, bool observesDevices, Probe probe,
                                                 DeviceNotifications deviceNotifications)
    : host_(host),
      probe_(std::move(probe)),
      observesDevices_(observesDevices),
      deviceNotifications_(std::move(deviceNotifications)) {}

TrackpadPresenceMonitor::~TrackpadPresenceMonitor() {
  stop();
  *alive_ = false;
}

void TrackpadPresenceMonitor::start() {
  if (started_) return;
  started_ = true;
  refresh();
  if (!observesDevices_) return;
  std::weak_ptr<bool> alive = alive_;
  wakeObserver_ = host_.workspace().addObserver(platform::WorkspaceNotification::didWake,
                                                [this, alive](const platform::WorkspaceEvent&) {
                                                  if (alive.lock()) scheduleRefresh();
                                                });
  if (deviceNotifications_)
    devices_ = deviceNotifications_([this, alive](bool hadDevice) {
      if (hadDevice && alive.lock()) scheduleRefresh();
    });
}

void TrackpadPresenceMonitor::stop() {
  started_ = false;
  if (pending_) pending_->cancel();
  pending_.reset();
  wakeObserver_ = Subscription();
  devices_ = Subscription();
}

void TrackpadPresenceMonitor::scheduleRefresh() {
  if (!started_) return;
  if (pending_) pending_->cancel();
  std::weak_ptr<bool> alive = alive_;
  pending_ = std::make_shared<platform::WorkItem>([this, alive] {
    if (!alive.lock()) return;
    pending_.reset();
    refresh();
  });
  host_.dispatch().mainQueue().asyncAfter(kRefreshDelay, pending_);
}

void TrackpadPresenceMonitor::refresh() {
  const auto value = probe_ ? probe_() : TrackpadHardwarePresence::unknown;
  if (value == presence_) return;
  presence_ = value;
  if (onChange) onChange(value);
}

}  // namespace corvane
