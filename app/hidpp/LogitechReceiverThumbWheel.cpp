// The thumb wheel of a device behind a receiver: discovery, native reporting through a lease,
// re-assertion when diverted rotation shows up, and rotation observations.
#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"

namespace corvane {

void LogitechReceiverHIDPPSession::configureHorizontalWheel(uint8_t slot) {
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    if (!s.running_) return;
    if (!s.verifiedSlots().contains(slot)) return s.reportFailure(Failure::logicalDeviceOffline, slot);
    {
      std::scoped_lock lock(s.subscriptionLock_);
      if (s.horizontalWheelSubscriptions_.contains(slot)) return;
    }
    const auto lookup = s.featureIndex(LogitechHIDPPFeatureTable::ThumbWheel::id, slot);
    switch (lookup.kind) {
      case FeatureLookup::Kind::absent: return s.reportFailure(Failure::featureNotSupported, slot);
      case FeatureLookup::Kind::timedOut: return s.reportFailure(Failure::featureDiscoveryTimeout, slot);
      case FeatureLookup::Kind::unavailable: return s.reportFailure(Failure::endpointUnavailable, slot);
      case FeatureLookup::Kind::found: break;
    }
    const auto info = ReceiverSlotHIDPPChannel(s, slot).call(lookup.index, LogitechThumbWheelFeature::getInfo());
    switch (info.kind) {
      case HIDPPReply::Kind::protocolError: return s.reportFailure(Failure::malformedResponse, slot);
      case HIDPPReply::Kind::unavailable: return s.reportFailure(Failure::endpointUnavailable, slot);
      case HIDPPReply::Kind::timedOut: return s.reportFailure(Failure::requestTimeout, slot);
      case HIDPPReply::Kind::payload: break;
    }
    const auto positive = LogitechThumbWheelFeature::positiveDirection(info.payload);
    if (!positive) return s.reportFailure(Failure::malformedResponse, slot);
    {
      std::scoped_lock lock(s.subscriptionLock_);
      s.horizontalWheelSubscriptions_[slot] = {lookup.index, *positive};
    }
    if (s.nativeThumbWheelSlot_ == slot) s.nativeReportingStep(slot, true);
    HorizontalWheelCapability capability{slot, lookup.index, *positive};
    s.postToMain([capability](LogitechReceiverHIDPPSession& session) {
      if (session.onHorizontalWheelCapability) session.onHorizontalWheelCapability(capability);
    });
  });
}

void LogitechReceiverHIDPPSession::setNativeThumbWheelReporting(std::optional<uint8_t> slot, bool restoreDiversion) {
  onQueue(0, [slot, restoreDiversion](LogitechReceiverHIDPPSession& s) {
    if (!s.running_ || s.stopping_) return;
    s.restoreThumbWheelDiversion_ = restoreDiversion;
    if (s.nativeThumbWheelSlot_ && s.nativeThumbWheelSlot_ != slot) s.nativeReportingStep(*s.nativeThumbWheelSlot_, false);
    s.nativeThumbWheelSlot_ = slot;
    {
      std::scoped_lock lock(s.subscriptionLock_);
      s.thumbWheelReportingRecoverySlot_ = slot;
    }
    if (slot) s.nativeReportingStep(*slot, true);
  });
}

void LogitechReceiverHIDPPSession::nativeReportingStep(uint8_t slot, bool required) {
  if (!verifiedSlots().contains(slot)) return;
  std::optional<uint8_t> index;
  {
    std::scoped_lock lock(subscriptionLock_);
    if (auto it = horizontalWheelSubscriptions_.find(slot); it != horizontalWheelSubscriptions_.end()) {
      index = it->second.featureIndex;
    }
  }
  if (!index) return;
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const bool verified = HIDPPExchange::reconcileThumbWheelReporting(channel, *index, thumbWheelReportingLeases_[slot],
                                                                     required, restoreThumbWheelDiversion_);
  logger_.info("Thumb wheel native reporting slot=" + std::to_string(slot) + " required=" + (required ? "1" : "0") +
               " verified=" + (verified ? "1" : "0"));
}

void LogitechReceiverHIDPPSession::releaseThumbWheelLeases() {
  std::vector<uint8_t> slots;
  for (const auto& [slot, lease] : thumbWheelReportingLeases_) slots.push_back(slot);
  for (uint8_t slot : slots) nativeReportingStep(slot, false);
  thumbWheelReportingLeases_.clear();
}

bool LogitechReceiverHIDPPSession::handleThumbWheelNotification(const std::vector<uint8_t>& report) {
  const uint8_t slot = report[1];
  std::optional<HorizontalWheelSubscription> subscription;
  bool recover = false;
  {
    std::scoped_lock lock(subscriptionLock_);
    auto it = horizontalWheelSubscriptions_.find(slot);
    if (it == horizontalWheelSubscriptions_.end() || report[2] != it->second.featureIndex || report[3] != 0x00) {
      return false;
    }
    subscription = it->second;
    const double now = host_.clock().uptime();
    if (thumbWheelReportingRecoverySlot_ == slot && now - lastThumbWheelReportingRecovery_ >= 1.0) {
      lastThumbWheelReportingRecovery_ = now;
      recover = true;
    }
  }
  if (recover) {
    onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
      if (s.running_ && !s.stopping_ && s.nativeThumbWheelSlot_ == slot) s.nativeReportingStep(slot, true);
    });
  }
  const std::span<const uint8_t> payload(report.data() + 4, report.size() - 4);
  const auto direction = LogitechThumbWheelFeature::direction(payload, subscription->positiveDirection);
  const auto rotation = LogitechThumbWheelFeature::rotation(payload);
  if (!direction || !rotation) return true;
  HorizontalWheelObservation observation{slot, subscription->featureIndex, *rotation, *direction};
  postToMain([observation](LogitechReceiverHIDPPSession& s) {
    if (s.onHorizontalWheel) s.onHorizontalWheel(observation);
  });
  return true;
}

}  // namespace corvane
