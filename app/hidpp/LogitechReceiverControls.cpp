// Diverted controls of the devices behind a receiver: discovery with retries, the per-slot
// subscription, and held controls turned into press and release observations.
#include <algorithm>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "core/devices/HIDControlRecovery.h"

namespace corvane {

void LogitechReceiverHIDPPSession::postObservations(std::vector<ReprogrammableControlObservation> observations) {
  for (auto& observation : observations) {
    postToMain([observation](LogitechReceiverHIDPPSession& s) {
      if (s.onReprogrammableControl) s.onReprogrammableControl(observation);
    });
  }
}

void LogitechReceiverHIDPPSession::restoreControlReporting() {
  for (const auto& [slot, saved] : originalReporting_) {
    auto index = originalFeatureIndices_.find(slot);
    if (index == originalFeatureIndices_.end()) continue;
    ReceiverSlotHIDPPChannel channel(*this, slot);
    for (const auto& [id, flags] : saved) {
      HIDPPExchange::setControlDiverted(channel, index->second, id, LogitechReprogrammableControlsFeature::isDiverted(flags));
    }
  }
  originalReporting_.clear();
  originalFeatureIndices_.clear();
}

void LogitechReceiverHIDPPSession::releaseHeldControls(std::optional<uint8_t> onlySlot) {
  std::vector<ReprogrammableControlObservation> released;
  {
    std::scoped_lock lock(subscriptionLock_);
    for (const auto& [slot, held] : pressedControls_) {
      if (onlySlot && *onlySlot != slot) continue;
      auto subscription = controlSubscriptions_.find(slot);
      if (subscription == controlSubscriptions_.end()) continue;
      for (uint16_t id : held) {
        if (auto c = subscription->second.controls.find(id); c != subscription->second.controls.end()) {
          released.push_back({slot, subscription->second.featureIndex, c->second, false});
        }
      }
    }
    if (onlySlot) {
      pressedControls_.erase(*onlySlot);
    } else {
      pressedControls_.clear();
    }
  }
  postObservations(std::move(released));
}

void LogitechReceiverHIDPPSession::installControlSubscription(uint8_t slot, uint8_t featureIndex,
                                                              const std::vector<ReprogrammableControl>& controls) {
  std::vector<ReprogrammableControlObservation> released;
  {
    std::scoped_lock lock(subscriptionLock_);
    std::set<uint16_t> ids;
    for (const auto& c : controls) ids.insert(c.controlID);
    auto& held = pressedControls_[slot];
    if (auto old = controlSubscriptions_.find(slot); old != controlSubscriptions_.end()) {
      for (uint16_t id : held) {
        if (ids.contains(id)) continue;
        if (auto c = old->second.controls.find(id); c != old->second.controls.end()) {
          released.push_back({slot, old->second.featureIndex, c->second, false});
        }
      }
    }
    ControlSubscription subscription{featureIndex, {}};
    for (const auto& c : controls) subscription.controls[c.controlID] = c;
    controlSubscriptions_[slot] = std::move(subscription);
    std::erase_if(held, [&](uint16_t id) { return !ids.contains(id); });
  }
  postObservations(std::move(released));
}

std::optional<std::vector<LogitechReceiverHIDPPSession::ReprogrammableControlObservation>>
LogitechReceiverHIDPPSession::controlObservations(const std::vector<uint8_t>& report) {
  // Only a notification: a late reply to one of our own requests (software id 8) is not one.
  if (report.size() < 4 || report[0] != 0x11 || !HIDPPFraming::isNotificationFunctionByte(report[3])) {
    return std::nullopt;
  }
  const uint8_t slot = report[1];
  std::vector<ReprogrammableControlObservation> observations;
  std::scoped_lock lock(subscriptionLock_);
  auto subscription = controlSubscriptions_.find(slot);
  if (subscription == controlSubscriptions_.end() || subscription->second.featureIndex != report[2]) {
    return std::nullopt;
  }
  std::set<uint16_t> now;
  for (uint16_t id : LogitechReprogrammableControlsFeature::pressedControls(
           std::span<const uint8_t>(report.data() + 4, report.size() - 4))) {
    if (subscription->second.controls.contains(id)) now.insert(id);
  }
  auto& before = pressedControls_[slot];
  std::set<uint16_t> changed;
  std::set_symmetric_difference(now.begin(), now.end(), before.begin(), before.end(),
                                std::inserter(changed, changed.end()));
  for (uint16_t id : changed) {
    observations.push_back({slot, report[2], subscription->second.controls.at(id), now.contains(id)});
  }
  before = std::move(now);
  return observations;
}

void LogitechReceiverHIDPPSession::configureReprogrammableControls(uint8_t slot, bool reset) {
  onQueue(0, [slot, reset](LogitechReceiverHIDPPSession& s) {
    if (s.refreshCancelled() || !s.verifiedSlots().contains(slot) || s.configuringSlots_.contains(slot)) return;
    if (reset) {
      s.releaseHeldControls(slot);
      std::scoped_lock lock(s.subscriptionLock_);
      s.controlSubscriptions_.erase(slot);
    } else {
      std::scoped_lock lock(s.subscriptionLock_);
      if (s.controlSubscriptions_.contains(slot)) return;
    }
    const auto expected = s.expectedSpecialButtons();
    s.expectedButtons_[slot].insert(expected.begin(), expected.end());
    s.configuringSlots_.insert(slot);
    s.controlDiscoveryAttempt(slot, 1, s.configurationGeneration_);
  });
}

void LogitechReceiverHIDPPSession::controlDiscoveryAttempt(uint8_t slot, int attempt, uint64_t generation) {
  if (refreshCancelled() || !verifiedSlots().contains(slot) || generation != configurationGeneration_) return;
  auto finish = [&](bool succeeded, bool retryAllowed = true) {
    finishControlConfigurationAttempt(slot, attempt, generation, succeeded, retryAllowed);
  };
  ReceiverSlotHIDPPChannel channel(*this, slot);
  // The lookup's reply is read here: index 0 ends the discovery as done, without the feature.
  const auto lookup =
      channel.call(0, LogitechRootFeature::getFeature(LogitechHIDPPFeatureTable::ReprogrammableControls::id));
  if (lookup.kind == HIDPPReply::Kind::protocolError) {
    logger_.notice("Reprogrammable controls discovery rejected slot=" + std::to_string(slot) +
                   " code=" + std::to_string(lookup.errorCode));
    return finish(false);
  }
  if (lookup.kind == HIDPPReply::Kind::unavailable) {
    reportFailure(Failure::endpointUnavailable, slot);
    return finish(false);
  }
  if (lookup.kind == HIDPPReply::Kind::timedOut) {
    logger_.notice("Reprogrammable controls discovery timed out slot=" + std::to_string(slot));
    return finish(false);
  }
  const auto found = LogitechRootFeature::featureIndex(lookup.payload);
  if (!found) return finish(false);
  const uint8_t index = *found;
  if (index == 0) {
    logger_.info("Reprogrammable controls unavailable slot=" + std::to_string(slot));
    return finish(true, false);
  }
  const auto table = HIDPPExchange::readControlTable(channel, index);
  if (!table) {
    logger_.notice("Reprogrammable controls table unavailable slot=" + std::to_string(slot) +
                   " feature=" + std::to_string(index));
    return finish(false);
  }
  const bool complete = table->complete;
  if (refreshCancelled()) return finish(complete);
  std::vector<ReprogrammableControl> discovered;
  for (const auto& row : table->rows) {
    if (auto choice = HIDPPFraming::divertedControlChoice(row.controlID, row.taskID, row.flags)) {
      discovered.push_back({row.controlID, row.taskID, row.flags, choice->pseudoButton,
                            choice->nameKey});
    }
  }
  {
    std::scoped_lock lock(stateLock_);
    for (const auto& c : discovered) expectedSpecialButtons_.insert(c.pseudoButton);
  }
  const auto expected = expectedSpecialButtons();
  expectedButtons_[slot].insert(expected.begin(), expected.end());
  originalFeatureIndices_[slot] = index;
  auto saved = originalReporting_[slot];
  std::map<uint16_t, ReprogrammableControl> active;
  for (const auto& c : discovered) {
    if (refreshCancelled()) break;
    const auto diversion = HIDPPExchange::divertControl(channel, index, c.controlID);
    if (!diversion.originalFlags) continue;
    saved.try_emplace(c.controlID, *diversion.originalFlags);
    if (diversion.diverted) active[c.controlID] = c;
  }
  originalReporting_[slot] = saved;
  std::vector<ReprogrammableControl> sorted;
  for (const auto& [id, c] : active) sorted.push_back(c);
  installControlSubscription(slot, index, sorted);
  logger_.info("Reprogrammable controls slot=" + std::to_string(slot) + " feature=" + HIDPPFraming::hex4(index).substr(2) +
               " discovered=" + std::to_string(discovered.size()) + " active=" + std::to_string(sorted.size()));
  ReprogrammableControlsCapability capability{slot, index, sorted, expectedButtons_[slot]};
  postToMain([capability](LogitechReceiverHIDPPSession& s) {
    if (s.onReprogrammableControlsCapability) s.onReprogrammableControlsCapability(capability);
  });
  finish(complete);
}

void LogitechReceiverHIDPPSession::finishControlConfigurationAttempt(uint8_t slot, int attempt, uint64_t generation,
                                                                     bool succeeded, bool retryAllowed) {
  if (generation != configurationGeneration_ || !verifiedSlots().contains(slot)) return;
  std::set<int64_t> expected, configured;
  for (int b : expectedButtons_[slot]) expected.insert(b);
  {
    std::scoped_lock lock(subscriptionLock_);
    if (auto it = controlSubscriptions_.find(slot); it != controlSubscriptions_.end()) {
      for (const auto& [id, c] : it->second.controls) configured.insert(c.pseudoButton);
    }
  }
  const bool willRetry =
      retryAllowed && LogitechControlConfigurationPolicy::shouldRetry(attempt, succeeded, expected, configured);
  HIDLifecycleDiagnostic record(HIDLifecycleDiagnostic::Phase::configurationAttempt);
  record.sessionKind = HIDLifecycleDiagnostic::SessionKind::receiver;
  record.attempt = attempt;
  record.discoverySucceeded = succeeded;
  record.expectedButtons = std::vector<int64_t>(expected.begin(), expected.end());
  record.configuredButtons = std::vector<int64_t>(configured.begin(), configured.end());
  record.willRetry = willRetry;
  postToMain([slot, record](LogitechReceiverHIDPPSession& s) {
    if (s.onControlConfigurationAttempt) s.onControlConfigurationAttempt(slot, record);
  });
  if (willRetry) {
    logger_.notice("Retrying receiver controls slot=" + std::to_string(slot) + " attempt=" + std::to_string(attempt + 1));
    onQueue(0.8, [slot, attempt, generation](LogitechReceiverHIDPPSession& s) {
      s.controlDiscoveryAttempt(slot, attempt + 1, generation);
    });
    return;
  }
  configuringSlots_.erase(slot);
  postToMain([slot](LogitechReceiverHIDPPSession& s) {
    if (s.onControlConfigurationFinished) s.onControlConfigurationFinished(slot);
  });
}

}  // namespace corvane
