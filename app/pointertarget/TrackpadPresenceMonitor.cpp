#include "app/pointertarget/TrackpadPresenceMonitor.h"

#include "core/foundation/Text.h"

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

TrackpadPresenceMonitor::Probe TrackpadPresenceMonitor::hostProbe(platform::Host& host) {
  return [&host] {
    auto& multitouch = host.multitouch();
    for (uint64_t device : multitouch.deviceList()) {
      auto service = multitouch.deviceService(device);
      if (!service) continue;
      auto name = multitouch.searchServiceProperty(*service, "Product");
      if (!name) name = multitouch.searchServiceProperty(*service, "HIDProduct");
      // Linux touchpads call themselves "Touchpad" ("SynPS/2 Synaptics TouchPad").
      if (!name) continue;
      const std::string lowered = text::lowercased(*name);
      if (lowered.find("trackpad") != std::string::npos || lowered.find("touchpad") != std::string::npos)
        return TrackpadHardwarePresence::available;
    }
    return TrackpadHardwarePresence::absent;
  };
}

}  // namespace corvane
