#include "ActionsTestSupport.h"

#include <chrono>
#include <future>
#include <thread>

#include "platform/SystemServices.h"

namespace corvane::ActionsTest {
namespace {

using platform::EventTapLocation;

class KeyboardOutputTest : public Fixture {};

TEST_F(KeyboardOutputTest, KeyCombinationsPressModifiersInOrderAndReleaseInReverse) {
  struct Case {
    const char* name;
    uint16_t key;
    ModifierSet modifiers;
    std::vector<Out> expected;
  };
  const std::vector<Case> cases{
      {"command-shift-4", 21, {ModifierSet::command, ModifierSet::shift},
       {{kDown, 55, kCmd}, {kDown, 56, kCmd | kShift}, {kDown, 21, kCmd | kShift}, {kUp, 21, kCmd | kShift},
        {kUp, 56, kCmd}, {kUp, 55, 0}}},
      // fn is pressed last, released first; everything between carries it.
      {"control-fn-a", 0, {ModifierSet::control, ModifierSet::function},
       {{kDown, 59, kCtrl}, {kDown, 63, kCtrl | kFn}, {kDown, 0, kCtrl | kFn}, {kUp, 0, kCtrl | kFn},
        {kUp, 63, kCtrl}, {kUp, 59, 0}}},
      // The system flags an arrow with fn on a plain press: so does the output.
      {"plain left arrow", 123, {}, {{kDown, 123, kFn}, {kUp, 123, kFn}}},
  };
  for (const auto& c : cases) {
    clear();
    executor->postKeyboardShortcutSpec(c.key, c.modifiers, std::nullopt);
    EXPECT_EQ(outs(), c.expected) << c.name;
    EXPECT_TRUE(allMarked()) << c.name;
    for (const auto& p : host.eventSystem().posted()) EXPECT_EQ(p.location, EventTapLocation::hid) << c.name;
  }
}

// The modifier key list: the pairs of the set's modifiers, always command, shift, option,
// control, function, whatever order the set was written in.
TEST(ModifierKeyList, PairsOfTheSetInTheFixedOrder) {
  using Pairs = std::vector<std::pair<uint16_t, platform::EventFlags>>;
  const auto list = [](ModifierSet modifiers) {
    const auto& keys = ActionExecutor::modifierKeys(modifiers);
    return Pairs(keys.begin(), keys.end());
  };
  EXPECT_EQ(list({}), Pairs{});
  EXPECT_EQ(list({ModifierSet::function, ModifierSet::command}), (Pairs{{55, 0x100000}, {63, 0x800000}}));
  EXPECT_EQ(list({ModifierSet::control, ModifierSet::shift}), (Pairs{{56, 0x20000}, {59, 0x40000}}));
  EXPECT_EQ(list({ModifierSet::command, ModifierSet::shift, ModifierSet::option, ModifierSet::control,
                  ModifierSet::function}),
            (Pairs{{55, 0x100000}, {56, 0x20000}, {58, 0x80000}, {59, 0x40000}, {63, 0x800000}}));
}

TEST_F(KeyboardOutputTest, SystemDefinedKeysPostDownAndUpPayloadsAndIgnoreTheKeyCode) {
  executor->postKeyboardShortcutSpec(99, {}, SystemDefinedShortcutKey::brightnessUp);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type(), EventType::systemDefined);
  EXPECT_EQ(events[0].systemDefined().subtype, 8);
  EXPECT_EQ(events[0].systemDefined().data1, 2 * 65536 + 0x0A00);
  EXPECT_EQ(events[1].systemDefined().data1, 2 * 65536 + 0x0B00);
  EXPECT_EQ(events[1].systemDefined().data2, -1);
  EXPECT_TRUE(allMarked());

  clear();
  executor->postKeyboardShortcutSpec(0, ModifierSet::shift, SystemDefinedShortcutKey::playPause);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 56, kShift},
                                      {EventType::systemDefined, 16 * 65536 + 0x0A00, kShift},
                                      {EventType::systemDefined, 16 * 65536 + 0x0B00, kShift},
                                      {kUp, 56, 0}}));
}

