// What the monitor does with each report of its HID++ sessions, the receiver's slot association
// and the recovery of a failed receiver session. Every handler first checks that its session is
// still the device's current one, for the connection and the wake it was started in.
#include <algorithm>
#include <cstdio>

#include "app/hid/HIDDeviceMonitor.h"
#include "core/devices/DeviceLogID.h"
#include "core/controls/CapturePolicies.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace hid_session_handlers {

std::string hexText(const char* format, uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  return buffer;
}

// A receiver's vendor or product id as the receiver lines write it.
std::string receiverIDText(const std::optional<int64_t>& value) {
  return value ? hexText("0x%04X", static_cast<uint64_t>(*value)) : std::string("unknown");
}

std::string bytesText(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (uint8_t byte : bytes) {
    if (!out.empty()) out += ' ';
    out += hexText("%02X", byte);
  }
  return out;
}

// A reply that may carry a serial number or a name: only its header (report id, index, sub-id,
// register, sub-address) and the count of the rest.
std::string privateReplyText(const std::vector<uint8_t>& bytes) {
  constexpr size_t kHeader = 5;
  if (bytes.size() <= kHeader) return bytesText(bytes);
  return bytesText(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kHeader)) + " +" +
         std::to_string(bytes.size() - kHeader) + " bytes";
}

template <class State>
std::string failureText(const HardwareFeatureStatus<State>& status) {
  using S = HardwareFeatureStatus<State>;
  if (status.template is<typename S::Checking>()) return "checking";
  if (status.template is<typename S::Unsupported>()) return "unsupported";
  if (status.template is<typename S::TransportRejected>()) return "transport-rejected";
  if (status.template is<typename S::RequestTimedOut>()) return "timeout";
  if (status.template is<typename S::ReadFailed>()) return "read-failed";
  return "disconnected";
}

std::string statusText(const HardwareWheelStatus& status) {
  if (auto state = status.state()) {
    return std::string("ready mode=") + (state->mode == HardwareWheelMode::ratchet ? "ratchet" : "freeSpin") +
           " smart-shift=" + (state->smartShiftEnabled ? "true" : "false") +
           " threshold=" + std::to_string(state->threshold);
  }
  return failureText(status);
}

std::string statusText(const HardwareDPIStatus& status) {
  if (auto state = status.state()) {
    std::string values;
    for (int64_t dpi : state->supportedDPIs()) {
      if (!values.empty()) values += ',';
      values += std::to_string(dpi);
    }
    return "ready current=" + std::to_string(state->currentDPI) + " supported=" + values;
  }
  return failureText(status);
}

std::string batteryText(const DeviceBatteryState& state) {
  if (const auto* available = std::get_if<DeviceBatteryState::Available>(&state.value)) {
    return "percent=" + std::to_string(available->percent) + " charging=" + (available->charging ? "true" : "false");
  }
  if (state.is<DeviceBatteryState::Reading>()) return "reading";
  if (state.is<DeviceBatteryState::Unsupported>()) return "unsupported";
  if (state.is<DeviceBatteryState::ReadFailed>()) return "read-failed";
  return "disconnected";
}

std::string directionText(WheelInputDirection direction) { return std::string(rawValue(direction)); }

DiagnosticWheelDirection diagnosticDirection(WheelInputDirection direction) {
  switch (direction) {
    case WheelInputDirection::verticalUp: return DiagnosticWheelDirection::up;
    case WheelInputDirection::verticalDown: return DiagnosticWheelDirection::down;
    case WheelInputDirection::horizontalLeft: return DiagnosticWheelDirection::left;
    case WheelInputDirection::horizontalRight: return DiagnosticWheelDirection::right;
  }
  return DiagnosticWheelDirection::up;
}

std::optional<DiagnosticHardwareWheelCapability> wheelCapability(const HardwareWheelStatus& status) {
  using C = DiagnosticHardwareWheelCapability;
  if (status.is<HardwareWheelStatus::Ready>()) return C::ready;
  if (status.is<HardwareWheelStatus::Checking>()) return C::checking;
  if (status.is<HardwareWheelStatus::Unsupported>()) return C::unsupported;
  if (status.is<HardwareWheelStatus::TransportRejected>()) return C::transportRejected;
  if (status.is<HardwareWheelStatus::RequestTimedOut>()) return C::requestTimedOut;
  if (status.is<HardwareWheelStatus::ReadFailed>()) return C::readFailed;
  return C::disconnected;
}

bool isVertical(WheelInputDirection direction) {
  return direction == WheelInputDirection::verticalUp || direction == WheelInputDirection::verticalDown;
}

std::vector<int64_t> int64List(const std::optional<std::vector<int64_t>>& values) { return values.value_or(std::vector<int64_t>{}); }

std::set<int64_t> int64Set(const std::optional<std::vector<int64_t>>& values) {
  return values ? std::set<int64_t>(values->begin(), values->end()) : std::set<int64_t>{};
}

}  // namespace hid_session_handlers

namespace hsh = hid_session_handlers;

