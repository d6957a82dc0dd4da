#include "app/hidpp/HIDPPSessionChannels.h"

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"

namespace corvane {

HIDPPReply DirectHIDPPChannel::call(uint8_t featureIndex, const LogitechHIDPPCall& call) {
  auto outcome = session_.sendRequest(featureIndex, call.function, call.parameters);
  switch (outcome.kind) {
    case LogitechHIDPPMonitor::RequestOutcome::Kind::reply:
      return {HIDPPReply::Kind::payload, std::move(outcome.payload), 0};
    case LogitechHIDPPMonitor::RequestOutcome::Kind::protocolError:
      return {HIDPPReply::Kind::protocolError, {}, outcome.errorCode};
    case LogitechHIDPPMonitor::RequestOutcome::Kind::failed: break;
  }
  const auto failure = session_.lastRequestFailure();
  const bool timedOut = failure && failure->kind == LogitechHIDPPMonitor::RequestFailure::Kind::timedOut;
  return {timedOut ? HIDPPReply::Kind::timedOut : HIDPPReply::Kind::unavailable, {}, 0};
}

bool DirectHIDPPChannel::errorMeansAbsent(uint8_t code) const { return HIDPPFraming::errorMeansAbsent(code); }

bool DirectHIDPPChannel::cancelled() const { return !session_.isRunning(); }

HIDPPReply ReceiverSlotHIDPPChannel::call(uint8_t featureIndex, const LogitechHIDPPCall& call) {
  using K = LogitechReceiverHIDPPSession::RequestResult::Kind;
  auto result = session_.featureRequest(slot_, featureIndex, call.function, call.parameters);
  switch (result.kind) {
    case K::payload: return {HIDPPReply::Kind::payload, std::move(result.payload), 0};
    case K::protocolError: return {HIDPPReply::Kind::protocolError, {}, result.errorCode};
    case K::timedOut: return {HIDPPReply::Kind::timedOut, {}, 0};
    case K::unavailable: break;
  }
  return {HIDPPReply::Kind::unavailable, {}, 0};
}

bool ReceiverSlotHIDPPChannel::cancelled() const { return !session_.isRunning() || session_.isStopping(); }

}  // namespace corvane