TEST_F(KeyboardOutputTest, KeyboardObserverTakesKeyEventsButNotSystemDefinedOrMouseEvents) {
  std::vector<platform::Event> observed;
  executor->keyboardEventObserver = [&](const platform::Event& e) { observed.push_back(e); };
  executor->execute(MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, "⌘C")), std::nullopt, 0,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  executor->postSystemDefinedKey(7, {});
  executor->execute(MappingAction::mouse(MouseOutputAction::leftClick), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  ASSERT_EQ(observed.size(), 4u);
  EXPECT_EQ(observed[0].integerField(platform::EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::systemDefined, 7 * 65536 + 0x0A00},
                                      {EventType::systemDefined, 7 * 65536 + 0x0B00},
                                      {EventType::leftMouseDown, 0, 0, 1},
                                      {EventType::leftMouseUp, 0, 0, 1}}));
}

TEST_F(KeyboardOutputTest, FailedEventCreationSkipsTheEventAndPostsNothingBroken) {
  host.eventSystem().setEventCreationFails(true);
  executor->postKeyCombination(21, ModifierSet::command);
  EXPECT_TRUE(postedEvents().empty());
}

// Key events made from the combination's source carry the marker from their creation; without a
// source they carry none, and posting still marks every one.
TEST_F(KeyboardOutputTest, WithoutAnEventSourceKeysAreStillPostedAndMarked) {
  host.eventSystem().setSourceCreationFails(true);
  executor->postKeyCombination(11, ModifierSet::command);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 55, kCmd}, {kDown, 11, kCmd}, {kUp, 11, kCmd}, {kUp, 55, 0}}));
  EXPECT_TRUE(allMarked());

  clear();
  executor->postSystemDefinedKey(7, ModifierSet::shift);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 56, kShift},
                                      {EventType::systemDefined, 7 * 65536 + 0x0A00, kShift},
                                      {EventType::systemDefined, 7 * 65536 + 0x0B00, kShift},
                                      {kUp, 56, 0}}));
  EXPECT_TRUE(allMarked());
}

// Threads asking one after another while the function-flag set is being built all wait for the
// one build and read the whole set.
TEST_F(KeyboardOutputTest, ThreadsAskingForTheFunctionFlagDuringItsBuildAllSeeTheBuiltSet) {
  auto ask = [&] {
    return executor->takesFunctionFlag(123) && executor->takesFunctionFlag(96) && !executor->takesFunctionFlag(11);
  };
  std::vector<std::future<bool>> answers;
  for (int i = 0; i < 8; ++i) answers.push_back(std::async(std::launch::async, ask));
  for (auto& answer : answers) {
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(answer.get());
  }
  EXPECT_EQ(executor->functionFlagKeyCodes(), platform::standardFunctionFlagKeyCodes());
}

// --- Volume ---

class VolumeOutputTest : public Fixture {
 protected:
  static constexpr platform::AudioDeviceID kSpeakers = 2;
  void setVolume(uint32_t element, double value, bool readFails = false) {
    auto device = *host.audio().device(kSpeakers);
    auto& p = device.properties[{platform::AudioSelector::volumeScalar, platform::AudioScope::output, element}];
    p.value = value;
    p.readFails = readFails;
    host.audio().setDevice(device);
  }
  void volumeUp() {
    executor->execute(MappingAction::system(SystemAction::volumeUp), std::nullopt, 0, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt);
  }
};

