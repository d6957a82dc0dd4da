#include "app/hidpp/LogitechReceiverHIDPPSession.h"

#include <array>
#include <cstdio>
#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "core/devices/HIDWakeRecovery.h"
#include "platform/Dispatch.h"

namespace corvane {

struct LogitechReceiverHIDPPSession::InputContext {
  std::mutex lock;
  HIDInputReportLifecycle lifecycle;
  std::shared_ptr<LogitechReceiverHIDPPSession> owner;
};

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

}  // namespace receiver_session

std::string LogitechReceiverHIDPPSession::rawValue(Failure failure) {
  for (const auto& [f, text] : receiver_session::kFailureTexts) {
    if (f == failure) return text;
  }
  return {};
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
      device_(std::move(device)),
      expectedSpecialButtons_(std::move(expectedSpecialButtons)) {
  const auto label = HIDPPFraming::queueLabel(host.applicationIdentifier());
  queue_ = host.dispatch().makeSerialQueue(label.substr(0, label.size() - std::string("logitech-hidpp").size()) +
                                           "logitech-receiver-hidpp");
  receiverIdentity_.vendorID = device_->integerProperty(platform::HidKey::vendorID);
  receiverIdentity_.productID = device_->integerProperty(platform::HidKey::productID);
  receiverIdentity_.hardwareIdentifier = receiver_session::nonEmptyText(*device_, platform::HidKey::serialNumber);
  if (!receiverIdentity_.hardwareIdentifier) {
    receiverIdentity_.hardwareIdentifier =
        receiver_session::nonEmptyText(*device_, platform::HidKey::physicalDeviceUniqueID);
  }
  if (auto input = device_->integerProperty(platform::HidKey::maxInputReportSize)) {
    reportBufferLength_ = std::max<int64_t>(*input, 64);
  }
  outputReportLength_ = device_->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0);
  for (const auto& element : device_->matchingElements({{platform::HidKey::type, int64_t{129}}})) {
    if (element.type == platform::HidElementType::output) outputReportIDs_.insert(element.reportID);
  }
}

LogitechReceiverHIDPPSession::~LogitechReceiverHIDPPSession() {
  inputSubscription_.cancel();
  if (didOpenDevice_) device_->close();
}

std::set<uint8_t> LogitechReceiverHIDPPSession::verifiedSlots() const {
  std::scoped_lock lock(stateLock_);
  return verifiedSlots_;
}

std::set<int> LogitechReceiverHIDPPSession::expectedSpecialButtons() const {
  std::scoped_lock lock(stateLock_);
  return expectedSpecialButtons_;
}

std::optional<std::vector<uint8_t>> LogitechReceiverHIDPPSession::lastRequestResponse() const {
  std::scoped_lock lock(stateLock_);
  return lastRequestResponse_;
}

void LogitechReceiverHIDPPSession::postToMain(std::function<void(LogitechReceiverHIDPPSession&)> work) {
  if (abandoned_) return;
  HIDPPFraming::hopWeakly(host_.dispatch().mainQueue(), 0, weak_from_this(), std::move(work));
}

void LogitechReceiverHIDPPSession::onQueue(double delay, std::function<void(LogitechReceiverHIDPPSession&)> work) {
  if (abandoned_) return;
  HIDPPFraming::hopWeakly(*queue_, delay, weak_from_this(), std::move(work));
}

void LogitechReceiverHIDPPSession::reportFailure(Failure failure, std::optional<uint8_t> slot) {
  logger_.notice("receiver lifecycle failure=" + rawValue(failure) +
                 " slot=" + (slot ? std::to_string(*slot) : std::string("-")));
  postToMain([failure, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onFailure) s.onFailure(failure, slot);
  });
}

// ----- request channel -----

bool LogitechReceiverHIDPPSession::shortRegisterReplyMatches(std::span<const uint8_t> r, uint8_t subID, uint8_t reg) {
  if (r.size() < 4 || !HIDPPFraming::isHIDPPReportID(r[0]) || r[1] != 0xFF) return false;
  if (r[2] == subID && r[3] == reg) return true;
  return r[2] == 0x8F && r.size() >= 5 && r[3] == subID && r[4] == reg;
}

