#include "app/hid/HIDPPSessionAdapters.h"

#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "core/config/DeviceIdentity.h"

namespace corvane {

namespace hidpp_session_adapters {

std::set<int> expectedSpecialButtons(const DeviceIdentity& identity) {
  std::set<int> buttons;
  if (identity.specialButtonKeys) {
    for (const auto& [usage, key] : *identity.specialButtonKeys) buttons.insert(static_cast<int>(usage));
  }
  return buttons;
}

std::set<int64_t> toInt64Set(const std::optional<std::vector<int64_t>>& values) {
  return values ? std::set<int64_t>(values->begin(), values->end()) : std::set<int64_t>{};
}

// The port promises completions on the main queue and never inside the call; the sessions may
// finish a stop at once when there is nothing to stop.
template <class... Args>
std::function<void(Args...)> deferred(platform::Host& host, std::function<void(Args...)> completion) {
  platform::Dispatch* dispatch = &host.dispatch();
  return [dispatch, completion = std::move(completion)](Args... args) {
    if (!completion) return;
    dispatch->mainQueue().async([completion, args...] { completion(args...); });
  };
}

// A mouse's own HID++ interface.
class DirectSessionAdapter final : public HIDPPSessionPort {
 public:
  static std::shared_ptr<DirectSessionAdapter> make(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                                                    const DeviceIdentity& identity) {
    auto adapter = std::shared_ptr<DirectSessionAdapter>(new DirectSessionAdapter(host));
    adapter->session_ = LogitechHIDPPMonitor::make(host, std::move(device), LogitechHIDPPAddress::direct(),
                                                   LogitechHIDPPMonitor::Mode::fullDevice,
                                                   expectedSpecialButtons(identity));
    std::weak_ptr<DirectSessionAdapter> weak = adapter;
    LogitechHIDPPMonitor& session = *adapter->session_;
    session.onConfigurationAttempt = [weak](const HIDLifecycleDiagnostic& record) {
      auto self = weak.lock();
      // The session retries on its own; the monitor hears the attempt that ends a round.
      if (!self || record.willRetry.value_or(false) || !self->handlers_.onConfigurationFinished) return;
      self->handlers_.onConfigurationFinished(record.discoverySucceeded.value_or(false),
                                              toInt64Set(record.expectedButtons), toInt64Set(record.configuredButtons));
    };
    session.onBatteryState = [weak](const DeviceBatteryState& state) {
      if (auto self = weak.lock(); self && self->handlers_.onBatteryState) self->handlers_.onBatteryState(state);
    };
    session.onReconfigurationRequested = [weak] {
      if (auto self = weak.lock(); self && self->handlers_.onReconfigurationRequested) {
        self->handlers_.onReconfigurationRequested();
      }
    };
    session.onHardwareWheelStatus = [weak](const HardwareWheelStatus& status) {
      if (auto self = weak.lock(); self && self->handlers_.onHardwareWheelStatus) {
        self->handlers_.onHardwareWheelStatus(status);
      }
    };
    session.onHardwareDPIStatus = [weak](const HardwareDPIStatus& status) {
      if (auto self = weak.lock(); self && self->handlers_.onHardwareDPIStatus) self->handlers_.onHardwareDPIStatus(status);
    };
    return adapter;
  }

  HIDLifecycleDiagnostic::SessionKind kind() const override { return HIDLifecycleDiagnostic::SessionKind::direct; }
  void start() override {
    // The session configures its controls shortly after it starts: the monitor's first attempt
    // is that one.
    startupConfigurationPending_ = true;
    session_->start();
  }
  void stop(std::function<void()> completion) override { session_->stop(deferred(host_, std::move(completion))); }
  bool isRunning() const override { return session_->isRunning() && !session_->isStopping(); }
  void setInterfaceFeedbackEnabled(bool enabled) override { session_->setInterfaceFeedbackEnabled(enabled); }
  void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  void configureControls() override {
    if (std::exchange(startupConfigurationPending_, false)) return;
    session_->reconfigureControls();
  }
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                  std::function<void(bool succeeded)> completion) override {
    session_->applyHardwareWheelSettings(settings, deferred(host_, std::move(completion)));
  }
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion) override {
    session_->adjustHardwareDPI(direction, step, deferred(host_, std::move(completion)));
  }

 private:
  explicit DirectSessionAdapter(platform::Host& host) : host_(host) {}

  platform::Host& host_;
  std::shared_ptr<LogitechHIDPPMonitor> session_;
  Handlers handlers_;
  bool startupConfigurationPending_ = false;
};

