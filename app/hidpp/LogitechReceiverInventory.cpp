// The receiver session's inventory of paired slots, its probes, and each slot's battery.
#include <algorithm>

#include "app/hidpp/LogitechReceiverHIDPPSession.h"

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
  if (refreshCancelled() || inventoryRefreshScheduled_) return;
  inventoryRefreshScheduled_ = true;
  onQueue(delay, [](LogitechReceiverHIDPPSession& s) {
    s.inventoryRefreshScheduled_ = false;
    if (!s.refreshCancelled()) s.refreshInventory();
  });
}

void LogitechReceiverHIDPPSession::postProbe(ReceiverSlotProbe probe) {
  postToMain([probe = std::move(probe)](LogitechReceiverHIDPPSession& s) {
    if (s.onReceiverSlotProbe) s.onReceiverSlotProbe(probe);
  });
}

void LogitechReceiverHIDPPSession::publishSlotProbe(const HIDPPReply& result, std::optional<uint8_t> slot,
                                                    ReceiverSlotProbe::Stage stage,
                                                    const std::vector<uint8_t>& request) {
  ReceiverSlotProbe probe{slot, stage, ReceiverSlotProbe::Outcome::unavailable, request, std::nullopt, std::nullopt};
  switch (result.kind) {
    case HIDPPReply::Kind::payload:
      probe.outcome = ReceiverSlotProbe::Outcome::response;
      probe.response = result.report;
      break;
    case HIDPPReply::Kind::protocolError:
      probe.outcome = ReceiverSlotProbe::Outcome::rejected;
      probe.response = result.report;
      probe.protocolError = result.errorCode;
      break;
    case HIDPPReply::Kind::timedOut: probe.outcome = ReceiverSlotProbe::Outcome::timeout; break;
    case HIDPPReply::Kind::unavailable:
    case HIDPPReply::Kind::refused: break;
  }
  postProbe(std::move(probe));
}

HIDPPReply LogitechReceiverHIDPPSession::probedRead(std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage,
                                                    uint8_t subRegister, const std::vector<uint8_t>& parameters) {
  const auto request = pairingRegisterRequest(subRegister, parameters);
  postProbe({slot, stage, ReceiverSlotProbe::Outcome::request, request, std::nullopt, std::nullopt});
  const auto result = readPairingRegister(0xB5, subRegister, parameters);
  // A stop cancels the refresh: nothing more is reported for it.
  if (!refreshCancelled()) publishSlotProbe(result, slot, stage, request);
  return result;
}

void LogitechReceiverHIDPPSession::refreshInventory() {
  if (!lifecycle_.isRunning()) return;
  // Every refresh starts from a clean view of the receiver: what the slots' devices were given
  // is given back, and work for them is dropped with them.
  forgetSlots();

  const std::vector<uint8_t> connectionRequest = {0x10, 0xFF, 0x81, 0x02, 0x00, 0x00, 0x00};
  postProbe({std::nullopt, ReceiverSlotProbe::Stage::receiverConnectionState, ReceiverSlotProbe::Outcome::request,
             connectionRequest, std::nullopt, std::nullopt});
  const auto connection = readShortRegister(0x81, 0x02);
  if (refreshCancelled()) return;
  publishSlotProbe(connection, std::nullopt, ReceiverSlotProbe::Stage::receiverConnectionState, connectionRequest);
  if (connection.kind == HIDPPReply::Kind::unavailable || connection.kind == HIDPPReply::Kind::refused) {
    postToMain([inventory = Inventory{receiverIdentity_, {}}](LogitechReceiverHIDPPSession& s) {
      if (s.onInventory) s.onInventory(inventory);
    });
    reportFailure(Failure::endpointUnavailable, std::nullopt);
    return;
  }

  const auto first = probedRead(1, ReceiverSlotProbe::Stage::pairingInfo, 0x20, {});
  if (refreshCancelled()) return;
  const bool bolt = first.kind == HIDPPReply::Kind::protocolError && (first.errorCode == 0x0A || first.errorCode == 0x0B);
  const auto slots = bolt ? probeBoltSlots() : probeUnifyingSlots(first);
  if (refreshCancelled()) return;

  Inventory inventory{receiverIdentity_, slots};
  std::vector<std::shared_ptr<HIDPPDevice>> verified;
  for (const auto& s : slots) {
    verified.push_back(std::make_shared<HIDPPDevice>(
        transport(), logger_, LogitechHIDPPAddress::receiverSlot(s.slot), [this] { return refreshCancelled(); },
        [this](HIDPPDevice& device, double delay, std::function<void(HIDPPDevice&)> work) {
          const auto current = slotDevice(slotOf(device));
          if (current.get() != &device) return;
          onDevice(current, delay,
                   [work = std::move(work)](LogitechReceiverHIDPPSession&, const std::shared_ptr<HIDPPDevice>& d) {
                     work(*d);
                   });
        }));
  }
  {
    std::scoped_lock lock(stateLock_);
    for (const auto& device : verified) devices_[slotOf(*device)] = device;
  }
  postToMain([inventory](LogitechReceiverHIDPPSession& s) {
    if (s.onInventory) s.onInventory(inventory);
  });
  if (slots.empty()) {
    reportFailure(connection.ok() ? Failure::slotNotFound : Failure::receiverNotVerified, std::nullopt);
    return;
  }
  for (size_t n = 0; n < slots.size(); ++n) {
    if (refreshCancelled()) return;
    // A Bolt receiver tells an asleep device: it is not asked.
    if (slots[n].isOnline != false) discoverBattery(verified[n]);
  }
}

