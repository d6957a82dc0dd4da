#include "app/shell/AppModel.h"

#include <cmath>

#include "app/shell/AppModelTrackpadEngine.h"
#include "app/shell/ShellNotifications.h"
#include "app/shell/AppModelWindowSwitching.h"
#include "app/trackpad/TrackpadDockWindowEnvironment.h"
#include "app/trackpad/TrackpadGestureFeedback.h"

#include "app/actions/ActionExecutor.h"
#include "app/cursor/CursorEngine.h"
#include "app/cursor/CursorSnappingController.h"
#include "app/cursor/CursorSnappingMotion.h"
#include "app/cursor/LiveCursorSnappingAccessibility.h"
#include "app/cursor/CursorSnappingStore.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/BackgroundClickThroughPort.h"
#include "app/eventtap/DiagnosticStorePort.h"
#include "app/eventtap/ExecutorActionPort.h"
#include "app/eventtap/InputSessionActivity.h"
#include "app/macro/MacroRecorder.h"
#include "app/nativebridge/SystemBridges.h"
#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "app/store/ConfigStore.h"
#include "app/pointertarget/OwnWindowPort.h"
#include "app/pointertarget/TrackpadPresenceMonitor.h"
#include "app/system/MotionScrollFeedback.h"
#include "app/system/ScreenZoomHUDController.h"
#include "app/windows/WindowManagementRuntime.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/config/ScreenZoomSession.h"
#include "core/controls/CapturePolicies.h"

namespace corvane {

// The event tap engine's view of the macro recorder.
class AppModelMacroCapture final : public MacroCaptureState {
 public:
  explicit AppModelMacroCapture(const MacroRecorder& recorder) : recorder_(recorder) {}
  bool isCaptureActive() const override { return recorder_.isCapturing(); }

 private:
  const MacroRecorder& recorder_;
};

// The presence test of the trackpad bridge, the same test its start applies to each device:
// 1 a trackpad is there, 0 none, anything else (the registry could not be searched) unknown.
TrackpadPresenceMonitor::Probe bridgePresenceProbe(platform::Host& host) {
  return [&host] {
    NBTrackpadBridge bridge(host.multitouch());
    switch (bridge.detectPresence()) {
      case 1: return TrackpadHardwarePresence::available;
      case 0: return TrackpadHardwarePresence::absent;
      default: return TrackpadHardwarePresence::unknown;
    }
  };
}

// The trackpad presence watcher over the host's multitouch devices: probed at start, and again
// after devices arrive or leave and after each wake.
class AppModelTrackpadPresence final : public TrackpadPresencePort {
 public:
  explicit AppModelTrackpadPresence(platform::Host& host)
      : monitor_(host, true, bridgePresenceProbe(host),
                 [&host](std::function<void(bool)> onChange) {
                   return host.multitouch().observeDevices(std::move(onChange));
                 }) {}
  void start() override { monitor_.start(); }
  void stop() override { monitor_.stop(); }
  void refresh() override { monitor_.refresh(); }
  void setOnChange(std::function<void(TrackpadHardwarePresence)> onChange) override {
    monitor_.onChange = std::move(onChange);
  }

