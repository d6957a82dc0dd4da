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

// Hands a session callback to the adapter's current handler of the same report; the session
// holds the adapter weakly.
template <class Adapter, class... Args>
std::function<void(Args...)> relay(const std::weak_ptr<Adapter>& weak,
                                   std::function<void(Args...)> HIDPPSessionPort::Handlers::*handler) {
  return [weak, handler](Args... args) {
    auto self = weak.lock();
    if (!self) return;
    const auto& target = self->handlers_.*handler;
    if (target) target(args...);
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
    using H = HIDPPSessionPort::Handlers;
    LogitechHIDPPMonitor& session = *adapter->session_;
    session.onReady = relay(weak, &H::onReady);
    session.onControl = relay(weak, &H::onControl);
    session.onObservedControl = relay(weak, &H::onObservedControl);
    session.onThumbWheelInput = relay(weak, &H::onThumbWheelInput);
    session.onThumbWheelActivity = relay(weak, &H::onThumbWheelActivity);
    session.onBatteryState = relay(weak, &H::onBatteryState);
    session.onHardwareWheelStatus = relay(weak, &H::onHardwareWheelStatus);
    session.onHardwareDPIStatus = relay(weak, &H::onHardwareDPIStatus);
    session.onConfigurationAttempt = relay(weak, &H::onConfigurationAttempt);
    session.onConfigurationFinished = relay(weak, &H::onConfigurationFinished);
    session.onReconfigurationRequested = relay(weak, &H::onReconfigurationRequested);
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
  void abandon() override { session_->abandon(); }
  bool isRunning() const override { return session_->isRunning() && !session_->isStopping(); }
  void setInterfaceFeedbackEnabled(bool enabled) override { session_->setInterfaceFeedbackEnabled(enabled); }
  void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  void configureControls(bool) override {
    if (std::exchange(startupConfigurationPending_, false)) return;
    session_->reconfigureControls();
  }
  void setAssociatedSlot(std::optional<uint8_t>) override {}
  void requestInventoryRefresh() override {}
  void configureHorizontalWheel() override {}
  void setNativeThumbWheelReporting(bool required, bool restoreDiversion) override {
    session_->setThumbWheelReporting(required, restoreDiversion);
  }
  void refreshHardwareWheelStatus() override { session_->scheduleHardwareWheelStatusProbe(0, 0); }
  void probeHardwareWheelStatus() override {
    session_->publishHardwareWheelStatus(HardwareWheelStatus::checking());
    session_->scheduleHardwareWheelStatusProbe(0, 0);
  }
  void refreshHardwareDPIStatus() override {
    session_->publishHardwareDPIStatus(HardwareDPIStatus::checking());
    session_->scheduleHardwareDPIStatusProbe(0, 0);
  }
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                  std::function<void(bool succeeded)> completion) override {
    session_->applyHardwareWheelSettings(settings, deferred(host_, std::move(completion)));
  }
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion) override {
    session_->adjustHardwareDPI(direction, step, deferred(host_, std::move(completion)));
  }
  void setHardwareDPI(int64_t dpi, std::function<void(bool)> completion) override {
    session_->setHardwareDPI(dpi, deferred(host_, std::move(completion)));
  }

  Handlers handlers_;

 private:
  explicit DirectSessionAdapter(platform::Host& host) : host_(host) {}

  platform::Host& host_;
  std::shared_ptr<LogitechHIDPPMonitor> session_;
  bool startupConfigurationPending_ = false;
};

