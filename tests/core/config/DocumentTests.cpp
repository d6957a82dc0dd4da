#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/ModifierWheelPresets.h"
#include "tests/core/config/TestSupport.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using A = MappingAction;
using testing::decodeErrorText;
using testing::decodeText;

MouseMapping mapping(uint64_t id, MouseTrigger trigger, A action, bool enabled = true) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

TEST(MouseMappingTest, JsonAndDefaults) {
  const char* text = R"({"id":"00000000-0000-4000-8000-000000000001","trigger":{"sourceButton":3,"modifiers":0},
                         "action":{"noAction":{}},"isEnabled":true})";
  auto m = decodeText<MouseMapping>(text);
  EXPECT_EQ(m.toJson().size(), 4u);
  EXPECT_EQ(m.effectiveWindowManagementPanelStyle(), WindowLayoutPanelStyle::radial);
  EXPECT_FALSE(decodeErrorText<MouseMapping>(
                   R"({"id":"00000000-0000-4000-8000-000000000001","trigger":{"sourceButton":3,"modifiers":0},
                       "action":{"noAction":{}}})")
                   .empty());
  auto paired = m;
  paired.dragPairID = Uuid::fromCounter(9);
  EXPECT_NE(paired, m);

  ScopedUuidSource ids(ScopedUuidSource::sequential(100));
  auto defaults = DefaultNavigationMapping::applyingDefaults({});
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].action, A::systemControl(SystemControlAction::back));
  EXPECT_EQ(defaults[1].trigger, MouseTrigger(5, {}));
  auto disabledPlain4 = mapping(1, MouseTrigger(4, {}), A::noAction(), false);
  EXPECT_EQ(DefaultNavigationMapping::applyingDefaults({disabledPlain4}).size(), 2u);
  auto double4 = mapping(1, MouseTrigger(4, {}, std::nullopt, ButtonPressKind::doubleClick), A::noAction());
  EXPECT_EQ(DefaultNavigationMapping::applyingDefaults({double4}).size(), 3u);
  EXPECT_FALSE(DefaultNavigationMapping::make(3));
}

TEST(ProfileTest, ReadingDefaultsAndRuleFiling) {
  auto bare = decodeText<Profile>(R"({"id":"00000000-0000-4000-8000-000000000001"})");
  EXPECT_TRUE(bare.isEnabled);
  EXPECT_EQ(bare.trackpadGestureRevision, 0);
  ASSERT_TRUE(bare.trackpadGestureOptions);
  EXPECT_FALSE(bare.trackpadGestureOptions->liveWindowLayouts);
  EXPECT_FALSE(bare.trackpadDefaultsInitialized || bare.trackpadDockWindowSwitchingInitialized ||
               bare.trackpadDockContinuedPinchInitialized);
  auto app = decodeText<Profile>(R"({"id":"00000000-0000-4000-8000-000000000001","applicationBundleID":"a","deviceID":"d"})");
  EXPECT_FALSE(app.trackpadGestureOptions);
  EXPECT_EQ(app.legacyDeviceID, "d");
  EXPECT_FALSE(app.toJson().contains("deviceID"));

  const std::string plain3 = mapping(1, MouseTrigger(3, {}), A::noAction()).toJson().dump();
  const std::string chord = mapping(2, MouseTrigger(3, {}, 2), A::canvasPan()).toJson().dump();
  auto old = decodeText<Profile>(R"({"id":"00000000-0000-4000-8000-000000000001","mappings":[)" + chord + "," +
                                 plain3 + "]}");
  EXPECT_EQ(old.buttonRules.size(), 1u);
  ASSERT_EQ(old.combinationRules.size(), 1u);
  EXPECT_EQ(old.combinationRules[0].mapping.action, A::noAction());  // retired action replaced, mapping kept
  Json written = old.toJson();
  EXPECT_TRUE(written.contains("buttonRules") && written.contains("combinationRules") && written.contains("mappings"));
  EXPECT_EQ(written["mappings"][0]["id"], "00000000-0000-4000-8000-000000000001");  // button rules first

  auto rulesWin = decodeText<Profile>(R"({"id":"00000000-0000-4000-8000-000000000001","buttonRules":[],"mappings":[)" +
                                      plain3 + "]}");
  EXPECT_TRUE(rulesWin.mappings().empty());
  auto refiled = decodeText<Profile>(R"({"id":"00000000-0000-4000-8000-000000000001","buttonRules":[{"mapping":)" +
                                     chord + "}]}");
  EXPECT_TRUE(refiled.buttonRules.empty());
  EXPECT_EQ(refiled.combinationRules.size(), 1u);

  auto fresh = Profile::make(Uuid::fromCounter(5), "com.example", "Example", true, {});
  EXPECT_FALSE(fresh.trackpadGestureOptions);
  EXPECT_EQ(fresh.trackpadGestureRevision, 5);
  EXPECT_TRUE(fresh.trackpadDockWindowSwitchingInitialized);
  auto list = fresh.mappings();
  list.push_back(mapping(7, MouseTrigger(3, {}, std::nullopt, ButtonPressKind::doubleClick), A::noAction()));
  list.push_back(mapping(8, MouseTrigger(3, {}), A::noAction()));
  fresh.setMappings(list);
  EXPECT_EQ(fresh.mappings()[0].id, Uuid::fromCounter(8));
  fresh.setButtonRules({mapping(9, MouseTrigger(3, {}, 2), A::noAction())});
  EXPECT_EQ(fresh.buttonRules.size(), 1u);

  EXPECT_FALSE((BackgroundWindowClickSettings{true, true}).isEnabled(3));
  EXPECT_EQ(decodeText<BackgroundWindowClickSettings>(R"({"directRightClick":true})"),
            (BackgroundWindowClickSettings{false, true}));
}