bool LogitechReceiverHIDPPSession::pairingRegisterReplyMatches(std::span<const uint8_t> r, uint8_t reg,
                                                               uint8_t subRegister) {
  if (r.size() < 5 || !HIDPPFraming::isHIDPPReportID(r[0]) || r[1] != 0xFF) return false;
  if (r[2] == 0x83 && r[3] == reg && r[4] == subRegister) return true;
  return r[2] == 0x8F && r[3] == 0x83 && r[4] == reg;
}

LogitechReceiverHIDPPSession::RequestResult LogitechReceiverHIDPPSession::sendRequest(
    uint8_t reportID, const std::vector<uint8_t>& request, std::function<bool(std::span<const uint8_t>)> matcher) {
  {
    std::scoped_lock lock(stateLock_);
    lastRequestResponse_.reset();
  }
  const RequestResult unavailable{RequestResult::Kind::unavailable, {}, 0};
  // Nothing new goes out once a stop has begun (the stop must not wait behind fresh requests),
  // except the stop's own restoring writes.
  if (!running_ || (stopping_ && !restoringAtStop_)) return unavailable;
  if (outputReportLength_ < (reportID == 0x11 ? 20 : 7)) return unavailable;
  if (!outputReportIDs_.empty() && !outputReportIDs_.contains(reportID)) return unavailable;
  if (static_cast<int64_t>(request.size()) > outputReportLength_) return unavailable;
  // A reply only ever arrives on the main queue: waiting for it there could never end.
  if (host_.dispatch().mainQueue().isCurrent()) {
    logger_.fault("HID++ request refused on the main thread");
    return unavailable;
  }

  std::scoped_lock requestLock(requestLock_);
  auto semaphore = host_.dispatch().makeSemaphore(0);
  {
    std::scoped_lock lock(pendingLock_);
    pendingResponse_.reset();
    pendingMatcher_ = std::move(matcher);
    pendingSemaphore_ = semaphore;
  }
  if (device_->setReport(platform::HidReportType::output, reportID, request) != platform::HidResult::success) {
    std::scoped_lock lock(pendingLock_);
    pendingMatcher_ = nullptr;
    pendingResponse_.reset();
    pendingSemaphore_.reset();
    return unavailable;
  }
  semaphore->wait(kReplyTimeout);
  std::optional<std::vector<uint8_t>> reply;
  {
    std::scoped_lock lock(pendingLock_);
    reply = std::move(pendingResponse_);
    pendingMatcher_ = nullptr;
    pendingResponse_.reset();
    pendingSemaphore_.reset();
  }
  {
    std::scoped_lock lock(stateLock_);
    lastRequestResponse_ = reply;
  }
  if (!reply || reply->size() < 4) return {RequestResult::Kind::timedOut, {}, 0};
  if ((*reply)[2] == 0xFF || (*reply)[2] == 0x8F) {
    return {RequestResult::Kind::protocolError, {}, reply->size() >= 6 ? (*reply)[5] : uint8_t{0}};
  }
  return {RequestResult::Kind::payload, std::vector<uint8_t>(reply->begin() + 4, reply->end()), 0};
}

LogitechReceiverHIDPPSession::RequestResult LogitechReceiverHIDPPSession::featureRequest(
    uint8_t slot, uint8_t featureIndex, uint8_t function, const std::vector<uint8_t>& parameters) {
  const uint8_t functionByte = HIDPPFraming::functionByte(function);
  const auto address = LogitechHIDPPAddress::receiverSlot(slot);
  return sendRequest(0x11, HIDPPFraming::longRequest(slot, featureIndex, function, parameters),
                     [address, featureIndex, functionByte](std::span<const uint8_t> r) {
                       return HIDPPFraming::replyMatches(r, address, featureIndex, functionByte);
                     });
}

LogitechReceiverHIDPPSession::FeatureLookup LogitechReceiverHIDPPSession::featureIndex(uint16_t featureID,
                                                                                       uint8_t slot) {
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto lookup = HIDPPExchange::lookUp(channel, featureID);
  switch (lookup.kind) {
    case HIDPPLookup::Kind::found: return {FeatureLookup::Kind::found, lookup.index};
    case HIDPPLookup::Kind::absent:
    case HIDPPLookup::Kind::rejected: return {FeatureLookup::Kind::absent, 0};
    case HIDPPLookup::Kind::timedOut: return {FeatureLookup::Kind::timedOut, 0};
    case HIDPPLookup::Kind::unavailable: break;
  }
  return {FeatureLookup::Kind::unavailable, 0};
}

