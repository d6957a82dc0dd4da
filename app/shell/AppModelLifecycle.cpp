// The application model's lifecycle: shutdown, sleep, wake, the console session, the trackpad
// engine's activation, and the conflicting mouse drivers.

#include <unistd.h>

#include <algorithm>

#include "app/cursor/CursorEngine.h"
#include "app/cursor/CursorSnappingController.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/InputSessionActivity.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "app/trackpad/TrackpadGestureFeedback.h"
#include "core/diagnostics/MouseDriverConflictPolicy.h"

namespace corvane {

// ---------------------------------------------------------------- shutdown, sleep, wake

void AppModel::prepareForTermination() {
  if (isPreparingForTermination_) return;
  isPreparingForTermination_ = true;
  trace("prepareForTermination");
  if (driverInterceptionRefresh_) driverInterceptionRefresh_->cancel();
  driverInterceptionRefresh_.reset();
  // Leaving the feedback scope ends a calibration and switches the engine's and the monitor's
  // feedback off before anything stops.
  if (!interfaceFeedbackScope_.isEmpty()) setInterfaceFeedbackScope({});
  engine_->stop();
  stopTrackpadEngine();
  if (trackpadPresence_) trackpadPresence_->stop();
  if (cursorSnapping_) cursorSnapping_->stop();
  cursorEngine_->stop();
  restoreHardwareWheelSnapshots();
  hidMonitor_->stopMonitoring();
  diagnostics_->endSession();
  restoreDriverAgents();
}

bool AppModel::hasFinishedTermination() const {
  return isPreparingForTermination_ && !wheelRestoreInFlight_ && !hidMonitor_->hasStoppingSessions();
}

void AppModel::handleWake() {
  engine_->resetScrollState();
  inputSession_->refresh();
  hidMonitor_->handleWake();
  forEachConnectedDevice([](AppModel& m, const std::string& id) { m.scheduleCursorReconcile(id); });
  hidMonitor_->refreshBatteryStates();
  scanDriverConflicts();
}

void AppModel::handleSleep() {
  engine_->cancelActiveGestures();
  hidMonitor_->prepareForSleep();
}

void AppModel::handleScreenParametersChange() { engine_->resetScrollState(); }

void AppModel::handleSessionActivityChange(bool active) {
  if (isPreparingForTermination_) return;
  if (active) {
    permissions_->refresh(false);
    applyConfiguration();
    scanDriverConflicts();
    refreshRuntime();
    scheduleHardwareWheelReconcile(0.3);
    forEachConnectedDevice([](AppModel& m, const std::string& id) { m.scheduleCursorReconcile(id); });
    return;
  }
  if (driverInterceptionRefresh_) driverInterceptionRefresh_->cancel();
  driverInterceptionRefresh_.reset();
  ++hardwareWheelReconcileGeneration_;
  if (hardwareWheelReconcileWorkItem_) hardwareWheelReconcileWorkItem_->cancel();
  hardwareWheelReconcileWorkItem_.reset();
  for (auto& [id, item] : hardwareDPIApplyWorkItems_) item->cancel();
  hardwareDPIApplyWorkItems_.clear();
  for (auto& [id, generation] : cursorReconcileGenerations_) ++generation;
  engine_->stop();
  if (hidMonitor_->runtimeWheelObservationEnabled) {
    hidMonitor_->runtimeWheelObservationEnabled = false;
    hidMonitor_->updateInputReportCallbackRegistration();
  }
  // No thumb wheel is held in native reporting for another user's session.
  hidMonitor_->setNativeThumbWheelReporting({}, std::nullopt, std::nullopt);
  stopTrackpadEngine();
  if (cursorSnapping_) cursorSnapping_->stop();
}

void AppModel::stopTrackpadEngine() {
  if (!trackpadEngine_) return;
  trackpadEngine_->setDesired(false);
  trackpadEngine_->tearDown();
  trackpadEngine_->removeObservers();
}

void AppModel::updateTrackpadEngine() {
  if (!trackpadEngine_) return;
  const bool start = TrackpadFeaturePolicy::shouldStart(
      trackpadFeaturePreference.value(), trackpadHardwarePresence.value(),
      isRuntimeAllowed() && !isPreparingForTermination_, permissions_->hasRequiredPermissions());
  if (!start) {
    stopTrackpadEngine();
    if (trackpadInputUnavailable.value()) trackpadInputUnavailable.set(false);
    return;
  }
  trackpadEngine_->setDesired(true);
  trackpadEngine_->startMonitoring();
}

void AppModel::setTrackpadFeaturePreference(TrackpadFeaturePreference preference) {
  storeTrackpadFeaturePreference(preference);
  updateTrackpadEngine();
}

void AppModel::storeTrackpadFeaturePreference(TrackpadFeaturePreference preference) {
  trackpadFeaturePreferences_->save(preference);
  if (trackpadFeaturePreference.value() != preference) trackpadFeaturePreference.set(preference);
}

void AppModel::setTrackpadEnhancementsEnabled(bool enabled) {
  if (!enabled && trackpadEngine_) {
    stopTrackpadEngine();
    if (trackpadInputUnavailable.value()) trackpadInputUnavailable.set(false);
  }
  storeTrackpadFeaturePreference(enabled ? TrackpadFeaturePreference::enabled : TrackpadFeaturePreference::disabled);
  // A trackpad plugged in or removed since the last probe counts before the engine is decided.
  if (trackpadPresence_) trackpadPresence_->refresh();
  updateTrackpadEngine();
}

void AppModel::relaunchApplication(const std::filesystem::path& applicationURL, std::function<void()> terminate,
                                   std::function<void()> failed) {
  platform::DispatchQueue* main = &host_.dispatch().mainQueue();
  host_.workspace().openApplication(
      applicationURL, platform::OpenConfiguration{true},
      [main, terminate = std::move(terminate), failed = std::move(failed)](const std::optional<std::string>& error) {
        const auto& then = error ? failed : terminate;
        if (then) main->async(then);
      });
}

// ---------------------------------------------------------------- conflicting drivers

void AppModel::scanDriverConflicts() {
  const int32_t own = host_.workspace().currentApplication().processIdentifier;
  std::vector<MouseDriverConflictPolicy::RunningApplication> running;
  std::map<int32_t, std::optional<Date>> launchDates;
  for (const auto& app : host_.workspace().runningApplications()) {
    if (app.processIdentifier == own) continue;
    std::optional<std::string> executable;
    if (app.executableURL) executable = app.executableURL->filename().string();
    running.push_back({app.bundleIdentifier, app.localizedName, executable, app.processIdentifier});
    launchDates[app.processIdentifier] = app.launchDate;
  }
  std::vector<DriverConflict> conflicts;
  for (const auto& c : MouseDriverConflictPolicy::conflicts(running)) {
    DriverConflict conflict{c.id, c.name, c.bundleIdentifiers, c.processIdentifiers, {}};
    for (int32_t pid : c.processIdentifiers) conflict.processes.push_back({pid, launchDates[pid]});
    conflicts.push_back(std::move(conflict));
  }
  if (conflicts == driverConflicts.value()) return;
  driverConflicts.set(conflicts);
  std::string names;
  for (const auto& c : conflicts) names += (names.empty() ? "" : ",") + c.name;
  hidMonitor_->log("Driver conflict scan: " + (conflicts.empty() ? std::string("none") : names));
  applyConfiguration();
  scheduleHardwareWheelReconcile(0.3);
  if (driverInterceptionRefresh_) driverInterceptionRefresh_->cancel();
  engine_->reinstallTap();
  // The other driver may have taken the thumb wheels' diversion, or given it back.
  hidMonitor_->scheduleThumbWheelReportingRefresh();
  driverInterceptionRefresh_ = std::make_shared<platform::WorkItem>(weakly([](AppModel& m) {
    m.refreshDriverInterception();
  }));
  host_.dispatch().mainQueue().asyncAfter(kDriverInterceptionRefreshDelay, driverInterceptionRefresh_);
  if (conflicts.empty()) reapplyReadyHardwareDPI();
}

void AppModel::refreshDriverInterception() {
  if (isPreparingForTermination_ || !isRuntimeAllowed() || !permissions_->hasRequiredPermissions()) return;
  engine_->reinstallTap();
}

std::vector<std::string> AppModel::launchAgentPathsToPause() const {
  bool optionsPlus = false;
  bool manager = false;
  for (const auto& conflict : driverConflicts.value()) {
    for (const auto& bundle : conflict.bundleIdentifiers) {
      if (bundle == "com.logi.cp-dev-mgr" || bundle.starts_with("com.logi.optionsplus")) optionsPlus = true;
      if (bundle.starts_with("com.logitech.manager")) manager = true;
    }
  }
  std::vector<std::string> paths;
  if (optionsPlus) paths.emplace_back("/Library/LaunchAgents/com.logi.optionsplus.plist");
  if (manager) paths.emplace_back("/Library/LaunchAgents/com.logitech.manager.daemon.plist");
  return paths;
}

void AppModel::quitConflictingDrivers() {
  hidMonitor_->stopMonitoring();
  const auto paths = launchAgentPathsToPause();
  auto& workspace = host_.workspace();
  for (const auto& conflict : driverConflicts.value()) {
    for (const auto& process : conflict.processes) {
      // The same process only: a reused process identifier names some other program.
      auto app = workspace.runningApplication(process.processIdentifier);
      if (!app || app->launchDate != process.launchDate) continue;
      workspace.terminateApplication(process.processIdentifier);
    }
  }
  std::weak_ptr<AppModel*> weak = self_;
  platform::ChildProcesses* processes = &host_.childProcesses();
  platform::DispatchQueue* main = &host_.dispatch().mainQueue();
  const std::string domain = guiDomain();
  driverAgentQueue_->async([weak, paths, processes, main, domain] {
    if (weak.expired()) return;
    std::vector<std::string> stopped;
    for (const auto& path : paths) {
      const auto outcome = processes->run({"/bin/launchctl", {"bootout", domain, path}, false});
      if (outcome.succeeded()) stopped.push_back(path);
    }
    main->asyncAfter(kDriverQuitSettleDelay, [weak, stopped] {
      auto strong = weak.lock();
      if (strong && *strong) (*strong)->finishQuittingConflictingDrivers(stopped);
    });
  });
}

void AppModel::finishQuittingConflictingDrivers(const std::vector<std::string>& stopped) {
  // Agents stopped by an earlier quit stay on the list until they have been started again.
  auto paths = pausedLaunchAgentPaths();
  for (const auto& path : stopped) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  storePausedLaunchAgents(paths);
  scanDriverConflicts();
  hidMonitor_->startMonitoring();
  applyConfiguration();
  refreshRuntime();
}

std::vector<std::string> AppModel::pausedLaunchAgentPaths() const {
  std::vector<std::string> paths;
  auto stored = host_.defaults().standard().array(kPausedLaunchAgentsKey);
  if (!stored) return paths;
  for (const auto& value : *stored) {
    if (auto text = value.asString()) paths.push_back(*text);
  }
  return paths;
}

void AppModel::storePausedLaunchAgents(const std::vector<std::string>& paths) {
  auto& defaults = host_.defaults().standard();
  if (paths.empty()) {
    defaults.remove(kPausedLaunchAgentsKey);
    return;
  }
  platform::DefaultsValue::Array array;
  for (const auto& path : paths) array.emplace_back(path);
  defaults.set(kPausedLaunchAgentsKey, platform::DefaultsValue(std::move(array)));
}

void AppModel::restoreDriverAgents() {
  const auto paths = pausedLaunchAgentPaths();
  storePausedLaunchAgents({});
  for (const auto& path : paths) runLaunchctl({"bootstrap", guiDomain(), path});
}

void AppModel::restartAgentsLeftStopped() {
  // A previous run that ended without its shutdown left the user's other driver stopped.
  if (pausedLaunchAgentPaths().empty()) return;
  logger_.notice("Restarting launch agents a previous run left stopped");
  restoreDriverAgents();
}

bool AppModel::runLaunchctl(const std::vector<std::string>& arguments) {
  return host_.childProcesses().run({"/bin/launchctl", arguments, false}).succeeded();
}

std::string AppModel::guiDomain() const { return "gui/" + std::to_string(::getuid()); }

}  // namespace corvane