TEST(DeviceIdentityTest, IdentityAndButtons) {
  DeviceIdentity d;
  d.vendorID = 5;
  d.productID = 7;
  d.serialNumber = "ABC";
  d.transport = "USB";
  d.locationID = 12;
  EXPECT_EQ(d.id(), "5:7:serial:ABC");
  d.serialNumber = "";
  EXPECT_EQ(d.id(), "5:7:USB:12");
  DeviceIdentity none;
  none.transport = "Bluetooth";
  EXPECT_EQ(none.id(), "0:0:Bluetooth:0");
  none.productName = "Mouse";
  none.customName = "";
  EXPECT_EQ(none.displayName(), "Mouse");
  none.buttonUsages = {1, 2};
  EXPECT_EQ(none.buttonCount(), 3);
  EXPECT_EQ(none.visibleButtonMappingControls(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  none.buttonUsages = {1, 2, 3, 8, 31, 101};
  EXPECT_EQ(none.availableButtons(), (std::vector<int64_t>{1, 2, 3, 8, 31, 101}));
  EXPECT_EQ(none.visibleButtonMappingControls(), (std::vector<int64_t>{1, 2, 3, 4, 5, 8}));
  EXPECT_EQ(DeviceIdentity::initiallyAvailableButtonUsages({0, 1, 3, 6, 7}), (std::set<int64_t>{1, 3}));
  auto read = decodeText<DeviceIdentity>(R"({"transport":"USB","manufacturer":"","productName":"M","buttonUsages":[1]})");
  EXPECT_FALSE(read.toJson().contains("hardwareWheelSettings"));
  EXPECT_FALSE(decodeErrorText<DeviceIdentity>(R"({"transport":"USB","manufacturer":"","productName":"M"})").empty());
}

// Every wheel speed multiplier of the document is clamped by one rule: a value beyond the range,
// infinite ones included, takes the nearer end; a value that is no number takes the neutral 1.0.
TEST(PhysicalWheelSettingsTest, EveryWheelMultiplierClampsAlike) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    double stored;
  };
  for (const Case c : {Case{std::nan(""), 1.0}, Case{inf, 2.0}, Case{-inf, 0.5}, Case{3, 2.0}, Case{0.1, 0.5},
                       Case{1.25, 1.25}}) {
    EXPECT_EQ(WheelAxisSettings::make(c.in, false).speedMultiplier, c.stored) << c.in;
    const auto own = ApplicationScrollOverride::make({}, c.in, c.in);
    EXPECT_EQ(own.verticalSpeedMultiplier, c.stored) << c.in;
    EXPECT_EQ(own.horizontalSpeedMultiplier, c.stored) << c.in;
    EXPECT_EQ(ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::option), c.in, false,
                                             VariableWheelSpeedMode::accelerated)
                  .speedMultiplier,
              c.stored)
        << c.in;
  }
}

