// The application model's own decisions: start-up order, settings read at construction, the
// runtime condition, devices and their capabilities, the login item, conflicting drivers,
// sleep, wake and the one shutdown.
#include <algorithm>

#include "app/cursor/CursorSnappingController.h"
#include "app/shell/ProgramLaunch.h"
#include "app/shell/ShellNotifications.h"
#include "core/config/ScreenZoomSession.h"
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

using platform::DefaultsValue;

class AppModelTest : public AppModelFixture {};

TEST_F(AppModelTest, BuildsAndStartsInTheFixedOrder) {
  start();
  EXPECT_EQ(model->startupTrace(),
            (std::vector<std::string>{"store", "permissions", "hidMonitor", "diagnostics", "inputSession", "engine",
                                      "trackpadEngine", "trackpadPresenceMonitor", "registries", "cursorEngine",
                                      "screenZoomHUD", "motionScrollFeedback", "cursorSettings", "subscriptions",
                                      "launchAtLogin", "scanDriverConflicts", "startMonitoring",
                                      "ensureSelectedProfile", "trackpadPresence", "permissionPolling",
                                      "refreshRuntime", "cursorEngine.configure"}));
  EXPECT_TRUE(model->hidMonitor().isOpen.value());
  EXPECT_TRUE(model->engine().hasMainTap());
  EXPECT_TRUE(presence->started);
  EXPECT_EQ(model->permissions().accessibilityStatus.value(), PermissionManager::Status::granted);
  // The global profile is selected once the store is read.
  ASSERT_TRUE(model->selectedProfileID.value());
  EXPECT_EQ(*model->selectedProfileID.value(), model->store().configuration().profiles.front().id);
}

struct LegacyCursorCase {
  const char* name;
  std::map<std::string, DefaultsValue> stored;
  CursorMode mode;
  double acceleration;
  std::optional<bool> migrationFlag;
};

TEST_F(AppModelTest, ReadsTheSingleDeviceCursorSettingsOnce) {
  const std::vector<LegacyCursorCase> cases = {
      {"empty", {}, CursorMode::system, 0.6875, std::nullopt},
      {"old default", {{"cursor.acceleration", DefaultsValue(1.02)}}, CursorMode::system, 0.6875, true},
      {"linear", {{"cursor.speedEnabled", DefaultsValue(true)}, {"cursor.acceleration", DefaultsValue(0.0)}},
       CursorMode::linear, 0.0, std::nullopt},
      {"custom", {{"cursor.speedEnabled", DefaultsValue(true)}, {"cursor.acceleration", DefaultsValue(2.0)}},
       CursorMode::custom, 2.0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost fresh;
    for (const auto& [key, value] : c.stored) fresh.defaults().standard().set(key, value);
    AppModel m(fresh);
    EXPECT_EQ(m.selectedCursorSettings.value().mode, c.mode);
    EXPECT_EQ(m.selectedCursorSettings.value().displayedAcceleration, c.acceleration);
    EXPECT_EQ(m.selectedCursorSettings.value().displayedSensitivity, 1600);
    EXPECT_EQ(fresh.defaults().standard().boolean("cursor.didMigrateLegacyDefaults"), c.migrationFlag);
  }
}

// The former edition's defaults are copied before the model reads them, so its cursor settings
// are the ones in force from the first launch on.
TEST_F(AppModelTest, TheLegacyImportRunsBeforeTheModelReadsTheDefaults) {
  host.defaultsStore().setDomain(kFormerEditionIdentifier, {{"cursor.speedEnabled", DefaultsValue(true)},
                                                            {"cursor.acceleration", DefaultsValue(0.0)},
                                                            {"settings.language", DefaultsValue("fr")}});
  host.defaults().standard().set("settings.language", DefaultsValue("de"));
  // As the program starts: the import, then the model.
  importLegacyDefaults(host.defaults(), host.defaults().standard());
  model = std::make_unique<AppModel>(host, options());
  EXPECT_EQ(model->selectedCursorSettings.value().mode, CursorMode::linear);
  auto& defaults = host.defaults().standard();
  EXPECT_EQ(defaults.string("settings.language"), std::optional<std::string>("de"));
  EXPECT_EQ(defaults.boolean(kLegacyDefaultsImportedKey), std::optional<bool>(true));
  // Once done, never again.
  defaults.remove("cursor.speedEnabled");
  importLegacyDefaults(host.defaults(), defaults);
  EXPECT_FALSE(defaults.contains("cursor.speedEnabled"));
}

TEST_F(AppModelTest, TheMasterSwitchStopsTheEngineAndTheWheelObservation) {
  start();
  EXPECT_TRUE(model->hidMonitor().runtimeWheelObservationEnabled);
  model->setEnabled(false);
  EXPECT_FALSE(model->engine().hasMainTap());
  EXPECT_FALSE(model->hidMonitor().runtimeWheelObservationEnabled);
  model->setEnabled(true);
  EXPECT_TRUE(model->engine().hasMainTap());
}

TEST_F(AppModelTest, HorizontalWheelDirectionFollowsTheStoredCalibration) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  EXPECT_EQ(model->resolveHorizontalWheelDirection(id, WheelInputDirection::horizontalLeft),
            WheelInputDirection::horizontalLeft);
  EXPECT_EQ(model->resolveHorizontalWheelDirection("unknown", WheelInputDirection::horizontalRight),
            WheelInputDirection::horizontalRight);
  model->store().setThumbWheelDirectionCalibration(ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft, id);
  EXPECT_EQ(model->resolveHorizontalWheelDirection(id, WheelInputDirection::horizontalLeft),
            WheelInputDirection::horizontalRight);
}

