#pragma once
// The HID++ transport of a session: one HID interface, the output reports it accepts, one request
// at a time written as an output report and matched to its reply among the input reports, and
// the delivery of every other input report to the session. Both sessions use it; a direct device
// and the devices behind a receiver differ only in how their requests are addressed.
//
// Threads: requests run on the session's serial queue and block it until the reply, or the
// reply time-out, never on the main thread (the replies arrive there). Input reports are
// delivered on the main thread: the outstanding request's matcher sees each first; what it does
// not take goes to the session's handler. Opening, closing and the receiving state belong to the
// main thread, except the reopen after a refused write, which a probe runs on the queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/hidpp/HIDPPFeatureExchange.h"
#include "app/hidpp/HIDPPFraming.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/foundation/Published.h"
#include "platform/Hid.h"
#include "platform/Host.h"

namespace corvane {

class HIDPPTransport final {
 public:
  using Matcher = std::function<bool(std::span<const uint8_t>)>;
  using Handler = std::function<void(const std::vector<uint8_t>&)>;

  // `mayRequest` is the session's word on whether a request may go out now (it is asked before
  // each one); `replyTimeout` how long a request waits for its reply.
  HIDPPTransport(platform::Host& host, platform::Logger logger, std::shared_ptr<platform::HidDevice> device,
                 double replyTimeout, std::function<bool()> mayRequest);
  ~HIDPPTransport();
  HIDPPTransport(const HIDPPTransport&) = delete;
  HIDPPTransport& operator=(const HIDPPTransport&) = delete;

  // The interface's reports, read once at creation: the input buffer ("MaxInputReportSize", at
  // least 64), the largest output report and the output report IDs (possibly none listed).
  int64_t reportBufferLength() const { return reportBufferLength_; }
  int64_t outputReportLength() const { return outputReportLength_; }
  const std::set<uint32_t>& outputReportIDs() const { return outputReportIDs_; }
  // Whether a request of `length` bytes can go out as report `reportID` (0x10: 7 bytes, 0x11: 20).
  bool accepts(uint8_t reportID, size_t length) const;
  double replyTimeout() const { return replyTimeout_; }

  // One exchange: `request` (report ID first) goes out as report `reportID`, and the first input
  // report that `matcher` accepts is its reply. Error replies of HID++ 2.0 (byte 2 0xFF) and of
  // HID++ 1.0 (byte 2 0x8F, to a request whose byte 2 is not 0x8F) are protocol errors.
  HIDPPReply send(uint8_t reportID, const std::vector<uint8_t>& request, Matcher matcher);
  // A HID++ 2.0 feature request to `address`: the 20-byte long report, matched by device index,
  // feature index and function byte. The function byte carries softwareID(): a reply that comes
  // after its request timed out (a busy host takes it late) still carries the old one, so it
  // is never taken for the answer of a later request to the same feature and function.
  HIDPPReply featureRequest(const LogitechHIDPPAddress& address, uint8_t featureIndex, const LogitechHIDPPCall& call);
  // The software id of the next feature request: 8 until a request goes unanswered, then the
  // next one (HIDPPFraming::nextSoftwareID) after each.
  uint8_t softwareID() const { return softwareID_; }
  // Ends the waiting request at once, without a reply (it times out), and drops what is pending.
  void cancelPendingRequest();

  // The interface itself.
  bool open();
  void close();
  // Closes and opens the interface again: the way back after the platform refused a write.
  void reopen();
  bool isOpen() const { return opened_; }

  // Input reports go to `handler` from now on; `owner` is held until endReceiving, so the
  // session that registers stays alive while it receives.
  void startReceiving(std::shared_ptr<void> owner, Handler handler);
  // No further report is delivered (any thread).
  void stopReceiving();
  // Unregisters and lets go of the owner (main thread).
  void endReceiving();

 private:
  struct InputReportCallbackContext;
  bool offerToPendingRequest(const std::vector<uint8_t>& report);
  // send, with requestLock_ held.
  HIDPPReply exchange(uint8_t reportID, const std::vector<uint8_t>& request, Matcher matcher);
  void discoverOutputReports();

  platform::Host& host_;
  platform::Logger logger_;
  std::shared_ptr<platform::HidDevice> device_;
  const double replyTimeout_;
  const std::function<bool()> mayRequest_;

  int64_t reportBufferLength_ = 64;
  int64_t outputReportLength_ = 0;
  std::set<uint32_t> outputReportIDs_;

  std::mutex requestLock_;  // held for one whole exchange
  std::atomic<uint8_t> softwareID_{HIDPPFraming::kSoftwareID};  // changed under requestLock_
  std::mutex pendingLock_;  // the three pending fields; taken after requestLock_
  Matcher pendingMatcher_;
  std::optional<std::vector<uint8_t>> pendingResponse_;
  std::shared_ptr<platform::Semaphore> pendingSemaphore_;

  // A missing output report is said once per report ID: every probe and retry would say it again.
  std::mutex reportedLock_;
  std::set<uint8_t> reportedMissingReports_;

  std::atomic<bool> opened_{false};
  std::mutex contextLock_;  // inputContext_ itself: set and cleared on the main thread, read by a stop on the queue
  std::shared_ptr<InputReportCallbackContext> inputContext_;
  Subscription inputSubscription_;  // main thread
};

}  // namespace corvane
