#include "app/hidpp/LogitechHIDPPMonitor.h"

#include <cstdio>
#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "core/devices/HIDWakeRecovery.h"
#include "platform/Dispatch.h"

namespace corvane {

// What the platform's input-report callback finds: the session while it receives reports.
struct LogitechHIDPPMonitor::InputContext {
  std::mutex lock;
  HIDInputReportLifecycle lifecycle;
  std::shared_ptr<LogitechHIDPPMonitor> owner;
};

std::shared_ptr<LogitechHIDPPMonitor> LogitechHIDPPMonitor::make(platform::Host& host,
                                                                 std::shared_ptr<platform::HidDevice> device,
                                                                 LogitechHIDPPAddress address, Mode mode,
                                                                 std::set<int> expectedSpecialButtons) {
  return std::shared_ptr<LogitechHIDPPMonitor>(
      new LogitechHIDPPMonitor(host, std::move(device), address, mode, std::move(expectedSpecialButtons)));
}

LogitechHIDPPMonitor::LogitechHIDPPMonitor(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                                           LogitechHIDPPAddress address, Mode mode,
                                           std::set<int> expectedSpecialButtons)
    : host_(host),
      logger_(host.logger("LogitechHIDPP")),
      device_(std::move(device)),
      mode_(mode),
      queue_(host.dispatch().makeSerialQueue(HIDPPFraming::queueLabel(host.applicationIdentifier()))),
      deviceAddress_(address),
      expectedSpecialButtons_(std::move(expectedSpecialButtons)) {
  discoverOutputReports();
}

LogitechHIDPPMonitor::~LogitechHIDPPMonitor() {
  // Only reached once no started session refers to itself any more (the input context holds it
  // until the tear-down), so what is left is to let go of the device.
  inputSubscription_.cancel();
  if (didOpenDevice_) device_->close();
}

void LogitechHIDPPMonitor::discoverOutputReports() {
  const auto input = device_->integerProperty(platform::HidKey::maxInputReportSize);
  reportBufferLength_ = input && *input > 64 ? *input : 64;
  outputReportLength_ = device_->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0);
  for (const auto& element : device_->matchingElements({{platform::HidKey::type, int64_t{129}}})) {
    if (element.type == platform::HidElementType::output) outputReportIDs_.insert(element.reportID);
  }
  if (!outputReportIDs_.empty()) {
    hasShortReport_ = outputReportIDs_.contains(0x10);
    hasLongReport_ = outputReportIDs_.contains(0x11);
  } else {
    hasShortReport_ = outputReportLength_ > 6;
    hasLongReport_ = outputReportLength_ > 19;
  }
  const auto feature = device_->integerProperty(platform::HidKey::maxFeatureReportSize).value_or(-1);
  logger_.info("Opened Logitech HID interface input=" + std::to_string(reportBufferLength_) +
               " output=" + std::to_string(outputReportLength_) + " reportIDs=" +
               HIDPPFraming::describeReportIDs(outputReportIDs_) + " longReport=" + (hasLongReport_ ? "1" : "0") +
               " feature=" + std::to_string(feature));
}

std::optional<LogitechHIDPPMonitor::RequestFailure> LogitechHIDPPMonitor::lastRequestFailure() const {
  std::scoped_lock lock(stateLock_);
  return lastRequestFailure_;
}

std::optional<LogitechHIDPPAddress> LogitechHIDPPMonitor::address() const {
  std::scoped_lock lock(addressLock_);
  return deviceAddress_;
}

std::set<int> LogitechHIDPPMonitor::expectedSpecialButtons() const {
  std::scoped_lock lock(controlLock_);
  return expectedSpecialButtons_;
}

std::map<uint16_t, LogitechHIDPPMonitor::Control> LogitechHIDPPMonitor::controls() const {
  std::scoped_lock lock(controlLock_);
  return controls_;
}