// ---------------------------------------------------------------- devices

TEST_F(AppModelTest, ADiscoveredMouseIsRememberedSelectedAndRegistered) {
  start();
  plugMouse();
  ASSERT_EQ(model->connectedDevices.value().size(), 1u);
  const auto device = model->connectedDevices.value().front();
  EXPECT_EQ(model->selectedDeviceID.value(), std::optional<std::string>(device.id()));
  const auto stored = model->store().configuration().devices;
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const DeviceIdentity& d) { return d.id() == device.id(); }));
  EXPECT_TRUE(host.defaults().standard().data(PerDeviceCursorSettings::defaultsKey).has_value());
}

// A stored per-device table that cannot be read is kept aside, never written over by the
// first save; a readable table keeps its entries and nothing is set aside.
TEST_F(AppModelTest, AnUnreadablePerDeviceTableIsKeptAsideBeforeTheFirstSave) {
  auto bytes = [](std::string_view text) { return DefaultsValue(Data{std::vector<uint8_t>(text.begin(), text.end())}); };
  struct Case {
    const char* name;
    std::optional<DefaultsValue> stored;
    std::optional<DefaultsValue> occupied;  // already under "<key>.unreadable"
    const char* keptAs;                     // none: nothing is set aside
  };
  const std::vector<Case> cases = {
      {"an array", bytes("[1,2,3]"), std::nullopt, ".unreadable"},
      {"not JSON", bytes("{\"dev\":"), std::nullopt, ".unreadable"},
      {"a string value", DefaultsValue("{}"), std::nullopt, ".unreadable"},
      {"a dictionary value", DefaultsValue(DefaultsValue::Dictionary{{"dev", DefaultsValue(1)}}), std::nullopt,
       ".unreadable"},
      {"the first name taken", bytes("7"), DefaultsValue("earlier"), ".unreadable-2"},
      {"an object", bytes("{\"other\":{\"future\":true}}"), std::nullopt, nullptr},
  };
  for (const std::string& key : {std::string(PerDeviceCursorSettings::defaultsKey),
                                std::string(PerDeviceHardwareDPISettings::defaultsKey)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(key + ": " + c.name);
      sim::SimulatedHost fresh;
      auto& defaults = fresh.defaults().standard();
      defaults.set(key, *c.stored);
      if (c.occupied) defaults.set(key + ".unreadable", *c.occupied);
      {
        AppModel m(fresh);
        fresh.runDue();
        fresh.hid().plug(sim::SimHidFixtures::usbMouse());
        fresh.advance(0.1);
        ASSERT_EQ(m.connectedDevices.value().size(), 1u);
        const auto saved = defaults.data(key);
        ASSERT_TRUE(saved.has_value()) << "the mouse's entry is stored";
        const Json table = Json::parse(saved->bytes.begin(), saved->bytes.end(), nullptr, false);
        ASSERT_TRUE(table.is_object());
        EXPECT_TRUE(table.contains(m.connectedDevices.value().front().id()));
        if (c.keptAs) {
          EXPECT_EQ(defaults.object(key + c.keptAs), c.stored);
          if (c.occupied) {
            EXPECT_EQ(defaults.object(key + ".unreadable"), c.occupied);
          }
        } else {
          EXPECT_FALSE(defaults.contains(key + ".unreadable"));
          EXPECT_TRUE(table.contains("other")) << "an unknown entry stays";
        }
      }
    }
  }
}

// A mouse attached directly has its statuses recorded like a receiver's slot.
TEST_F(AppModelTest, CapabilitiesOfADirectMouseAreRecorded) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  const auto logical = model->logicalDeviceID(id);
  ASSERT_TRUE(logical);
  EXPECT_EQ(logical->id(), "endpoint:hid:" + id);
  const auto connection = model->capabilityRegistry().capability(*logical, DeviceCapabilityKind::connection);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->value, std::optional<std::string>("connected"));

  model->hidMonitor().batteryStates.set({{id, DeviceBatteryState::available(85, true)}});
  auto battery = model->capabilityRegistry().capability(*logical, DeviceCapabilityKind::battery);
  ASSERT_TRUE(battery);
  EXPECT_EQ(battery->support, CapabilitySupport::supported);
  EXPECT_EQ(battery->state.value, std::optional<std::string>("85% charging=true"));
  // A later reading keeps what is known to be supported.
  model->hidMonitor().batteryStates.set({{id, DeviceBatteryState::reading()}});
  battery = model->capabilityRegistry().capability(*logical, DeviceCapabilityKind::battery);
  EXPECT_EQ(battery->support, CapabilitySupport::supported);
  EXPECT_EQ(battery->state.kind, CapabilityStateKind::unknown);

  // Each DPI status is recorded with its own state and reason.
  struct DPICase {
    HardwareDPIStatus status;
    CapabilityStateKind kind;
    std::optional<std::string> reason;
  };
  const std::vector<DPICase> dpiCases = {
      {HardwareDPIStatus::checking(), CapabilityStateKind::unknown, std::nullopt},
      {HardwareDPIStatus::transportRejected(), CapabilityStateKind::temporarilyUnavailable, "transport-rejected"},
      {HardwareDPIStatus::requestTimedOut(), CapabilityStateKind::temporarilyUnavailable, "timeout"},
      {HardwareDPIStatus::readFailed(), CapabilityStateKind::temporarilyUnavailable, "read-failed"},
      {HardwareDPIStatus::disconnected(), CapabilityStateKind::blocked, "disconnected"},
      {HardwareDPIStatus::unsupported(), CapabilityStateKind::unknown, std::nullopt},
  };
  for (const auto& c : dpiCases) {
    SCOPED_TRACE(c.reason.value_or("none"));
    model->hidMonitor().hardwareDPIStatuses.set({{id, c.status}});
    const auto dpi = model->capabilityRegistry().capability(*logical, DeviceCapabilityKind::dpi);
    ASSERT_TRUE(dpi);
    EXPECT_EQ(dpi->state.kind, c.kind);
    EXPECT_EQ(dpi->state.reason, c.reason);
  }
}