// A receiver endpoint's session, for the mouse paired to one of its slots: the monitor decides
// which slot from the inventory and tells the adapter.
class ReceiverSessionAdapter final : public HIDPPSessionPort {
 public:
  static std::shared_ptr<ReceiverSessionAdapter> make(platform::Host& host,
                                                      std::shared_ptr<platform::HidDevice> endpoint,
                                                      const DeviceIdentity& identity) {
    auto adapter = std::shared_ptr<ReceiverSessionAdapter>(new ReceiverSessionAdapter(host));
    adapter->session_ = LogitechReceiverHIDPPSession::make(host, std::move(endpoint), expectedSpecialButtons(identity));
    std::weak_ptr<ReceiverSessionAdapter> weak = adapter;
    using H = HIDPPSessionPort::Handlers;
    LogitechReceiverHIDPPSession& session = *adapter->session_;
    session.onInventory = relay(weak, &H::onInventory);
    session.onReceiverSlotProbe = relay(weak, &H::onReceiverSlotProbe);
    session.onBattery = relay(weak, &H::onBattery);
    session.onHorizontalWheelCapability = relay(weak, &H::onHorizontalWheelCapability);
    session.onHorizontalWheel = relay(weak, &H::onHorizontalWheel);
    session.onReprogrammableControlsCapability = relay(weak, &H::onReprogrammableControlsCapability);
    session.onReprogrammableControl = relay(weak, &H::onReprogrammableControl);
    session.onHardwareWheelStatus = relay(weak, &H::onSlotHardwareWheelStatus);
    session.onHardwareDPIStatus = relay(weak, &H::onSlotHardwareDPIStatus);
    session.onUnsolicitedLongReport = relay(weak, &H::onUnsolicitedLongReport);
    session.onControlConfigurationAttempt = relay(weak, &H::onControlConfigurationAttempt);
    session.onControlConfigurationFinished = relay(weak, &H::onControlConfigurationFinished);
    session.onReconfigurationRequested = relay(weak, &H::onSlotReconfigurationRequested);
    session.onFailure = relay(weak, &H::onFailure);
    return adapter;
  }

  HIDLifecycleDiagnostic::SessionKind kind() const override { return HIDLifecycleDiagnostic::SessionKind::receiver; }
  void start() override { session_->start(); }
  void stop(std::function<void()> completion) override { session_->stop(deferred(host_, std::move(completion))); }
  void abandon() override { session_->abandon(); }
  bool isRunning() const override { return session_->isRunning() && !session_->isStopping(); }
  ReceiverIdentity receiverIdentity() const override { return session_->receiverIdentity(); }
  // Interface feedback is a direct session's; a receiver has nothing to switch.
  void setInterfaceFeedbackEnabled(bool) override {}
  void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  void configureControls(bool reset) override {
    if (slot_) session_->configureReprogrammableControls(*slot_, reset);
  }
  void setAssociatedSlot(std::optional<uint8_t> slot) override { slot_ = slot; }
  void requestInventoryRefresh() override { session_->requestInventoryRefresh(0); }
  void configureHorizontalWheel() override {
    if (!slot_) return;
    session_->discoverWirelessDeviceStatus(*slot_);  // so that its reconfiguration requests are heard
    session_->configureHorizontalWheel(*slot_);
  }
  void setNativeThumbWheelReporting(bool required, bool restoreDiversion) override {
    session_->setNativeThumbWheelReporting(required ? slot_ : std::nullopt, restoreDiversion);
  }
  void refreshHardwareWheelStatus() override { probeHardwareWheelStatus(); }
  void probeHardwareWheelStatus() override {
    if (slot_) session_->probeHardwareWheelStatus(*slot_);
  }
  void refreshHardwareDPIStatus() override {
    if (slot_) session_->refreshHardwareDPIStatus(*slot_);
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
    session_->publishHardwareDPIStatus(HardwareDPIStatus::checking(), *slot_);
    session_->adjustHardwareDPI(*slot_, direction, step, std::move(done));
  }
  void setHardwareDPI(int64_t dpi, std::function<void(bool)> completion) override {
    auto done = deferred(host_, std::move(completion));
    if (!slot_) return done(false);
    session_->setHardwareDPI(dpi, *slot_, std::move(done));
  }

  Handlers handlers_;

 private:
  explicit ReceiverSessionAdapter(platform::Host& host) : host_(host) {}

  platform::Host& host_;
  std::shared_ptr<LogitechReceiverHIDPPSession> session_;
  std::optional<uint8_t> slot_;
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
