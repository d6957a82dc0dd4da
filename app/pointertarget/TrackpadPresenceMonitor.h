#pragma once
// Whether a trackpad is attached: probed once at start, then again 0.2 s after the last of a
// burst of multitouch device arrivals, removals and wakes from sleep. A value is reported only
// when it differs from the last one. Everything runs on the main queue.

#include <functional>
#include <memory>
#include <optional>

#include "core/foundation/Published.h"
#include "core/trackpad/TrackpadFeaturePolicy.h"
#include "platform/Host.h"

namespace corvane {

class TrackpadPresenceMonitor final {
 public:
  using Probe = std::function<TrackpadHardwarePresence()>;
  // Registers for multitouch device arrivals and removals; the callback is told whether the
  // notification carried any device. None: device changes are noticed only at the next wake.
  using DeviceNotifications = std::function<Subscription(std::function<void(bool hadDevice)>)>;

  static constexpr double kRefreshDelay = 0.2;

  TrackpadPresenceMonitor(platform::Host& host, bool observesDevices, Probe probe,
                          DeviceNotifications deviceNotifications = {});
  ~TrackpadPresenceMonitor();
  TrackpadPresenceMonitor(const TrackpadPresenceMonitor&) = delete;
  TrackpadPresenceMonitor& operator=(const TrackpadPresenceMonitor&) = delete;

  std::function<void(TrackpadHardwarePresence)> onChange;

  void start();
  void stop();
  TrackpadHardwarePresence presence() const { return presence_; }
  // Probes now; a result other than the presence is stored and told to `onChange`.
  void refresh();

 private:
  void scheduleRefresh();

  platform::Host& host_;
  TrackpadHardwarePresence presence_ = TrackpadHardwarePresence::unknown;
  Probe probe_;
  bool observesDevices_;
  DeviceNotifications deviceNotifications_;
  bool started_ = false;
  Subscription devices_;
  Subscription wakeObserver_;
  std::shared_ptr<platform::WorkItem> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