class AppModelDPITest : public AppModelTest {
 protected:
  void SetUp() override {
    start();
    plugMouse();
    id = model->connectedDevices.value().front().id();
    HardwareDPIState state;
    state.currentDPI = 1000;
    state.capability = DPICapability({400, 800, 1000, 1600, 3200});
    model->hidMonitor().hardwareDPIStatuses.set({{id, HardwareDPIStatus::ready(state)}});
  }
  std::string id;
};

// The trackpad engine's executor reports device control to the same handler as the event tap
// engine's: a DPI step mapped on either reaches the model.
TEST_F(AppModelDPITest, BothExecutorsReportDeviceControlAndShareTheZoomSession) {
  for (ActionExecutor* executor : {&model->executor(), &model->trackpadExecutor()}) {
    model->hardwareDPIFailures.set({});
    executor->execute(MappingAction::deviceControl(DeviceControlAction::increaseDPI), std::nullopt, 4, std::nullopt,
                      std::nullopt, std::nullopt, id);
    host.runDue();
    // The USB mouse has no HID++ session: the step cannot write and says so.
    EXPECT_EQ(model->hardwareDPIFailures.value(), (std::map<std::string, std::string>{{id, "no-session"}}));
    EXPECT_TRUE(executor->onScreenZoomSessionChange);
  }
  EXPECT_EQ(&model->executor().screenZoomSession(), &model->trackpadExecutor().screenZoomSession());
  EXPECT_EQ(&trackpad->executor, &model->trackpadExecutor());
}

TEST_F(AppModelDPITest, DPIStepsAreRefusedWhileADriverConflictsOrTheProgramIsOff) {
  model->setEnabled(false);
  model->stepHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi50, id);
  EXPECT_TRUE(model->hardwareDPIFailures.value().empty());
  model->setEnabled(true);
  model->driverConflicts.set({AppModel::DriverConflict{"logi-options-plus", "Logi Options+", {}, {}, {}}});
  model->stepHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi50, id);
  EXPECT_TRUE(model->hardwareDPIFailures.value().empty());
}

// ---------------------------------------------------------------- login item

TEST_F(AppModelTest, ALoginItemAwaitingApprovalDoesNotReadAsOn) {
  host.loginItems().setStatus(platform::LoginItemStatus::requiresApproval);
  start();
  EXPECT_FALSE(model->launchAtLogin.value());
  EXPECT_EQ(model->launchAtLoginState.value(), AppModel::LaunchAtLoginState::requiresApproval);

  host.loginItems().setRegistrationNeedsApproval(true);
  model->setLaunchAtLogin(true);
  EXPECT_EQ(host.loginItems().registerCount(), 1);
  EXPECT_FALSE(model->launchAtLogin.value());
  EXPECT_EQ(model->launchAtLoginState.value(), AppModel::LaunchAtLoginState::requiresApproval);

  host.loginItems().setRegistrationNeedsApproval(false);
  model->setLaunchAtLogin(true);
  EXPECT_TRUE(model->launchAtLogin.value());
  EXPECT_EQ(model->launchAtLoginState.value(), AppModel::LaunchAtLoginState::on);
  model->setLaunchAtLogin(false);
  EXPECT_EQ(model->launchAtLoginState.value(), AppModel::LaunchAtLoginState::off);
}

TEST_F(AppModelTest, AFailedRegistrationSnapsBackToTheRealState) {
  start();
  host.loginItems().setFailure("not allowed");
  model->setLaunchAtLogin(true);
  EXPECT_FALSE(model->launchAtLogin.value());
}

// ---------------------------------------------------------------- conflicting drivers

class AppModelDriversTest : public AppModelTest {
 protected:
  static platform::RunningApplication app(int32_t pid, std::string bundle, std::string name, double launchedAt) {
    platform::RunningApplication a;
    a.processIdentifier = pid;
    a.bundleIdentifier = std::move(bundle);
    a.localizedName = std::move(name);
    a.launchDate = Date{launchedAt};
    return a;
  }
  void quitAndSettle() {
    model->quitConflictingDrivers();
    host.advance(AppModel::kDriverQuitSettleDelay + 0.1);
  }
  std::vector<std::vector<std::string>> launchctlCalls() {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : host.childProcesses().records()) {
      if (r.request.executable == "/bin/launchctl") out.push_back(r.request.arguments);
    }
    return out;
  }
  std::string domain() { return "gui/" + std::to_string(::getuid()); }
};

