// The receiver session's inventory of paired slots, its probes, and each slot's battery.
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "core/foundation/Text.h"

#include <algorithm>

namespace corvane {

using Probe = LogitechReceiverHIDPPSession::ReceiverSlotProbe;

std::string Probe::rawValue(Stage stage) {
  switch (stage) {
    case Stage::receiverConnectionState: return "receiver-connection-state";
    case Stage::pairingInfo: return "b5-pairing-info";
    case Stage::extendedPairingInfo: return "b5-extended-pairing-info";
    case Stage::pairingName: return "b5-pairing-name";
    case Stage::boltPairingInfo: return "b5-bolt-pairing-info";
    case Stage::boltPairingName: return "b5-bolt-pairing-name";
  }
  return {};
}

std::string Probe::rawValue(Outcome outcome) {
  switch (outcome) {
    case Outcome::request: return "request";
    case Outcome::response: return "response";
    case Outcome::success: return "success";
    case Outcome::empty: return "empty";
    case Outcome::malformed: return "malformed";
    case Outcome::timeout: return "timeout";
    case Outcome::rejected: return "rejected";
    case Outcome::unavailable: return "unavailable";
  }
  return {};
}

void LogitechReceiverHIDPPSession::scheduleInventoryRefresh(double delay) {
  if (!running_ || stopping_ || inventoryRefreshScheduled_) return;
  inventoryRefreshScheduled_ = true;
  onQueue(delay, [](LogitechReceiverHIDPPSession& s) {
    s.inventoryRefreshScheduled_ = false;
    if (s.running_ && !s.stopping_) s.refreshInventory();
  });
}

void LogitechReceiverHIDPPSession::postProbe(ReceiverSlotProbe probe) {
  postToMain([probe = std::move(probe)](LogitechReceiverHIDPPSession& s) {
    if (s.onReceiverSlotProbe) s.onReceiverSlotProbe(probe);
  });
}

void LogitechReceiverHIDPPSession::publishSlotProbe(const RequestResult& result, std::optional<uint8_t> slot,
                                                    ReceiverSlotProbe::Stage stage,
                                                    const std::vector<uint8_t>& request) {
  ReceiverSlotProbe probe{slot, stage, ReceiverSlotProbe::Outcome::unavailable, request, std::nullopt, std::nullopt};
  switch (result.kind) {
    case RequestResult::Kind::payload:
      probe.outcome = ReceiverSlotProbe::Outcome::response;
      probe.response = lastRequestResponse();
      break;
    case RequestResult::Kind::protocolError:
      probe.outcome = ReceiverSlotProbe::Outcome::rejected;
      probe.response = lastRequestResponse();
      probe.protocolError = result.errorCode;
      break;
    case RequestResult::Kind::timedOut: probe.outcome = ReceiverSlotProbe::Outcome::timeout; break;
    case RequestResult::Kind::unavailable: break;
  }
  postProbe(std::move(probe));
}

LogitechReceiverHIDPPSession::RequestResult LogitechReceiverHIDPPSession::probedRead(
    std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage, uint8_t subRegister,
    const std::vector<uint8_t>& parameters) {
  const auto request = pairingRegisterRequest(subRegister, parameters);
  postProbe({slot, stage, ReceiverSlotProbe::Outcome::request, request, std::nullopt, std::nullopt});
  const auto result = readPairingRegister(0xB5, subRegister, parameters);
  // A stop cancels the refresh: nothing more is reported for it.
  if (!refreshCancelled()) publishSlotProbe(result, slot, stage, request);
  return result;
}

void LogitechReceiverHIDPPSession::refreshInventory() {
  if (!running_) return;
  ++configurationGeneration_;
  configuringSlots_.clear();
  expectedButtons_.clear();
  releaseThumbWheelLeases();
  restoreControlReporting();
  {
    std::scoped_lock lock(stateLock_);
    verifiedSlots_.clear();
  }
  releaseHeldControls(std::nullopt);
  smartShiftFeatures_.clear();
  hardwareDPIFeatureIndices_.clear();
  {
    std::scoped_lock lock(subscriptionLock_);
    wirelessStatusSubscriptions_.clear();
    batterySubscriptions_.clear();
    controlSubscriptions_.clear();
    pressedControls_.clear();
    horizontalWheelSubscriptions_.clear();
  }

  const std::vector<uint8_t> connectionRequest = {0x10, 0xFF, 0x81, 0x02, 0x00, 0x00, 0x00};
  postProbe({std::nullopt, ReceiverSlotProbe::Stage::receiverConnectionState, ReceiverSlotProbe::Outcome::request,
             connectionRequest, std::nullopt, std::nullopt});
  const auto connection = readShortRegister(0x81, 0x02);
  if (refreshCancelled()) return;
  publishSlotProbe(connection, std::nullopt, ReceiverSlotProbe::Stage::receiverConnectionState, connectionRequest);
  if (connection.kind == RequestResult::Kind::unavailable) {
    postToMain([inventory = Inventory{receiverIdentity_, {}}](LogitechReceiverHIDPPSession& s) {
      if (s.onInventory) s.onInventory(inventory);
    });
    reportFailure(Failure::endpointUnavailable, std::nullopt);
    return;
  }

  const auto first = probedRead(1, ReceiverSlotProbe::Stage::pairingInfo, 0x20, {});
  if (refreshCancelled()) return;
  const bool bolt = first.kind == RequestResult::Kind::protocolError && (first.errorCode == 0x0A || first.errorCode == 0x0B);
  const auto slots = bolt ? probeBoltSlots() : probeUnifyingSlots(first);
  if (refreshCancelled()) return;

  Inventory inventory{receiverIdentity_, slots};
  {
    std::scoped_lock lock(stateLock_);
    for (const auto& s : slots) verifiedSlots_.insert(s.slot);
  }
  postToMain([inventory](LogitechReceiverHIDPPSession& s) {
    if (s.onInventory) s.onInventory(inventory);
  });
  if (slots.empty()) {
    reportFailure(connection.isPayload() ? Failure::slotNotFound : Failure::receiverNotVerified, std::nullopt);
    return;
  }
  for (const auto& s : slots) {
    if (refreshCancelled()) return;
    if (s.isOnline != false) discoverBattery(s.slot);
  }
}

std::vector<LogitechReceiverHIDPPSession::SlotIdentity> LogitechReceiverHIDPPSession::probeUnifyingSlots(
    const RequestResult& first) {
  using Stage = ReceiverSlotProbe::Stage;
  using Outcome = ReceiverSlotProbe::Outcome;
  std::vector<SlotIdentity> slots;
  for (uint8_t n = 1; n <= 6; ++n) {
    if (refreshCancelled()) return slots;
    const uint8_t pairingSub = static_cast<uint8_t>(0x20 + n - 1);
    const auto info = n == 1 ? first : probedRead(n, Stage::pairingInfo, pairingSub, {});
    if (refreshCancelled()) return slots;
    if (!info.isPayload()) continue;
    const auto status = LogitechReceiverInventoryParser::pairingStatus(info.payload);
    const auto request = pairingRegisterRequest(pairingSub, {});
    const auto response = lastRequestResponse();
    const auto* paired = std::get_if<LogitechReceiverInventoryParser::PairingStatus::Paired>(&status.value);
    if (!paired) {
      const bool malformed = std::holds_alternative<LogitechReceiverInventoryParser::PairingStatus::Malformed>(status.value);
      postProbe({n, Stage::pairingInfo, malformed ? Outcome::malformed : Outcome::empty, request, response, std::nullopt});
      if (malformed) reportFailure(Failure::malformedResponse, n);
      continue;
    }
    postProbe({n, Stage::pairingInfo, Outcome::success, request, response, std::nullopt});
    const auto extended = probedRead(n, Stage::extendedPairingInfo, static_cast<uint8_t>(0x30 + n - 1), {});
    const auto name = probedRead(n, Stage::pairingName, static_cast<uint8_t>(0x40 + n - 1), {});
    if (refreshCancelled()) return slots;
    SlotIdentity identity;
    identity.slot = n;
    identity.wpid = paired->info.wpid;
    identity.deviceType = paired->info.deviceType;
    if (name.isPayload()) identity.receiverName = LogitechReceiverInventoryParser::receiverName(name.payload);
    if (extended.isPayload()) identity.serialNumber = LogitechReceiverInventoryParser::serialNumber(extended.payload);
    if (auto device = readDeviceName(n)) {
      identity.deviceNameFeatureIndex = device->first;
      identity.logicalDeviceName = device->second;
    }
    slots.push_back(identity);
  }
  return slots;
}

std::vector<LogitechReceiverHIDPPSession::SlotIdentity> LogitechReceiverHIDPPSession::probeBoltSlots() {
  using Stage = ReceiverSlotProbe::Stage;
  using Outcome = ReceiverSlotProbe::Outcome;
  std::vector<SlotIdentity> slots;
  for (uint8_t n = 1; n <= 6; ++n) {
    if (refreshCancelled()) return slots;
    const uint8_t infoSub = static_cast<uint8_t>(0x50 + n);
    const auto info = probedRead(n, Stage::boltPairingInfo, infoSub, {});
    if (refreshCancelled()) return slots;
    if (!info.isPayload()) continue;
    const auto status = LogitechReceiverInventoryParser::boltPairingStatus(info.payload);
    const auto request = pairingRegisterRequest(infoSub, {});
    const auto response = lastRequestResponse();
    const auto* paired = std::get_if<LogitechReceiverInventoryParser::PairingStatus::Paired>(&status.value);
    if (!paired) {
      const bool malformed = std::holds_alternative<LogitechReceiverInventoryParser::PairingStatus::Malformed>(status.value);
      postProbe({n, Stage::boltPairingInfo, malformed ? Outcome::malformed : Outcome::empty, request, response,
                 std::nullopt});
      if (malformed) reportFailure(Failure::malformedResponse, n);
      continue;
    }
    postProbe({n, Stage::boltPairingInfo, Outcome::success, request, response, std::nullopt});
    const auto name = probedRead(n, Stage::boltPairingName, static_cast<uint8_t>(0x60 + n), {0x01});
    if (refreshCancelled()) return slots;
    SlotIdentity identity;
    identity.slot = n;
    identity.wpid = paired->info.wpid;
    identity.deviceType = paired->info.deviceType;
    identity.isOnline = paired->info.isOnline;
    if (name.isPayload()) identity.receiverName = LogitechReceiverInventoryParser::boltReceiverName(name.payload);
    if (auto device = readDeviceName(n)) {
      identity.deviceNameFeatureIndex = device->first;
      identity.logicalDeviceName = device->second;
    }
    slots.push_back(identity);
  }
  return slots;
}

std::optional<std::pair<uint8_t, std::string>> LogitechReceiverHIDPPSession::readDeviceName(uint8_t slot) {
  const auto lookup = featureIndex(LogitechHIDPPFeatureTable::DeviceName::id, slot);
  if (lookup.kind != FeatureLookup::Kind::found) return std::nullopt;
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto name = HIDPPExchange::readDeviceName(channel, lookup.index);
  if (!name) return std::nullopt;
  return std::pair{lookup.index, *name};
}

// ----- battery -----

std::optional<LogitechBatteryFeature> LogitechReceiverHIDPPSession::batterySubscription(uint8_t slot) const {
  std::scoped_lock lock(subscriptionLock_);
  if (auto it = batterySubscriptions_.find(slot); it != batterySubscriptions_.end()) return it->second;
  return std::nullopt;
}

void LogitechReceiverHIDPPSession::discoverBattery(uint8_t slot) {
  using End = HIDPPExchange::BatteryRead::End;
  ReceiverSlotHIDPPChannel channel(*this, slot);
  auto read = HIDPPExchange::readBattery(channel);
  switch (read.end) {
    case End::bound: break;
    case End::unsupported: return reportFailure(Failure::featureNotSupported, slot);
    case End::lookupFailed:
      return reportFailure(read.lookup == HIDPPLookup::Kind::timedOut ? Failure::featureDiscoveryTimeout
                                                                       : Failure::endpointUnavailable,
                           slot);
    case End::capabilitiesFailed: return reportFailure(Failure::requestTimeout, slot);
    case End::stateFailed: return reportFailure(Failure::malformedResponse, slot);
  }
  const LogitechBatteryFeature& feature = *read.feature;
  {
    std::scoped_lock lock(subscriptionLock_);
    batterySubscriptions_.insert_or_assign(slot, feature);
  }
  BatteryObservation observation{slot, feature.featureID(), feature.index(), std::move(read.status), *read.state};
  postToMain([observation](LogitechReceiverHIDPPSession& s) {
    if (s.onBattery) s.onBattery(observation);
  });
}

}  // namespace corvane