// A mouse behind a receiver: the receiver's session, narrowed to the one slot the inventory
// associates with the mouse. Until that slot is known, requests for it fail and a control
// configuration waits for the inventory.
class ReceiverSessionAdapter final : public HIDPPSessionPort {
 public:
  static std::shared_ptr<ReceiverSessionAdapter> make(platform::Host& host,
                                                      std::shared_ptr<platform::HidDevice> endpoint,
                                                      const DeviceIdentity& identity) {
    auto adapter = std::shared_ptr<ReceiverSessionAdapter>(new ReceiverSessionAdapter(host));
    std::set<int> expected = expectedSpecialButtons(identity);
    adapter->expected_ = std::set<int64_t>(expected.begin(), expected.end());
    adapter->session_ = LogitechReceiverHIDPPSession::make(host, std::move(endpoint), std::move(expected));
    std::weak_ptr<ReceiverSessionAdapter> weak = adapter;
    LogitechReceiverHIDPPSession& session = *adapter->session_;
    session.onInventory = [weak](const LogitechReceiverHIDPPSession::Inventory& inventory) {
      if (auto self = weak.lock()) self->handleInventory(inventory);
    };
    session.onBattery = [weak](const LogitechReceiverHIDPPSession::BatteryObservation& observation) {
      auto self = weak.lock();
      if (!self) return;
      self->batteries_.insert_or_assign(observation.slot, observation.state);
      if (self->slot_ == observation.slot && self->handlers_.onBatteryState) {
        self->handlers_.onBatteryState(observation.state);
      }
    };
    session.onReconfigurationRequested = [weak](uint8_t slot) {
      auto self = weak.lock();
      // Another slot of the receiver asking is none of this mouse's business.
      if (!self || (self->slot_ && *self->slot_ != slot) || !self->handlers_.onReconfigurationRequested) return;
      self->handlers_.onReconfigurationRequested();
    };
    session.onControlConfigurationAttempt = [weak](uint8_t slot, const HIDLifecycleDiagnostic& record) {
      auto self = weak.lock();
      if (!self || self->slot_ != slot || record.willRetry.value_or(false)) return;
      self->finishConfiguration(record.discoverySucceeded.value_or(false), toInt64Set(record.expectedButtons),
                                toInt64Set(record.configuredButtons));
    };
    session.onHardwareWheelStatus = [weak](uint8_t slot, const HardwareWheelStatus& status) {
      auto self = weak.lock();
      if (self && self->slot_ == slot && self->handlers_.onHardwareWheelStatus) self->handlers_.onHardwareWheelStatus(status);
    };
    session.onHardwareDPIStatus = [weak](uint8_t slot, const HardwareDPIStatus& status) {
      auto self = weak.lock();
      if (self && self->slot_ == slot && self->handlers_.onHardwareDPIStatus) self->handlers_.onHardwareDPIStatus(status);
    };
    return adapter;
  }

  HIDLifecycleDiagnostic::SessionKind kind() const override { return HIDLifecycleDiagnostic::SessionKind::receiver; }
  void start() override { session_->start(); }
  void stop(std::function<void()> completion) override {
    configurationPending_ = false;
    session_->stop(deferred(host_, std::move(completion)));
  }
  bool isRunning() const override { return session_->isRunning() && !session_->isStopping(); }
  // Interface feedback is a direct session's; a receiver has nothing to switch.
  void setInterfaceFeedbackEnabled(bool) override {}
  void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  void configureControls() override {
    if (!slot_) {
      configurationPending_ = true;
      return;
    }
    session_->configureReprogrammableControls(*slot_, true);
  }
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                  std::function<void(bool succeeded)> completion) override {
    auto done = deferred(host_, std::move(completion));
    if (!slot_) return done(false);
    session_->applyHardwareWheelSettings(settings, *slot_, std::move(done));
  }
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion) override {
    auto done = deferred(host_, std::move(completion));
    if (!slot_) return done(std::nullopt);
    session_->adjustHardwareDPI(*slot_, direction, step, std::move(done));
  }

 private:
  explicit ReceiverSessionAdapter(platform::Host& host) : host_(host) {}

  void handleInventory(const LogitechReceiverHIDPPSession::Inventory& inventory) {
    std::vector<ReceiverPointingAssociation::Candidate> candidates;
    for (const auto& s : inventory.slots) candidates.push_back({s.slot, s.deviceType, true, s.isOnline});
    std::optional<uint8_t> previous = slot_;
    slot_ = ReceiverPointingAssociation::fromCandidates(candidates).slot();
    if (handlers_.onReceiverInventory) handlers_.onReceiverInventory(candidates);
    if (slot_ && slot_ != previous) {
      // A newly associated slot: what is already known of it, its wireless status notifications and a
      // first look at its wheel and DPI.
      if (auto battery = batteries_.find(*slot_); battery != batteries_.end() && handlers_.onBatteryState) {
        handlers_.onBatteryState(battery->second);
      }
      session_->discoverWirelessDeviceStatus(*slot_);  // so that its reconfiguration requests are heard
      session_->probeHardwareWheelStatus(*slot_);
      session_->refreshHardwareDPIStatus(*slot_);
    }
    if (!std::exchange(configurationPending_, false)) return;
    if (slot_) {
      session_->configureReprogrammableControls(*slot_, true);
    } else {
      // No single pointing slot: this attempt ends without controls, and the monitor's recovery
      // tries again later.
      finishConfiguration(false, expected_, {});
    }
  }

  void finishConfiguration(bool discoverySucceeded, const std::set<int64_t>& expected,
                           const std::set<int64_t>& configured) {
    if (handlers_.onConfigurationFinished) handlers_.onConfigurationFinished(discoverySucceeded, expected, configured);
  }

  platform::Host& host_;
  std::shared_ptr<LogitechReceiverHIDPPSession> session_;
  Handlers handlers_;
  std::set<int64_t> expected_;
  std::optional<uint8_t> slot_;
  std::map<uint8_t, DeviceBatteryState> batteries_;
  bool configurationPending_ = false;
};

}  // namespace hidpp_session_adapters

std::shared_ptr<HIDPPSessionPort> LogitechHIDPPSessionFactory::makeDirectSession(
    const std::shared_ptr<platform::HidDevice>& device, const DeviceIdentity& identity) {
  return hidpp_session_adapters::DirectSessionAdapter::make(host_, device, identity);
}

std::shared_ptr<HIDPPSessionPort> LogitechHIDPPSessionFactory::makeReceiverSession(
    const std::shared_ptr<platform::HidDevice>& endpoint, const DeviceIdentity& identity) {
  return hidpp_session_adapters::ReceiverSessionAdapter::make(host_, endpoint, identity);
}

}  // namespace corvane