LogitechReceiverHIDPPSession::RequestResult LogitechReceiverHIDPPSession::readShortRegister(uint8_t subID,
                                                                                            uint8_t reg) {
  return sendRequest(0x10, {0x10, 0xFF, subID, reg, 0x00, 0x00, 0x00},
                     [subID, reg](std::span<const uint8_t> r) { return shortRegisterReplyMatches(r, subID, reg); });
}

std::vector<uint8_t> LogitechReceiverHIDPPSession::pairingRegisterRequest(uint8_t subRegister,
                                                                          const std::vector<uint8_t>& parameters) {
  return {0x10, 0xFF, 0x83, 0xB5, subRegister, parameters.size() > 0 ? parameters[0] : uint8_t{0},
          parameters.size() > 1 ? parameters[1] : uint8_t{0}};
}

LogitechReceiverHIDPPSession::RequestResult LogitechReceiverHIDPPSession::readPairingRegister(
    uint8_t reg, uint8_t subRegister, const std::vector<uint8_t>& parameters) {
  if (parameters.size() > 2) {
    std::scoped_lock lock(stateLock_);
    lastRequestResponse_.reset();
    return {};
  }
  auto request = pairingRegisterRequest(subRegister, parameters);
  request[3] = reg;
  return sendRequest(0x10, request, [reg, subRegister](std::span<const uint8_t> r) {
    return pairingRegisterReplyMatches(r, reg, subRegister);
  });
}

// ----- lifecycle -----

void LogitechReceiverHIDPPSession::start() {
  if (running_ || stopping_) return;
  running_ = true;
  const bool usable = outputReportLength_ >= 20 &&
                      (outputReportIDs_.empty() || (outputReportIDs_.contains(0x10) && outputReportIDs_.contains(0x11)));
  if (!usable || device_->open() != platform::HidResult::success) {
    reportFailure(Failure::endpointUnavailable, std::nullopt);
    running_ = false;
    return;
  }
  didOpenDevice_ = true;
  inputContext_ = std::make_shared<InputContext>();
  {
    std::scoped_lock lock(inputContext_->lock);
    inputContext_->owner = shared_from_this();
    inputContext_->lifecycle.start();
  }
  inputSubscription_ = HIDPPFraming::subscribeInputReports(*device_, std::weak_ptr<InputContext>(inputContext_));
  requestInventoryRefresh(0.05);
}

void LogitechReceiverHIDPPSession::stop(std::function<void()> completion) {
  // A second stop waits for the first: its completion must not run while the old session is
  // still registered for the endpoint's input.
  if (stopping_) {
    if (completion) stopCompletions_.push_back(std::move(completion));
    return;
  }
  if (abandoned_ || (!running_ && !didOpenDevice_)) {
    if (completion) completion();
    return;
  }
  if (completion) stopCompletions_.push_back(std::move(completion));
  stopping_ = true;
  {
    std::scoped_lock lock(subscriptionLock_);
    thumbWheelReportingRecoverySlot_.reset();
  }
  // A request waiting on the queue ends now, as timed out; a refresh in progress gives up.
  std::shared_ptr<platform::Semaphore> waiting;
  {
    std::scoped_lock lock(pendingLock_);
    waiting = std::exchange(pendingSemaphore_, nullptr);
    pendingMatcher_ = nullptr;
    pendingResponse_.reset();
  }
  if (waiting) waiting->signal();

  auto self = shared_from_this();
  auto context = inputContext_;
  queue_->async([self, context] {
    ++self->configurationGeneration_;
    self->configuringSlots_.clear();
    self->restoringAtStop_ = true;
    self->releaseThumbWheelLeases();
    self->restoreControlReporting();
    self->restoringAtStop_ = false;
    if (context) {
      std::scoped_lock lock(context->lock);
      context->lifecycle.stop();
    }
    self->running_ = false;
    {
      std::scoped_lock lock(self->stateLock_);
      self->verifiedSlots_.clear();
    }
    self->releaseHeldControls(std::nullopt);
    self->smartShiftFeatures_.clear();
    self->hardwareDPIFeatureIndices_.clear();
    {
      std::scoped_lock lock(self->subscriptionLock_);
      self->wirelessStatusSubscriptions_.clear();
      self->batterySubscriptions_.clear();
      self->controlSubscriptions_.clear();
      self->pressedControls_.clear();
      self->horizontalWheelSubscriptions_.clear();
    }
    self->host_.dispatch().mainQueue().async([self] {
      self->tearDown();
      self->stopping_ = false;
      auto completions = std::exchange(self->stopCompletions_, {});
      for (auto& c : completions) c();
    });
  });
}