TEST_F(AppModelDriversTest, AConflictIsPublishedAndLoggedOnce) {
  start();
  host.workspace().launch(app(800, "com.logi.optionsplus", "Logi Options+", 100));
  host.runDue();
  ASSERT_EQ(model->driverConflicts.value().size(), 1u);
  EXPECT_EQ(model->driverConflicts.value()[0].processes,
            (std::vector<AppModel::DriverProcess>{{800, Date{100}}}));
  host.workspace().launch(app(801, "com.example.other", "Other", 110));
  host.runDue();
  const auto log = model->hidMonitor().diagnosticLogEntries.value();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("Driver conflict scan: Logi Options+") != std::string::npos; }),
            1);
}

// Agents stopped by successive quits are all kept, in the defaults, until they run again; a
// run that ended without its shutdown restarts them at the next start.
TEST_F(AppModelDriversTest, StoppedAgentsAccumulateAndSurviveACrash) {
  host.childProcesses().script("/bin/launchctl", std::nullopt, platform::ProcessOutcome{true, {}, 0, false, {}, {}});
  start();
  host.workspace().launch(app(800, "com.logi.optionsplus", "Logi Options+", 100));
  host.runDue();
  quitAndSettle();
  EXPECT_EQ(model->pausedLaunchAgentPaths(), (std::vector<std::string>{"/Library/LaunchAgents/com.logi.optionsplus.plist"}));

  host.workspace().launch(app(900, "com.logitech.manager.daemon", "Logi Options", 200));
  host.runDue();
  quitAndSettle();
  const std::vector<std::string> both{"/Library/LaunchAgents/com.logi.optionsplus.plist",
                                      "/Library/LaunchAgents/com.logitech.manager.daemon.plist"};
  EXPECT_EQ(model->pausedLaunchAgentPaths(), both);

  // The program dies: no shutdown runs. The next start brings the agents back.
  model.reset();
  sim::SimulatedHost restarted({.defaultsStore = host.sharedDefaultsStore()});
  restarted.childProcesses().script("/bin/launchctl", std::nullopt, platform::ProcessOutcome{true, {}, 0, false, {}, {}});
  AppModel again(restarted);
  std::vector<std::vector<std::string>> calls;
  for (const auto& r : restarted.childProcesses().records()) calls.push_back(r.request.arguments);
  EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"bootstrap", domain(), both[0]},
                                                          {"bootstrap", domain(), both[1]}}));
  EXPECT_TRUE(again.pausedLaunchAgentPaths().empty());
}

TEST_F(AppModelDriversTest, ShutdownRestartsTheStoppedAgentsInOrder) {
  host.childProcesses().script("/bin/launchctl", std::nullopt, platform::ProcessOutcome{true, {}, 0, false, {}, {}});
  start();
  host.workspace().launch(app(800, "com.logi.optionsplus", "Logi Options+", 100));
  host.runDue();
  quitAndSettle();
  model->prepareForTermination();
  const auto calls = launchctlCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"bootout", domain(), "/Library/LaunchAgents/com.logi.optionsplus.plist"}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{"bootstrap", domain(), "/Library/LaunchAgents/com.logi.optionsplus.plist"}));
  EXPECT_TRUE(model->pausedLaunchAgentPaths().empty());
}

// A process identifier that now names another process (a later launch date) is not asked to quit.
TEST_F(AppModelDriversTest, QuitMatchesAProcessByIdentifierAndLaunchDate) {
  start();
  host.workspace().launch(app(800, "com.logi.optionsplus", "Logi Options+", 100));
  host.runDue();
  host.workspace().clearRequests();
  auto stale = model->driverConflicts.value();
  stale[0].processes[0].launchDate = Date{50};
  model->driverConflicts.set(stale);
  model->quitConflictingDrivers();
  EXPECT_TRUE(host.workspace().requests().empty());

  model->driverConflicts.set({});
  model->scanDriverConflicts();
  model->quitConflictingDrivers();
  ASSERT_EQ(host.workspace().requests().size(), 1u);
  EXPECT_EQ(host.workspace().requests()[0].target, "800");
}

// ---------------------------------------------------------------- lifecycle

// An update about to relaunch the program tells the model through the shell's notification;
// the model's one shutdown runs, and only once when the program then terminates as well.
TEST_F(AppModelTest, AnUpdateRelaunchRunsTheShutdownOnce) {
  start();
  plugMouse();
  ShellNotifications::defaultCenter().post(ShellNotification::prepareForUpdate);
  EXPECT_TRUE(model->isPreparingForTermination());
  EXPECT_FALSE(model->engine().hasMainTap());
  model->prepareForTermination();
  const auto& trace = model->startupTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "prepareForTermination"), 1);
}

TEST_F(AppModelTest, ShutdownRunsOnceAndStopsEverything) {
  start();
  plugMouse();
  model->prepareForTermination();
  model->prepareForTermination();
  const auto& trace = model->startupTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "prepareForTermination"), 1);
  EXPECT_FALSE(model->engine().hasMainTap());
  EXPECT_FALSE(model->hidMonitor().hasManager());
  EXPECT_FALSE(trackpad->desired);
  EXPECT_FALSE(presence->started);
  const auto codes = diagnosticCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), DiagnosticCode::sessionEnded), 1);
  // A session change after shutdown does nothing.
  model->handleSessionActivityChange(true);
  EXPECT_FALSE(model->engine().hasMainTap());
}