struct HIDSessionHandlerSet {
  using Port = HIDPPSessionPort;

  // What every handler of one session captured when the session started.
  struct Context {
    std::weak_ptr<HIDDeviceMonitor*> monitor;
    std::weak_ptr<Port> session;
    DeviceIdentity identity;
    std::string deviceID;
    int64_t connectionGeneration = 0;
    uint64_t wakeGeneration = 0;
    bool receiver = false;
    std::function<void(const HIDDeviceMonitor::WheelEvent&)> onWheelEvent;

    HIDDeviceMonitor* alive() const {
      auto self = monitor.lock();
      return self ? *self : nullptr;
    }
    // The current-session check.
    HIDDeviceMonitor* current() const {
      HIDDeviceMonitor* m = alive();
      auto s = session.lock();
      if (!m || !s) return nullptr;
      if (!m->isOpen.value() || m->wakeRecovery_.isSleeping() || m->wakeRecoveryWorkItem_ ||
          m->wakeRecovery_.generation() != wakeGeneration || m->session(deviceID) != s) {
        return nullptr;
      }
      if (!receiver && m->batteryRegistry_.generation(deviceID) != connectionGeneration) return nullptr;
      return m;
    }
    // The check, and the callback's slot is the device's associated slot.
    HIDDeviceMonitor* currentForSlot(uint8_t slot) const {
      HIDDeviceMonitor* m = current();
      return m && m->receiverSlot(deviceID) == slot ? m : nullptr;
    }
  };
  using ContextRef = std::shared_ptr<const Context>;

  static void install(HIDDeviceMonitor& monitor, const std::shared_ptr<Port>& session, const DeviceIdentity& identity,
                      int64_t connectionGeneration) {
    auto context = std::make_shared<Context>();
    context->monitor = monitor.self_;
    context->session = session;
    context->identity = identity;
    context->deviceID = identity.id();
    context->connectionGeneration = connectionGeneration;
    context->wakeGeneration = monitor.wakeRecovery_.generation();
    context->receiver = session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver;
    context->onWheelEvent = monitor.onWheelEvent;
    Port::Handlers handlers;
    if (context->receiver) {
      installReceiver(handlers, context);
    } else {
      installDirect(handlers, context);
    }
    session->setHandlers(std::move(handlers));
  }

  // ---- shared pieces

  // Adds the named pseudo buttons to the device's buttons and names; the changed identity.
  static std::optional<DeviceIdentity> publishControls(HIDDeviceMonitor& m, const std::string& deviceID,
                                                       const std::map<int, std::string>& names) {
    auto devices = m.connectedDevices.value();
    auto entry = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
    if (entry == devices.end()) return std::nullopt;
    auto keys = entry->specialButtonKeys.value_or(std::map<int64_t, std::string>{});
    for (const auto& [button, name] : names) {
      entry->buttonUsages.insert(button);
      keys[button] = name;
    }
    entry->specialButtonKeys = std::move(keys);
    DeviceIdentity changed = *entry;
    m.connectedDevices.set(std::move(devices));
    return changed;
  }

  static void observeButton(HIDDeviceMonitor& m, const std::string& deviceID, int pseudoButton, bool isDown) {
    if (!m.diagnostics) return;
    m.diagnostics->observeButton(deviceID, pseudoButton, DiagnosticObservationSource::vendorHID,
                                 DiagnosticInputSource::vendorHID,
                                 isDown ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }

  static WheelInputDirection reported(HIDDeviceMonitor& m, const std::string& deviceID, WheelInputDirection raw) {
    if (hsh::isVertical(raw) || !m.horizontalWheelDirectionTransform) return raw;
    return m.horizontalWheelDirectionTransform(deviceID, raw);
  }

  // A thumb-wheel step, as both kinds of session report it.
  static void thumbWheelStep(HIDDeviceMonitor& m, const Context& c, WheelInputDirection raw,
                             WheelInputDirection direction, double now) {
    if (m.onVendorHorizontalWheelObservation) {
      m.onVendorHorizontalWheelObservation(c.deviceID, 0x2150, raw == WheelInputDirection::horizontalRight ? 1 : -1,
                                           now);
    }
    if (m.diagnostics && m.diagnostics->isReproducing()) {
      m.diagnostics->observeWheelDirection(c.deviceID, hsh::diagnosticDirection(raw));
    }
    if (c.onWheelEvent) c.onWheelEvent(HIDDeviceMonitor::WheelEvent{c.deviceID, raw, direction, now});
  }

  static void recordAttempt(HIDDeviceMonitor& m, const Context& c, const HIDLifecycleDiagnostic& attempt,
                            std::optional<uint8_t> slot, bool accepted) {
    m.recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::configurationAttempt, c.deviceID,
                                [&](HIDLifecycleDiagnostic& r) {
                                  r.sessionKind = attempt.sessionKind;
                                  r.attempt = attempt.attempt;
                                  r.discoverySucceeded = attempt.discoverySucceeded;
                                  r.expectedButtons = attempt.expectedButtons;
                                  r.configuredButtons = attempt.configuredButtons;
                                  r.willRetry = attempt.willRetry;
                                  if (slot) r.receiverSlot = *slot;
                                  r.callbackAccepted = accepted;
                                  r.sessionConnectionGeneration = c.connectionGeneration;
                                  r.sessionWakeGeneration = c.wakeGeneration;
                                });
  }