std::set<uint16_t> LogitechHIDPPMonitor::pressedControls() const {
  std::scoped_lock lock(controlLock_);
  return pressedControls_;
}

void LogitechHIDPPMonitor::setInterfaceFeedbackEnabled(bool enabled) { interfaceFeedbackEnabled_ = enabled; }

void LogitechHIDPPMonitor::postToMain(std::function<void(LogitechHIDPPMonitor&)> work) {
  if (abandoned_) return;
  HIDPPFraming::hopWeakly(host_.dispatch().mainQueue(), 0, weak_from_this(), std::move(work));
}

void LogitechHIDPPMonitor::onQueue(double delay, std::function<void(LogitechHIDPPMonitor&)> work) {
  if (abandoned_) return;
  HIDPPFraming::hopWeakly(*queue_, delay, weak_from_this(), std::move(work));
}

// ----- request channel -----

bool LogitechHIDPPMonitor::replyMatches(std::span<const uint8_t> report, const LogitechHIDPPAddress& address,
                                        uint8_t featureIndex, uint8_t functionByte) {
  return HIDPPFraming::replyMatches(report, address, featureIndex, functionByte);
}

LogitechHIDPPMonitor::RequestOutcome LogitechHIDPPMonitor::sendRequest(uint8_t featureIndex, uint8_t function,
                                                                       const std::vector<uint8_t>& parameters) {
  if (!running_) return RequestOutcome::failed();
  const auto target = address();
  auto fail = [&](RequestFailure failure) {
    std::scoped_lock lock(stateLock_);
    lastRequestFailure_ = failure;
    return RequestOutcome::failed();
  };
  if (!target) return fail({RequestFailure::Kind::unavailableReport});
  // A reply only ever arrives on the main queue: waiting for it there could never end.
  if (host_.dispatch().mainQueue().isCurrent()) {
    logger_.fault("HID++ request refused on the main thread");
    return fail({RequestFailure::Kind::unavailableReport});
  }

  std::scoped_lock request(requestLock_);
  if (outputReportLength_ < 20 || !hasLongReport_) {
    if (!reportedMissingLongReport_.exchange(true)) {
      logger_.error("No compatible HID++ long output report output=" + std::to_string(outputReportLength_) +
                    " report11=" + (hasLongReport_ ? "1" : "0"));
    }
    return fail({RequestFailure::Kind::unavailableReport});
  }
  {
    std::scoped_lock lock(stateLock_);
    lastRequestFailure_.reset();
  }
  const uint8_t functionByte = HIDPPFraming::functionByte(function);
  const auto bytes = HIDPPFraming::longRequest(target->reportAddress(), featureIndex, function, parameters);
  auto semaphore = host_.dispatch().makeSemaphore(0);
  {
    std::scoped_lock lock(pendingLock_);
    pendingResponse_.reset();
    pendingSemaphore_ = semaphore;
    pendingMatcher_ = [address = *target, featureIndex, functionByte](std::span<const uint8_t> report) {
      return HIDPPFraming::replyMatches(report, address, featureIndex, functionByte);
    };
  }
  const auto status = device_->setReport(platform::HidReportType::output, 0x11, bytes);
  if (status != platform::HidResult::success) {
    logger_.error("IOHIDDeviceSetReport failed: " + std::to_string(platform::hidResultCode(status)));
    {
      std::scoped_lock lock(pendingLock_);
      pendingMatcher_ = nullptr;
      pendingResponse_.reset();
      pendingSemaphore_.reset();
    }
    return fail({RequestFailure::Kind::transport, platform::hidResultCode(status)});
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
  const std::string what = "feature=" + std::to_string(featureIndex) + " function=" + std::to_string(function);
  if (reply && reply->size() >= 4 && (*reply)[2] == 0xFF) {
    const uint8_t code = reply->size() >= 6 ? (*reply)[5] : 0;
    logger_.error("HID++ protocol error " + what + " code=" + std::to_string(code));
    std::scoped_lock lock(stateLock_);
    lastRequestFailure_ = RequestFailure{RequestFailure::Kind::protocolError};
    return RequestOutcome::protocolError(code);
  }
  if (reply && reply->size() >= 4) return RequestOutcome::reply(std::vector<uint8_t>(reply->begin() + 4, reply->end()));
  logger_.error("HID++ request timed out " + what);
  return fail({RequestFailure::Kind::timedOut});
}

std::optional<uint8_t> LogitechHIDPPMonitor::lookUpFeatureIndexByte(uint16_t featureID) {
  // The byte as replied, 0 included.
  const auto reply = DirectHIDPPChannel(*this).call(0, LogitechRootFeature::getFeature(featureID));
  return reply.ok() ? LogitechRootFeature::featureIndex(reply.payload) : std::nullopt;
}

bool LogitechHIDPPMonitor::offerToPendingRequest(const std::vector<uint8_t>& report) {
  std::shared_ptr<platform::Semaphore> semaphore;
  {
    std::scoped_lock lock(pendingLock_);
    if (!pendingMatcher_ || !pendingMatcher_(report)) return false;
    pendingResponse_ = report;
    pendingMatcher_ = nullptr;
    semaphore = pendingSemaphore_;
  }
  if (semaphore) semaphore->signal();
  return true;
}

// ----- lifecycle -----

void LogitechHIDPPMonitor::open() {
  if (didOpenDevice_) return;
  const auto status = device_->open();
  if (status == platform::HidResult::success) {
    didOpenDevice_ = true;
  } else {
    logger_.error("IOHIDDeviceOpen failed: " + std::to_string(platform::hidResultCode(status)));
  }
}

void LogitechHIDPPMonitor::registerInputReports() {
  inputSubscription_ = HIDPPFraming::subscribeInputReports(*device_, std::weak_ptr<InputContext>(inputContext_));
}

void LogitechHIDPPMonitor::start() {
  if (running_ || stopping_) return;
  running_ = true;
  open();
  inputContext_ = std::make_shared<InputContext>();
  {
    std::scoped_lock lock(inputContext_->lock);
    inputContext_->owner = shared_from_this();
    inputContext_->lifecycle.start();
  }
  registerInputReports();

  onQueue(0.6, [](LogitechHIDPPMonitor& s) { s.configureControls(); });
  onQueue(0.7, [](LogitechHIDPPMonitor& s) { s.probeBattery(0); });
  publishHardwareWheelStatus(HardwareWheelStatus::checking());
  onQueue(0.9, [](LogitechHIDPPMonitor& s) { s.probeHardwareWheelStatus(0); });
  publishHardwareDPIStatus(HardwareDPIStatus::checking());
  onQueue(1.1, [](LogitechHIDPPMonitor& s) { s.probeHardwareDPIStatus(0); });
}

void LogitechHIDPPMonitor::stop(std::function<void()> completion) {
  if (completion) stopCompletions_.push_back(std::move(completion));
  if (stopping_) return;
  if (abandoned_ || (!running_ && !didOpenDevice_)) {
    auto completions = std::exchange(stopCompletions_, {});
    for (auto& c : completions) c();
    return;
  }
  stopping_ = true;
  auto self = shared_from_this();
  auto context = inputContext_;
  queue_->async([self, context] {
    self->restoreDeviceReporting();
    self->running_ = false;
    std::vector<Control> held;
    {
      std::scoped_lock lock(self->controlLock_);
      for (uint16_t id : self->pressedControls_) {
        if (auto it = self->controls_.find(id); it != self->controls_.end()) held.push_back(it->second);
      }
      self->pressedControls_.clear();
    }
    if (context) {
      std::scoped_lock lock(context->lock);
      context->lifecycle.stop();
    }
    self->host_.dispatch().mainQueue().async([self, held] {
      for (const auto& control : held) {
        if (self->onControl) self->onControl(control.pseudoButton, false, control.nameKey);
      }
      self->tearDown();
      auto completions = std::exchange(self->stopCompletions_, {});
      for (auto& c : completions) c();
    });
  });
}

void LogitechHIDPPMonitor::abandon() {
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

void LogitechHIDPPMonitor::tearDown() {
  inputSubscription_.cancel();
  if (inputContext_) {
    std::shared_ptr<LogitechHIDPPMonitor> owner;
    {
      std::scoped_lock lock(inputContext_->lock);
      inputContext_->lifecycle.stop();
      owner = std::move(inputContext_->owner);
    }
    inputContext_.reset();
    // `owner` may be the last reference but one: it goes when this returns to the caller's frame,
    // which holds its own.
  }
  if (didOpenDevice_) {
    device_->close();
    didOpenDevice_ = false;
  }
  stopping_ = false;
}

void LogitechHIDPPMonitor::restoreDeviceReporting() {
  nativeThumbWheelReportingRequired_ = false;
  {
    std::scoped_lock lock(interfaceFeedbackLock_);
    thumbWheelReportingRecoveryEnabled_ = false;
  }
  reconcileThumbWheelReporting();
  std::optional<uint8_t> index;
  {
    std::scoped_lock lock(controlLock_);
    index = featureIndex_;
  }
  if (index) {
    DirectHIDPPChannel channel(*this);
    for (const auto& [id, flags] : originalReporting_) {
      HIDPPExchange::setControlDiverted(channel, *index, id, LogitechReprogrammableControlsFeature::isDiverted(flags));
    }
    originalReporting_.clear();
  }
}

void LogitechHIDPPMonitor::reopenAfterTransportFailure() {
  const auto failure = lastRequestFailure();
  if (!failure || failure->kind != RequestFailure::Kind::transport) return;
  if (didOpenDevice_) {
    device_->close();
    didOpenDevice_ = false;
  }
  open();
}

// ----- input dispatch -----

bool LogitechHIDPPMonitor::isAddressedToSession(const std::vector<uint8_t>& report) const {
  if (report.size() < 2 || !HIDPPFraming::isHIDPPReportID(report[0])) return false;
  const auto target = address();
  return target && target->matchesResponseAddress(report[1]);
}

void LogitechHIDPPMonitor::handleInputReport(const std::vector<uint8_t>& report) {
  if (offerToPendingRequest(report)) return;
  if (!isAddressedToSession(report)) return;
  std::optional<uint8_t> wirelessIndex, controlsIndex;
  {
    std::scoped_lock lock(controlLock_);
    wirelessIndex = wirelessStatusFeatureIndex_;
    controlsIndex = featureIndex_;
  }
  const auto target = address();
  if (wirelessIndex && target && HIDPPReconfiguration::isRequested(report, *target, *wirelessIndex)) {
    postToMain([](LogitechHIDPPMonitor& s) {
      if (s.onReconfigurationRequested) s.onReconfigurationRequested();
    });
  }
  // Only event-0 frames with software id 0 are notifications: a late reply to one of our own
  // requests (software id 8) must never be read as one.
  if (report.size() < 4 || !HIDPPFraming::isNotificationFunctionByte(report[3])) return;
  std::optional<uint8_t> batteryIndex, thumbWheelIndex;
  {
    std::scoped_lock lock(featureLock_);
    if (batteryFeature_) batteryIndex = batteryFeature_->index();
    thumbWheelIndex = thumbWheelFeatureIndex_;
  }
  if (thumbWheelIndex && report.size() >= 6 && report[2] == *thumbWheelIndex) {
    handleThumbWheelRotation(report);
    return;
  }
  if (batteryIndex && report.size() >= 8 && report[2] == *batteryIndex) {
    handleBatteryNotification(report);
    return;
  }
  if (controlsIndex && report[2] == *controlsIndex) handleDivertedControls(report);
}

}  // namespace corvane