TEST_F(AppModelTest, WakeFollowsTheConsoleSessionOnlyWhenItChanged) {
  start();
  host.workspace().post(platform::WorkspaceNotification::willSleep);
  host.workspace().post(platform::WorkspaceNotification::didWake);
  host.runDue();
  EXPECT_TRUE(model->engine().hasMainTap());

  platform::RunningApplication frontmost;
  frontmost.processIdentifier = 4242;
  frontmost.bundleIdentifier = "com.example.editor";
  host.workspace().launch(frontmost);
  host.workspace().activate(frontmost.processIdentifier);
  host.runDue();
  EXPECT_EQ(model->hidMonitor().nativeThumbWheelContext(), frontmost.bundleIdentifier);

  host.consoleSession().setOnConsole(false);
  host.workspace().post(platform::WorkspaceNotification::didWake);
  host.runDue();
  EXPECT_FALSE(model->engine().hasMainTap());
  EXPECT_FALSE(trackpad->desired);
  // The thumb wheels are let go with no context while another session is in front.
  EXPECT_TRUE(model->hidMonitor().nativeThumbWheelDeviceIDs().empty());
  EXPECT_EQ(model->hidMonitor().nativeThumbWheelContext(), std::nullopt);
}

struct TrackpadCase {
  TrackpadFeaturePreference preference;
  TrackpadHardwarePresence presence;
  bool runs;
};

TEST_F(AppModelTest, TheTrackpadEngineRunsByPreferenceAndPresence) {
  start();
  const std::vector<TrackpadCase> cases = {
      {TrackpadFeaturePreference::enabled, TrackpadHardwarePresence::unknown, true},
      {TrackpadFeaturePreference::automatic, TrackpadHardwarePresence::unknown, false},
      {TrackpadFeaturePreference::automatic, TrackpadHardwarePresence::available, true},
      {TrackpadFeaturePreference::enabled, TrackpadHardwarePresence::absent, false},
      {TrackpadFeaturePreference::disabled, TrackpadHardwarePresence::available, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    presence->onChange(c.presence);
    model->setTrackpadFeaturePreference(c.preference);
    EXPECT_EQ(trackpad->running, c.runs);
    EXPECT_EQ(trackpad->desired, c.runs);
  }
  // Every preference and presence, with the program switched on and off, as the feature policy
  // decides them.
  for (bool enabled : {true, false}) {
    model->setEnabled(enabled);
    for (TrackpadFeaturePreference preference : allCases<TrackpadFeaturePreference>()) {
      for (TrackpadHardwarePresence p : {TrackpadHardwarePresence::available, TrackpadHardwarePresence::absent,
                                         TrackpadHardwarePresence::unknown}) {
        SCOPED_TRACE(std::to_string(enabled) + " " + std::string(rawValue(preference)) + " " +
                     std::to_string(static_cast<int>(p)));
        presence->onChange(p);
        model->setTrackpadFeaturePreference(preference);
        EXPECT_EQ(trackpad->running, TrackpadFeaturePolicy::shouldStart(preference, p, enabled, true));
      }
    }
  }
  model->setEnabled(true);
  // The trackpad page's notice follows whether the engine's monitoring runs, not whether it is
  // wanted: wanted while detection is unavailable but not running (no trackpad mapping), it says
  // detection is unavailable; running, it says nothing.
  presence->onChange(TrackpadHardwarePresence::unknown);
  trackpad->declinesToRun = true;
  model->setTrackpadFeaturePreference(TrackpadFeaturePreference::enabled);
  EXPECT_TRUE(trackpad->desired);
  EXPECT_FALSE(trackpad->running);
  EXPECT_EQ(model->trackpadFeatureNoticeKey(), std::optional<std::string>("trackpad.feature.status.detectionUnavailable"));
  EXPECT_EQ(model->trackpadFeatureNotice.value(), model->trackpadFeatureNoticeKey()) << "published";
  trackpad->declinesToRun = false;
  model->setTrackpadFeaturePreference(TrackpadFeaturePreference::enabled);
  EXPECT_TRUE(trackpad->running);
  EXPECT_EQ(model->trackpadFeatureNoticeKey(), std::nullopt);
  EXPECT_EQ(model->trackpadFeatureNotice.value(), std::nullopt);
  // The engine stops for a reason of its own (every trackpad feature switched off): the notice
  // is published again, and so is its end once the engine runs again.
  std::vector<std::optional<std::string>> notices;
  auto watching = model->trackpadFeatureNotice.subscribe([&](const std::optional<std::string>& n) { notices.push_back(n); });
  notices.clear();
  trackpad->setRunning(false);
  EXPECT_EQ(notices, (std::vector<std::optional<std::string>>{"trackpad.feature.status.detectionUnavailable"}));
  trackpad->setRunning(true);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices.back(), std::nullopt);
  watching.cancel();
  // Unavailable input is published, and reset when the engine stops.
  presence->onChange(TrackpadHardwarePresence::available);
  model->setTrackpadFeaturePreference(TrackpadFeaturePreference::enabled);
  trackpad->onUnavailable(true);
  EXPECT_TRUE(model->trackpadInputUnavailable.value());
  model->setTrackpadFeaturePreference(TrackpadFeaturePreference::disabled);
  EXPECT_FALSE(model->trackpadInputUnavailable.value());
  // A repeated presence leaves the engine alone.
  const size_t calls = trackpad->calls.size();
  presence->onChange(TrackpadHardwarePresence::available);
  EXPECT_EQ(trackpad->calls.size(), calls);
  // The activity test follows the console session.
  EXPECT_TRUE(trackpad->activityTest());
  host.consoleSession().setOnConsole(false);
  host.workspace().post(platform::WorkspaceNotification::sessionDidResignActive);
  EXPECT_FALSE(trackpad->activityTest());
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

TEST_F(AppModelTest, ApplicationProfilesAreAddedOnceAndSelected) {
  start();
  const auto global = model->selectedProfileID.value();
  model->addApplicationProfile("com.example.Writer", "Writer");
  const auto writer = model->selectedProfileID.value();
  ASSERT_TRUE(writer);
  EXPECT_NE(writer, global);
  model->addApplicationProfile("COM.EXAMPLE.writer", "Writer 2");
  EXPECT_EQ(model->selectedProfileID.value(), writer);
  EXPECT_EQ(model->store().configuration().profiles.size(), 2u);
  model->selectGlobalProfile();
  EXPECT_EQ(model->selectedProfileID.value(), global);
}

TEST_F(AppModelTest, RelaunchEndsThisInstanceOnlyOnceTheNewOneIsOpen) {
  start();
  int terminated = 0;
  int failed = 0;
  host.workspace().failNextOpenApplication("cannot open");
  model->relaunchApplication("/usr/bin/corvane", [&] { ++terminated; }, [&] { ++failed; });
  host.runDue();
  EXPECT_EQ(terminated, 0);
  EXPECT_EQ(failed, 1);
  model->relaunchApplication("/usr/bin/corvane", [&] { ++terminated; }, [&] { ++failed; });
  host.runDue();
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(failed, 1);
  const auto requests = host.workspace().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(requests.back().createsNewApplicationInstance);
}

// The stored choice is read once, as the model starts, and written by the trackpad switch.
TEST_F(AppModelTest, TheTrackpadSwitchStoresItsChoice) {
  auto& defaults = host.defaults().standard();
  const std::string key(kTrackpadFeaturePreferenceKey);
  defaults.set(key, DefaultsValue("disabled"));
  start();
  EXPECT_EQ(model->trackpadFeaturePreference.value(), TrackpadFeaturePreference::disabled);
  // Another writer's value is not read again.
  defaults.set(key, DefaultsValue("enabled"));
  host.runDue();
  EXPECT_EQ(model->trackpadFeaturePreference.value(), TrackpadFeaturePreference::disabled);
  presence->onChange(TrackpadHardwarePresence::available);
  EXPECT_FALSE(trackpad->running);
  model->setTrackpadEnhancementsEnabled(true);
  EXPECT_EQ(defaults.string(key), std::optional<std::string>("enabled"));
  EXPECT_EQ(model->trackpadFeaturePreference.value(), TrackpadFeaturePreference::enabled);
  EXPECT_TRUE(trackpad->running);
  model->setTrackpadEnhancementsEnabled(false);
  EXPECT_EQ(defaults.string(key), std::optional<std::string>("disabled"));
  EXPECT_FALSE(trackpad->running);
  // Automatic is the key's absence.
  model->setTrackpadFeaturePreference(TrackpadFeaturePreference::automatic);
  EXPECT_FALSE(defaults.contains(key));
  // Switched on after a trackpad appeared that no notice announced: the switch probes again, the
  // presence is published, and the engine starts with it.
  model->setTrackpadEnhancementsEnabled(false);
  presence->onChange(TrackpadHardwarePresence::absent);
  presence->current = TrackpadHardwarePresence::absent;
  presence->probed = TrackpadHardwarePresence::available;
  model->setTrackpadEnhancementsEnabled(true);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::available);
  EXPECT_TRUE(trackpad->running);
}

