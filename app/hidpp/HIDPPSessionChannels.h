#pragma once
// The feature channels of the two sessions: a direct device, and one slot behind a receiver.
// Each turns its session's request results into HIDPPReply and says how its session reads a
// lookup's error reply.

#include <cstdint>

#include "app/hidpp/HIDPPFeatureExchange.h"

namespace corvane {

class LogitechHIDPPMonitor;
class LogitechReceiverHIDPPSession;

class DirectHIDPPChannel final : public HIDPPFeatureChannel {
 public:
  explicit DirectHIDPPChannel(LogitechHIDPPMonitor& session) : session_(session) {}
  HIDPPReply call(uint8_t featureIndex, const LogitechHIDPPCall& call) override;
  // Only the codes that say "no such feature"; any other error is a failed lookup.
  bool errorMeansAbsent(uint8_t code) const override;
  bool cancelled() const override;

 private:
  LogitechHIDPPMonitor& session_;
};

class ReceiverSlotHIDPPChannel final : public HIDPPFeatureChannel {
 public:
  ReceiverSlotHIDPPChannel(LogitechReceiverHIDPPSession& session, uint8_t slot) : session_(session), slot_(slot) {}
  HIDPPReply call(uint8_t featureIndex, const LogitechHIDPPCall& call) override;
  // Any error reply to a lookup counts as the feature's absence behind a receiver.
  bool errorMeansAbsent(uint8_t) const override { return true; }
  bool cancelled() const override;

 private:
  LogitechReceiverHIDPPSession& session_;
  uint8_t slot_ = 0;
};

}  // namespace corvane
