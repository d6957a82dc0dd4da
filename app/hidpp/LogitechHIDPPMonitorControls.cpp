// Reprogrammable controls of a direct device: discovery, diverting, pressed-control tracking.
#include <algorithm>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "core/devices/HIDControlRecovery.h"

namespace corvane {

namespace logitech_hidpp_controls {

struct Candidate {
  LogitechHIDPPMonitor::ControlDescriptor descriptor;
  int pseudoButton = 0;
  std::string nameKey;
};

std::optional<Candidate> candidateFor(const LogitechHIDPPMonitor::ControlDescriptor& row) {
  if (auto choice = HIDPPFraming::divertedControlChoice(row.id, row.taskID, row.flags)) {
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
    const auto wireless = lookUpFeatureIndexByte(0x1D4B);
    std::scoped_lock lock(controlLock_);
    wirelessStatusFeatureIndex_ = wireless;
  }
  detectThumbWheel();
  const auto lookup = sendRequest(0, 0, {0x1B, 0x04});
  if (!lookup.isReply() || lookup.payload.empty()) {
    finishControlConfiguration(false, {});
    return;
  }
  const uint8_t index = lookup.payload[0];
  if (index == 0) {
    finishControlConfiguration(true, {});
    return;
  }
  {
    std::scoped_lock lock(controlLock_);
    featureIndex_ = index;
  }
  const auto table = readControlTable(index);
  if (!table) {
    logger_.error("Could not read HID++ control table");
    finishControlConfiguration(false, {});
    return;
  }
  std::vector<Candidate> candidates;
  for (const auto& row : *table) {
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
    const uint16_t id = c.descriptor.id;
    const std::vector<uint8_t> idBytes = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
    const auto before = sendRequest(index, 2, idBytes);
    const auto flags = before.isReply() ? LogitechReprogrammableControlsParser::reportingFlags(before.payload, id)
                                        : std::nullopt;
    if (!flags) continue;
    originalReporting_.try_emplace(id, *flags);
    const auto divert = sendRequest(index, 3, {idBytes[0], idBytes[1], 0x03, 0x00, 0x00});
    const auto after = sendRequest(index, 2, idBytes);
    const auto afterFlags =
        after.isReply() ? LogitechReprogrammableControlsParser::reportingFlags(after.payload, id) : std::nullopt;
    const bool diverted = afterFlags && (*afterFlags & 0x0001) != 0;
    logger_.info("Control cid=" + HIDPPFraming::hex4(id) + " button=" + std::to_string(c.pseudoButton) +
                 " diverted=" + (diverted ? "1" : "0"));
    if (divert.isReply() && diverted) {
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

std::optional<std::vector<LogitechHIDPPMonitor::ControlDescriptor>> LogitechHIDPPMonitor::readControlTable(
    uint8_t index) {
  const auto count = sendRequest(index, 0, {});
  if (!count.isReply() || count.payload.empty()) return std::nullopt;
  std::vector<ControlDescriptor> rows;
  for (int i = 0; i < count.payload[0]; ++i) {
    const auto info = sendRequest(index, 1, {static_cast<uint8_t>(i)});
    if (!info.isReply() || info.payload.size() < 9) continue;
    const auto& p = info.payload;
    rows.push_back({static_cast<uint16_t>((p[0] << 8) | p[1]), static_cast<uint16_t>((p[2] << 8) | p[3]),
                    static_cast<uint16_t>((p[8] << 8) | p[4])});
  }
  return rows;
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
  std::set<uint16_t> held;
  if (report.size() >= 6) {
    for (size_t i = 4; i + 1 < report.size(); i += 2) {
      const uint16_t id = static_cast<uint16_t>((report[i] << 8) | report[i + 1]);
      if (id == 0) break;
      held.insert(id);
    }
  }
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
