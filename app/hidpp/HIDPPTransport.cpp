#include "app/hidpp/HIDPPTransport.h"

#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "core/devices/HIDControlRecovery.h"
#include "platform/Dispatch.h"

namespace corvane {

// What the platform's input-report callback finds: the session while it receives reports.
struct HIDPPTransport::InputReportCallbackContext {
  std::mutex lock;
  HIDInputReportLifecycle lifecycle;
  std::shared_ptr<void> owner;
  Handler handler;
};

namespace hidpp_transport {

// "feature=9 function=1" for a feature request, "sub-id=129 register=2" for a register read.
std::string describe(const std::vector<uint8_t>& request) {
  if (request.size() < 4) return "request";
  if (request[0] == 0x11) {
    return "feature=" + std::to_string(request[2]) + " function=" + std::to_string(request[3] >> 4);
  }
  return "sub-id=" + std::to_string(request[2]) + " register=" + std::to_string(request[3]);
}

bool isErrorReply(std::span<const uint8_t> reply, const std::vector<uint8_t>& request) {
  if (reply[2] == 0xFF) return true;
  // 0x8F is a HID++ 1.0 error unless the request itself went to a feature at that index.
  return reply[2] == 0x8F && (request.size() < 3 || request[2] != 0x8F);
}

}  // namespace hidpp_transport

HIDPPTransport::HIDPPTransport(platform::Host& host, platform::Logger logger,
                               std::shared_ptr<platform::HidDevice> device, double replyTimeout,
                               std::function<bool()> mayRequest)
    : host_(host),
      logger_(std::move(logger)),
      device_(std::move(device)),
      replyTimeout_(replyTimeout),
      mayRequest_(std::move(mayRequest)) {
  discoverOutputReports();
}

HIDPPTransport::~HIDPPTransport() {
  // Only reached once no session receives through it any more; what is left is the device.
  inputSubscription_.cancel();
  if (opened_) device_->close();
}

void HIDPPTransport::discoverOutputReports() {
  const auto input = device_->integerProperty(platform::HidKey::maxInputReportSize);
  reportBufferLength_ = input && *input > 64 ? *input : 64;
  outputReportLength_ = device_->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0);
  for (const auto& element : device_->matchingElements({{platform::HidKey::type, int64_t{129}}})) {
    if (element.type == platform::HidElementType::output) outputReportIDs_.insert(element.reportID);
  }
  const auto feature = device_->integerProperty(platform::HidKey::maxFeatureReportSize).value_or(-1);
  logger_.info("Opened Logitech HID interface input=" + std::to_string(reportBufferLength_) +
               " output=" + std::to_string(outputReportLength_) + " reportIDs=" +
               HIDPPFraming::describeReportIDs(outputReportIDs_) + " longReport=" + (accepts(0x11, 20) ? "1" : "0") +
               " feature=" + std::to_string(feature));
}

bool HIDPPTransport::accepts(uint8_t reportID, size_t length) const {
  const int64_t required = reportID == 0x11 ? 20 : 7;
  if (outputReportLength_ < required || static_cast<int64_t>(length) > outputReportLength_) return false;
  return outputReportIDs_.empty() || outputReportIDs_.contains(reportID);
}

// ----- requests -----

HIDPPReply HIDPPTransport::send(uint8_t reportID, const std::vector<uint8_t>& request, Matcher matcher) {
  std::scoped_lock lock(requestLock_);
  return exchange(reportID, request, std::move(matcher));
}

HIDPPReply HIDPPTransport::exchange(uint8_t reportID, const std::vector<uint8_t>& request, Matcher matcher) {
  HIDPPReply reply;  // unavailable
  if (!mayRequest_()) return reply;
  if (!accepts(reportID, request.size())) {
    std::scoped_lock lock(reportedLock_);
    if (reportedMissingReports_.insert(reportID).second) {
      logger_.error(std::string("No compatible HID++ ") + (reportID == 0x11 ? "long" : "short") +
                    " output report output=" + std::to_string(outputReportLength_) + " report" +
                    HIDPPFraming::hex4(reportID).substr(2) + "=" + (accepts(reportID, 0) ? "1" : "0"));
    }
    return reply;
  }
  // A reply only ever arrives on the main queue: waiting for it there could never end.
  if (host_.dispatch().mainQueue().isCurrent()) {
    logger_.fault("HID++ request refused on the main thread");
    return reply;
  }

  auto semaphore = host_.dispatch().makeSemaphore(0);
  {
    std::scoped_lock lock(pendingLock_);
    pendingResponse_.reset();
    pendingMatcher_ = std::move(matcher);
    pendingSemaphore_ = semaphore;
  }
  const auto status = device_->setReport(platform::HidReportType::output, reportID, request);
  if (status != platform::HidResult::success) {
    logger_.error("IOHIDDeviceSetReport failed: " + std::to_string(platform::hidResultCode(status)));
    {
      std::scoped_lock lock(pendingLock_);
      pendingMatcher_ = nullptr;
      pendingResponse_.reset();
      pendingSemaphore_.reset();
    }
    reply.kind = HIDPPReply::Kind::refused;
    reply.status = platform::hidResultCode(status);
    return reply;
  }
  // Whether the wait ended by a signal or by the time-out does not matter: a reply taken after
  // the deadline but before this point is still used.
  semaphore->wait(replyTimeout_);
  std::optional<std::vector<uint8_t>> response;
  {
    std::scoped_lock lock(pendingLock_);
    response = std::move(pendingResponse_);
    pendingMatcher_ = nullptr;
    pendingResponse_.reset();
    pendingSemaphore_.reset();
  }
  const std::string what = hidpp_transport::describe(request);
  if (!response || response->size() < 4) {
    logger_.error("HID++ request timed out " + what);
    // Its reply may still come: the requests from now on carry another software id.
    softwareID_ = HIDPPFraming::nextSoftwareID(softwareID_);
    reply.kind = HIDPPReply::Kind::timedOut;
    return reply;
  }
  reply.report = std::move(*response);
  if (hidpp_transport::isErrorReply(reply.report, request)) {
    reply.kind = HIDPPReply::Kind::protocolError;
    reply.errorCode = reply.report.size() >= 6 ? reply.report[5] : uint8_t{0};
    logger_.error("HID++ protocol error " + what + " code=" + std::to_string(reply.errorCode));
    return reply;
  }
  reply.kind = HIDPPReply::Kind::payload;
  reply.payload.assign(reply.report.begin() + 4, reply.report.end());
  return reply;
}