  static void recordFinished(HIDDeviceMonitor& m, const Context& c, std::optional<uint8_t> slot, bool accepted) {
    m.recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::configurationFinished, c.deviceID,
                                [&](HIDLifecycleDiagnostic& r) {
                                  r.sessionKind = c.receiver ? HIDLifecycleDiagnostic::SessionKind::receiver
                                                             : HIDLifecycleDiagnostic::SessionKind::direct;
                                  if (slot) r.receiverSlot = *slot;
                                  r.callbackAccepted = accepted;
                                  r.sessionConnectionGeneration = c.connectionGeneration;
                                  r.sessionWakeGeneration = c.wakeGeneration;
                                });
  }

  static HIDControlRecoveryCoordinator* coordinator(HIDDeviceMonitor& m, const std::string& deviceID) {
    auto found = m.controlRecoveries_.find(deviceID);
    return found == m.controlRecoveries_.end() ? nullptr : found->second.get();
  }

  static void observeAttempt(HIDDeviceMonitor& m, const std::string& deviceID, const HIDLifecycleDiagnostic& attempt) {
    if (auto* c = coordinator(m, deviceID)) {
      c->observeAttempt(attempt.discoverySucceeded.value_or(false), hsh::int64Set(attempt.expectedButtons),
                        hsh::int64Set(attempt.configuredButtons));
    }
  }

  static void setWheelStatus(HIDDeviceMonitor& m, const std::string& deviceID, const HardwareWheelStatus& status) {
    m.setHardwareWheelStatus(deviceID, status);
    if (m.diagnostics) {
      if (auto capability = hsh::wheelCapability(status)) m.diagnostics->setHardwareWheelCapability(*capability, deviceID);
    }
  }

  static void buttonEvent(HIDDeviceMonitor& m, const std::string& deviceID, int pseudoButton, bool isDown,
                          const std::string& nameKey, double now, bool publish) {
    HIDDeviceMonitor::ButtonEvent event{deviceID, pseudoButton, isDown, now, nameKey};
    if (publish) m.lastButtonEvent.set(event);
    observeButton(m, deviceID, pseudoButton, isDown);
    if (isDown && m.onDeviceActivity) m.onDeviceActivity(deviceID);
    if (m.onButtonEvent) m.onButtonEvent(event);
  }

  // ---- direct sessions

  static void installDirect(Port::Handlers& h, const ContextRef& c) {
    h.onReady = [c](const std::map<int, std::string>& names) {
      HIDDeviceMonitor* m = c->current();
      if (!m) return;
      auto changed = publishControls(*m, c->deviceID, names);
      if (!changed) return;
      if (m->diagnostics) {
        auto catalog = m->elementCatalogs_.find(c->deviceID);
        m->diagnostics->deviceConnected(
            c->deviceID, c->identity.vendorID, c->identity.productID, c->identity.transport,
            catalog == m->elementCatalogs_.end() ? std::set<int64_t>{} : catalog->second.reportedButtonUsages, true,
            changed->hasHorizontalWheel.value_or(false));
      }
      if (m->onDeviceDiscovered) m->onDeviceDiscovered(*changed);
      m->recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::controlsPublished, c->deviceID,
                                   [](HIDLifecycleDiagnostic& r) {
                                     r.sessionKind = HIDLifecycleDiagnostic::SessionKind::direct;
                                   });
    };
    h.onControl = [c](int pseudoButton, bool isDown, const std::string& nameKey) {
      HIDDeviceMonitor* m = c->current();
      if (!m) return;
      bool publish = m->interfaceFeedbackScope_.contains(InterfaceFeedbackScope::buttons);
      buttonEvent(*m, c->deviceID, pseudoButton, isDown, nameKey, m->uptime(), publish);
    };
    h.onObservedControl = [c](uint16_t controlID, int pseudoButton, bool isDown, const std::string&) {
      HIDDeviceMonitor* m = c->current();
      if (m && m->onVendorControlObservation) {
        m->onVendorControlObservation(c->deviceID, controlID, pseudoButton, isDown, m->uptime());
      }
    };
    h.onThumbWheelInput = [c](WheelInputDirection raw) {
      HIDDeviceMonitor* m = c->current();
      if (!m) return;
      double now = m->uptime();
      WheelInputDirection direction = reported(*m, c->deviceID, raw);
      m->host_.dispatch().mainQueue().async([c] {
        if (HIDDeviceMonitor* later = c->current()) later->markHorizontalWheelObserved(c->deviceID);
      });
      thumbWheelStep(*m, *c, raw, direction, now);
    };
    h.onThumbWheelActivity = [c](WheelInputDirection raw) {
      HIDDeviceMonitor* m = c->alive();
      if (!m) return;
      m->host_.dispatch().mainQueue().async([c, raw] {
        HIDDeviceMonitor* later = c->current();
        if (!later || !later->interfaceFeedbackScope_.contains(InterfaceFeedbackScope::wheel)) return;
        later->publishWheelActivity(c->deviceID, raw, reported(*later, c->deviceID, raw), later->uptime());
        if (later->onDeviceActivity) later->onDeviceActivity(c->deviceID);
      });
    };
    h.onBatteryState = [c](const DeviceBatteryState& state) {
      if (HIDDeviceMonitor* m = c->current()) {
        m->publishBatteryState(c->deviceID, c->connectionGeneration, state, DeviceBatterySource::logitechHIDPP);
      }
    };
    h.onHardwareWheelStatus = [c](const HardwareWheelStatus& status) {
      if (HIDDeviceMonitor* m = c->current()) setWheelStatus(*m, c->deviceID, status);
    };
    h.onHardwareDPIStatus = [c](const HardwareDPIStatus& status) {
      if (HIDDeviceMonitor* m = c->current()) m->setHardwareDPIStatus(c->deviceID, status);
    };
    h.onConfigurationAttempt = [c](const HIDLifecycleDiagnostic& attempt) {
      HIDDeviceMonitor* m = c->current();
      if (m) observeAttempt(*m, c->deviceID, attempt);
      if (HIDDeviceMonitor* any = c->alive()) recordAttempt(*any, *c, attempt, std::nullopt, m != nullptr);
    };
    h.onConfigurationFinished = [c] {
      HIDDeviceMonitor* m = c->current();
      HIDDeviceMonitor* any = c->alive();
      if (!any) return;
      recordFinished(*any, *c, std::nullopt, m != nullptr);
      if (!m) return;
      if (auto* coordinator = HIDSessionHandlerSet::coordinator(*m, c->deviceID)) coordinator->finishConfiguration();
    };
    h.onReconfigurationRequested = [c] {
      HIDDeviceMonitor* m = c->alive();
      if (!m) return;
      if (auto* coordinator = HIDSessionHandlerSet::coordinator(*m, c->deviceID)) coordinator->acceptActivity(true);
    };
  }

  // ---- receiver sessions

  static void installReceiver(Port::Handlers& h, const ContextRef& c) {
    h.onInventory = [c](const Port::Inventory& inventory) {
      if (HIDDeviceMonitor* m = c->current()) handleInventory(*m, *c, inventory);
    };
    h.onReceiverSlotProbe = [c](const Port::ReceiverSlotProbe& probe) {
      HIDDeviceMonitor* m = c->current();
      if (!m) return;
      using Probe = Port::ReceiverSlotProbe;
      auto carriesSerialOrName = [](Probe::Stage stage) {
        return stage == Probe::Stage::extendedPairingInfo || stage == Probe::Stage::pairingName ||
               stage == Probe::Stage::boltPairingInfo || stage == Probe::Stage::boltPairingName;
      };
      m->log("Logitech receiver B5 probe slot=" + (probe.slot ? std::to_string(*probe.slot) : std::string("receiver")) +
             " stage=" + Probe::rawValue(probe.stage) + " outcome=" + Probe::rawValue(probe.outcome) +
             " request=" + hsh::bytesText(probe.request) +
             " response=" + (!probe.response ? std::string("-")
                             : carriesSerialOrName(probe.stage) ? hsh::privateReplyText(*probe.response)
                                                                : hsh::bytesText(*probe.response)) +
             " protocol-error=" + (probe.protocolError ? hsh::hexText("0x%02X", *probe.protocolError) : std::string("-")));
    };
    h.onBattery = [c](const Port::BatteryObservation& o) {
      HIDDeviceMonitor* m = c->currentForSlot(o.slot);
      if (!m) return;
      m->log("Logitech battery slot=" + std::to_string(o.slot) + " feature=" + hsh::hexText("%04X", o.featureID) +
             " index=" + hsh::hexText("%02X", o.featureIndex) + " raw=" + hsh::bytesText(o.rawStatus) +
             " state=" + hsh::batteryText(o.state));
      m->publishBatteryState(c->deviceID, c->connectionGeneration, o.state, DeviceBatterySource::logitechHIDPP);
    };
    h.onHorizontalWheelCapability = [c](const Port::HorizontalWheelCapability& capability) {
      HIDDeviceMonitor* m = c->currentForSlot(capability.slot);
      if (!m) return;
      m->log("Logitech receiver slot=" + std::to_string(capability.slot) +
             " horizontal-wheel feature=2150 index=" + hsh::hexText("%02X", capability.featureIndex) +
             " positive-direction=" + hsh::directionText(capability.positiveDirection));
      m->markHorizontalWheelObserved(c->deviceID);
    };
    h.onHorizontalWheel = [c](const Port::HorizontalWheelObservation& o) {
      HIDDeviceMonitor* m = c->currentForSlot(o.slot);
      if (!m) return;
      double now = m->uptime();
      WheelInputDirection direction = reported(*m, c->deviceID, o.direction);
      m->log("Logitech receiver slot=" + std::to_string(o.slot) + " horizontal-wheel feature=2150 index=" +
             hsh::hexText("%02X", o.featureIndex) + " rotation=" + std::to_string(o.rawRotation) +
             " direction=" + hsh::directionText(o.direction));
      thumbWheelStep(*m, *c, o.direction, direction, now);
      if (m->interfaceFeedbackScope_.isEmpty()) return;
      m->publishWheelActivity(c->deviceID, o.direction, direction, now);
      if (m->onDeviceActivity) m->onDeviceActivity(c->deviceID);
    };
    h.onReprogrammableControlsCapability = [c](const Port::ReprogrammableControlsCapability& capability) {
      HIDDeviceMonitor* m = c->currentForSlot(capability.slot);
      if (!m) return;
      if (capability.expectedButtons.contains(17)) m->receiverGestureControlDeviceIDs_.insert(c->deviceID);
      std::map<int, std::string> names;
      std::string ids;
      for (const auto& control : capability.controls) {
        names[control.pseudoButton] = control.nameKey;
        if (!ids.empty()) ids += ',';
        ids += hsh::hexText("%04X", control.controlID);
      }
      m->log("Logitech receiver slot=" + std::to_string(capability.slot) +
             " reprogrammable-controls feature=1B04 index=" + hsh::hexText("%02X", capability.featureIndex) +
             " controls=" + ids);
      if (names.empty()) return;
      auto changed = publishControls(*m, c->deviceID, names);
      if (!changed) return;
      if (m->onDeviceDiscovered) m->onDeviceDiscovered(*changed);
      m->recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::controlsPublished, c->deviceID,
                                   [&](HIDLifecycleDiagnostic& r) {
                                     r.sessionKind = HIDLifecycleDiagnostic::SessionKind::receiver;
                                     r.receiverSlot = capability.slot;
                                   });
    };
    h.onReprogrammableControl = [c](const Port::ReprogrammableControlObservation& o) {
      HIDDeviceMonitor* m = c->currentForSlot(o.slot);
      if (!m) return;
      double now = m->uptime();
      m->log("Logitech receiver slot=" + std::to_string(o.slot) + " reprogrammable-control cid=" +
             hsh::hexText("%04X", o.control.controlID) + " button=" + std::to_string(o.control.pseudoButton) +
             " phase=" + (o.isDown ? "down" : "up"));
      if (m->onVendorControlObservation) {
        m->onVendorControlObservation(c->deviceID, o.control.controlID, o.control.pseudoButton, o.isDown, now);
      }
      // A receiver mouse's diverted controls are shown whatever the feedback scope.
      buttonEvent(*m, c->deviceID, o.control.pseudoButton, o.isDown, o.control.nameKey, now, true);
    };
    h.onSlotHardwareWheelStatus = [c](uint8_t slot, const HardwareWheelStatus& status) {
      HIDDeviceMonitor* m = c->currentForSlot(slot);
      if (!m) return;
      m->log("Logitech hardware-wheel slot=" + std::to_string(slot) + " status=" + hsh::statusText(status));
      setWheelStatus(*m, c->deviceID, status);
    };
    h.onSlotHardwareDPIStatus = [c](uint8_t slot, const HardwareDPIStatus& status) {
      HIDDeviceMonitor* m = c->currentForSlot(slot);
      if (!m) return;
      m->log("Logitech hardware-dpi slot=" + std::to_string(slot) + " status=" + hsh::statusText(status));
      m->setHardwareDPIStatus(c->deviceID, status);
    };
    h.onUnsolicitedLongReport = [c](const std::vector<uint8_t>& report) {
      if (HIDDeviceMonitor* m = c->current()) forwardReceiverReport(*m, c->deviceID, report);
    };
    h.onControlConfigurationAttempt = [c](uint8_t slot, const HIDLifecycleDiagnostic& attempt) {
      HIDDeviceMonitor* m = c->currentForSlot(slot);
      if (m) observeAttempt(*m, c->deviceID, attempt);
      if (HIDDeviceMonitor* any = c->alive()) recordAttempt(*any, *c, attempt, slot, m != nullptr);
    };
    h.onControlConfigurationFinished = [c](uint8_t slot) {
      HIDDeviceMonitor* any = c->alive();
      if (!any) return;
      HIDDeviceMonitor* m = c->current();
      bool accepted = m && m->receiverSlot(c->deviceID) == slot;
      recordFinished(*any, *c, slot, accepted);
      if (!accepted) return;
      if (auto* coordinator = HIDSessionHandlerSet::coordinator(*m, c->deviceID)) coordinator->finishConfiguration();
    };
    h.onSlotReconfigurationRequested = [c](uint8_t slot) {
      HIDDeviceMonitor* m = c->current();
      if (!m) return;
      // Another slot of the receiver asking is none of this mouse's business.
      if (auto associated = m->receiverSlot(c->deviceID); associated && *associated != slot) return;
      if (auto* coordinator = HIDSessionHandlerSet::coordinator(*m, c->deviceID)) coordinator->acceptActivity(true);
    };
    h.onFailure = [c](Port::Failure failure, std::optional<uint8_t> slot) {
      HIDDeviceMonitor* m = c->current();
      auto session = c->session.lock();
      if (!m || !session) return;
      m->log("Logitech receiver lifecycle failure=" + LogitechReceiverHIDPPSession::rawValue(failure) +
             " slot=" + (slot ? std::to_string(*slot) : std::string("-")));
      handleReceiverFailure(*m, c->deviceID, session, failure);
    };
  }

  // The receiver's inventory: which slot is the mouse, its logs, its name.
  static void handleInventory(HIDDeviceMonitor& m, const Context& c, const Port::Inventory& inventory) {
    auto session = c.session.lock();
    std::optional<uint8_t> slot = associate(m, c.deviceID, session, inventory);
    const auto& receiver = inventory.receiver;
    m.log("Logitech receiver verified vid=" + hsh::receiverIDText(receiver.vendorID) +
          " pid=" + hsh::receiverIDText(receiver.productID) + " address=0xFF slots=" + std::to_string(inventory.slots.size()));
    for (const auto& s : inventory.slots) {
      // The paired device's name may be its owner's: the line says only whether it has one.
      m.log("Logitech receiver slot=" + std::to_string(s.slot) + " logical-device=" +
            (s.logicalDeviceName ? "named" : "unknown") + " association=" + (slot == s.slot ? "verified" : "inventory-only") +
            " evidence=" + s.diagnosticDescription());
      if (m.diagnostics) {
        DiagnosticEventDetail detail;
        detail.receiverSlot = s.slot;
        m.diagnostics->record(DiagnosticSeverity::notice, DiagnosticStage::hid,
                              DiagnosticCode::logitechReceiverSlotDetected, c.deviceID, detail);
      }
    }
    if (slot) {
      auto identity = std::find_if(inventory.slots.begin(), inventory.slots.end(),
                                   [&](const auto& s) { return s.slot == *slot; });
      std::string name = identity->logicalDeviceName   ? *identity->logicalDeviceName
                         : identity->receiverName       ? *identity->receiverName
                                                        : localizedString("device.logitechMouse");
      auto devices = m.connectedDevices.value();
      auto entry = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == c.deviceID; });
      if (entry != devices.end()) {
        entry->productName = name;
        DeviceIdentity changed = *entry;
        m.connectedDevices.set(std::move(devices));
        if (m.onDeviceDiscovered) m.onDeviceDiscovered(changed);
      }
    }
    if (m.onLogitechReceiverInventory) m.onLogitechReceiverInventory(c.deviceID, inventory, slot);
    session = c.session.lock();
    if (!session) return;
    session->setNativeThumbWheelReporting(slot && m.nativeThumbWheelDeviceIDs_.contains(c.deviceID),
                                          m.restoreThumbWheelDiversion_);
    if (slot) {
      session->probeHardwareWheelStatus();
      session->refreshHardwareDPIStatus();
    }
  }

  // The slot decision on one inventory; the associated slot.
  static std::optional<uint8_t> associate(HIDDeviceMonitor& m, const std::string& deviceID,
                                          const std::shared_ptr<Port>& session, const Port::Inventory& inventory) {
    m.receiverGestureControlDeviceIDs_.erase(deviceID);
    std::vector<ReceiverPointingAssociation::Candidate> candidates;
    for (const auto& s : inventory.slots) {
      candidates.push_back({s.slot, s.deviceType, s.wpid.has_value() && s.deviceType.has_value(), s.isOnline});
    }
    ReceiverPointingAssociation association = ReceiverPointingAssociation::fromCandidates(candidates);
    std::optional<uint8_t> slot = association.slot();
    m.recordLifecycleDiagnostic(
        HIDLifecycleDiagnostic::Phase::associationDecision, deviceID, [&](HIDLifecycleDiagnostic& r) {
          r.sessionKind = HIDLifecycleDiagnostic::SessionKind::receiver;
          r.associationState = association.diagnosticState();
          std::vector<int64_t> verified;
          std::vector<int64_t> online;
          for (const auto& candidate : candidates) {
            if (candidate.verified) verified.push_back(candidate.slot);
            if (candidate.online != false) online.push_back(candidate.slot);
          }
          r.candidateSlots = verified;
          r.onlineSlots = online;
          if (slot) r.receiverSlot = *slot;
        });
    if (session) session->setAssociatedSlot(slot);
    HIDControlRecoveryCoordinator* recovery = coordinator(m, deviceID);
    if (!slot) {
      m.receiverPointingSlots_.erase(deviceID);
      m.independentRawIngresses_.erase(deviceID);
      if (recovery) recovery->deviceUnavailable();
      return std::nullopt;
    }
    m.cancelReceiverRecoveryWork(deviceID);
    m.receiverPointingSlots_[deviceID] = *slot;
    if (recovery) recovery->beginConfiguration();
    if (session) session->configureHorizontalWheel();
    m.wakeRecovery_.beginConfiguration(deviceID);
    // The slot's controls as they are; only a recovery attempt configures them from scratch.
    if (session) session->configureControls(false);
    return slot;
  }

  // A receiver session that failed before its mouse was found is restarted a few times.
  static void handleReceiverFailure(HIDDeviceMonitor& m, const std::string& deviceID,
                                    const std::shared_ptr<Port>& session, Port::Failure failure) {
    using F = Port::Failure;
    if (m.wakeRecovery_.isSleeping()) return;
    if (failure == F::logicalDeviceOffline || failure == F::featureNotSupported ||
        failure == F::featureDiscoveryTimeout || m.wakeRecoveryWorkItem_) {
      return;
    }
    if (m.receiverPointingSlots_.contains(deviceID)) return;
    auto device = m.deviceRef(deviceID);
    auto identity = m.connectedIdentity(deviceID);
    if (m.session(deviceID) != session || !device || !identity || !m.findReceiverEndpoint(*device, *identity)) return;
    int count = m.receiverRecoveryFailureCounts_[deviceID] + 1;
    std::string failureText = LogitechReceiverHIDPPSession::rawValue(failure);
    auto delay = ReceiverSessionRecoveryPolicy::retryDelay(count);
    if (!delay) {
      m.receiverRecoveryFailureCounts_[deviceID] = count - 1;
      m.wakeRecovery_.finish(deviceID);
      if (auto* recovery = coordinator(m, deviceID)) recovery->resetToWaiting();
      m.log("Logitech receiver recovery exhausted device=" + deviceID + " failure=" + failureText);
      return;
    }
    m.receiverRecoveryFailureCounts_[deviceID] = count;
    if (auto pending = m.receiverRecoveryWorkItems_.find(deviceID); pending != m.receiverRecoveryWorkItems_.end()) {
      pending->second->cancel();
      m.receiverRecoveryWorkItems_.erase(pending);
    }
    char delayText[32];
    std::snprintf(delayText, sizeof delayText, "%.2f", *delay);
    m.log("Logitech receiver recovery scheduled device=" + deviceID + " attempt=" + std::to_string(count) +
          " delay=" + delayText + " failure=" + failureText);
    std::weak_ptr<HIDDeviceMonitor*> weak = m.self_;
    std::weak_ptr<Port> weakSession = session;
    auto item = std::make_shared<platform::WorkItem>([weak, weakSession, deviceID] {
      auto self = weak.lock();
      auto failed = weakSession.lock();
      if (!self || !*self) return;
      HIDDeviceMonitor& monitor = **self;
      monitor.receiverRecoveryWorkItems_.erase(deviceID);
      if (failed) restartReceiverSession(monitor, deviceID, failed);
    });
    m.receiverRecoveryWorkItems_[deviceID] = item;
    m.host_.dispatch().mainQueue().asyncAfter(*delay, item);
  }

  // Retires the device's receiver session; the retirement's completion connects it again.
  static void restartReceiverSession(HIDDeviceMonitor& m, const std::string& deviceID,
                                     const std::shared_ptr<Port>& session) {
    m.restartReceiverSession(deviceID, session);
  }

  // An unsolicited long report of the associated slot: the device's raw vendor ingress.
  static void forwardReceiverReport(HIDDeviceMonitor& m, const std::string& deviceID, const std::vector<uint8_t>& report) {
    auto slot = m.receiverSlot(deviceID);
    if (report.size() <= 3 || report[0] != 0x11 || !slot || report[1] != *slot) return;
    HIDEndpointID endpoint("raw:receiver:" + deviceID + ":usage.65280.1");
    if (!m.claimIndependentRawIngress(IndependentRawIngress::receiverSession(endpoint), deviceID)) return;
    double now = m.uptime();
    if (m.onAdditionalRawHIDReport) m.onAdditionalRawHIDReport(deviceID, endpoint, 0x11, report, now);
    if (m.onIndependentVendorTiltEvidenceReport) m.onIndependentVendorTiltEvidenceReport(deviceID, endpoint, 0x11, report, now);
  }
};