std::vector<LogitechReceiverHIDPPSession::SlotIdentity> LogitechReceiverHIDPPSession::probeUnifyingSlots(
    const HIDPPReply& first) {
  using Stage = ReceiverSlotProbe::Stage;
  using Outcome = ReceiverSlotProbe::Outcome;
  std::vector<SlotIdentity> slots;
  for (uint8_t n = 1; n <= 6; ++n) {
    if (refreshCancelled()) return slots;
    const uint8_t pairingSub = static_cast<uint8_t>(0x20 + n - 1);
    const auto info = n == 1 ? first : probedRead(n, Stage::pairingInfo, pairingSub, {});
    if (refreshCancelled()) return slots;
    if (!info.ok()) continue;
    const auto status = LogitechReceiverInventoryParser::pairingStatus(info.payload);
    const auto request = pairingRegisterRequest(pairingSub, {});
    const auto response = info.report;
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
    if (name.ok()) identity.receiverName = LogitechReceiverInventoryParser::receiverName(name.payload);
    if (extended.ok()) identity.serialNumber = LogitechReceiverInventoryParser::serialNumber(extended.payload);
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
    if (!info.ok()) continue;
    const auto status = LogitechReceiverInventoryParser::boltPairingStatus(info.payload);
    const auto request = pairingRegisterRequest(infoSub, {});
    const auto response = info.report;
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
    if (name.ok()) identity.receiverName = LogitechReceiverInventoryParser::boltReceiverName(name.payload);
    if (auto device = readDeviceName(n)) {
      identity.deviceNameFeatureIndex = device->first;
      identity.logicalDeviceName = device->second;
    }
    slots.push_back(identity);
  }
  return slots;
}

std::optional<std::pair<uint8_t, std::string>> LogitechReceiverHIDPPSession::readDeviceName(uint8_t slot) {
  // Only asked its name: nothing of it is tried again later.
  HIDPPDevice device(transport(), logger_, LogitechHIDPPAddress::receiverSlot(slot), [this] { return refreshCancelled(); },
                     {});
  const auto lookup = HIDPPExchange::lookUp(device, LogitechHIDPPFeatureTable::DeviceName::id);
  if (lookup.kind != HIDPPLookup::Kind::found) return std::nullopt;
  const auto name = HIDPPExchange::readDeviceName(device, lookup.index);
  if (!name) return std::nullopt;
  return std::pair{lookup.index, *name};
}

// ----- battery -----

namespace receiver_inventory {

// How a battery read that ended without a binding is reported for the slot.
LogitechReceiverHIDPPSession::Failure batteryFailure(const HIDPPExchange::BatteryRead& read) {
  using F = LogitechReceiverHIDPPSession::Failure;
  using End = HIDPPExchange::BatteryRead::End;
  switch (read.end) {
    case End::unsupported: return F::featureNotSupported;
    case End::lookupFailed:
      if (read.failure == HIDPPFailure::timedOut) return F::featureDiscoveryTimeout;
      return read.failure == HIDPPFailure::rejected ? F::malformedResponse : F::endpointUnavailable;
    case End::capabilitiesFailed: return F::requestTimeout;
    case End::stateFailed:
    case End::bound: break;
  }
  return F::malformedResponse;
}

}  // namespace receiver_inventory

// Read once at each refresh and after that from notifications; a failed read is reported for the
// slot and not tried again until the next refresh.
void LogitechReceiverHIDPPSession::discoverBattery(const std::shared_ptr<HIDPPDevice>& device) {
  using End = HIDPPExchange::BatteryRead::End;
  const uint8_t slot = slotOf(*device);
  auto read = device->readBattery();
  if (read.end != End::bound) return reportFailure(receiver_inventory::batteryFailure(read), slot);
  BatteryObservation observation{slot, read.feature->featureID(), read.feature->index(), std::move(read.status),
                                 *read.state};
  postToMain([observation](LogitechReceiverHIDPPSession& s) {
    if (s.onBattery) s.onBattery(observation);
  });
}

}  // namespace corvane