TEST_F(VolumeOutputTest, StepsTheOutputVolumeAndPublishesTheHud) {
  struct Case {
    double start;
    std::optional<double> written;
    std::string percent, symbol;
  };
  for (const auto& c : std::vector<Case>{{0.5, 0.5625, "56%", "speaker.wave.2"},
                                         {0.96875, 1.0, "100%", "speaker.wave.3"},
                                         {1.0, std::nullopt, "100%", "speaker.wave.3"}}) {
    setVolume(0, c.start);
    const auto writesBefore = host.audio().writes().size();
    volumeUp();
    const auto writes = host.audio().writes();
    if (c.written) {
      ASSERT_EQ(writes.size(), writesBefore + 1) << c.start;
      EXPECT_DOUBLE_EQ(writes.back().value, *c.written);
    } else {
      EXPECT_EQ(writes.size(), writesBefore) << c.start;
    }
    const auto hud = executor->volumeHUD().value();
    ASSERT_TRUE(hud.has_value()) << c.start;
    EXPECT_EQ(hud->percentText, c.percent);
    EXPECT_EQ(hud->speakerSymbol, c.symbol);
    EXPECT_EQ(hud->deviceName, "MacBook Pro Speakers");
    const auto visible = host.displays().mainScreen()->visibleFrame;
    EXPECT_EQ(hud->panelOrigin, std::optional<Point>(Point{visible.midX() - 145, visible.maxY() - 84}));
    EXPECT_TRUE(postedEvents().empty()) << "no key when the volume was handled";
  }
}

// The device's name is trimmed of every kind of white space before the panel shows it; a name
// of white space alone is no name.
TEST_F(VolumeOutputTest, TheDeviceNameIsTrimmedOfEveryKindOfWhiteSpace) {
  for (const auto& [name, shown] : {std::pair{"\u00A0MacBook Pro Speakers\u3000\n", "MacBook Pro Speakers"},
                                    std::pair{"\u3000\u00A0", ""}}) {
    auto device = *host.audio().device(kSpeakers);
    device.name = name;
    host.audio().setDevice(device);
    setVolume(0, 0.5);
    volumeUp();
    const auto hud = executor->volumeHUD().value();
    ASSERT_TRUE(hud.has_value());
    EXPECT_EQ(hud->deviceName, shown);
  }
}

TEST(VolumeHUDModelText, SymbolsAndPercentagesByLevel) {
  struct Case {
    double level;
    const char* symbol;
    const char* percent;
  };
  for (const Case& c : {Case{0.5625, "speaker.wave.2", "56%"}, Case{1.0, "speaker.wave.3", "100%"},
                        Case{0.0, "speaker.slash.fill", "0%"}, Case{0.001, "speaker.slash.fill", "0%"},
                        Case{0.3399, "speaker.wave.1", "34%"}, Case{0.34, "speaker.wave.2", "34%"},
                        Case{0.6699, "speaker.wave.2", "67%"}, Case{0.67, "speaker.wave.3", "67%"},
                        Case{0.025, "speaker.wave.1", "3%"}, Case{0.005, "speaker.wave.1", "1%"}}) {
    EXPECT_EQ(VolumeHUDModel::symbolForLevel(c.level), c.symbol) << c.level;
    EXPECT_EQ(VolumeHUDModel::percentForLevel(c.level), c.percent) << c.level;
  }
  // Out-of-range levels are clamped before they are shown; an empty name stays empty.
  sim::SimulatedHost host;
  VolumeFeedbackController hud(host.dispatch().mainQueue());
  for (const auto& [level, symbol, percent] : {std::tuple{-1.0f, "speaker.slash.fill", "0%"},
                                               std::tuple{2.0f, "speaker.wave.3", "100%"}}) {
    hud.show("", level);
    ASSERT_TRUE(hud.model().value().has_value());
    EXPECT_EQ(hud.model().value()->speakerSymbol, symbol);
    EXPECT_EQ(hud.model().value()->percentText, percent);
    EXPECT_EQ(hud.model().value()->deviceName, "");
  }
}