std::string HIDDeviceMonitor::receiverIdentityText(const LogitechReceiverHIDPPSession::ReceiverIdentity& receiver) {
  return "vid=" + hsh::receiverIDText(receiver.vendorID) + " pid=" + hsh::receiverIDText(receiver.productID) +
         " hardware-id=" + receiver.hardwareIdentifier.value_or("unknown");
}

void HIDDeviceMonitor::installSessionHandlers(const std::shared_ptr<HIDPPSessionPort>& session,
                                              const DeviceIdentity& identity, int64_t connectionGeneration) {
  HIDSessionHandlerSet::install(*this, session, identity, connectionGeneration);
}

void HIDDeviceMonitor::runReceiverAttempt(const std::string& deviceID, const std::weak_ptr<HIDPPSessionPort>& weakSession) {
  auto session = weakSession.lock();
  if (!session || this->session(deviceID) != session || !isOpen.value() || wakeRecovery_.isSleeping() ||
      wakeRecoveryWorkItem_) {
    return;
  }
  if (!session->isRunning()) {
    cancelReceiverRecoveryWork(deviceID);
    HIDSessionHandlerSet::restartReceiverSession(*this, deviceID, session);
    return;
  }
  auto coordinator = controlRecoveries_.find(deviceID);
  if (receiverSlot(deviceID)) {
    if (coordinator != controlRecoveries_.end()) coordinator->second->beginConfiguration();
    session->configureControls(true);
    return;
  }
  if (coordinator != controlRecoveries_.end()) coordinator->second->beginDeviceSearch();
  session->requestInventoryRefresh();
}