// A stored text other than "enabled" or "disabled", letter case included, starts automatic.
TEST_F(AppModelTest, AnUnknownStoredTrackpadChoiceStartsAutomatic) {
  host.defaults().standard().set(std::string(kTrackpadFeaturePreferenceKey), DefaultsValue("Enabled"));
  start();
  EXPECT_EQ(model->trackpadFeaturePreference.value(), TrackpadFeaturePreference::automatic);
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

TEST_F(AppModelTest, PerDeviceSpeedGoesThroughTheNativePointerPath) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  host.advance(2);
  EXPECT_EQ(model->cursorNativeStatuses.value().at(id), NativeCursorStatus::systemDefault);
  // The cursor page's edits of the selected mouse.
  ASSERT_EQ(model->selectedDeviceID.value(), std::optional<std::string>(id));
  model->setCursorSpeedEnabled(true);
  model->setCursorSensitivity(1200);
  model->setCursorAcceleration(1.5);
  host.advance(2);
  EXPECT_EQ(model->selectedCursorSettings.value().displayedSensitivity, 1200);
  EXPECT_NE(model->cursorNativeStatuses.value().at(id), NativeCursorStatus::systemDefault);
  // Command held in the program's window: the selected mouse moves at the system speed.
  platform::LocalEvent flags;
  flags.event = platform::Event(EventType::flagsChanged);
  flags.event.setFlags(kCommandFlag);
  host.eventSystem().injectLocalEvent(flags);
  EXPECT_TRUE(model->isCursorSpeedBypassActive());
  host.advance(2);
  EXPECT_EQ(model->cursorNativeStatuses.value().at(id), NativeCursorStatus::systemDefault);
  flags.event.setFlags(0);
  host.eventSystem().injectLocalEvent(flags);
  EXPECT_FALSE(model->isCursorSpeedBypassActive());
}