// The system's own key first: where the host delivers media keys, the desktop steps its volume
// and shows its own indicator; the program writes nothing and shows no HUD of its own.
TEST_F(VolumeOutputTest, TheSystemsOwnKeyGoesFirstWhereTheHostDeliversIt) {
  host.mediaKeys().setAvailable(true);
  executor->execute(MappingAction::system(SystemAction::volumeDown), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  executor->postVolumeKey(true, 0, ModifierSet::shift);
  using Posted = sim::SimMediaKeys::Posted;
  EXPECT_EQ(host.mediaKeys().posted(),
            (std::vector<Posted>{{0, {8, 1 * 65536 + 0x0A00, 0, 0}},
                                 {0, {8, 1 * 65536 + 0x0B00, 0, 0}},
                                 {kShift, {8, 0x0A00, 0, 0}},
                                 {kShift, {8, 0x0B00, 0, 0}}}));
  EXPECT_TRUE(host.audio().writes().empty());
  EXPECT_FALSE(executor->volumeHUD().value().has_value());
  EXPECT_TRUE(outs().empty());
}

TEST_F(VolumeOutputTest, HudHides135SecondsAfterTheLastStep) {
  volumeUp();
  host.advance(0.5);
  volumeUp();
  host.advance(1.3);
  EXPECT_TRUE(executor->volumeHUD().value().has_value());
  host.advance(0.1);
  EXPECT_FALSE(executor->volumeHUD().value().has_value());
}

TEST_F(VolumeOutputTest, UnreadableVolumeFallsBackToTheSystemKeyInsteadOfAMutedHud) {
  setVolume(0, 0.5, /*readFails=*/true);
  volumeUp();
  EXPECT_FALSE(executor->volumeHUD().value().has_value());
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::systemDefined, 0x0A00}, {EventType::systemDefined, 0x0B00}}));
}

TEST_F(VolumeOutputTest, DispatcherRoutesFirstAndItsRefusalGoesStraightToTheAudioDevice) {
  int nativeCalls = 0;
  ActionExecutorPorts ports;
  ports.postNativeMediaKey = [&](uint16_t, platform::EventFlags) {
    ++nativeCalls;
    return true;
  };
  executor = std::make_unique<ActionExecutor>(host, ports);
  std::vector<std::pair<uint16_t, uint32_t>> dispatched;
  bool answer = true;
  executor->nativeVolumeKeyDispatcher = [&](uint16_t type, uint32_t flags) {
    dispatched.emplace_back(type, flags);
    return answer;
  };
  executor->postVolumeKey(false, 1, ModifierSet::option);
  EXPECT_EQ(host.audio().writes().size(), 0u);
  answer = false;
  executor->postVolumeKey(false, 1, ModifierSet::option);
  EXPECT_EQ(dispatched, (std::vector<std::pair<uint16_t, uint32_t>>{{1, 0x80000}, {1, 0x80000}}));
  EXPECT_EQ(nativeCalls, 0);
  ASSERT_EQ(host.audio().writes().size(), 1u);
  EXPECT_DOUBLE_EQ(host.audio().writes()[0].value, 0.4375);
}

TEST_F(VolumeOutputTest, ChannelVolumesAreUsedWhenTheMainElementHasNone) {
  auto device = *host.audio().device(kSpeakers);
  device.properties.erase({platform::AudioSelector::volumeScalar, platform::AudioScope::output, 0});
  device.properties[{platform::AudioSelector::volumeScalar, platform::AudioScope::output, 1}].value = 1.0;
  device.properties[{platform::AudioSelector::volumeScalar, platform::AudioScope::output, 2}].value = 0.25;
  host.audio().setDevice(device);
  volumeUp();
  ASSERT_EQ(host.audio().writes().size(), 1u);
  EXPECT_EQ(host.audio().writes()[0].address.element, 2u);
  EXPECT_EQ(executor->volumeHUD().value()->percentText, "31%");  // channel 2's new level, 0.3125
}

// --- Clicks ---