void HIDDeviceMonitor::cancelReceiverRecoveryWork(const std::optional<std::string>& deviceID) {
  for (auto* items : {&receiverRecoveryWorkItems_, &receiverAssociationWorkItems_}) {
    for (auto it = items->begin(); it != items->end();) {
      if (deviceID && it->first != *deviceID) {
        ++it;
        continue;
      }
      it->second->cancel();
      it = items->erase(it);
    }
  }
  for (auto* counts : {&receiverRecoveryFailureCounts_, &receiverAssociationFailureCounts_}) {
    if (deviceID) {
      counts->erase(*deviceID);
    } else {
      counts->clear();
    }
  }
}

void HIDDeviceMonitor::scheduleReceiverAssociation(const std::string& deviceID) {
  if (wakeRecovery_.isSleeping() || wakeRecoveryWorkItem_) return;
  if (receiverAssociationWorkItems_.contains(deviceID)) return;
  if (auto running = sessions_.find(deviceID);
      running != sessions_.end() && running->second.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver) {
    return;
  }
  auto device = deviceRef(deviceID);
  auto identity = connectedIdentity(deviceID);
  if (!device || !identity) return;
  if (identity->vendorID != kLogitechVendorID || text::lowercased(identity->transport) != "usb") return;
  if (findReceiverEndpoint(*device, *identity)) return;
  auto count = receiverAssociationFailureCounts_.find(deviceID);
  int attempt = (count == receiverAssociationFailureCounts_.end() ? 0 : count->second) + 1;
  auto delay = ReceiverSessionRecoveryPolicy::retryDelay(attempt);
  if (!delay) {
    // Wake recovery stops waiting for it; the receiver interface, should it come, is connected
    // when it appears.
    wakeRecovery_.finish(deviceID);
    log("Logitech receiver association exhausted device=" + deviceID);
    return;
  }
  receiverAssociationFailureCounts_[deviceID] = attempt;
  char delayText[32];
  std::snprintf(delayText, sizeof delayText, "%.2f", *delay);
  log("Logitech receiver association waiting device=" + deviceID + " attempt=" + std::to_string(attempt) +
      " delay=" + delayText);
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<platform::HidDevice> weakDevice = device;
  auto item = std::make_shared<platform::WorkItem>([weak, weakDevice, deviceID] {
    if (auto self = weak.lock(); self && *self) (*self)->associationRetryFired(deviceID, weakDevice);
  });
  receiverAssociationWorkItems_[deviceID] = item;
  host_.dispatch().mainQueue().asyncAfter(*delay, item);
}