TEST_F(AppModelTest, TheResetKeyPutsTheMouseBackOnTheSystemSpeed) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  ASSERT_EQ(model->selectedDeviceID.value(), std::optional<std::string>(id));
  model->setCursorSpeedEnabled(true);
  model->setCursorSensitivity(1200);
  model->setCursorAcceleration(1.5);
  EXPECT_EQ(model->selectedCursorSettings.value(), (CursorSettings{CursorMode::custom, 1200, 1.5}));
  platform::LocalEvent key;
  key.event = platform::Event(EventType::keyDown);
  key.event.setIntegerField(EventField::keyboardEventKeycode, AppModel::kCursorResetKeyCode);
  key.event.setFlags(kCommandFlag | kShiftFlag);
  EXPECT_TRUE(host.eventSystem().injectLocalEvent(key).has_value());  // not the reset key
  key.event.setFlags(kCommandFlag | kShiftFlag | 0x40000);
  EXPECT_FALSE(host.eventSystem().injectLocalEvent(key).has_value());  // consumed
  EXPECT_EQ(model->selectedCursorSettings.value().mode, CursorMode::system);
  EXPECT_EQ(model->selectedCursorSettings.value().displayedSensitivity, 1600);
}

// The native pointer path, recording each controller made and destroyed; every read and write
// finds the service and reads back what was written. The record outlives the bridge: a
// controller the monitor still holds goes only with the model, after the test's body.
struct RecordingNativePointerBridge final : NativePointerBridge {
  std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();
  const std::vector<std::string>& log = *record;
  struct Controller final : NativePointerController {
    explicit Controller(std::shared_ptr<std::vector<std::string>> log) : log(std::move(log)) {}
    ~Controller() override { log->push_back("destroy"); }
    bool read(const NativePointerMatch&, NativePointerProperties& p) override {
      p.found = p.hasResolution = p.hasAcceleration = true;
      p.resolution = 400;
      p.acceleration = 0.6875;
      return true;
    }
    bool write(const NativePointerMatch&, bool, double resolution, double acceleration, bool,
               NativePointerProperties& p) override {
      p.found = p.hasResolution = p.hasAcceleration = true;
      p.resolution = resolution;
      p.acceleration = acceleration;
      p.resolutionWriteSucceeded = p.accelerationWriteSucceeded = true;
      return true;
    }
    std::shared_ptr<std::vector<std::string>> log;
  };
  std::unique_ptr<NativePointerController> createController() override {
    record->push_back("create");
    return std::make_unique<Controller>(record);
  }
};

// A retry of the native cursor reconcile starts from a fresh controller: the one a mouse's
// successful write left is destroyed before the second attempt of another mouse that fails
// (it has no vendor id, so no service can match it), and not before its first.
TEST_F(AppModelTest, ARetriedCursorReconcileDestroysTheNativeControllerFirst) {
  RecordingNativePointerBridge bridge;
  start();
  model->hidMonitor().nativePointerBridge = &bridge;
  plugMouse();
  host.hid().plug(sim::SimHidFixtures::usbMouse().remove(platform::HidKey::vendorID).productID(0xAD19).locationID(0x14500000));
  host.advance(2);
  const auto devices = model->connectedDevices.value();
  ASSERT_EQ(devices.size(), 2u);
  const std::string plain = devices[0].vendorID ? devices[0].id() : devices[1].id();
  const std::string unmatched = devices[0].vendorID ? devices[1].id() : devices[0].id();
  model->selectDevice(plain);
  model->setCursorSpeedEnabled(true);
  host.advance(2);
  ASSERT_EQ(model->cursorNativeStatuses.value().at(plain), NativeCursorStatus::applied);
  ASSERT_EQ(bridge.log, (std::vector<std::string>{"create"}));
  model->selectDevice(unmatched);
  model->setCursorSpeedEnabled(true);
  host.advance(AppModel::kCursorReconcileAttemptTimes[1] / 2);  // the first attempt only
  EXPECT_EQ(model->cursorNativeStatuses.value().at(unmatched), NativeCursorStatus::unavailable);
  EXPECT_EQ(bridge.log, (std::vector<std::string>{"create"}));
  host.advance(2);
  EXPECT_EQ(bridge.log, (std::vector<std::string>{"create", "destroy"}));
  EXPECT_EQ(model->cursorNativeStatuses.value().at(unmatched), NativeCursorStatus::unavailable);
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

// A readable wheel is recorded as a capability and reconciled; the user's global choice is
// written without keeping a snapshot (only an application's own choice keeps one).
TEST_F(AppModelTest, AReadableWheelIsRecordedAndReconciled) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  auto c = model->store().configuration();
  for (auto& device : c.devices) {
    if (device.id() == id) device.hardwareWheelSettings = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, false, 20, true);
  }
  model->store().save(c);
  HardwareWheelState live;
  live.mode = HardwareWheelMode::ratchet;
  live.smartShiftEnabled = true;
  live.threshold = 12;
  model->hidMonitor().hardwareWheelStatuses.set({{id, HardwareWheelStatus::ready(live)}});
  host.advance(1.0);
  EXPECT_TRUE(model->hardwareWheelSnapshots().empty());
  const auto capability = model->capabilityRegistry().capability(*model->logicalDeviceID(id), DeviceCapabilityKind::wheelMode);
  ASSERT_TRUE(capability);
  EXPECT_EQ(capability->state.value, std::optional<std::string>("mode=ratchet smart-shift=true threshold=12"));
  model->prepareForTermination();
  EXPECT_TRUE(model->hardwareWheelSnapshots().empty());
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