TEST(PhysicalWheelSettingsTest, JsonEditsAndDeltas) {
  auto s = decodeText<PhysicalWheelSettings>("{}");
  EXPECT_EQ(s, PhysicalWheelSettings{});
  EXPECT_FALSE(s.toJson().contains("unifiedSpeed"));
  EXPECT_EQ(decodeText<WheelAxisSettings>(R"({"speedMultiplier":3})").speedMultiplier, 2.0);
  EXPECT_EQ(decodeText<WheelAxisSettings>(R"({"speedMultiplier":0.1})").speedMultiplier, 0.5);
  volatile double nan = std::nan("");
  EXPECT_EQ(WheelAxisSettings::make(nan, false).speedMultiplier, 1.0);
  PhysicalWheelSettings custom;
  custom.vertical.speedMultiplier = 1.5;
  custom.horizontal.speedMultiplier = 0.8;
  auto fast = custom.settingUnifiedSpeed(WheelScrollSpeed::fast);
  EXPECT_EQ(fast.vertical.speedMultiplier, 1.0);
  EXPECT_EQ(fast.toJson()["unifiedSpeed"], "high");
  auto h = custom.settingReversalMode(WheelReversalMode::horizontalOnly);
  EXPECT_TRUE(!h.vertical.isReversed && h.horizontal.isReversed && h.usesUnifiedReversal &&
              h.modifierDirectionFollowsWheel);
  EXPECT_EQ(PhysicalWheelDeltaTransform::apply(3, 0.1, false), 1);
  EXPECT_EQ(PhysicalWheelDeltaTransform::apply(-3, 1.5, true), 5);
  EXPECT_EQ(PhysicalWheelDeltaTransform::apply(3, nan, false), 0);
  EXPECT_EQ(PhysicalWheelDeltaTransform::apply(3, -1, false), 0);
  EXPECT_EQ(PhysicalWheelDeltaTransform::apply(std::numeric_limits<int64_t>::min(), 1e9, false), -1000000000000);
  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  EXPECT_EQ(reversed.outputDirection(WheelInputDirection::verticalUp, std::nullopt), ScrollDirection::down);
  EXPECT_EQ(reversed.outputDirection(WheelInputDirection::verticalUp, ScrollDirection::autoDirection),
            ScrollDirection::autoDirection);

  ScopedUuidSource ids(ScopedUuidSource::sequential(50));
  EXPECT_TRUE(MainWheelReverseRules::canSetReversed({}));
  auto rules = MainWheelReverseRules::applying(true, {});
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].action, A::scroll(ScrollDirection::down));
  EXPECT_TRUE(MainWheelReverseRules::isReversed(rules));
  EXPECT_TRUE(MainWheelReverseRules::applying(false, rules).empty());
  std::vector<MouseMapping> blocked{mapping(1, MouseTrigger(101, {}), A::keyboardShortcut(ShortcutSpec(1, {}, "s")))};
  EXPECT_FALSE(MainWheelReverseRules::canSetReversed(blocked));
  EXPECT_EQ(MainWheelReverseRules::applying(true, blocked), blocked);
}