void LogitechReceiverHIDPPSession::tearDown() {
  inputSubscription_.cancel();
  if (inputContext_) {
    std::scoped_lock lock(inputContext_->lock);
    inputContext_->lifecycle.stop();
    inputContext_->owner.reset();
  }
  inputContext_.reset();
  if (didOpenDevice_) {
    device_->close();
    didOpenDevice_ = false;
  }
}

void LogitechReceiverHIDPPSession::abandon() {
  if (abandoned_.exchange(true)) return;
  running_ = false;
  stopping_ = true;
  {
    std::scoped_lock lock(pendingLock_);
    if (pendingSemaphore_) pendingSemaphore_->signal();
  }
  // Joins the queue's thread.
  queue_.reset();
  tearDown();
  stopCompletions_.clear();
}

void LogitechReceiverHIDPPSession::requestInventoryRefresh(double delay) {
  onQueue(0, [delay](LogitechReceiverHIDPPSession& s) { s.scheduleInventoryRefresh(delay); });
}

void LogitechReceiverHIDPPSession::discoverWirelessDeviceStatus(uint8_t slot) {
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    if (s.refreshCancelled() || !s.verifiedSlots().contains(slot)) return;
    const auto lookup = s.featureIndex(LogitechHIDPPFeatureTable::WirelessDeviceStatus::id, slot);
    if (lookup.kind != FeatureLookup::Kind::found) return;
    std::scoped_lock lock(s.subscriptionLock_);
    s.wirelessStatusSubscriptions_[slot] = lookup.index;
  });
}

// ----- input dispatch -----

void LogitechReceiverHIDPPSession::handleInputReport(const std::vector<uint8_t>& report) {
  std::shared_ptr<platform::Semaphore> taken;
  {
    std::scoped_lock lock(pendingLock_);
    if (pendingMatcher_ && pendingMatcher_(report)) {
      pendingResponse_ = report;
      pendingMatcher_ = nullptr;
      taken = pendingSemaphore_;
    }
  }
  if (taken) {
    taken->signal();
    return;
  }
  if (stopping_) return;
  if (LogitechHIDPPAddress::isReceiverConnectionChange(report)) {
    requestInventoryRefresh(0.15);
    return;
  }
  if (report.size() <= 3) return;
  const uint8_t slot = report[1];
  std::optional<uint8_t> wirelessIndex;
  {
    std::scoped_lock lock(subscriptionLock_);
    if (auto it = wirelessStatusSubscriptions_.find(slot); it != wirelessStatusSubscriptions_.end()) {
      wirelessIndex = it->second;
    }
  }
  if (wirelessIndex &&
      HIDPPReconfiguration::isRequested(report, LogitechHIDPPAddress::receiverSlot(slot), *wirelessIndex)) {
    postToMain([slot](LogitechReceiverHIDPPSession& s) {
      if (s.onReconfigurationRequested) s.onReconfigurationRequested(slot);
    });
  }
  if (report[0] == 0x11) {
    postToMain([report](LogitechReceiverHIDPPSession& s) {
      if (s.onUnsolicitedLongReport) s.onUnsolicitedLongReport(report);
    });
  }
  if (auto observations = controlObservations(report)) {
    postObservations(std::move(*observations));
    return;
  }
  if (handleThumbWheelNotification(report)) return;
  const auto battery = batterySubscription(slot);
  // Only a notification (event 0, software id 0) is a battery report: a late reply to one of our
  // own requests carries software id 8.
  if (!battery || report[2] != battery->index() || !HIDPPFraming::isNotificationFunctionByte(report[3])) return;
  std::vector<uint8_t> payload(report.begin() + 4, report.end());
  const auto state = battery->decode(payload);
  if (!state) return;
  BatteryObservation observation{slot, battery->featureID(), battery->index(), payload, *state};
  postToMain([observation](LogitechReceiverHIDPPSession& s) {
    if (s.onBattery) s.onBattery(observation);
  });
}

}  // namespace corvane
