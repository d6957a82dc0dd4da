// The configuration in force: applying a document (ending what no longer applies), following
// the frontmost application, the device-feedback settings and the routing snapshots.
#include <algorithm>

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapRules.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

void EventTapEngine::setInterfaceFeedbackEnabled(bool enabled) {
  std::scoped_lock guard(shared_.lock);
  shared_.interfaceFeedbackEnabled = enabled;
}

void EventTapEngine::setThumbWheelCalibrationDeviceID(const std::optional<std::string>& deviceID) {
  std::scoped_lock guard(shared_.lock);
  shared_.thumbWheelCalibrationDeviceID = deviceID;
}

EventTapEngine::FeedbackSettings EventTapEngine::feedbackSettings() const {
  std::scoped_lock guard(shared_.lock);
  return {shared_.interfaceFeedbackEnabled, shared_.preferredInterfaceFeedbackDeviceID,
          shared_.thumbWheelCalibrationDeviceID, shared_.hardwareWheelModes};
}

// ---------------------------------------------------------------- configuration

void EventTapEngine::applyConfiguration(const CorvaneConfiguration& configuration,
                                        const std::vector<DeviceIdentity>& connectedDevices,
                                        const std::optional<std::string>& applicationBundleID,
                                        const std::map<std::string, HardwareWheelMode>& hardwareWheelModes,
                                        const std::optional<std::string>& preferredInterfaceFeedbackDeviceID) {
  ConfigurationChange change;
  {
    std::scoped_lock guard(shared_.lock);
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
  change.previousExperience = shared_.resolvedScrollExperience;
  change.configurationUnchanged = shared_.hasAppliedConfiguration && shared_.configuration == configuration;
  change.sameApplication = shared_.hasAppliedConfiguration && shared_.currentBundleID == applicationBundleID;
  std::set<std::string> previousDevices(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end());
  shared_.configuration = configuration;
  shared_.connectedDevices = connectedDevices;
  shared_.connectedDeviceIDs.clear();
  for (const auto& d : connectedDevices) shared_.connectedDeviceIDs.push_back(d.id());
  change.connected = std::set<std::string>(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end());
  change.noDeviceRemoved =
      std::includes(change.connected.begin(), change.connected.end(), previousDevices.begin(), previousDevices.end());
  shared_.currentBundleID = applicationBundleID;
  shared_.hardwareWheelModes = hardwareWheelModes;
  shared_.preferredInterfaceFeedbackDeviceID = preferredInterfaceFeedbackDeviceID;
  shared_.configuredHorizontalWheelDeviceIDs.clear();
  shared_.physicalWheelSettingsByDeviceID.clear();
  shared_.thumbWheelCalibrationsByDeviceID.clear();
  for (const auto& d : configuration.devices) {
    if (d.hasHorizontalWheel.value_or(false)) shared_.configuredHorizontalWheelDeviceIDs.insert(d.id());
    shared_.physicalWheelSettingsByDeviceID.insert_or_assign(
        d.id(), configuration.physicalWheelSettings(d.id(), applicationBundleID));
    if (d.thumbWheelDirectionCalibration) {
      shared_.thumbWheelCalibrationsByDeviceID.insert_or_assign(d.id(), *d.thumbWheelDirectionCalibration);
    }
  }
  shared_.hasAppliedConfiguration = true;
  change.newExperience = configuration.resolvedScrollExperience(applicationBundleID);
  change.previousMappings = shared_.resolvedMappings;
  auto mappings = configuration.resolvedMappings(applicationBundleID, false);
  if (mappings != shared_.resolvedMappings) {
    shared_.resolvedMappings = std::move(mappings);
    shared_.setResolvedButtonMappings(DefaultNavigationMapping::applyingDefaults(shared_.resolvedMappings));
  }
  if (!(change.configurationUnchanged && change.sameApplication) || !shared_.wheelBindingsResolved) {
    shared_.wheelModifierBindings = ModifierWheelPresetRules::runtimeBindings(shared_.resolvedMappings);
    shared_.resolvedApplicationWheelOverride = configuration.activeApplicationWheelOverride(applicationBundleID);
    shared_.wheelBindingsResolved = true;
  }
  shared_.resolvedScrollExperience = change.newExperience;
  shared_.resolvedApplicationScrollSpeedVertical.reset();
  shared_.resolvedApplicationScrollSpeedHorizontal.reset();
  if (shared_.resolvedApplicationWheelOverride) {
    shared_.resolvedApplicationScrollSpeedVertical = shared_.resolvedApplicationWheelOverride->verticalSpeedMultiplier;
    shared_.resolvedApplicationScrollSpeedHorizontal =
        shared_.resolvedApplicationWheelOverride->horizontalSpeedMultiplier;
  }
}

// Sessions and gestures the new configuration no longer carries end; a wheel gesture that
// switches applications or Spaces survives an application change.
void EventTapEngine::endStaleSessionsLocked(ConfigurationChange& change) {
  auto connected = [&](const std::string& id) { return change.connected.contains(id); };
  const eventtap::SessionsState& sessions = sessions_.state();
  if (sessions.activeMotionScroll && (!connected(sessions.activeMotionScroll->sourceDeviceID) ||
                                      !change.sameApplication || !change.configurationUnchanged)) {
    sessions_.setMotionScrollLocked(std::nullopt);
    change.motionScrollEnded = true;
  }
  if (sessions.activeCanvasPan) {
    bool keeps =
        connected(sessions.activeCanvasPan->sourceDeviceID) && change.sameApplication &&
        std::any_of(shared_.resolvedMappings.begin(), shared_.resolvedMappings.end(), [&](const MouseMapping& m) {
          return m.id == sessions.activeCanvasPan->mappingID && m.action.is<MappingAction::CanvasPan>();
        });
    if (!keeps) {
      change.endedPan = sessions.activeCanvasPan;
      sessions_.setCanvasPanLocked(std::nullopt);
    }
  }
  // A wheel gesture that switches applications or Spaces keeps its held leader when the
  // frontmost application changes under it.
  const bool keep = !change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved &&
                    canKeepGestureStateAcrossApplicationChangeLocked(change.previousMappings, shared_.resolvedMappings);
  if (const eventtap::ActiveDirectionalDrag* drag = drags_.directionalDragLocked()) {
    bool keeps = connected(drag->sourceDeviceID) && change.configurationUnchanged && (change.sameApplication || keep) &&
                 std::any_of(shared_.resolvedMappings.begin(), shared_.resolvedMappings.end(),
                             [&](const MouseMapping& m) { return m.id == drag->mappingID; });
    if (!keeps) drags_.endPointerAndWheelGesturesLocked();
  }
  if (!(change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved)) {
    wheelOutput_.resetWheelDynamicsLocked();
    wheelOutput_.clearWheelFractionsLocked();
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
      std::scoped_lock guard(shared_.lock);
      ids.insert(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end());
    }
    sessions_.releaseMouseHolds([&](const eventtap::ActiveMouseHold& h) { return !ids.contains(h.sourceDeviceID); });
    sessions_.endSequenceHolds([&](const eventtap::ActiveSequenceHold& h) { return !ids.contains(h.sourceDeviceID); });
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
      std::scoped_lock guard(shared_.lock);
      clicks_.cancelPendingButtonGesturesLocked();
    }
    sessions_.releaseAllMouseHolds();
    sessions_.endSequenceHolds([](const eventtap::ActiveSequenceHold&) { return true; });
    if (ports_.actions != nullptr) ports_.actions->cancelAllActionSequences();
  }
  if (change.motionScrollEnded && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  if (change.endedPan && change.endedPan->hasStartedDragging && ports_.actions != nullptr) {
    ports_.actions->endCanvasPan(change.endedPan->strategy, context_.currentPointerLocation());
  }
  if ((!(change.previousExperience == change.newExperience) ||
       !(change.sameApplication && change.configurationUnchanged && change.noDeviceRemoved)) &&
      ports_.actions != nullptr) {
    ports_.actions->cancelScrollAnimation();
  }
}