TEST(ConfigurationDocumentTest, EmptyDocumentAndMacroNormalisation) {
  auto empty = decodeText<CorvaneConfiguration>("{}");
  EXPECT_EQ(empty.version, 2);
  ASSERT_EQ(empty.profiles.size(), 1u);
  EXPECT_TRUE(empty.profiles[0].isGlobal());
  EXPECT_TRUE(empty.profiles[0].trackpadGestureOptions->liveWindowLayouts);
  EXPECT_EQ(empty.macroLibraryGroups, std::vector<MacroLibraryGroup>{MacroLibraryGroup::defaultGroup()});
  EXPECT_TRUE(decodeText<CorvaneConfiguration>(R"({"profiles":[]})").profiles.empty());
  EXPECT_EQ(decodeText<CorvaneConfiguration>(R"({"version":null})").version, 2);
  EXPECT_EQ(decodeText<CorvaneConfiguration>(R"({"version":7})").version, 7);
  auto apps = decodeText<CorvaneConfiguration>(R"({"ignoredTrackpadApplications":["b","a","b"]})");
  EXPECT_EQ(apps.toJson()["ignoredTrackpadApplications"], parseJson(R"(["a","b"])"));

  const Uuid g1 = Uuid::fromCounter(1), g2 = Uuid::fromCounter(2);
  CorvaneConfiguration c;
  c.replaceMacroLibrary({{g1, "Work"}, {MacroLibraryGroup::defaultID(), "X"}, {g1, "Copy"}, {g2, ""}},
                        {MacroLibraryItem::make(Uuid::fromCounter(3), "m", {}, g2)});
  EXPECT_EQ(c.macroLibraryGroups, (std::vector<MacroLibraryGroup>{MacroLibraryGroup::defaultGroup(), {g1, "Work"}}));
  EXPECT_EQ(c.macroLibrary[0].groupID, MacroLibraryGroup::defaultID());
  c.replaceMacroLibrary({{g1, "A"}, {g2, "B"}, MacroLibraryGroup::defaultGroup()}, {});
  EXPECT_EQ(c.macroLibraryGroups.front(), MacroLibraryGroup::defaultGroup());
  EXPECT_EQ(c.macroLibraryGroups[1].id, g1);
}