HIDPPReply HIDPPTransport::featureRequest(const LogitechHIDPPAddress& address, uint8_t featureIndex,
                                          const LogitechHIDPPCall& call) {
  std::scoped_lock lock(requestLock_);
  const uint8_t softwareID = softwareID_;
  const uint8_t functionByte = HIDPPFraming::functionByte(call.function, softwareID);
  return exchange(0x11,
                  HIDPPFraming::longRequest(address.reportAddress(), featureIndex, call.function, call.parameters,
                                            softwareID),
                  [address, featureIndex, functionByte](std::span<const uint8_t> report) {
                    return HIDPPFraming::replyMatches(report, address, featureIndex, functionByte);
                  });
}

void HIDPPTransport::cancelPendingRequest() {
  std::shared_ptr<platform::Semaphore> waiting;
  {
    std::scoped_lock lock(pendingLock_);
    waiting = std::exchange(pendingSemaphore_, nullptr);
    pendingMatcher_ = nullptr;
    pendingResponse_.reset();
  }
  if (waiting) waiting->signal();
}

bool HIDPPTransport::offerToPendingRequest(const std::vector<uint8_t>& report) {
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

// ----- the interface -----

bool HIDPPTransport::open() {
  if (opened_) return true;
  const auto status = device_->open();
  if (status != platform::HidResult::success) {
    logger_.error("IOHIDDeviceOpen failed: " + std::to_string(platform::hidResultCode(status)));
    return false;
  }
  opened_ = true;
  return true;
}

void HIDPPTransport::close() {
  if (opened_.exchange(false)) device_->close();
}

void HIDPPTransport::reopen() {
  close();
  open();
}

void HIDPPTransport::startReceiving(std::shared_ptr<void> owner, Handler handler) {
  auto context = std::make_shared<InputReportCallbackContext>();
  {
    std::scoped_lock lock(context->lock);
    context->owner = std::move(owner);
    context->handler = std::move(handler);
    context->lifecycle.start();
  }
  {
    std::scoped_lock lock(contextLock_);
    inputContext_ = context;
  }
  // The callback holds the context weakly: a report after the context is gone, or one its
  // lifecycle refuses, is dropped; the session is called outside the context's lock, with the
  // owner held so that it cannot go while it handles the report.
  std::weak_ptr<InputReportCallbackContext> weak = context;
  inputSubscription_ = device_->registerInputReportCallback([this, weak](const platform::HidInputReport& report) {
    auto context = weak.lock();
    if (!context) return;
    std::shared_ptr<void> owner;
    Handler handler;
    {
      std::scoped_lock lock(context->lock);
      if (!context->lifecycle.acceptsReport(report.bytes.size()) || !context->owner) return;
      owner = context->owner;
      handler = context->handler;
    }
    if (offerToPendingRequest(report.bytes)) return;
    if (handler) handler(report.bytes);
  });
}

void HIDPPTransport::stopReceiving() {
  std::shared_ptr<InputReportCallbackContext> context;
  {
    std::scoped_lock lock(contextLock_);
    context = inputContext_;
  }
  if (!context) return;
  std::scoped_lock lock(context->lock);
  context->lifecycle.stop();
}

void HIDPPTransport::endReceiving() {
  inputSubscription_.cancel();
  std::shared_ptr<InputReportCallbackContext> context;
  {
    std::scoped_lock lock(contextLock_);
    context = std::exchange(inputContext_, nullptr);
  }
  if (!context) return;
  std::shared_ptr<void> owner;
  Handler handler;
  {
    std::scoped_lock lock(context->lock);
    context->lifecycle.stop();
    owner = std::move(context->owner);
    handler = std::move(context->handler);
  }
  // `owner` may be the session's last reference but one: it goes when this returns to the
  // caller's frame, which holds its own.
}

}  // namespace corvane
