#include "app/hidpp/LogitechReceiverHIDPPSession.h"

#include <array>
#include <cstdio>
#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "platform/Dispatch.h"

namespace corvane {

namespace receiver_session {

constexpr std::array<std::pair<LogitechReceiverHIDPPSession::Failure, const char*>, 8> kFailureTexts{{
    {LogitechReceiverHIDPPSession::Failure::receiverNotVerified, "receiver-not-verified"},
    {LogitechReceiverHIDPPSession::Failure::slotNotFound, "slot-not-found"},
    {LogitechReceiverHIDPPSession::Failure::logicalDeviceOffline, "logical-device-offline"},
    {LogitechReceiverHIDPPSession::Failure::featureNotSupported, "feature-not-supported"},
    {LogitechReceiverHIDPPSession::Failure::featureDiscoveryTimeout, "feature-discovery-timeout"},
    {LogitechReceiverHIDPPSession::Failure::requestTimeout, "request-timeout"},
    {LogitechReceiverHIDPPSession::Failure::malformedResponse, "malformed-response"},
    {LogitechReceiverHIDPPSession::Failure::endpointUnavailable, "endpoint-unavailable"},
}};

std::optional<std::string> nonEmptyText(const platform::HidDevice& device, const char* key) {
  auto text = device.textProperty(key);
  if (text && !text->empty()) return text;
  return std::nullopt;
}

LogitechReceiverHIDPPSession::ReceiverIdentity identityOf(const platform::HidDevice& device) {
  LogitechReceiverHIDPPSession::ReceiverIdentity identity;
  identity.vendorID = device.integerProperty(platform::HidKey::vendorID);
  identity.productID = device.integerProperty(platform::HidKey::productID);
  identity.hardwareIdentifier = nonEmptyText(device, platform::HidKey::serialNumber);
  if (!identity.hardwareIdentifier) {
    identity.hardwareIdentifier = nonEmptyText(device, platform::HidKey::physicalDeviceUniqueID);
  }
  return identity;
}

std::string queueLabel(const std::string& applicationIdentifier) {
  const auto label = HIDPPFraming::queueLabel(applicationIdentifier);
  return label.substr(0, label.size() - std::string("logitech-hidpp").size()) + "logitech-receiver-hidpp";
}

}  // namespace receiver_session

std::string LogitechReceiverHIDPPSession::rawValue(Failure failure) {
  for (const auto& [f, text] : receiver_session::kFailureTexts) {
    if (f == failure) return text;
  }
  return {};
}

std::optional<LogitechReceiverHIDPPSession::Failure> LogitechReceiverHIDPPSession::failureFromRaw(
    const std::string& raw) {
  for (const auto& [f, text] : receiver_session::kFailureTexts) {
    if (raw == text) return f;
  }
  return std::nullopt;
}

std::string LogitechReceiverHIDPPSession::SlotIdentity::diagnosticDescription() const {
  std::string text = "B5 pairing";
  char buffer[16];
  if (wpid) {
    std::snprintf(buffer, sizeof buffer, "%04X", *wpid);
    text += std::string(" WPID=") + buffer;
  }
  if (deviceType) text += " type=" + std::to_string(*deviceType);
  if (isOnline) text += *isOnline ? " online" : " offline";
  // The description goes into the device log: it says which evidence there is, never the serial
  // number or a name.
  if (serialNumber) text += " serial=read";
  if (receiverName) text += " receiver-name=read";
  if (deviceNameFeatureIndex) {
    std::snprintf(buffer, sizeof buffer, "%02X", *deviceNameFeatureIndex);
    text += std::string(" Root(0000)->0005 index=") + buffer;
  }
  if (logicalDeviceName) text += " HID++ 0005=read";
  return text;
}

std::shared_ptr<LogitechReceiverHIDPPSession> LogitechReceiverHIDPPSession::make(
    platform::Host& host, std::shared_ptr<platform::HidDevice> device, std::set<int> expectedSpecialButtons) {
  return std::shared_ptr<LogitechReceiverHIDPPSession>(
      new LogitechReceiverHIDPPSession(host, std::move(device), std::move(expectedSpecialButtons)));
}

LogitechReceiverHIDPPSession::LogitechReceiverHIDPPSession(platform::Host& host,
                                                           std::shared_ptr<platform::HidDevice> device,
                                                           std::set<int> expectedSpecialButtons)
    : host_(host),
      logger_(host.logger("LogitechReceiverHIDPP")),
      receiverIdentity_(receiver_session::identityOf(*device)),
      lifecycle_(host, logger_, receiver_session::queueLabel(host.applicationIdentifier()), std::move(device),
                 kReplyTimeout),
      expectedSpecialButtons_(std::move(expectedSpecialButtons)) {}

// Only reached once no started session refers to itself any more; the transport lets go of the
// endpoint.
LogitechReceiverHIDPPSession::~LogitechReceiverHIDPPSession() = default;

std::set<uint8_t> LogitechReceiverHIDPPSession::verifiedSlots() const {
  std::scoped_lock lock(stateLock_);
  std::set<uint8_t> slots;
  for (const auto& [slot, device] : devices_) slots.insert(slot);
  return slots;
}

std::set<int> LogitechReceiverHIDPPSession::expectedSpecialButtons() const {
  std::scoped_lock lock(stateLock_);
  return expectedSpecialButtons_;
}

void LogitechReceiverHIDPPSession::postToMain(std::function<void(LogitechReceiverHIDPPSession&)> work) {
  if (lifecycle_.isAbandoned()) return;
  HIDPPFraming::hopWeakly(host_.dispatch().mainQueue(), 0, weak_from_this(), std::move(work));
}

void LogitechReceiverHIDPPSession::onQueue(double delay, std::function<void(LogitechReceiverHIDPPSession&)> work) {
  if (lifecycle_.isAbandoned()) return;
  HIDPPFraming::hopWeakly(lifecycle_.queue(), delay, weak_from_this(), std::move(work));
}

std::shared_ptr<HIDPPDevice> LogitechReceiverHIDPPSession::slotDevice(uint8_t slot) const {
  std::scoped_lock lock(stateLock_);
  if (auto it = devices_.find(slot); it != devices_.end()) return it->second;
  return nullptr;
}

bool LogitechReceiverHIDPPSession::isCurrent(const std::shared_ptr<HIDPPDevice>& device) const {
  return device && !refreshCancelled() && slotDevice(slotOf(*device)) == device;
}

uint8_t LogitechReceiverHIDPPSession::slotOf(const HIDPPDevice& device) {
  return device.address().reportAddress();
}

void LogitechReceiverHIDPPSession::onSlot(uint8_t slot, SlotWork work) {
  onQueue(0, [slot, work = std::move(work)](LogitechReceiverHIDPPSession& s) {
    if (s.refreshCancelled()) return;
    if (auto device = s.slotDevice(slot)) work(s, device);
  });
}

void LogitechReceiverHIDPPSession::onDevice(const std::shared_ptr<HIDPPDevice>& device, double delay, SlotWork work) {
  onQueue(delay, [weak = std::weak_ptr<HIDPPDevice>(device), work = std::move(work)](LogitechReceiverHIDPPSession& s) {
    auto device = weak.lock();
    if (s.isCurrent(device)) work(s, device);
  });
}

void LogitechReceiverHIDPPSession::reportFailure(Failure failure, std::optional<uint8_t> slot) {
  logger_.notice("receiver lifecycle failure=" + rawValue(failure) +
                 " slot=" + (slot ? std::to_string(*slot) : std::string("-")));
  postToMain([failure, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onFailure) s.onFailure(failure, slot);
  });
}