// A document holding every action kind, every trigger form, a device, application profiles,
// trackpad mappings and options, radial and grid configurations, macros and groups.
CorvaneConfiguration everythingDocument() {
  const auto steps = std::vector<ActionSequenceStep>{
      ActionSequenceStep::key(ShortcutSpec(9, ModifierSet::command, "⌘V", SystemDefinedShortcutKey::playPause)),
      ActionSequenceStep::click(MouseClickSpec::make(MouseOutputAction::rightClick, MouseClickMethod::doubleClick,
                                                     ModifierSet::shift, PhysicalKeySpec{49, "Space"})),
      ActionSequenceStep::wait(0.25),
      ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(0, true, ModifierSet::option, "A")),
      ActionSequenceStep::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(7, false, {}))};
  const auto sequence = ActionSequenceSpec::make("Paste twice", steps, 2, ActionSequenceExecutionMode::toggle);
  AppShortcutAction appShortcut;
  appShortcut.appIdentifier = "mail";
  appShortcut.appName = "Mail";
  appShortcut.actionIdentifier = "reply";
  appShortcut.actionName = "Reply";
  appShortcut.bundleIdentifiers = {"com.example.mail"};
  appShortcut.shortcut = ShortcutSpec(15, ModifierSet::command, "⌘R");

  std::vector<A> actions{
      A::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, "⌘C")),
      A::actionSequence(steps),
      A::repeatedActionSequence(sequence),
      A::appShortcut(appShortcut),
      A::system(SystemAction::appSwitcher),
      A::systemControl(SystemControlAction::closeTab),
      A::zoom(ZoomAction::screenZoomIn),
      A::missionControl(MissionControlAction::switchDesktop3),
      A::musicControl(MusicControlAction::microphoneMute),
      A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
      A::switchToApplication("com.example.notes", "/Applications/Notes.app", "Notes"),
      A::cursorSnapping(CursorSnappingAction{CursorSnappingAction::Target::dock, true, false, true}),
      A::deviceControl(DeviceControlAction::increaseDPI),
      A::openApplication("com.example.mail", std::nullopt),
      A::openURL("https://example.com/a?b=c"),
      A::openFile(Data{{0, 1, 2, 255}}, "Report.pdf"),
      A::openTargets({OpenTarget{OpenTarget::Url{"https://example.com"}},
                      OpenTarget{OpenTarget::Application{"com.example.x", "/Applications/X.app", "X"}},
                      OpenTarget{OpenTarget::File{Data{{9}}, "f"}}}),
      A::mouse(MouseOutputAction::button17Click),
      A::mouseClick(MouseClickSpec::make(MouseOutputAction::middleClick, std::nullopt, {})),
      A::scroll(ScrollDirection::left),
      A::configuredScroll(ScrollSpec::make(ScrollDirection::autoDirection, ScrollMode::linear, ModifierSet::control,
                                           2.5, -0.25, ScrollBehavior::horizontalOnly, ScrollInputMode::trackball, 7,
                                           true)),
      A::actionLoop(ActionLoopSpec({A::scroll(ScrollDirection::up), A::windowTiling(WindowLayout::topThird)})),
      A::windowManagement(),
      A::windowDrag(),
      A::windowResize(),
      A::windowTiling(WindowLayout::bottomRightQuarter),
      A::windowArrangement(WindowArrangement::leftStackedRightFull),
      A::noAction()};
  EXPECT_EQ(actions.size(), A::kCaseNames.size() - 1);  // canvasPan is retired and cannot survive storing

  using K = ButtonPressKind;
  std::vector<MouseTrigger> triggers;
  for (K kind : allCases<K>()) triggers.push_back(MouseTrigger(3, ModifierSet::shift, std::nullopt, kind));
  triggers.push_back(MouseTrigger(4, {}));
  triggers.push_back(MouseTrigger(4, {}, 101));
  triggers.push_back(MouseTrigger(101, ModifierSet::option));
  triggers.push_back(MouseTrigger(5, ModifierSet::command, 2, K::doubleClick, true));

  std::vector<MouseMapping> mappings;
  uint64_t next = 1000;
  for (size_t i = 0; i < actions.size(); ++i) {
    MouseMapping m = mapping(next++, triggers[i % triggers.size()], actions[i], i % 3 != 0);
    if (i == 6) m.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
    if (i == 12) m.dpiAdjustmentStep = DPIAdjustmentStep::dpi200;
    if (i == 22) {
      m.windowManagementShowsAllDisplays = true;
      m.windowManagementPanelStyle = WindowLayoutPanelStyle::grid;
      m.windowTransitionDuration = 0.125;
    }
    if (i == 5) m.displayBrightnessTarget = DisplayBrightnessTarget::externalDisplays;
    if (i == 23) m.dragPairID = Uuid::fromCounter(77);
    if (i == 19) m.heldScrollMode = HeldScrollMode::applicationNavigation;
    mappings.push_back(std::move(m));
  }
  for (auto& m : ModifierWheelPresetRules::makeMappings(
           ModifierWheelPresetKind::zoom, ModifierWheelPresetTrigger::modifier(ModifierSet::option),
           ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::option), 1.5, true,
                                          VariableWheelSpeedMode::accelerated),
           true))
    mappings.push_back(std::move(m));

  Profile global = Profile::make(Uuid::fromCounter(1), std::nullopt, std::nullopt, true, mappings);
  global.scrollExperienceSettings = ScrollExperienceSettings{WheelSmoothness::high, true, true};
  global.trackpadMappings = TrackpadMapping::windowPresets(ModifierSet::control);
  TrackpadGestureOptions options;
  options.liveWindowLayouts = false;
  RadialWheelConfiguration radial;
  const auto& commands = RadialWheelSlot::windowCommands();
  for (size_t i = 0; i + 1 < RadialWheelConfiguration::slotCount; ++i)
    radial.slots.push_back(RadialWheelSlot{RadialWheelSlot::Action::window(commands[i % commands.size()]), ""});
  radial.slots.push_back(RadialWheelSlot{
      RadialWheelSlot::Action::mapping(mapping(600, MouseTrigger(2, {}), A::openURL("https://example.com/r"))),
      "Site"});
  radial.secondarySlots = RadialWheelConfiguration::defaultSecondarySlots();
  EXPECT_TRUE(radial.isValid());
  options.radialWheel = radial;
  options.grid = WindowGridConfiguration{WindowGridConfiguration::defaultSlots(),
                                         WindowGridConfiguration::defaultSecondarySlots()};
  global.trackpadGestureOptions = options;

  RegisteredPhysicalControl control;
  control.address.logicalDeviceID = LogicalDeviceID("1133:49298:serial:X1");
  control.address.controlID =
      PhysicalControlID::deviceBound(control.address.logicalDeviceID, PhysicalControlNamespace::vendor, "gesture");
  control.control.id = control.address.controlID;
  control.control.logicalDeviceID = control.address.logicalDeviceID;
  control.displayName = "Gesture button";
  ExtendedControlMapping extended;
  extended.id = Uuid::fromCounter(500);
  extended.control = control;
  extended.action = A::missionControl(MissionControlAction::desktop);
  extended.isEnabled = true;
  extended.windowTransitionDuration = 0.5;
  global.extendedControlMappings = {extended};

  Profile app = Profile::make(Uuid::fromCounter(2), "com.example.mail", "Mail", false,
                              {mapping(2000, MouseTrigger(4, {}), A::noAction(), false)});
  app.applicationScrollOverride = ApplicationScrollOverride::make(
      {WheelSmoothness::off, false, false}, 1.25, 0.75, WheelScrollSpeed::slow, true, WheelReversalMode::all, true);
  Profile app2 = Profile::make(Uuid::fromCounter(3), "com.example.notes", std::nullopt, true, {});

  DeviceIdentity device;
  device.vendorID = 1133;
  device.productID = 49298;
  device.serialNumber = "X1";
  device.transport = "Bluetooth Low Energy";
  device.manufacturer = "Maker";
  device.productName = "Mouse";
  device.buttonUsages = {1, 2, 3, 4, 5, 6};
  device.specialButtonKeys = std::map<int64_t, std::string>{{6, "button.smartShift"}};
  device.hasHorizontalWheel = true;
  device.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft;
  device.physicalWheelSettings = PhysicalWheelSettings{}.settingReversalMode(WheelReversalMode::verticalOnly);
  device.hardwareWheelSettings = HardwareWheelSettings::make(HardwareWheelModePreference::ratchet, true, 30, true);
  device.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.example.mail", {}}};
  device.receiverSlotKey = "receiver:1";
  device.receiverSlotFingerprint = "fp";
  device.receiverLastDisconnectedAt = Date{800000000.5};
  device.customName = "Desk mouse";
  device.lastConnectedAt = Date{800000100.25};

  const Uuid group = Uuid::fromCounter(40);
  return CorvaneConfiguration::make(
      3, {device}, {global, app, app2}, BackgroundWindowClickSettings{true, false}, {"com.example.game", "com.a"},
      {MacroLibraryItem::make(Uuid::fromCounter(41), "Paste twice", sequence, group),
       MacroLibraryItem::make(Uuid::fromCounter(42), "Loose", sequence, Uuid::fromCounter(99))},
      {MacroLibraryGroup::make(group, "Editing")});
}