class ClickOutputTest : public Fixture {
 protected:
  void run(const MappingAction& action) {
    executor->execute(action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  }
};

TEST_F(ClickOutputTest, ClicksPostTheirDownsAndUpsWithClickStatesAndModifierKeysAround) {
  using E = EventType;
  struct Case {
    const char* name;
    MappingAction action;
    std::vector<Out> expected;
  };
  const std::vector<Case> cases{
      {"double click with shift",
       MappingAction::mouseClick(MouseClickSpec{MouseOutputAction::leftClick, MouseClickMethod::doubleClick,
                                                ModifierSet::shift, std::nullopt}),
       {{kDown, 56, kShift}, {E::leftMouseDown, 0, kShift, 1}, {E::leftMouseUp, 0, kShift, 1},
        {E::leftMouseDown, 0, kShift, 2}, {E::leftMouseUp, 0, kShift, 2}, {kUp, 56, 0}}},
      {"triple click of button 5",
       MappingAction::mouseClick(MouseClickSpec{MouseOutputAction::button5Click, MouseClickMethod::tripleClick, {},
                                                std::nullopt}),
       {{E::otherMouseDown, 4, 0, 1}, {E::otherMouseUp, 4, 0, 1}, {E::otherMouseDown, 4, 0, 2},
        {E::otherMouseUp, 4, 0, 2}, {E::otherMouseDown, 4, 0, 3}, {E::otherMouseUp, 4, 0, 3}}},
      {"hold method outside a hold is a single click",
       MappingAction::mouseClick(MouseClickSpec{MouseOutputAction::rightClick, MouseClickMethod::hold, {},
                                                std::nullopt}),
       {{E::rightMouseDown, 1, 0, 1}, {E::rightMouseUp, 1, 0, 1}}},
      {"character key with command",
       MappingAction::mouseClick(MouseClickSpec{MouseOutputAction::leftClick, MouseClickMethod::single,
                                                ModifierSet::command, PhysicalKeySpec{0, "A"}}),
       {{kDown, 55, kCmd}, {kDown, 0, kCmd}, {E::leftMouseDown, 0, kCmd, 1}, {E::leftMouseUp, 0, kCmd, 1},
        {kUp, 0, kCmd}, {kUp, 55, 0}}},
      {"function alone has no key events",
       MappingAction::mouseClick(MouseClickSpec{MouseOutputAction::middleClick, MouseClickMethod::single,
                                                ModifierSet::function, std::nullopt}),
       {{E::otherMouseDown, 2, kFn, 1}, {E::otherMouseUp, 2, kFn, 1}}},
  };
  for (const auto& c : cases) {
    clear();
    run(c.action);
    EXPECT_EQ(outs(), c.expected) << c.name;
    EXPECT_TRUE(allMarked()) << c.name;
  }
}

TEST_F(ClickOutputTest, BackPostsTheBackKeyFromTheMainQueueAfterTheModifierKeys) {
  executor->performMouseOutput(MouseOutputAction::back, ModifierSet::shift, std::nullopt);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 56, kShift}, {kUp, 56, 0}}));
  host.runDue();
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 56, kShift}, {kUp, 56, 0}, {kDown, platform::kBackKeyCode, 0},
                                      {kUp, platform::kBackKeyCode, 0}}));
}

TEST_F(ClickOutputTest, ClickSequencesTreatCountsBelowOneDifferently) {
  executor->postClickSequence(0, 1, Point{10, 10}, {});
  EXPECT_EQ(outs().size(), 2u);
  clear();
  executor->postModifiedClickSequence(0, 1, {});
  EXPECT_TRUE(outs().empty());
}

TEST_F(ClickOutputTest, CursorSnappingWarpsToTheDockInTopLeftPointsAndBack) {
  host.eventSystem().warpCursor(Point{100, 200});
  const auto warpsBefore = host.eventSystem().cursorWarps().size();
  run(MappingAction::cursorSnapping(CursorSnappingAction{CursorSnappingAction::Target::dock, true, true, false}));
  const auto warps = host.eventSystem().cursorWarps();
  ASSERT_EQ(warps.size(), warpsBefore + 2);
  // The main display is 1512 × 982: the Dock point lies 12 points above its bottom edge.
  EXPECT_EQ(warps[warpsBefore], (Point{756, 970}));
  EXPECT_EQ(warps[warpsBefore + 1], (Point{100, 200}));
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].location(), (Point{756, 970}));
  EXPECT_EQ(events[0].type(), EventType::leftMouseDown);

  clear();
  run(MappingAction::cursorSnapping(CursorSnappingAction{CursorSnappingAction::Target::defaultButton, true, true,
                                                          false}));
  EXPECT_TRUE(host.eventSystem().cursorWarps().empty());
  EXPECT_TRUE(postedEvents().empty());
}