// ----- register reads of the receiver -----

bool LogitechReceiverHIDPPSession::shortRegisterReplyMatches(std::span<const uint8_t> r, uint8_t subID, uint8_t reg) {
  if (r.size() < 4 || !HIDPPFraming::isHIDPPReportID(r[0]) || r[1] != 0xFF) return false;
  if (r[2] == subID && r[3] == reg) return true;
  return r[2] == 0x8F && r.size() >= 5 && r[3] == subID && r[4] == reg;
}

bool LogitechReceiverHIDPPSession::pairingRegisterReplyMatches(std::span<const uint8_t> r, uint8_t reg,
                                                               uint8_t subRegister) {
  if (r.size() < 5 || !HIDPPFraming::isHIDPPReportID(r[0]) || r[1] != 0xFF) return false;
  if (r[2] == 0x83 && r[3] == reg && r[4] == subRegister) return true;
  // An error names no sub-register: it answers whichever read of the register is outstanding.
  return r[2] == 0x8F && r[3] == 0x83 && r[4] == reg;
}

HIDPPReply LogitechReceiverHIDPPSession::readShortRegister(uint8_t subID, uint8_t reg) {
  return transport().send(0x10, {0x10, 0xFF, subID, reg, 0x00, 0x00, 0x00},
                          [subID, reg](std::span<const uint8_t> r) { return shortRegisterReplyMatches(r, subID, reg); });
}

std::vector<uint8_t> LogitechReceiverHIDPPSession::pairingRegisterRequest(uint8_t subRegister,
                                                                          const std::vector<uint8_t>& parameters) {
  return {0x10, 0xFF, 0x83, 0xB5, subRegister, parameters.size() > 0 ? parameters[0] : uint8_t{0},
          parameters.size() > 1 ? parameters[1] : uint8_t{0}};
}