TEST(ConfigurationDocumentTest, WholeDocumentRoundTrip) {
  const CorvaneConfiguration doc = everythingDocument();
  const std::string text = dumpFile(doc.toJson());
  const auto back = decodeJson<CorvaneConfiguration>(parseJson(text));
  EXPECT_EQ(back, doc);
  EXPECT_EQ(Json::diff(doc.toJson(), back.toJson()).dump(), "[]");
  EXPECT_EQ(back.macroLibrary[1].groupID, MacroLibraryGroup::defaultID());

  // A two-key action anywhere fails the whole document with the fixed text.
  Json broken = doc.toJson();
  broken["profiles"][0]["buttonRules"][0]["mapping"]["action"]["noAction"] = Json::object();
  try {
    decodeJson<CorvaneConfiguration>(broken);
    ADD_FAILURE() << "decoded a two-key action";
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.description(), "Invalid number of keys found, expected one.");
    EXPECT_NE(e.codingPath().find("profiles"), std::string::npos) << e.codingPath();
  }
}

// Stored documents pinned to the byte: the documents built here (every action kind and trigger
// form; a new user's first document) encode to their fixtures (StoredDocumentTests reads every
// fixture back). A change of the coding shows as a changed byte.
std::filesystem::path configurationFixtures() {
  return std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "core" / "config" / "fixtures";
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(ConfigurationFixtureTest, BuiltDocumentsEncodeToTheirFixtures) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential(7000));
  struct Case {
    const char* file;
    CorvaneConfiguration document;
  };
  const std::vector<Case> cases{{"everything.json", everythingDocument()},
                                {"new-user.json", CorvaneConfiguration::newUserConfiguration()}};
  for (const auto& c : cases) {
    const std::string actual = dumpFile(c.document.toJson());
    if (actual == fileBytes(configurationFixtures() / c.file)) continue;
    // In a folder of its own: another user's or another run's file is never overwritten.
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-fixture-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << c.file << " differs from the document's encoding";
    const auto written = std::filesystem::path(folder) / (std::string(c.file) + ".actual");
    std::ofstream(written, std::ios::binary) << actual;
    ADD_FAILURE() << c.file << " differs from the document's encoding, written to " << written;
  }
}

}  // namespace
}  // namespace corvane