// --- Holds, click lock, canvas pan ---

class HoldTest : public Fixture {
 protected:
  static MouseClickSpec spec(MouseOutputAction a, MouseClickMethod m, ModifierSet mods = {}) {
    return MouseClickSpec{a, m, mods, std::nullopt};
  }
};

TEST_F(HoldTest, AHoldGoesDownOnceFollowsDragsAndGoesUpOnRelease) {
  const Uuid id = Uuid::random();
  executor->beginMouseHold(spec(MouseOutputAction::rightClick, MouseClickMethod::hold, ModifierSet::option), id, {});
  executor->beginMouseHold(spec(MouseOutputAction::rightClick, MouseClickMethod::hold), id, {});
  executor->dragMouseHold(id, Point{5, 6});
  executor->releaseMouseHold(id);
  executor->releaseMouseHold(id);
  executor->dragMouseHold(id, Point{5, 6});
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::rightMouseDown, 1, kOpt, 1},
                                      {EventType::rightMouseDragged, 1, kOpt, 1},
                                      {EventType::rightMouseUp, 1, kOpt, 1}}));
  EXPECT_TRUE(executor->activeMouseHolds().empty());
}

TEST_F(HoldTest, HoldsOnlyBeginForSingleOrHoldMethodsOfButtons) {
  executor->beginMouseHold(spec(MouseOutputAction::leftClick, MouseClickMethod::doubleClick), Uuid::random(), {});
  executor->beginMouseHold(spec(MouseOutputAction::back, MouseClickMethod::single), Uuid::random(), {});
  EXPECT_TRUE(outs().empty());
  EXPECT_TRUE(executor->activeMouseHolds().empty());
}

// A hold begun off the main thread whose release comes before the press ran: neither goes out,
// and no button is left down.
TEST_F(HoldTest, ReleaseBeforeTheQueuedPressCancelsThePress) {
  auto worker = host.dispatch().makeSerialQueue("test.engine");
  const Uuid id = Uuid::random();
  worker->async([&] { executor->beginMouseHold(spec(MouseOutputAction::leftClick, MouseClickMethod::hold), id, {}); });
  host.dispatch().drain(*worker);
  executor->releaseMouseHold(id);  // on main, before the press's work item ran
  host.advance(0.1);
  EXPECT_TRUE(outs().empty());
  EXPECT_TRUE(executor->activeMouseHolds().empty());

  // Once the press has run, a release from another thread still comes after it.
  const Uuid second = Uuid::random();
  worker->async([&] { executor->beginMouseHold(spec(MouseOutputAction::leftClick, MouseClickMethod::hold), second, {}); });
  host.dispatch().drain(*worker);
  host.runDue();
  worker->async([&] { executor->releaseMouseHold(second); });
  host.advance(0.1);
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::leftMouseDown, 0, 0, 1}, {EventType::leftMouseUp, 0, 0, 1}}));
  EXPECT_TRUE(executor->activeMouseHolds().empty());
}

TEST_F(HoldTest, ReleaseAllEmptiesTheTableEvenWhenPostingFails) {
  for (auto a : {MouseOutputAction::leftClick, MouseOutputAction::rightClick, MouseOutputAction::button4Click})
    executor->beginMouseHold(spec(a, MouseClickMethod::single), Uuid::random(), {});
  EXPECT_EQ(executor->activeMouseHolds().size(), 3u);
  clear();
  executor->releaseAllMouseHolds();
  EXPECT_EQ(outs().size(), 3u);
  for (auto a : {MouseOutputAction::leftClick, MouseOutputAction::rightClick})
    executor->beginMouseHold(spec(a, MouseClickMethod::single), Uuid::random(), {});
  host.eventSystem().setEventCreationFails(true);
  executor->releaseAllMouseHolds();
  EXPECT_TRUE(executor->activeMouseHolds().empty());
}