 private:
  TrackpadPresenceMonitor monitor_;
};

AppModel::AppModel(platform::Host& host) : AppModel(host, Options{}) {}

AppModel::AppModel(platform::Host& host, Options options)
    : host_(host),
      options_(std::move(options)),
      logger_(host.logger("AppModel")),
      self_(std::make_shared<AppModel*>(this)) {
  // 1. Published properties hold their initial values (member initialisers).
  // 2. Store, permissions (with their first, unflagged refresh), HID monitor.
  store_ = std::make_unique<ConfigStore>(host_, options_.configurationFile,
                                         CorvaneConfiguration::newUserConfiguration());
  trace("store");
  permissions_ = std::make_unique<PermissionManager>(host_.permissions(), host_.workspace());
  permissions_->refresh(false);
  trace("permissions");
  hidMonitor_ = std::make_unique<HIDDeviceMonitor>(host_, std::vector<DeviceIdentity>{}, HIDWakeRecovery());
  trace("hidMonitor");

  // 3. Diagnostics and the console session.
  DiagnosticStore::Options diagnosticOptions;
  diagnosticOptions.rootFolder = options_.diagnosticsFolder;
  diagnosticOptions.app = DiagnosticAppInfo{options_.version, options_.buildNumber, false};
  diagnostics_ = std::make_unique<DiagnosticStore>(host_, diagnosticOptions);
  trace("diagnostics");
  inputSession_ = std::make_unique<InputSessionActivity>(host_.workspace(), host_.consoleSession());
  trace("inputSession");

  // 4. The event tap engine with its executor. Both executors share one screen-zoom session.
  zoomSession_ = std::make_shared<ScreenZoomSessionState>();
  // Window commands go to the window management runtime's action controller once it exists.
  ActionExecutorPorts executorPorts;
  std::weak_ptr<AppModel*> weakSelf = self_;
  executorPorts.performWindowCommand = [weakSelf](const WindowPanelCommand& command, double duration) {
    auto strong = weakSelf.lock();
    if (strong && *strong && (*strong)->windowManagement_) {
      (*strong)->windowManagement_->runtime().actions().perform(command, duration);
    }
  };
  // The mouse window switcher: the window under the pointer from the pointer-target runtime
  // (the program's own windows first), the cycling from the Dock window switcher. Each
  // executor gets its own cycling (its chosen windows belong to that executor's queue).
  pointerTargets_ = std::make_unique<AppModelPointerTargets>(host_, options_.collaborators.ownApplication);
  executorPorts.captureWindowSwitchTarget = pointerTargets_->windowSwitchCapture();
  TrackpadOwnDockWindowsPort* ownDockWindows = &pointerTargets_->shared().ownDockWindows;
  executorPorts.windowCycling =
      std::make_shared<AppModelWindowCycling>(TrackpadDockWindowEnvironment::live(host_, ownDockWindows));
  executorPorts.contextActions = pointerTargets_->contextActions();
  executor_ = std::make_unique<ActionExecutor>(host_, executorPorts, zoomSession_);
  executorPort_ = std::make_unique<ExecutorActionPort>(*executor_);
  if (options_.collaborators.makeWindowSessions) {
    windowSessions_ = options_.collaborators.makeWindowSessions(*executor_);
  } else {
    WindowManagementRuntime::Collaborators windows;
    windows.diagnostics = diagnostics_.get();
    windows.presenter = options_.collaborators.windowPanelPresenter;
    windows.resizeFeedback = options_.collaborators.windowResizeFeedback;
    windows.trackpadOptions = [weakSelf] {
      auto strong = weakSelf.lock();
      if (!strong || !*strong) return TrackpadGestureOptions();
      return resolvedTrackpadOptions((*strong)->store_->configuration(), std::nullopt);
    };
    windows.snapRegistry = pointerTargets_->snapRegistry();
    windows.ownWindows = pointerTargets_->engineOwnWindows();
    auto management = makeWindowManagement(host_, std::move(windows), executor_.get());
    windowManagement_ = management.get();
    pointerTargets_->attach(management->runtime());
    windowSessions_ = std::move(management);
  }
  backgroundClickThrough_ =
      std::make_unique<BackgroundWindowClickThrough>(BackgroundWindowClickThrough::liveEnvironment(host_));
  backgroundClickPort_ = std::make_unique<BackgroundClickThroughPort>(*backgroundClickThrough_);
  // The store's own port: records carry the capture's trace, and the executor gets the click tracer.
  auto engineDiagnostics = std::make_unique<DiagnosticStorePort>(*diagnostics_);
  engineDiagnostics->attachExecutor(*executor_);
  engineDiagnostics_ = std::move(engineDiagnostics);
  if (MacroRecorder* recorder = options_.collaborators.macroRecorder) {
    macroCapture_ = std::make_unique<AppModelMacroCapture>(*recorder);
  }
  engine_ = std::make_unique<EventTapEngine>(
      host_, EventTapCollaborators{executorPort_.get(), windowSessions_.get(), backgroundClickPort_.get(),
                                   engineDiagnostics_.get(), macroCapture_.get(),
                                   std::make_shared<NBWindowServerManagedSpaces>(host_.windowServer())});
  trace("engine");

  // 5. The trackpad engine over its own executor.
  executorPorts.windowCycling =
      std::make_shared<AppModelWindowCycling>(TrackpadDockWindowEnvironment::live(host_, ownDockWindows));
  trackpadExecutor_ = std::make_unique<ActionExecutor>(host_, executorPorts, zoomSession_);
  if (options_.collaborators.makeTrackpadEngine) {
    trackpadEngine_ = options_.collaborators.makeTrackpadEngine(*trackpadExecutor_);
  } else if (windowManagement_) {
    trackpadEngine_ = makeAppModelTrackpadEngine(AppModelTrackpadEngineParts{
        host_, *trackpadExecutor_, *pointerTargets_, windowManagement_->runtime(), *diagnostics_,
        options_.collaborators.makeTrackpadFeedbackPanel, options_.collaborators.trackpadPlacementPreviews});
  }
  if (trackpadEngine_ && options_.collaborators.macroRecorder) {
    trackpadEngine_->setMacroCaptureTest(
        [recorder = options_.collaborators.macroRecorder] { return recorder->isCapturing(); });
  }
  trace("trackpadEngine");

  // 6. Trackpad preference and presence.
  {
    // The suite of the program's identifier (the service keeps it open); the standard defaults
    // when it cannot be opened, as for the program's own domain.
    std::shared_ptr<platform::UserDefaults> suite = host_.defaults().suite(host_.applicationIdentifier());
    trackpadFeaturePreferences_ =
        std::make_unique<TrackpadFeaturePreferences>(suite ? *suite : host_.defaults().standard());
  }
  trackpadFeaturePreference.set(trackpadFeaturePreferences_->load());
  trackpadPresence_ = options_.collaborators.makeTrackpadPresence ? options_.collaborators.makeTrackpadPresence()
                                                                   : std::make_unique<AppModelTrackpadPresence>(host_);
  trace("trackpadPresenceMonitor");

  // 7. Registries (members), 8. cursor engine and feedback controllers.
  trace("registries");
  cursorEngine_ = std::make_unique<CursorEngine>(host_);
  trace("cursorEngine");
  screenZoomHUD_ = std::make_unique<ScreenZoomHUDController>(host_);
  trace("screenZoomHUD");
  motionScrollFeedback_ = std::make_unique<MotionScrollFeedbackController>(host_);
  trace("motionScrollFeedback");

  // 9. Plain state.
  currentApplicationBundleID_ = frontmostBundleID();
  driverAgentQueue_ = host_.dispatch().makeSerialQueue(reverseDNSPrefix(host_.applicationIdentifier()) + ".driver-agents");

  // 10. Per-device cursor and hardware-DPI settings.
  readCursorSettings();
  trace("cursorSettings");

  // 11–17. Callbacks, modifier monitors, diagnostics hand-over and subscriptions.
  installModifierMonitors();
  installCallbacks();
  installSubscriptions();
  trace("subscriptions");

  // 18. Start.
  runStartSequence();
}

AppModel::~AppModel() {
  *self_ = nullptr;
  permissionTimer_.reset();
  cursorResetLocalMonitor_.reset();
  cursorBypassLocalMonitor_.reset();
  cancellables_.clear();
  if (driverInterceptionRefresh_) driverInterceptionRefresh_->cancel();
  if (hardwareWheelReconcileWorkItem_) hardwareWheelReconcileWorkItem_->cancel();
  for (auto& [id, item] : hardwareDPIApplyWorkItems_) item->cancel();
  // The engines go before the objects their callbacks reach.
  if (defaultsChangeDebounce_) defaultsChangeDebounce_->cancel();
  cursorSnapping_.reset();
  engine_.reset();
  trackpadEngine_.reset();
  hidMonitor_->onDeviceDiscovered = nullptr;
  hidMonitor_.reset();
}

std::function<void()> AppModel::weakly(std::function<void(AppModel&)> body) {
  std::weak_ptr<AppModel*> weak = self_;
  return [weak, body = std::move(body)] {
    auto strong = weak.lock();
    if (strong && *strong != nullptr) body(**strong);
  };
}

// ---------------------------------------------------------------- construction steps

CursorSettings AppModel::readLegacyCursorSettings() {
  auto& d = *cursorDefaults_;
  double acceleration = d.real("cursor.acceleration").value_or(CursorSettings::defaultDisplayedAcceleration);
  if (!d.boolean("cursor.didMigrateLegacyDefaults").value_or(false) && std::fabs(acceleration - 1.02) < 0.0001) {
    d.set("cursor.acceleration", platform::DefaultsValue(CursorSettings::defaultDisplayedAcceleration));
    acceleration = CursorSettings::defaultDisplayedAcceleration;
    d.set("cursor.didMigrateLegacyDefaults", platform::DefaultsValue(true));
  }
  const double sensitivity = d.real("cursor.sensitivity").value_or(CursorSettings::defaultDisplayedSensitivity);
  CursorMode mode = CursorMode::system;
  if (d.boolean("cursor.speedEnabled").value_or(false)) mode = acceleration == 0 ? CursorMode::linear : CursorMode::custom;
  return CursorSettings{mode, sensitivity, acceleration}.sanitized();
}

void AppModel::readCursorSettings() {
  cursorDefaults_ = &openCursorDefaults(host_.defaults(), CursorDefaultsOrigin{host_.applicationIdentifier(), {}, false});
  const CursorSettings legacy = readLegacyCursorSettings();
  auto bytesOf = [this](std::string_view key) -> std::optional<std::vector<uint8_t>> {
    auto data = cursorDefaults_->data(key);
    if (!data) return std::nullopt;
    return data->bytes;
  };
  cursorSettingsByDevice_ =
      std::make_unique<PerDeviceCursorSettings>(bytesOf(PerDeviceCursorSettings::defaultsKey), legacy);
  hardwareDPISettingsByDevice_ = std::make_unique<PerDeviceHardwareDPISettings>(
      bytesOf(PerDeviceHardwareDPISettings::defaultsKey), HardwareDPISettings());
  selectedCursorSettings.set(legacy);
  selectedHardwareDPISettings.set(HardwareDPISettings());
}

void AppModel::installCallbacks() {
  std::weak_ptr<AppModel*> weak = self_;
  auto model = [weak]() -> AppModel* {
    auto strong = weak.lock();
    return strong ? *strong : nullptr;
  };
  auto& monitor = *hidMonitor_;
  monitor.horizontalWheelDirectionTransform = [model](const std::string& id, WheelInputDirection raw) {
    AppModel* m = model();
    return m ? m->resolveHorizontalWheelDirection(id, raw) : raw;
  };
  // Diagnostics hand-over.
  monitor.useDiagnosticStore(*diagnostics_);
  if (trackpadEngine_) trackpadEngine_->attachDiagnostics(*diagnostics_);
  inputSession_->onChange = [model](bool active) {
    if (AppModel* m = model()) m->handleSessionActivityChange(active);
  };
  if (trackpadEngine_) {
    trackpadEngine_->setOnUnavailable([model](bool unavailable) {
      AppModel* m = model();
      if (m && m->trackpadInputUnavailable.value() != unavailable) m->trackpadInputUnavailable.set(unavailable);
    });
    trackpadEngine_->setOnMonitoringChange([model](bool) {
      if (AppModel* m = model()) m->publishTrackpadFeatureNotice();
    });
    trackpadEngine_->setActivityTest([model] {
      AppModel* m = model();
      return m != nullptr && m->isInputSessionActive();
    });
  }
  if (trackpadPresence_) {
    trackpadPresence_->setOnChange([model](TrackpadHardwarePresence presence) {
      AppModel* m = model();
      if (!m || m->trackpadHardwarePresence.value() == presence) return;
      m->trackpadHardwarePresence.set(presence);
      m->updateTrackpadEngine();
    });
  }
  // Both executors report device control and screen zoom to the same handlers.
  for (ActionExecutor* executor : {executor_.get(), trackpadExecutor_.get()}) {
    executor->onDeviceControl = [model](DeviceControlAction action, std::optional<DPIAdjustmentStep> step,
                                        std::optional<std::string> deviceID) {
      if (AppModel* m = model()) m->handleDeviceControl(action, step, deviceID);
    };
    executor->onScreenZoomSessionChange = [model](const std::optional<ScreenZoomSessionSnapshot>& snapshot) {
      if (AppModel* m = model()) m->handleScreenZoomSession(snapshot);
    };
  }
  engine_->onStatusChange = [model](const EventTapEngine::Status& status) {
    if (AppModel* m = model()) m->handleEngineStatus(status);
  };
  engine_->onMotionScrollFeedback = [model](const MotionScrollFeedbackEvent& feedback) {
    AppModel* m = model();
    if (!m) return;
    // Re-dispatched so that the panel moves after the engine's callback has returned; the
    // event keeps the scroll's behaviour, which picks the icon.
    m->host_.dispatch().mainQueue().async(
        m->weakly([feedback](AppModel& self) {
          self.motionScrollFeedback_->update(feedback);
          if (feedback.kind == MotionScrollFeedbackEvent::Kind::began) {
            if (!self.motionScrollKeyClaim_.isActive()) self.motionScrollKeyClaim_ = self.host_.eventSystem().claimKeys();
          } else if (feedback.kind == MotionScrollFeedbackEvent::Kind::ended) {
            self.motionScrollKeyClaim_.cancel();
          }
        }));
  };
  engine_->onHorizontalWheelActivity = [model](const std::string& deviceID, WheelInputDirection direction) {
    AppModel* m = model();
    if (!m) return;
    m->store_->markHorizontalWheelDetected(deviceID);
    m->hidMonitor_->showWheelActivityFeedback(deviceID, direction);
  };
  monitor.savedSpecialButtonKeys = [model](const std::string& deviceID)
      -> std::optional<std::map<int64_t, std::string>> {
    AppModel* m = model();
    if (!m) return std::nullopt;
    for (const auto& device : m->store_->configuration().devices) {
      if (device.id() == deviceID) return device.specialButtonKeys;
    }
    return std::nullopt;
  };
  monitor.onDeviceDiscovered = [model](const DeviceIdentity& identity) {
    if (AppModel* m = model()) m->handleDeviceDiscovered(identity);
  };
  monitor.onButtonEvent = [model](const HIDDeviceMonitor::ButtonEvent& event) {
    if (AppModel* m = model()) m->handleHIDButtonEvent(event);
  };
  monitor.onStandardHIDValue = [model](const std::string& deviceID, int64_t usagePage, int64_t usage,
                                       std::optional<int64_t> reportID, int64_t value, double timestamp) {
    if (AppModel* m = model()) m->handleStandardHIDValue(deviceID, usagePage, usage, reportID, value, timestamp);
  };
  monitor.onRawHIDReport = [model](const std::string& deviceID, int64_t reportID, const std::vector<uint8_t>& bytes,
                                   double timestamp) {
    if (AppModel* m = model()) m->handleRawHIDReport(deviceID, reportID, bytes, timestamp);
  };
  // The source recorder goes straight to the engine.
  EventTapEngine* engine = engine_.get();
  monitor.onButtonSourceEvent = [engine](const HIDDeviceMonitor::ButtonEvent& event) {
    engine->recordButtonSource(
        {event.deviceID, static_cast<int>(event.button), event.isDown, event.timestamp, event.specialNameKey});
  };
  monitor.onWheelEvent = [engine, model](const HIDDeviceMonitor::WheelEvent& event) {
    engine->recordWheelSource(event.deviceID, event.direction, event.timestamp);
    if (AppModel* m = model()) m->handleHIDWheelEvent(event);
  };
  monitor.onDeviceActivity = [model](const std::string& deviceID) {
    if (AppModel* m = model()) m->handleDeviceActivity(deviceID);
  };
  monitor.onAdditionalRawHIDReport = [model](const std::string& deviceID, const HIDEndpointID& endpoint,
                                             int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp) {
    if (AppModel* m = model()) m->handleAdditionalRawHIDReport(deviceID, endpoint, reportID, bytes, timestamp);
  };
  monitor.onIndependentVendorTiltEvidenceReport = [model](const std::string& deviceID, const HIDEndpointID& endpoint,
                                                          int64_t reportID, const std::vector<uint8_t>& bytes,
                                                          double timestamp) {
    if (AppModel* m = model()) m->handleIndependentVendorTiltEvidence(deviceID, endpoint, reportID, bytes, timestamp);
  };
  monitor.onVendorControlObservation = [model](const std::string& deviceID, uint16_t controlID,
                                               std::optional<int64_t> pseudoButton, bool isDown, double timestamp) {
    if (AppModel* m = model()) m->handleVendorControlObservation(deviceID, controlID, pseudoButton, isDown, timestamp);
  };
  monitor.onVendorHorizontalWheelObservation = [model](const std::string& deviceID, uint16_t featureID, int64_t delta,
                                                       double timestamp) {
    if (AppModel* m = model()) m->handleVendorHorizontalWheelObservation(deviceID, featureID, delta, timestamp);
  };
  monitor.onLogitechReceiverInventory = [model](const std::string& deviceID,
                                                 const HIDPPSessionPort::Inventory& inventory,
                                                 std::optional<uint8_t> pointingSlot) {
    if (AppModel* m = model()) m->handleReceiverInventory(deviceID, inventory, pointingSlot);
  };
  monitor.onLogitechReceiverOffline = [model](const std::string& deviceID, const std::string&) {
    if (AppModel* m = model()) m->handleReceiverOffline(deviceID);
  };
}

void AppModel::installSubscriptions() {
  std::weak_ptr<AppModel*> weak = self_;
  auto with = [weak](auto body) {
    return [weak, body](const auto& value) {
      auto strong = weak.lock();
      if (strong && *strong != nullptr) body(**strong, value);
    };
  };
  // A panel session whose target is one of the program's own windows ends when that window
  // closes, and the window's remembered frame is forgotten.
  if (OwnApplication* own = options_.collaborators.ownApplication; own && windowManagement_) {
    cancellables_.push_back(own->observeWindowClose(with([](AppModel& m, uint32_t number) {
      if (m.windowManagement_) m.windowManagement_->runtime().actions().ownWindowWillClose(number);
    })));
  }
  // The reproduction capture also turns on the shadow observation of input.
  cancellables_.push_back(diagnostics_->isReproducing().subscribe(with([](AppModel& m, bool reproducing) {
    if (m.reproducing_ == reproducing) return;
    m.reproducing_ = reproducing;
    m.hidMonitor_->setDiagnosticCaptureEnabled(reproducing);
    m.setShadowObservation(reproducing);
  })));
  cancellables_.push_back(store_->publishedConfiguration().subscribe(
      with([](AppModel& m, const CorvaneConfiguration& c) { m.handleConfigurationChange(c); })));
  // Every input of the trackpad tab's notice publishes it again.
  auto notice = with([](AppModel& m, const auto&) { m.publishTrackpadFeatureNotice(); });
  cancellables_.push_back(trackpadFeaturePreference.subscribe(notice));
  cancellables_.push_back(trackpadHardwarePresence.subscribe(notice));
  cancellables_.push_back(trackpadInputUnavailable.subscribe(notice));
  cancellables_.push_back(permissions_->accessibilityStatus.subscribe(notice));
  cancellables_.push_back(permissions_->inputMonitoringStatus.subscribe(notice));
  cancellables_.push_back(hidMonitor_->connectedDevices.subscribe(
      with([](AppModel& m, const std::vector<DeviceIdentity>& d) { m.handleConnectedDevicesChange(d); })));
  cancellables_.push_back(hidMonitor_->nativeCursorStatuses.subscribe(
      with([](AppModel& m, const std::map<std::string, NativeCursorStatus>& s) { m.cursorNativeStatuses.set(s); })));
  cancellables_.push_back(hidMonitor_->batteryStates.subscribe(
      with([](AppModel& m, const std::map<std::string, DeviceBatteryState>& s) { m.handleBatteryStates(s); })));
  cancellables_.push_back(hidMonitor_->hardwareWheelStatuses.subscribe(
      with([](AppModel& m, const std::map<std::string, HardwareWheelStatus>& s) { m.handleHardwareWheelStatuses(s); })));
  cancellables_.push_back(hidMonitor_->hardwareDPIStatuses.subscribe(
      with([](AppModel& m, const std::map<std::string, HardwareDPIStatus>& s) { m.handleHardwareDPIStatuses(s); })));
  auto& workspace = host_.workspace();
  cancellables_.push_back(
      workspace.addObserver(platform::WorkspaceNotification::didActivateApplication,
                            with([](AppModel& m, const platform::WorkspaceEvent& e) {
                              m.handleApplicationActivation(e.application);
                            })));
  auto scan = with([](AppModel& m, const platform::WorkspaceEvent&) { m.scanDriverConflicts(); });
  cancellables_.push_back(workspace.addObserver(platform::WorkspaceNotification::didLaunchApplication, scan));
  cancellables_.push_back(workspace.addObserver(platform::WorkspaceNotification::didTerminateApplication, scan));
  cancellables_.push_back(workspace.addObserver(
      platform::WorkspaceNotification::didWake, with([](AppModel& m, const platform::WorkspaceEvent&) { m.handleWake(); })));
  cancellables_.push_back(host_.displays().addScreenParametersObserver(weakly([](AppModel& m) {
    m.handleScreenParametersChange();
  })));
  // Any change of the user defaults (a snapping rule among them) re-reads the snapping rule of
  // the frontmost application once the burst is over.
  cancellables_.push_back(host_.defaults().standard().observeAll([weak](const std::string&) {
    auto strong = weak.lock();
    if (!strong || *strong == nullptr) return;
    AppModel& m = **strong;
    m.host_.dispatch().mainQueue().async([weak] {
      auto again = weak.lock();
      if (!again || *again == nullptr) return;
      AppModel& model = **again;
      if (model.defaultsChangeDebounce_) model.defaultsChangeDebounce_->cancel();
      model.defaultsChangeDebounce_ =
          std::make_shared<platform::WorkItem>(model.weakly([](AppModel& self) { self.activateCursorSnapping(); }));
      model.host_.dispatch().mainQueue().asyncAfter(kDefaultsChangeDebounce, model.defaultsChangeDebounce_);
    });
  }));
  cancellables_.push_back(workspace.addObserver(
      platform::WorkspaceNotification::willSleep, with([](AppModel& m, const platform::WorkspaceEvent&) { m.handleSleep(); })));
  // An update about to relaunch the program: the one shutdown runs first.
  cancellables_.push_back(ShellNotifications::defaultCenter().observe(
      ShellNotification::prepareForUpdate, weakly([](AppModel& m) { m.prepareForTermination(); })));
}

void AppModel::runStartSequence() {
  readLaunchAtLoginState();
  trace("launchAtLogin");
  restartAgentsLeftStopped();
  scanDriverConflicts();
  trace("scanDriverConflicts");
  hidMonitor_->startMonitoring();
  trace("startMonitoring");
  ensureSelectedProfile();
  trace("ensureSelectedProfile");
  if (trackpadPresence_) trackpadPresence_->start();
  trace("trackpadPresence");
  startPermissionPolling();
  trace("permissionPolling");
  refreshRuntime();
  trace("refreshRuntime");
  configureCursorEngine();
  trace("cursorEngine.configure");
  forEachConnectedDevice([](AppModel& m, const std::string& id) { m.reconcileCursorState(id); });
}

void AppModel::configureCursorEngine() {
  const CursorSettings s = selectedCursorSettings.value().sanitized();
  cursorEngine_->configure(false, s.displayedAcceleration, s.displayedSensitivity, std::nullopt);
}

// ---------------------------------------------------------------- runtime control

bool AppModel::isInputSessionActive() const { return inputSession_->active(); }

bool AppModel::isRuntimeAllowed() const { return isInputSessionActive() && isEnabled.value(); }

void AppModel::refreshRuntime() {
  if (PermissionManager::isPresent(permissions_->inputMonitoringStatus.value()) && !hidMonitor_->isOpen.value()) {
    hidMonitor_->stopMonitoring();
    hidMonitor_->startMonitoring();
  }
  const bool run = isRuntimeAllowed() && permissions_->hasRequiredPermissions();
  if (hidMonitor_->runtimeWheelObservationEnabled != run) {
    hidMonitor_->runtimeWheelObservationEnabled = run;
    hidMonitor_->updateInputReportCallbackRegistration();
  }
  const bool wasRunning = engine_->hasMainTap();
  if (run) {
    engine_->start();
  } else {
    engine_->stop();
  }
  const bool startedNow = run && !wasRunning && engine_->hasMainTap();
  updateNativeThumbWheelReporting(frontmostBundleID());
  updateTrackpadEngine();
  configureCursorEngine();
  forEachConnectedDevice([](AppModel& m, const std::string& id) { m.reconcileCursorState(id); });
  activateCursorSnapping();
  if (startedNow) reapplyReadyHardwareDPI();
}

void AppModel::startPermissionPolling() {
  permissionTimer_ = host_.dispatch().scheduleTimer(kPermissionPollInterval, true, weakly([](AppModel& m) {
    m.pollPermissions();
  }));
}

void AppModel::pollPermissions() {
  const bool before = permissions_->hasRequiredPermissions();
  permissions_->refresh(true);
  if (before != permissions_->hasRequiredPermissions()) refreshRuntime();
}

void AppModel::setEnabled(bool enabled) {
  isEnabled.set(enabled);
  refreshRuntime();
  scheduleHardwareWheelReconcile(0.3);
}

void AppModel::readLaunchAtLoginState() {
  const auto status = host_.loginItems().status();
  const LaunchAtLoginState state = status == platform::LoginItemStatus::enabled ? LaunchAtLoginState::on
                                   : status == platform::LoginItemStatus::requiresApproval
                                       ? LaunchAtLoginState::requiresApproval
                                       : LaunchAtLoginState::off;
  if (launchAtLoginState.value() != state) launchAtLoginState.set(state);
  const bool on = state == LaunchAtLoginState::on;
  if (launchAtLogin.value() != on) launchAtLogin.set(on);
}

void AppModel::setLaunchAtLogin(bool enabled) {
  auto& items = host_.loginItems();
  const bool isOn = items.status() == platform::LoginItemStatus::enabled;
  try {
    if (enabled && !isOn) items.registerService();
    if (!enabled && isOn) items.unregisterService();
  } catch (const platform::LoginItemError& error) {
    logger_.error(std::string("Launch at login could not be changed: ") + error.what());
  }
  // The published value always ends equal to the service's real state; a registration the
  // system still has to approve reads as such, not as on.
  readLaunchAtLoginState();
}

void AppModel::scheduleHardwareWheelReconcile(double delay) {
  const double now = host_.clock().uptime();
  const double remaining = std::max(0.0, hardwareWheelApplicationStableAfter_ - now);
  const uint64_t generation = ++hardwareWheelReconcileGeneration_;
  if (hardwareWheelReconcileWorkItem_) hardwareWheelReconcileWorkItem_->cancel();
  const double effective = delay <= remaining ? remaining : delay;
  // The reconcile itself belongs to the HID monitor's wheel writes; until they land the
  // scheduler only keeps its generation so that bursts collapse.
  hardwareWheelReconcileWorkItem_ = std::make_shared<platform::WorkItem>(weakly([generation](AppModel& m) {
    if (m.hardwareWheelReconcileGeneration_ == generation) m.reconcileHardwareWheel();
  }));
  host_.dispatch().mainQueue().asyncAfter(effective, hardwareWheelReconcileWorkItem_);
}

// ---------------------------------------------------------------- configuration push

std::optional<std::string> AppModel::frontmostBundleID() const {
  auto front = host_.workspace().frontmostApplication();
  if (!front) return std::nullopt;
  return front->bundleIdentifier;
}

void AppModel::applyConfiguration(std::optional<CorvaneConfiguration> configuration, std::optional<std::string> bundleID,
                                  bool useFrontmost) {
  const CorvaneConfiguration c = configuration ? std::move(*configuration) : store_->configuration();
  const std::optional<std::string> b = bundleID || !useFrontmost ? bundleID : frontmostBundleID();
  if (trackpadEngine_) trackpadEngine_->update(c);
  // Only a wheel whose mode was read back steers the engine's wheel handling.
  std::map<std::string, HardwareWheelMode> wheelModes;
  for (const auto& [deviceID, status] : hidMonitor_->hardwareWheelStatuses.value()) {
    if (auto state = status.state()) wheelModes[deviceID] = state->mode;
  }
  const std::optional<std::string> feedbackDevice = interfaceFeedbackScope_.contains(InterfaceFeedbackScope::wheel)
                                                        ? selectedDeviceID.value()
                                                        : std::nullopt;
  engine_->applyConfiguration(c, connectedDevices.value(), b, wheelModes, feedbackDevice);
  updateNativeThumbWheelReporting(b);
}

void AppModel::updateNativeThumbWheelReporting(const std::optional<std::string>& bundleID) {
  // The thumb wheels the running engine's mappings need through the vendor channel (none while
  // it is stopped); while the other maker's driver runs, its diversion is given back when no
  // mapping needs the wheel.
  bool logitechConflict = false;
  for (const auto& conflict : driverConflicts.value()) logitechConflict = logitechConflict || conflict.id.starts_with("logi");
  hidMonitor_->setNativeThumbWheelReporting(engine_->thumbWheelReportingDeviceIDs(), bundleID, logitechConflict);
}

void AppModel::handleConfigurationChange(const CorvaneConfiguration& configuration) {
  applyConfiguration(configuration);
  restoreRegisteredControls(configuration);
  std::vector<ExtendedControlMapping> mappings;
  for (const auto& profile : configuration.profiles) {
    mappings.insert(mappings.end(), profile.extendedControlMappings.begin(), profile.extendedControlMappings.end());
  }
  const ExtendedInputCaptureRequirements requirements(mappings);
  if (requirements != hidMonitor_->extendedInputCaptureRequirements) {
    hidMonitor_->extendedInputCaptureRequirements = requirements;
    hidMonitor_->updateInputReportCallbackRegistration();
  }
  scheduleHardwareWheelReconcile(0.3);
}

void AppModel::restoreRegisteredControls(const CorvaneConfiguration& configuration) {
  std::vector<RegisteredPhysicalControl> controls;
  for (const auto& profile : configuration.profiles) {
    for (const auto& mapping : profile.extendedControlMappings) controls.push_back(mapping.control);
  }
  physicalControlRegistry_.restore(controls);
  learnedPhysicalControls.set(physicalControlRegistry_.controls(std::nullopt));
}

void AppModel::handleApplicationActivation(const std::optional<platform::RunningApplication>& application) {
  currentApplicationName.set(application ? application->localizedName : std::nullopt);
  currentApplicationBundleID_ = application ? application->bundleIdentifier : std::nullopt;
  hardwareWheelApplicationStableAfter_ = host_.clock().uptime() + 0.3;
  applyConfiguration(std::nullopt, currentApplicationBundleID_, false);
  scheduleHardwareWheelReconcile(0.3);
  activateCursorSnapping();
}

CursorSnappingController& AppModel::cursorSnapping() {
  if (!cursorSnapping_) {
    cursorSnappingAccessibility_ = std::make_unique<LiveCursorSnappingAccessibility>(host_);
    cursorSnappingMotion_ = std::make_unique<CursorSnappingMotion>(host_.eventSystem(), host_.dispatch());
    cursorSnapping_ = std::make_unique<CursorSnappingController>(
        *cursorSnappingAccessibility_, *cursorSnappingMotion_, CursorSnappingController::Environment::of(host_),
        [weak = std::weak_ptr<AppModel*>(self_)] {
          auto strong = weak.lock();
          if (!strong || *strong == nullptr) return false;
          const AppModel& m = **strong;
          return !m.isPreparingForTermination_ && m.isRuntimeAllowed() && m.permissions_->hasRequiredPermissions();
        },
        host_.dispatch().mainQueue(), host_.clock());
  }
  return *cursorSnapping_;
}

void AppModel::activateCursorSnapping() {
  const auto front = host_.workspace().frontmostApplication();
  const bool allowed = !isPreparingForTermination_ && isRuntimeAllowed() && permissions_->hasRequiredPermissions();
  if (!allowed || !front || front->processIdentifier == host_.workspace().currentApplication().processIdentifier) {
    if (cursorSnapping_) cursorSnapping_->stop();
    return;
  }
  const CursorSnappingSettings settings = loadCursorSnappingSettings(*cursorDefaults_);
  const std::string key = front->bundleIdentifier.value_or(std::string(CursorSnappingSettings::defaultRuleID));
  cursorSnapping().activate(front->processIdentifier, settings.resolvedProfile(key), true);
}

void AppModel::handleEngineStatus(const EventTapEngine::Status& status) { engineStatus.set(status); }

void AppModel::handleScreenZoomSession(const std::optional<ScreenZoomSessionSnapshot>& snapshot) {
  screenZoomHUD_->show(snapshot);
}

WheelInputDirection AppModel::resolveHorizontalWheelDirection(const std::string& deviceID,
                                                              WheelInputDirection raw) const {
  for (const auto& device : store_->configuration().devices) {
    if (device.id() != deviceID) continue;
    if (!device.thumbWheelDirectionCalibration) return raw;
    return resolvedDirection(*device.thumbWheelDirectionCalibration, raw);
  }
  return raw;
}

}  // namespace corvane