HIDPPReply LogitechReceiverHIDPPSession::readPairingRegister(uint8_t reg, uint8_t subRegister,
                                                             const std::vector<uint8_t>& parameters) {
  if (parameters.size() > 2) return {};
  auto request = pairingRegisterRequest(subRegister, parameters);
  request[3] = reg;
  return transport().send(0x10, request, [reg, subRegister](std::span<const uint8_t> r) {
    return pairingRegisterReplyMatches(r, reg, subRegister);
  });
}

// ----- lifecycle -----

void LogitechReceiverHIDPPSession::start() {
  if (!lifecycle_.start()) return;
  // The receiver needs both its register reads (short) and its slots' requests (long).
  const bool usable = transport().accepts(0x10, 7) && transport().accepts(0x11, 20);
  if (!usable || !transport().open()) {
    reportFailure(Failure::endpointUnavailable, std::nullopt);
    lifecycle_.startFailed();
    return;
  }
  transport().startReceiving(shared_from_this(), [this](const std::vector<uint8_t>& report) { handleInputReport(report); });
  requestInventoryRefresh(0.05);
}

void LogitechReceiverHIDPPSession::stop(std::function<void()> completion) {
  if (!lifecycle_.beginStop(std::move(completion))) return;
  {
    std::scoped_lock lock(stateLock_);
    for (const auto& [slot, device] : devices_) device->disableThumbWheelRecovery();
  }
  // A refresh in progress gives up.
  lifecycle_.finishStop(shared_from_this(), [this] { forgetSlots(); });
}

void LogitechReceiverHIDPPSession::abandon() { lifecycle_.abandon(); }

// Gives every slot's device its own reporting back and lets go of it: the thumb wheel leases,
// then the controls' saved reporting; the held controls are released.
void LogitechReceiverHIDPPSession::forgetSlots() {
  std::map<uint8_t, std::shared_ptr<HIDPPDevice>> devices;
  {
    std::scoped_lock lock(stateLock_);
    devices = std::exchange(devices_, {});
  }
  for (const auto& [slot, device] : devices) device->releaseThumbWheelReporting();
  for (const auto& [slot, device] : devices) device->restoreControlReporting();
  for (const auto& [slot, device] : devices) postObservations(slot, device->releaseHeldControls());
}

void LogitechReceiverHIDPPSession::requestInventoryRefresh(double delay) {
  onQueue(0, [delay](LogitechReceiverHIDPPSession& s) { s.scheduleInventoryRefresh(delay); });
}

void LogitechReceiverHIDPPSession::discoverWirelessDeviceStatus(uint8_t slot) {
  onSlot(slot, [](LogitechReceiverHIDPPSession&, const std::shared_ptr<HIDPPDevice>& device) {
    device->discoverWirelessStatus();
  });
}

// ----- input dispatch -----

void LogitechReceiverHIDPPSession::handleInputReport(const std::vector<uint8_t>& report) {
  if (lifecycle_.isStopping()) return;
  if (LogitechHIDPPAddress::isReceiverConnectionChange(report)) {
    requestInventoryRefresh(0.15);
    return;
  }
  if (report.size() <= 3) return;
  const uint8_t slot = report[1];
  const auto device = slotDevice(slot);
  const auto notification = device ? device->notification(report, host_.clock().uptime()) : HIDPPDevice::Notification{};
  if (notification.reconfigurationRequested) {
    postToMain([slot](LogitechReceiverHIDPPSession& s) {
      if (s.onReconfigurationRequested) s.onReconfigurationRequested(slot);
    });
  }
  if (report[0] == 0x11) {
    postToMain([report](LogitechReceiverHIDPPSession& s) {
      if (s.onUnsolicitedLongReport) s.onUnsolicitedLongReport(report);
    });
  }
  if (notification.controls) postObservations(slot, *notification.controls);
  if (notification.thumbWheelReportingLost) {
    onDevice(device, 0, [](LogitechReceiverHIDPPSession&, const std::shared_ptr<HIDPPDevice>& d) {
      d->reassertThumbWheelReporting();
    });
  }
  if (const auto& rotation = notification.thumbWheel) {
    HorizontalWheelObservation observation{slot, rotation->featureIndex, rotation->rotation, rotation->direction};
    postToMain([observation](LogitechReceiverHIDPPSession& s) {
      if (s.onHorizontalWheel) s.onHorizontalWheel(observation);
    });
  }
  if (const auto& battery = notification.battery) {
    BatteryObservation observation{slot, battery->feature.featureID(), battery->feature.index(), battery->payload,
                                   battery->state};
    postToMain([observation](LogitechReceiverHIDPPSession& s) {
      if (s.onBattery) s.onBattery(observation);
    });
  }
}

}  // namespace corvane