TEST_F(HoldTest, ClickLockTogglesAHeldPrimaryButton) {
  executor->performMouseOutput(MouseOutputAction::clickLock, ModifierSet::command, std::nullopt);
  EXPECT_TRUE(executor->isClickLocked());
  executor->performMouseOutput(MouseOutputAction::clickLock, ModifierSet::command, std::nullopt);
  EXPECT_FALSE(executor->isClickLocked());
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 55, kCmd},
                                      {EventType::leftMouseDown, 0, kCmd, 1},
                                      {kUp, 55, 0},
                                      {EventType::leftMouseUp, 0, 0, 1}}));
  clear();
  executor->releaseClickLock();
  EXPECT_TRUE(outs().empty());
}

TEST_F(HoldTest, EachCanvasPanStrategyPostsItsOwnEvents) {
  const auto figma = CanvasPanStrategy::middleButtonDrag;
  executor->beginCanvasPan(figma, {1, 1});
  executor->dragCanvasPan(figma, {2, 2});
  executor->endCanvasPan(figma, {3, 3});
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::otherMouseDown, 2, 0, 1},
                                      {EventType::otherMouseDragged, 2, 0, 1},
                                      {EventType::otherMouseUp, 2, 0, 1}}));
  clear();
  const auto other = CanvasPanStrategy::spacePrimaryDrag;
  executor->beginCanvasPan(other, {1, 1});
  executor->dragCanvasPan(other, {2, 2});
  executor->endCanvasPan(other, {3, 3});
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 49, 0},
                                      {EventType::leftMouseDown, 0, 0, 1},
                                      {EventType::leftMouseDragged, 0, 0, 1},
                                      {EventType::leftMouseUp, 0, 0, 1},
                                      {kUp, 49, 0}}));
}


// When the system makes no event, the executor's own releases still go out, at the last pointer
// location it knew (the press's), never at (0, 0): a lost release leaves a button or key down.
TEST_F(HoldTest, ReleasesGoOutAtTheLastKnownPointerWhenNoEventCanBeMade) {
  struct Case {
    const char* name;
    std::function<void()> press, release;
    std::vector<Out> releases;
  };
  const Uuid id = Uuid::random();
  const std::vector<Case> cases = {
      {"hold release",
       [&] { executor->beginMouseHold(spec(MouseOutputAction::rightClick, MouseClickMethod::hold), id, {}); },
       [&] { executor->releaseMouseHold(id); },
       {{EventType::rightMouseUp, 1, 0, 1}}},
      {"release of every hold",
       [&] { executor->beginMouseHold(spec(MouseOutputAction::button4Click, MouseClickMethod::hold), id, {}); },
       [&] { executor->releaseAllMouseHolds(); },
       {{EventType::otherMouseUp, 3, 0, 1}}},
      {"click lock",
       [&] { executor->performMouseOutput(MouseOutputAction::clickLock, {}, std::nullopt); },
       [&] { executor->releaseClickLock(); },
       {{EventType::leftMouseUp, 0, 0, 1}}},
      {"canvas pan end",
       [&] { executor->beginCanvasPan(CanvasPanStrategy::spacePrimaryDrag, {250, 140}); },
       [&] { executor->endCanvasPan(CanvasPanStrategy::spacePrimaryDrag, {250, 140}); },
       {{EventType::leftMouseUp, 0, 0, 1}, {kUp, 49, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.eventSystem().setEventCreationFails(false);
    host.eventSystem().warpCursor({250, 140});
    c.press();
    host.eventSystem().warpCursor({600, 400});  // moved, but no event tells the executor
    clear();
    host.eventSystem().setEventCreationFails(true);
    c.release();
    EXPECT_EQ(outs(), c.releases);
    for (const auto& e : postedEvents()) {
      EXPECT_EQ(e.location(), (Point{250, 140}));
      EXPECT_EQ(e.integerField(platform::EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    }
  }
  EXPECT_TRUE(executor->activeMouseHolds().empty());
  EXPECT_FALSE(executor->isClickLocked());
}

}  // namespace
}  // namespace corvane::ActionsTest
