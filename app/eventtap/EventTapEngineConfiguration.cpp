// The configuration in force: applying a document (ending what no longer applies), following
// the frontmost application, the device-feedback settings and the routing snapshots.
#include <algorithm>

#include "app/eventtap/EventTapEngineUnits.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

void EventTapEngine::setInterfaceFeedbackEnabled(bool enabled) {
  std::scoped_lock guard(state_.lock);
  state_.interfaceFeedbackEnabled = enabled;
}

void EventTapEngine::setThumbWheelCalibrationDeviceID(const std::optional<std::string>& deviceID) {
  std::scoped_lock guard(state_.lock);
  state_.thumbWheelCalibrationDeviceID = deviceID;
}

EventTapEngine::FeedbackSettings EventTapEngine::feedbackSettings() const {
  std::scoped_lock guard(state_.lock);
  return {state_.interfaceFeedbackEnabled, state_.preferredInterfaceFeedbackDeviceID,
          state_.thumbWheelCalibrationDeviceID, state_.hardwareWheelModes};
}

// ---------------------------------------------------------------- configuration

void EventTapEngine::applyConfiguration(const CorvaneConfiguration& configuration,
                                        const std::vector<DeviceIdentity>& connectedDevices,
                                        const std::optional<std::string>& applicationBundleID,
                                        const std::map<std::string, HardwareWheelMode>& hardwareWheelModes,
                                        const std::optional<std::string>& preferredInterfaceFeedbackDeviceID) {
  ConfigurationChange change;
  {
    std::scoped_lock guard(state_.lock);
    storeConfigurationLocked(change, configuration, connectedDevices, applicationBundleID, hardwareWheelModes,
                             preferredInterfaceFeedbackDeviceID);
    endStaleSessionsLocked(change);
  }
  finishConfigurationChange(change, applicationBundleID);
}

// The document, devices, application and wheel settings in force; `change` says how they differ
// from the ones before.
void EventTapEngine::storeConfigurationLocked(ConfigurationChange& change, const CorvaneConfiguration& configuration,
                                              const std::vector<DeviceIdentity>& connectedDevices,
                                              const std::optional<std::string>& applicationBundleID,
                                              const std::map<std::string, HardwareWheelMode>& hardwareWheelModes,
                                              const std::optional<std::string>& preferredInterfaceFeedbackDeviceID) {
  change.previousExperience = state_.resolvedScrollExperience;
  change.configurationUnchanged = state_.hasAppliedConfiguration && state_.configuration == configuration;
  change.sameApplication = state_.hasAppliedConfiguration && state_.currentBundleID == applicationBundleID;
  std::set<std::string> previousDevices(state_.connectedDeviceIDs.begin(), state_.connectedDeviceIDs.end());
  state_.configuration = configuration;
  state_.connectedDevices = connectedDevices;
  state_.connectedDeviceIDs.clear();
  for (const auto& d : connectedDevices) state_.connectedDeviceIDs.push_back(d.id());
  change.connected = std::set<std::string>(state_.connectedDeviceIDs.begin(), state_.connectedDeviceIDs.end());
  change.noDeviceRemoved =
      std::includes(change.connected.begin(), change.connected.end(), previousDevices.begin(), previousDevices.end());
  state_.currentBundleID = applicationBundleID;
  state_.hardwareWheelModes = hardwareWheelModes;
  state_.preferredInterfaceFeedbackDeviceID = preferredInterfaceFeedbackDeviceID;
  state_.configuredHorizontalWheelDeviceIDs.clear();
  state_.physicalWheelSettingsByDeviceID.clear();
  state_.thumbWheelCalibrationsByDeviceID.clear();
  for (const auto& d : configuration.devices) {
    if (d.hasHorizontalWheel.value_or(false)) state_.configuredHorizontalWheelDeviceIDs.insert(d.id());
    state_.physicalWheelSettingsByDeviceID.insert_or_assign(
        d.id(), configuration.physicalWheelSettings(d.id(), applicationBundleID));
    if (d.thumbWheelDirectionCalibration) {
      state_.thumbWheelCalibrationsByDeviceID.insert_or_assign(d.id(), *d.thumbWheelDirectionCalibration);
    }
  }
  state_.hasAppliedConfiguration = true;
  change.newExperience = configuration.resolvedScrollExperience(applicationBundleID);
  change.previousMappings = state_.resolvedMappings;
  auto mappings = configuration.resolvedMappings(applicationBundleID, false);
  if (mappings != state_.resolvedMappings) {
    state_.resolvedMappings = std::move(mappings);
    state_.setResolvedButtonMappings(DefaultNavigationMapping::applyingDefaults(state_.resolvedMappings));
  }
  if (!(change.configurationUnchanged && change.sameApplication) || !state_.wheelBindingsResolved) {
    state_.wheelModifierBindings = ModifierWheelPresetRules::runtimeBindings(state_.resolvedMappings);
    state_.resolvedApplicationWheelOverride = configuration.activeApplicationWheelOverride(applicationBundleID);
    state_.wheelBindingsResolved = true;
  }
  state_.resolvedScrollExperience = change.newExperience;
  state_.resolvedApplicationScrollSpeedVertical.reset();
  state_.resolvedApplicationScrollSpeedHorizontal.reset();
  if (state_.resolvedApplicationWheelOverride) {
    state_.resolvedApplicationScrollSpeedVertical = state_.resolvedApplicationWheelOverride->verticalSpeedMultiplier;
    state_.resolvedApplicationScrollSpeedHorizontal =
        state_.resolvedApplicationWheelOverride->horizontalSpeedMultiplier;
  }
}

