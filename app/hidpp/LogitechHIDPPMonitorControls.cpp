// Reprogrammable controls of a direct device: discovery, diverting, pressed-control tracking.
#include <algorithm>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "core/devices/HIDControlRecovery.h"

namespace corvane {

namespace logitech_hidpp_controls {

struct Candidate {
  LogitechReprogrammableControlsParser::Descriptor descriptor;
  int pseudoButton = 0;
  std::string nameKey;
};

std::optional<Candidate> candidateFor(const LogitechReprogrammableControlsParser::Descriptor& row) {
  if (auto choice = HIDPPFraming::divertedControlChoice(row.controlID, row.taskID, row.flags)) {
    return Candidate{row, choice->pseudoButton, choice->nameKey};
  }
  return std::nullopt;
}

std::string joinIDs(const std::set<uint16_t>& ids) {
  std::string text;
  for (uint16_t id : ids) {
    if (!text.empty()) text += ",";
    text += HIDPPFraming::hex4(id);
  }
  return text;
}

}  // namespace logitech_hidpp_controls

void LogitechHIDPPMonitor::configureControls() {
  using namespace logitech_hidpp_controls;
  if (!running_ || stopping_) return;
  ++configureAttempt_;
  configurationInProgress_ = true;
  if (configureAttempt_ == 1) {
    const auto wireless = lookUpFeatureIndexByte(LogitechHIDPPFeatureTable::WirelessDeviceStatus::id);
    std::scoped_lock lock(controlLock_);
    wirelessStatusFeatureIndex_ = wireless;
  }
  detectThumbWheel();
  DirectHIDPPChannel channel(*this);
  // The lookup's reply is read here: index 0 ends the discovery as done, without the feature.
  const auto lookup =
      channel.call(0, LogitechRootFeature::getFeature(LogitechHIDPPFeatureTable::ReprogrammableControls::id));
  const auto found = lookup.ok() ? LogitechRootFeature::featureIndex(lookup.payload) : std::nullopt;
  if (!found) {
    finishControlConfiguration(false, {});
    return;
  }
  const uint8_t index = *found;
  if (index == 0) {
    finishControlConfiguration(true, {});
    return;
  }
  {
    std::scoped_lock lock(controlLock_);
    featureIndex_ = index;
  }
  const auto table = HIDPPExchange::readControlTable(channel, index);
  if (!table) {
    logger_.error("Could not read HID++ control table");
    finishControlConfiguration(false, {});
    return;
  }
  std::vector<Candidate> candidates;
  for (const auto& row : table->rows) {
    if (auto c = candidateFor(row)) candidates.push_back(*c);
  }
  std::set<int> candidateButtons;
  {
    std::scoped_lock lock(controlLock_);
    for (const auto& c : candidates) {
      expectedSpecialButtons_.insert(c.pseudoButton);
      candidateButtons.insert(c.pseudoButton);
    }
  }

  std::map<uint16_t, Control> newControls;
  for (const auto& c : candidates) {
    if (!running_) break;
    const uint16_t id = c.descriptor.controlID;
    const auto diversion = HIDPPExchange::divertControl(channel, index, id);
    if (!diversion.originalFlags) continue;
    originalReporting_.try_emplace(id, *diversion.originalFlags);
    logger_.info("Control cid=" + HIDPPFraming::hex4(id) + " button=" + std::to_string(c.pseudoButton) +
                 " diverted=" + (diversion.diverted ? "1" : "0"));
    if (diversion.diverted) {
      newControls[id] = Control{id, c.descriptor.taskID, c.descriptor.flags, c.pseudoButton, c.nameKey};
    }
  }

  std::vector<Control> released;
  {
    std::scoped_lock lock(controlLock_);
    std::set<uint16_t> kept;
    for (uint16_t id : pressedControls_) {
      if (newControls.contains(id)) {
        kept.insert(id);
      } else if (auto it = controls_.find(id); it != controls_.end()) {
        released.push_back(it->second);
      }
    }
    pressedControls_ = std::move(kept);
    controls_ = newControls;
  }
  postReleases(released, true);

  std::map<int, std::string> ready;
  for (const auto& [id, control] : newControls) ready[control.pseudoButton] = control.nameKey;
  logger_.info("Configured " + std::to_string(ready.size()) + " advanced Logitech controls");
  if (!ready.empty()) {
    postToMain([ready](LogitechHIDPPMonitor& s) {
      if (s.onReady) s.onReady(ready);
    });
  }
  finishControlConfiguration(true, candidateButtons);
}

void LogitechHIDPPMonitor::finishControlConfiguration(bool discoverySucceeded, const std::set<int>& candidates) {
  if (!running_ || stopping_) return;
  std::set<int64_t> expected, configured;
  {
    std::scoped_lock lock(controlLock_);
    for (int b : expectedSpecialButtons_) expected.insert(b);
    for (const auto& [id, control] : controls_) configured.insert(control.pseudoButton);
  }
  for (int b : candidates) expected.insert(b);
  const bool willRetry =
      LogitechControlConfigurationPolicy::shouldRetry(configureAttempt_, discoverySucceeded, expected, configured);
  HIDLifecycleDiagnostic record(HIDLifecycleDiagnostic::Phase::configurationAttempt);
  record.sessionKind = HIDLifecycleDiagnostic::SessionKind::direct;
  record.attempt = configureAttempt_;
  record.discoverySucceeded = discoverySucceeded;
  record.expectedButtons = std::vector<int64_t>(expected.begin(), expected.end());
  record.configuredButtons = std::vector<int64_t>(configured.begin(), configured.end());
  record.willRetry = willRetry;
  postToMain([record](LogitechHIDPPMonitor& s) {
    if (s.onConfigurationAttempt) s.onConfigurationAttempt(record);
  });
  if (!willRetry) {
    configurationInProgress_ = false;
    postToMain([](LogitechHIDPPMonitor& s) {
      if (s.onConfigurationFinished) s.onConfigurationFinished();
    });
    return;
  }
  onQueue(0.8, [](LogitechHIDPPMonitor& s) { s.configureControls(); });
}

void LogitechHIDPPMonitor::reconfigureControls() {
  onQueue(0, [](LogitechHIDPPMonitor& s) { s.reconfigureControlsOnQueue(); });
}

void LogitechHIDPPMonitor::reconfigureControlsOnQueue() {
  if (!running_ || stopping_ || configurationInProgress_) return;
  std::vector<Control> released;
  {
    std::scoped_lock lock(controlLock_);
    for (uint16_t id : pressedControls_) {
      if (auto it = controls_.find(id); it != controls_.end()) released.push_back(it->second);
    }
    pressedControls_.clear();
    controls_.clear();
  }
  configureAttempt_ = 0;
  postReleases(released, true);
  configureControls();
}

void LogitechHIDPPMonitor::postReleases(const std::vector<Control>& released, bool observed) {
  if (released.empty()) return;
  postToMain([released, observed](LogitechHIDPPMonitor& s) {
    for (const auto& c : released) {
      if (observed && s.onObservedControl) s.onObservedControl(c.id, c.pseudoButton, false, c.nameKey);
      if (s.onControl) s.onControl(c.pseudoButton, false, c.nameKey);
    }
  });
}

void LogitechHIDPPMonitor::handleDivertedControls(const std::vector<uint8_t>& report) {
  const std::set<uint16_t> held =
      LogitechReprogrammableControlsFeature::pressedControls(std::span<const uint8_t>(report).subspan(4));
  std::set<uint16_t> pressed, released;
  std::vector<std::pair<Control, bool>> edges;
  {
    std::scoped_lock lock(controlLock_);
    if (!featureIndex_ || *featureIndex_ != report[2]) return;
    std::set_difference(held.begin(), held.end(), pressedControls_.begin(), pressedControls_.end(),
                        std::inserter(pressed, pressed.end()));
    std::set_difference(pressedControls_.begin(), pressedControls_.end(), held.begin(), held.end(),
                        std::inserter(released, released.end()));
    pressedControls_ = held;
    for (uint16_t id : pressed) {
      if (auto it = controls_.find(id); it != controls_.end()) edges.emplace_back(it->second, true);
    }
    for (uint16_t id : released) {
      if (auto it = controls_.find(id); it != controls_.end()) edges.emplace_back(it->second, false);
    }
  }
  if (!pressed.empty() || !released.empty()) {
    logger_.info("Advanced controls pressed=" + logitech_hidpp_controls::joinIDs(pressed) +
                 " released=" + logitech_hidpp_controls::joinIDs(released));
  }
  for (const auto& [control, down] : edges) {
    postToMain([control = control, down = down](LogitechHIDPPMonitor& s) {
      if (s.onObservedControl) s.onObservedControl(control.id, control.pseudoButton, down, control.nameKey);
      if (s.onControl) s.onControl(control.pseudoButton, down, control.nameKey);
    });
  }
}

}  // namespace corvane