void HIDDeviceMonitor::associationRetryFired(const std::string& deviceID,
                                             const std::weak_ptr<platform::HidDevice>& weakDevice) {
  auto device = weakDevice.lock();
  if (!device) return;
  receiverAssociationWorkItems_.erase(deviceID);
  if (auto running = sessions_.find(deviceID);
      running != sessions_.end() && running->second.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver) {
    return;
  }
  auto identity = connectedIdentity(deviceID);
  if (deviceRef(deviceID) != device || !identity) return;
  if (identity->vendorID != kLogitechVendorID || text::lowercased(identity->transport) != "usb") return;
  if (findReceiverEndpoint(*device, *identity)) {
    connectLogitechSession(device, *identity);
  } else {
    scheduleReceiverAssociation(deviceID);
  }
}

bool HIDDeviceMonitor::claimIndependentRawIngress(const IndependentRawIngress& ingress, const std::string& deviceID) {
  if (auto held = independentRawIngresses_.find(deviceID); held != independentRawIngresses_.end()) {
    return held->second == ingress;
  }
  independentRawIngresses_.emplace(deviceID, ingress);
  // The endpoint may hold the device id: both are logged in their log form.
  std::string description = ingress.description();
  const std::string logID = DeviceLogID::of(deviceID);
  for (size_t at = 0; (at = description.find(deviceID, at)) != std::string::npos; at += logID.size()) {
    description.replace(at, deviceID.size(), logID);
  }
  log("wheel-tilt raw-ingress device=" + logID + " " + description);
  return true;
}

}  // namespace corvane