TEST_F(AppModelTest, CursorSnappingFollowsTheFrontmostApplication) {
  start();
  platform::RunningApplication writer;
  // The snapping rule lives in the defaults; a change is picked up once the burst is over.
  host.defaults().standard().set("cursor.snapDestination", DefaultsValue("saveOrConfirmButton"));
  writer.processIdentifier = 700;
  writer.bundleIdentifier = "com.example.writer";
  host.workspace().launch(writer);
  host.workspace().activate(700);
  host.runDue();
  EXPECT_TRUE(model->cursorSnapping().hasContext());
  host.defaults().standard().set("cursor.snapDestination", DefaultsValue("none"));
  host.advance(AppModel::kDefaultsChangeDebounce);
  EXPECT_FALSE(model->cursorSnapping().hasContext());
  host.defaults().standard().set("cursor.snapDestination", DefaultsValue("saveOrConfirmButton"));
  host.advance(AppModel::kDefaultsChangeDebounce);
  EXPECT_TRUE(model->cursorSnapping().hasContext());
  // Switched off: snapping stops with the engines.
  model->setEnabled(false);
  EXPECT_FALSE(model->cursorSnapping().hasContext());
  model->setEnabled(true);
  EXPECT_TRUE(model->cursorSnapping().hasContext());
  model->prepareForTermination();
  EXPECT_FALSE(model->cursorSnapping().hasContext());
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

TEST_F(AppModelDPITest, DerivedAnswersFollowThePublishedState) {
  ASSERT_TRUE(model->selectedDevice());
  EXPECT_EQ(model->selectedDevice()->id(), id);
  // The USB mouse reports no battery; before any answer a device reads as being read.
  EXPECT_EQ(model->batteryState(id), model->batteryStates.value().at(id));
  model->hidMonitor().batteryStates.set({});
  EXPECT_TRUE(model->batteryState(id).is<DeviceBatteryState::Reading>());
  EXPECT_TRUE(model->batteryState("gone").is<DeviceBatteryState::Disconnected>());
  EXPECT_TRUE(model->canAdjustHardwareDPI());
  EXPECT_EQ(model->selectedHardwareDPIState(id)->currentDPI, 1000);
  model->setEnabled(false);
  EXPECT_FALSE(model->canAdjustHardwareDPI());
  ASSERT_TRUE(model->selectedProfile());
  EXPECT_FALSE(model->selectedProfile()->applicationBundleID);
  // Automatic with no trackpad known: the trackpad page says it waits for one.
  EXPECT_TRUE(model->trackpadFeatureNoticeKey().has_value());
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

struct CursorEditCase {
  const char* name;
  std::function<void(AppModel&)> edit;
  CursorSettings expected;
};

TEST_F(AppModelTest, TheCursorPageEditsTheSelectedMouse) {
  start();
  plugMouse();
  const std::vector<CursorEditCase> cases = {
      {"speed on", [](AppModel& m) { m.setCursorSpeedEnabled(true); }, {CursorMode::custom, 1600, 0.6875}},
      {"acceleration 0", [](AppModel& m) { m.setCursorAcceleration(0); }, {CursorMode::linear, 1600, 0}},
      {"sensitivity", [](AppModel& m) { m.setCursorSensitivity(900); }, {CursorMode::linear, 900, 0}},
      {"reset", [](AppModel& m) { m.resetCursorSettings(); }, {CursorMode::custom, 1600, 0.6875}},
      {"speed off", [](AppModel& m) { m.setCursorSpeedEnabled(false); }, {CursorMode::system, 1600, 0.6875}},
      {"acceleration while off", [](AppModel& m) { m.setCursorAcceleration(2); }, {CursorMode::system, 1600, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(*model);
    EXPECT_EQ(model->selectedCursorSettings.value(), c.expected);
  }
  model->resetCursorSettingsOfSelection();
  EXPECT_EQ(model->selectedCursorSettings.value(), (CursorSettings{CursorMode::system, 1600, 0.6875}));
}

class AppModelDPIWriteTest : public AppModelDPITest {
 protected:
  void SetUp() override {
    writesDPI = true;
    AppModelDPITest::SetUp();
  }
};

TEST_F(AppModelDPIWriteTest, TheChosenDPIIsWrittenOnceManagementIsOn) {
  model->setHardwareDPI(1500);  // management off: nothing
  host.advance(1);
  EXPECT_TRUE(dpiWrites.empty());
  model->setHardwareDPIManagementEnabled(true);
  model->setHardwareDPI(1500);
  EXPECT_EQ(model->selectedHardwareDPISettings.value().preferredDPI(), std::optional<int64_t>(1600));
  host.advance(1);
  // Written once: a device that has not reported its new DPI yet is not written to again.
  EXPECT_EQ(dpiWrites, (std::vector<std::pair<std::string, int64_t>>{{id, 1600}}));
  // While another mouse driver runs, nothing is written.
  model->driverConflicts.set({AppModel::DriverConflict{"logi-options-plus", "Logi Options+", {}, {}, {}}});
  model->setHardwareDPI(800);
  host.advance(1);
  EXPECT_EQ(dpiWrites.size(), 1u);
}

TEST_F(AppModelDPITest, AWriteWithoutASessionSaysSo) {
  model->setHardwareDPIManagementEnabled(true);
  model->setHardwareDPI(3200);
  host.advance(1);
  EXPECT_EQ(model->hardwareDPIFailures.value(), (std::map<std::string, std::string>{{id, "no-session"}}));
}

}  // namespace corvane::shell_test