// Sessions and gestures the new configuration no longer carries end; a wheel gesture that
// switches applications or Spaces survives an application change.
void EventTapEngine::endStaleSessionsLocked(ConfigurationChange& change) {
  auto connected = [&](const std::string& id) { return change.connected.contains(id); };
  if (state_.activeMotionScroll && (!connected(state_.activeMotionScroll->sourceDeviceID) || !change.sameApplication ||
                                    !change.configurationUnchanged)) {
    sessions_.setMotionScrollLocked(std::nullopt);
    change.motionScrollEnded = true;
  }
  if (state_.activeCanvasPan) {
    bool keeps =
        connected(state_.activeCanvasPan->sourceDeviceID) && change.sameApplication &&
        std::any_of(state_.resolvedMappings.begin(), state_.resolvedMappings.end(), [&](const MouseMapping& m) {
          return m.id == state_.activeCanvasPan->mappingID && m.action.is<MappingAction::CanvasPan>();
        });
    if (!keeps) {
      change.endedPan = state_.activeCanvasPan;
      sessions_.setCanvasPanLocked(std::nullopt);
    }
  }
  // A wheel gesture that switches applications or Spaces keeps its held leader when the
  // frontmost application changes under it.
  const bool keep = !change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved &&
                    canKeepGestureStateAcrossApplicationChangeLocked(change.previousMappings, state_.resolvedMappings);
  if (state_.activeDirectionalDrag) {
    bool keeps = connected(state_.activeDirectionalDrag->sourceDeviceID) && change.configurationUnchanged &&
                 (change.sameApplication || keep) &&
                 std::any_of(state_.resolvedMappings.begin(), state_.resolvedMappings.end(),
                             [&](const MouseMapping& m) { return m.id == state_.activeDirectionalDrag->mappingID; });
    if (!keeps) drags_.endPointerAndWheelGesturesLocked();
  }
  if (!(change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved)) {
    wheel_.resetWheelDynamicsLocked();
    state_.wheelFractions.clear();
    if (!keep) chords_.clearButtonGestureStateLocked();
  }
}

