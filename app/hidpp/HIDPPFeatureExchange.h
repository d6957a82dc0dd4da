#pragma once
// The HID++ feature exchanges both sessions run: a feature lookup, the battery search, the DPI
// read, SmartShift, the thumb wheel's reporting, the control table and a control's diversion,
// and the device name. Each runs over a HIDPPFeatureChannel, which a session gives for one
// device (the direct device, or one receiver slot); what a failure means for the session's
// published status stays with the session.
//
// Queue only: every call blocks until the reply or the session's time-out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/devices/LogitechHIDPPFeatures.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"

namespace corvane {

// What one request gave.
struct HIDPPReply {
  // unavailable: not sent (the session refuses requests now, or the interface has no output
  // report for it); refused: the platform refused the write.
  enum class Kind { payload, protocolError, timedOut, unavailable, refused };
  Kind kind = Kind::unavailable;
  std::vector<uint8_t> payload;  // the bytes from index 4
  uint8_t errorCode = 0;         // protocolError: byte 5 of the reply, 0 when it is shorter
  int32_t status = 0;            // refused: the platform's status
  std::vector<uint8_t> report;   // the whole reply, report ID first; empty when none came
  bool ok() const { return kind == Kind::payload; }
};

// Why an exchange ended without a result: the failing request, or a reply it could not read.
enum class HIDPPFailure { unavailable, refused, timedOut, rejected, malformed };
HIDPPFailure failureOf(HIDPPReply::Kind kind);

// Whose device a channel reaches. The two sessions share their exchanges but keep their own
// rules where they differ: which error replies to a lookup mean the feature is absent, how a
// request that could not be sent shows in a status, the battery search, the control table and
// the thumb wheel whose information cannot be read.
enum class HIDPPSessionKind { direct, receiverSlot };

struct HIDPPLookup {
  enum class Kind { found, absent, failed };
  Kind kind = Kind::failed;
  uint8_t index = 0;
  HIDPPFailure failure = HIDPPFailure::unavailable;  // failed: why
};

// The status a failure shows to the user, for the wheel and the DPI alike: a write the platform
// refused is "transport rejected", a missing reply "timed out", anything else "read failed". Behind
// a receiver a request that could not be sent at all is "transport rejected" too.
template <class Status>
Status statusOf(HIDPPFailure failure, HIDPPSessionKind kind) {
  if (failure == HIDPPFailure::refused) return Status::transportRejected();
  if (failure == HIDPPFailure::unavailable && kind == HIDPPSessionKind::receiverSlot) return Status::transportRejected();
  if (failure == HIDPPFailure::timedOut) return Status::requestTimedOut();
  return Status::readFailed();
}

// One device's feature requests, as a session sends them.
class HIDPPFeatureChannel {
 public:
  virtual ~HIDPPFeatureChannel() = default;
  virtual HIDPPReply call(uint8_t featureIndex, const LogitechHIDPPCall& call) = 0;
  // True once the session stops: an exchange of many requests ends early.
  virtual bool cancelled() const = 0;
  virtual HIDPPSessionKind sessionKind() const = 0;
};

namespace HIDPPExchange {

// The root lookup: found at an index, absent (index 0, or an error reply: on a direct device one
// whose code says so, behind a receiver any), or failed.
HIDPPLookup lookUp(HIDPPFeatureChannel& channel, uint16_t featureID);

// The battery: the first feature of the preference order the device offers and can read. A
// device behind a receiver is searched through the unified feature (when it reports a
// percentage), the level status and the voltage; a time-out looking up the unified feature goes
// on, any other failure ends the search. A direct device is searched through the unified feature
// and the level status only: a failed unified lookup ends the search, an error reply to its
// capabilities goes on to the level status.
struct BatteryRead {
  enum class End { bound, unsupported, lookupFailed, capabilitiesFailed, stateFailed };
  End end = End::unsupported;
  std::optional<LogitechBatteryFeature> feature;  // bound
  std::vector<uint8_t> status;                     // bound: the reply decoded
  std::optional<DeviceBatteryState> state;         // bound
  uint16_t featureID = 0;                          // the feature the search ended at
  HIDPPFailure failure = HIDPPFailure::malformed;  // not bound: why
};
BatteryRead readBattery(HIDPPFeatureChannel& channel);

template <class Value>
struct Outcome {
  std::optional<Value> value;
  HIDPPFailure failure = HIDPPFailure::malformed;  // when there is no value
};

// The DPI state of the adjustable-DPI feature at `index`.
Outcome<HardwareDPIState> readDPI(HIDPPFeatureChannel& channel, uint8_t index);

// SmartShift, enhanced form first. `absent` when the device has neither form.
struct SmartShiftResolution {
  std::optional<LogitechSmartShiftFeature> feature;
  bool absent = false;
  HIDPPFailure failure = HIDPPFailure::malformed;
};
SmartShiftResolution resolveSmartShift(HIDPPFeatureChannel& channel);
Outcome<HardwareWheelState> readWheel(HIDPPFeatureChannel& channel, const LogitechSmartShiftFeature& feature);
// Writes, reads back and checks the result; the state read when it shows what was written.
Outcome<HardwareWheelState> writeWheel(HIDPPFeatureChannel& channel, const LogitechSmartShiftFeature& feature,
                                       std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                       std::optional<int64_t> threshold);

// Brings the thumb wheel's reporting where the lease wants it: verified, or why a request of it
// failed (none when every request answered but the wheel did not show the wanted state).
struct ThumbWheelReconciliation {
  bool verified = false;
  std::optional<HIDPPFailure> failure;
};
ThumbWheelReconciliation reconcileThumbWheelReporting(HIDPPFeatureChannel& channel, uint8_t index,
                                                      LogitechThumbWheelReportingLease& lease, bool required,
                                                      bool restoreDiversion);

// The control table; none when its size cannot be read. Behind a receiver at most 64 rows are
// read, a direct device's whole table; incomplete when a row could not be read or the table is
// longer than is read.
struct ControlTable {
  std::vector<LogitechReprogrammableControlsParser::Descriptor> rows;
  bool complete = true;
};
std::optional<ControlTable> readControlTable(HIDPPFeatureChannel& channel, uint8_t index);
std::optional<uint16_t> readControlReporting(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID);
bool setControlDiverted(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID, bool diverted);
// Diverts a control and reads its reporting back. No original flags: it was left alone.
struct Diversion {
  std::optional<uint16_t> originalFlags;
  bool diverted = false;
};
Diversion divertControl(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID);

// The device's own name through the name feature at `index`.
std::optional<std::string> readDeviceName(HIDPPFeatureChannel& channel, uint8_t index);

}  // namespace HIDPPExchange

}  // namespace corvane