bool EventTapEngine::canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                                      const std::vector<MouseMapping>& next) const {
  auto isConnected = [&](const std::string& id) {
    return std::find(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end(), id) !=
           shared_.connectedDeviceIDs.end();
  };
  // A Spaces or Dock swipe in progress: the application it brought forward does not end it.
  if (const eventtap::ActiveDirectionalDrag* drag = drags_.directionalDragLocked();
      drag != nullptr && drag->dockMotion && isConnected(drag->sourceDeviceID) &&
      std::all_of(drag->directionalMappings.begin(), drag->directionalMappings.end(), [&](const auto& entry) {
        return std::find(next.begin(), next.end(), entry.second) != next.end();
      })) {
    return true;
  }
  const auto& p = shared_.stateMachine.pending();
  if (!p || p->interaction != ChordStateMachine::Interaction::wheel || !p->deviceID || !isConnected(*p->deviceID)) {
    return false;
  }
  const auto* upMapping =
      eventtap_buttons::exactMapping(previous, p->button, p->modifiers, controlID(WheelInputDirection::verticalUp));
  const auto* downMapping =
      eventtap_buttons::exactMapping(previous, p->button, p->modifiers, controlID(WheelInputDirection::verticalDown));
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
  if (!shared_.tap) return {};
  std::scoped_lock guard(shared_.lock);
  return LogitechThumbWheelReportingScope::deviceIDs(shared_.resolvedMappings, shared_.connectedDevices);
}

void EventTapEngine::recordDeviceRoutingSnapshots() {
  std::vector<DeviceIdentity> connected;
  std::vector<DeviceIdentity> saved;
  {
    std::scoped_lock guard(shared_.lock);
    connected = shared_.connectedDevices;
    saved = shared_.configuration.devices;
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