// What ends outside `lock`: window sessions, holds, sequences, the pan's release and the smooth
// scroll of the old settings.
void EventTapEngine::finishConfigurationChange(const ConfigurationChange& change,
                                               const std::optional<std::string>& applicationBundleID) {
  if (!(change.configurationUnchanged && change.noDeviceRemoved) && ports_.actions != nullptr) {
    ports_.actions->invalidateWindowSwitchResults();
  }
  if (change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved) {
    std::set<std::string> ids;
    {
      std::scoped_lock guard(state_.lock);
      ids.insert(state_.connectedDeviceIDs.begin(), state_.connectedDeviceIDs.end());
    }
    sessions_.releaseMouseHolds([&](const ActiveMouseHold& h) { return !ids.contains(h.sourceDeviceID); });
    sessions_.endSequenceHolds([&](const ActiveSequenceHold& h) { return !ids.contains(h.sourceDeviceID); });
  } else {
    if (ports_.windows != nullptr) {
      // A modifier-drag session started in the application that is now frontmost survives an
      // application change of an unchanged document (the drag itself may have switched it).
      const bool onlyApplicationChanged =
          !change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved;
      if (!onlyApplicationChanged || ports_.windows->dragSessionBundleID() != applicationBundleID) {
        ports_.windows->finishDrag();
      }
      if (!onlyApplicationChanged || ports_.windows->resizeSessionBundleID() != applicationBundleID) {
        ports_.windows->finishResize();
      }
      ports_.windows->cancelSession();
    }
    {
      std::scoped_lock guard(state_.lock);
      clicks_.cancelPendingButtonGesturesLocked();
    }
    sessions_.releaseAllMouseHolds();
    sessions_.endSequenceHolds([](const ActiveSequenceHold&) { return true; });
    if (ports_.actions != nullptr) ports_.actions->cancelAllActionSequences();
  }
  if (change.motionScrollEnded && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  if (change.endedPan && change.endedPan->hasStartedDragging && ports_.actions != nullptr) {
    ports_.actions->endCanvasPan(change.endedPan->strategy, currentPointerLocation());
  }
  if ((!(change.previousExperience == change.newExperience) ||
       !(change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved)) &&
      ports_.actions != nullptr) {
    ports_.actions->cancelScrollAnimation();
  }
}

bool EventTapEngine::canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                                      const std::vector<MouseMapping>& next) const {
  const auto& p = state_.stateMachine.pending();
  if (!p || p->interaction != ChordStateMachine::Interaction::wheel || !p->deviceID ||
      std::find(state_.connectedDeviceIDs.begin(), state_.connectedDeviceIDs.end(), *p->deviceID) ==
          state_.connectedDeviceIDs.end()) {
    return false;
  }
  const auto* upMapping = exactMapping(previous, p->button, p->modifiers, controlID(WheelInputDirection::verticalUp));
  const auto* downMapping =
      exactMapping(previous, p->button, p->modifiers, controlID(WheelInputDirection::verticalDown));
  auto contained = [&](const MouseMapping* m) { return std::find(next.begin(), next.end(), *m) != next.end(); };
  if (upMapping == nullptr || downMapping == nullptr || !contained(upMapping) || !contained(downMapping)) return false;
  auto side = [](const MappingAction& a) -> int {
    if (const auto* s = a.getIf<MappingAction::System>()) {
      if (s->value == SystemAction::spaceLeft) return 1;
      if (s->value == SystemAction::spaceRight) return -1;
    }
    if (const auto* m = a.getIf<MappingAction::MissionControl>()) {
      if (m->value == MissionControlAction::moveLeftSpace) return 1;
      if (m->value == MissionControlAction::moveRightSpace) return -1;
    }
    if (const auto* s = a.getIf<MappingAction::ApplicationSwitcher>()) {
      if (s->value == ApplicationSwitcherAction::nextApplication) return 2;
      if (s->value == ApplicationSwitcherAction::previousApplication) return -2;
    }
    if (const auto* c = a.getIf<MappingAction::SystemControl>()) {
      if (c->value == SystemControlAction::launchpad) return 3;
      if (c->value == SystemControlAction::revealDesktop) return -3;
    }
    return 0;
  };
  const int a = side(upMapping->action);
  return a != 0 && a == -side(downMapping->action);
}

std::set<std::string> EventTapEngine::thumbWheelReportingDeviceIDs() const {
  if (!state_.tap) return {};
  std::scoped_lock guard(state_.lock);
  return LogitechThumbWheelReportingScope::deviceIDs(state_.resolvedMappings, state_.connectedDevices);
}

void EventTapEngine::recordDeviceRoutingSnapshots() {
  std::vector<DeviceIdentity> connected;
  std::vector<DeviceIdentity> saved;
  {
    std::scoped_lock guard(state_.lock);
    connected = state_.connectedDevices;
    saved = state_.configuration.devices;
  }
  if (ports_.diagnostics == nullptr || !ports_.diagnostics->isAvailable()) return;
  std::sort(connected.begin(), connected.end(),
            [](const DeviceIdentity& a, const DeviceIdentity& b) { return a.id() < b.id(); });
  auto snapshot = [&](const DeviceIdentity* device) {
    HIDLifecycleDiagnostic d(HIDLifecycleDiagnostic::Phase::routingSnapshot);
    d.runtimeDeviceCount = static_cast<int64_t>(connected.size());
    d.savedDeviceCount = static_cast<int64_t>(saved.size());
    if (device != nullptr) {
      auto buttons = [](const DeviceIdentity& i) {
        return std::vector<int64_t>(i.buttonUsages.begin(), i.buttonUsages.end());
      };
      auto special = [](const DeviceIdentity& i) -> std::optional<std::vector<int64_t>> {
        if (!i.specialButtonKeys || i.specialButtonKeys->empty()) return std::nullopt;
        std::vector<int64_t> keys;
        for (const auto& [k, v] : *i.specialButtonKeys) keys.push_back(k);
        return keys;
      };
      d.knownButtons = buttons(*device);
      d.specialButtons = special(*device);
      auto match =
          std::find_if(saved.begin(), saved.end(), [&](const DeviceIdentity& s) { return s.id() == device->id(); });
      d.savedIdentityMatched = match != saved.end();
      if (match != saved.end()) {
        d.savedButtons = buttons(*match);
        d.savedSpecialButtons = special(*match);
      }
    }
    DiagnosticEventDetail detail;
    detail.hidLifecycle = d;
    ports_.diagnostics->record(DiagnosticStage::routing, DiagnosticCode::hidLifecycle, DiagnosticSeverity::info,
                               device != nullptr ? std::optional<std::string>(device->id()) : std::nullopt, false,
                               detail);
  };
  if (connected.empty()) {
    snapshot(nullptr);
    return;
  }
  for (const auto& d : connected) snapshot(&d);
}

}  // namespace corvane
