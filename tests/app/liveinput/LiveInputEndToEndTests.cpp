// The whole program (store, HID monitor, event tap engine, action executor, built by the
// application model) on a host whose event system is the live one, reading a fake evdev mouse
// and writing fake uinput devices: what a person's mouse does and what the desktop receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// The model before the live headers (their Qt `slots` macro).
#include "app/settings/PermissionOnboardingModel.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"
#include "tests/app/shell/AppModelFixture.h"

#include "platform/live/MirrorRemoval.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/liveinput/LiveInputHost.h"

namespace corvane::shell_test {
namespace {

using live::FakeEvdevNodes;
using live::evdevRecord;

using liveinput_test::LiveInputHost;
using liveinput_test::openEditorWindow;

struct Rec {
  uint16_t type;
  uint16_t code;
  int32_t value;
  bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rec& r) { return os << "{" << r.type << "," << r.code << "," << r.value << "}"; }

std::vector<Rec> recs(const std::vector<input_event>& records) {
  std::vector<Rec> out;
  for (const auto& r : records) out.push_back({r.type, r.code, r.value});
  return out;
}
const Rec kSyn{EV_SYN, SYN_REPORT, 0};

// A USB mouse: a scan code (MSC_SCAN) before each button record.
FakeEvdevNodes::Device evdevMouse(std::string name) {
  FakeEvdevNodes::Device d{std::move(name), BUS_USB, 0x046d, 0xc077, "", {}, true};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
  d.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL, REL_HWHEEL_HI_RES};
  return d;
}

AppModel::Options withFakeTrackpad() {
  AppModel::Options o;
  o.collaborators.makeTrackpadEngine = [](ActionExecutor& executor) {
    return std::make_unique<FakeTrackpadEngine>(executor);
  };
  o.collaborators.makeTrackpadPresence = [] { return std::make_unique<FakeTrackpadPresence>(); };
  return o;
}

class LiveInputEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    mouse = nodes->plug(evdevMouse("Example Mouse"));
    liveHost = std::make_unique<LiveInputHost>(host, nodes);
    model = std::make_unique<AppModel>(*liveHost, withFakeTrackpad());
    host.runDue();
    host.hid().plug(sim::SimHidFixtures::usbMouse());
    host.advance(0.1);
    auto c = model->store().configuration();
    for (auto& p : c.profiles)
      if (!p.applicationBundleID) p.buttonRules.push_back(ButtonRule{buttonMapping(4, shortcut(21))});
    model->store().save(c);
    host.runDue();
  }
  void TearDown() override {
    model.reset();
    liveHost.reset();
  }

  // A frame from the mouse, read by the program, then the time a person takes.
  void send(int device, std::vector<input_event> records) {
    const uint64_t now = static_cast<uint64_t>(host.clock().uptime() * 1e6);
    for (auto& r : records) r = evdevRecord(r.type, r.code, r.value, now);
    records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0, now));
    ASSERT_TRUE(nodes->send(device, records));
    liveHost->eventSystem().pumpInput();
    host.advance(0.05);
  }
  // The mouse's extra button (the program's button 5) mapped to `action` in the universal profile,
  // in place of what it had.
  void mapExtraButton(const MappingAction& action) {
    auto config = model->store().configuration();
    for (auto& p : config.profiles) {
      if (p.applicationBundleID) continue;
      std::erase_if(p.buttonRules, [](const ButtonRule& r) { return r.mapping.trigger.sourceButton == 5; });
      p.buttonRules.push_back(ButtonRule{buttonMapping(5, action)});
    }
    model->store().save(config);
    host.runDue();
  }
  int mirrorOf(const std::string& name) { return nodes->liveSink("Corvane mirror of " + name); }
  static constexpr size_t kPosting = 0;

  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  int mouse = -1;
  sim::SimulatedHost host;
  std::unique_ptr<LiveInputHost> liveHost;
  std::unique_ptr<AppModel> model;
};

TEST_F(LiveInputEndToEnd, AMappedButtonReachesTheDesktopAsItsShortcutAndNothingElse) {
  ASSERT_EQ(model->engineStatus.value().kind, EventTapEngine::StatusKind::running);
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);

  send(mouse, {evdevRecord(EV_KEY, BTN_SIDE, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_SIDE, 0)});
  // One write for the combination, each key a report of its own, in order.
  const auto writes = nodes->drainWrites(kPosting);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(recs(writes[0]),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 1}, kSyn, {EV_KEY, KEY_4, 1}, kSyn,
                              {EV_KEY, KEY_4, 0}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 0}, kSyn, {EV_KEY, KEY_LEFTMETA, 0}, kSyn}));
  // Not even the button's scan code reaches the mirror.
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
}

TEST_F(LiveInputEndToEnd, AnUnmappedClickAndAWheelNotchReachTheDesktopUnchanged) {
  // Smooth scrolling off: the notch is the program's to pass.
  ScrollExperienceSettings plain;
  plain.smoothness = WheelSmoothness::off;
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID) p.scrollExperienceSettings = plain;
  model->store().save(c);
  host.runDue();
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  send(mouse, {evdevRecord(EV_KEY, BTN_LEFT, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_LEFT, 0)});
  send(mouse, {evdevRecord(EV_REL, REL_X, 4), evdevRecord(EV_REL, REL_Y, 2)});
  send(mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_MSC, MSC_SCAN, 0x90001}, {EV_KEY, BTN_LEFT, 1}, kSyn,
                              {EV_MSC, MSC_SCAN, 0x90001}, {EV_KEY, BTN_LEFT, 0}, kSyn,
                              {EV_REL, REL_X, 4}, {EV_REL, REL_Y, 2}, kSyn,
                              {EV_REL, REL_WHEEL, -1}, {EV_REL, REL_WHEEL_HI_RES, -120}, kSyn}));
  EXPECT_TRUE(nodes->drain(kPosting).empty());
}

// Middle button held, then the right one: the chord's shortcut, and neither click.
TEST_F(LiveInputEndToEnd, AChordOfTwoButtonsActsAndNeitherClickReachesTheDesktop) {
  MouseMapping chord;
  chord.id = Uuid::random();
  chord.trigger = MouseTrigger(3, {}, 2);
  chord.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID) p.combinationRules.push_back(CombinationRule{chord});
  model->store().save(c);
  host.runDue();
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  send(mouse, {evdevRecord(EV_KEY, BTN_MIDDLE, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_RIGHT, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_RIGHT, 0)});
  send(mouse, {evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
  host.advance(1.0);
  EXPECT_EQ(recs(nodes->drain(kPosting)),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_B, 1}, kSyn, {EV_KEY, KEY_B, 0}, kSyn,
                              {EV_KEY, KEY_LEFTMETA, 0}, kSyn}));
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
}

// The middle button dragged to the left: the drag's shortcut, and no middle click.
TEST_F(LiveInputEndToEnd, ADragMappingActsOnTheMousesOwnMotion) {
  MouseMapping drag;
  drag.id = Uuid::random();
  drag.trigger = MouseTrigger(3, {}, std::nullopt, ButtonPressKind::dragLeft);
  drag.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID) p.combinationRules.push_back(CombinationRule{drag});
  model->store().save(c);
  host.runDue();
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  send(mouse, {evdevRecord(EV_KEY, BTN_MIDDLE, 1)});
  send(mouse, {evdevRecord(EV_REL, REL_X, -6)});
  send(mouse, {evdevRecord(EV_REL, REL_X, -6)});
  send(mouse, {evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
  host.advance(1.0);
  EXPECT_EQ(recs(nodes->drain(kPosting)),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_B, 1}, kSyn, {EV_KEY, KEY_B, 0}, kSyn,
                              {EV_KEY, KEY_LEFTMETA, 0}, kSyn}));
  for (const auto& r : nodes->drain(static_cast<size_t>(mirror))) EXPECT_NE(r.code, BTN_MIDDLE) << r.type;
}

// The modifiers held on a keyboard choose the mapping of a mouse button.
TEST_F(LiveInputEndToEnd, AModifierHeldOnTheKeyboardChoosesTheMapping) {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  const int keyboard = nodes->plug(keys);
  liveHost->eventSystem().pumpInput();
  host.runDue();
  MouseMapping withCommand;
  withCommand.id = Uuid::random();
  withCommand.trigger = MouseTrigger(4, ModifierSet::command);
  withCommand.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID) p.combinationRules.push_back(CombinationRule{withCommand});
  model->store().save(c);
  host.runDue();
  EXPECT_FALSE(nodes->isGrabbed(keyboard));
  nodes->drain(kPosting);
  send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTMETA, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_SIDE, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_SIDE, 0)});
  send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTMETA, 0)});
  host.advance(1.0);
  std::vector<uint16_t> pressed;
  for (const auto& r : nodes->drain(kPosting))
    if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
  // ⌘B, the mapping of ⌘ with button 4, not the plain button's ⌘⇧4; its ⌘ is the one the
  // keyboard holds.
  EXPECT_EQ(pressed, (std::vector<uint16_t>{KEY_B}));
}

// A press the program gives back is the user's own click: held with ⌃ it reaches the desktop as a
// ⌃-click, the ⌃ the keyboard holds neither let go nor pressed again around it. Given back as a
// click count (a ⌃ long press was mapped, the press was short) and as a chord's leader that made
// no chord.
TEST_F(LiveInputEndToEnd, APressGivenBackKeepsTheModifiersHeldAtItsPress) {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  const int keyboard = nodes->plug(keys);
  liveHost->eventSystem().pumpInput();
  host.runDue();
  struct Row {
    const char* what;
    MouseTrigger trigger;  // on button 5 (BTN_EXTRA), with ⌃
  };
  const Row rows[] = {
      {"a long press mapped, the press short", MouseTrigger(5, ModifierSet::control, std::nullopt, ButtonPressKind::longPress)},
      {"the leader of a chord that was not made", MouseTrigger(5, ModifierSet::control, 4, ButtonPressKind::single)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MouseMapping mapping;
    mapping.id = Uuid::random();
    mapping.trigger = row.trigger;
    mapping.action = MappingAction::keyboardShortcut(ShortcutSpec(37, ModifierSet::option, "⌥L"));
    auto c = model->store().configuration();
    for (auto& p : c.profiles) {
      if (p.applicationBundleID) continue;
      p.buttonRules.clear();
      p.combinationRules.clear();
      if (row.trigger.chordButton) {
        p.combinationRules.push_back(CombinationRule{mapping});
      } else {
        p.buttonRules.push_back(ButtonRule{mapping});
      }
    }
    model->store().save(c);
    host.runDue();
    nodes->drain(kPosting);
    send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTCTRL, 1)});
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
    host.advance(1.0);
    std::vector<Rec> posted;
    for (const auto& r : recs(nodes->drain(kPosting)))
      if (r.type == EV_KEY) posted.push_back(r);
    EXPECT_EQ(posted, (std::vector<Rec>{{EV_KEY, BTN_EXTRA, 1}, {EV_KEY, BTN_EXTRA, 0}}));
    send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTCTRL, 0)});
    host.advance(1.0);
    EXPECT_TRUE(nodes->drain(kPosting).empty());
  }
}

// A sequence outlives its button: the keyboard is grabbed while it runs, so that the Escape that
// stops it never reaches the desktop, other keys pass through the keyboard's mirror, and the
// grab ends with the sequence.
TEST_F(LiveInputEndToEnd, ARunningSequenceHoldsTheKeyboardUntilEscapeStopsIt) {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  const int keyboard = nodes->plug(keys);
  liveHost->eventSystem().pumpInput();
  host.runDue();
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID)
      p.buttonRules.push_back(ButtonRule{buttonMapping(
          5, MappingAction::actionSequence({ActionSequenceStep::key(ShortcutSpec(0, ModifierSet(), "A")),
                                            ActionSequenceStep::wait(3),
                                            ActionSequenceStep::key(ShortcutSpec(11, ModifierSet(), "B"))}))});
  model->store().save(c);
  host.runDue();
  EXPECT_FALSE(nodes->isGrabbed(keyboard));
  nodes->drain(kPosting);

  send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
  ASSERT_TRUE(nodes->isGrabbed(keyboard)) << "the sequence runs on after its button";
  const int mirror = mirrorOf("Example Keyboard");
  ASSERT_GE(mirror, 0);
  send(keyboard, {evdevRecord(EV_KEY, KEY_C, 1)});
  send(keyboard, {evdevRecord(EV_KEY, KEY_C, 0)});
  send(keyboard, {evdevRecord(EV_KEY, KEY_ESC, 1)});
  send(keyboard, {evdevRecord(EV_KEY, KEY_ESC, 0)});
  // The grab ends with Escape held: a release of it on the mirror, which never had it down, is
  // dropped by the kernel; its press never reached the desktop.
  const auto written = recs(nodes->drain(static_cast<size_t>(mirror)));
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(std::vector<Rec>(written.begin(), written.begin() + 4),
            (std::vector<Rec>{{EV_KEY, KEY_C, 1}, kSyn, {EV_KEY, KEY_C, 0}, kSyn}));
  EXPECT_EQ(std::count(written.begin(), written.end(), Rec{EV_KEY, KEY_ESC, 1}), 0) << "Escape reached the desktop";
  EXPECT_FALSE(nodes->isGrabbed(keyboard));
  host.advance(4);
  std::vector<uint16_t> pressed;
  for (const auto& r : nodes->drain(kPosting))
    if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
  EXPECT_EQ(pressed, (std::vector<uint16_t>{KEY_A})) << "Escape did not stop the sequence";
}

// A motion scroll released without moving latches and outlives its button: the keyboard stays
// grabbed until the Escape that ends it, which never reaches the desktop.
TEST_F(LiveInputEndToEnd, ALatchedMotionScrollHoldsTheKeyboardUntilEscapeEndsIt) {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  const int keyboard = nodes->plug(keys);
  liveHost->eventSystem().pumpInput();
  host.runDue();
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID)
      p.buttonRules.push_back(ButtonRule{buttonMapping(
          5, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)))});
  model->store().save(c);
  host.runDue();

  send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
  send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
  host.runDue();
  ASSERT_TRUE(nodes->isGrabbed(keyboard)) << "the latched scroll runs on after its button";
  const int mirror = mirrorOf("Example Keyboard");
  ASSERT_GE(mirror, 0);
  send(keyboard, {evdevRecord(EV_KEY, KEY_ESC, 1)});
  send(keyboard, {evdevRecord(EV_KEY, KEY_ESC, 0)});
  host.runDue();
  const auto written = recs(nodes->drain(static_cast<size_t>(mirror)));
  EXPECT_EQ(std::count(written.begin(), written.end(), Rec{EV_KEY, KEY_ESC, 1}), 0) << "Escape reached the desktop";
  EXPECT_FALSE(nodes->isGrabbed(keyboard)) << "the grab outlived the scroll";
  EXPECT_FALSE(model->motionScrollFeedback().model().value().visible);
}

// With smooth scrolling (as shipped) the notch never reaches the desktop as it is: the
// program's own scrolling does, through the posting device, in the notch's direction.
TEST_F(LiveInputEndToEnd, ASmoothedWheelNotchReachesTheDesktopAsTheProgramsScrolling) {
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  send(mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
  host.advance(2.0);
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
  int steps = 0;
  for (const auto& r : nodes->drain(kPosting)) {
    if (r.type == EV_SYN) continue;
    ASSERT_EQ(r.type, EV_REL);
    if (r.code == REL_WHEEL_HI_RES) {
      EXPECT_LT(r.value, 0);
      ++steps;
    } else {
      EXPECT_EQ(r.code, REL_WHEEL);
    }
  }
  EXPECT_GE(steps, 1);
}

// With smooth scrolling as shipped, a wheel's notches reach the desktop whole through the
// program's scrolling, in whatever steps the wheel reports them (the kernel's 120 units a notch,
// a classic notch with each notch's last step), turned at a mouse's frame rate or slowly, each
// step its own animation: their high-resolution units sum to 120 a notch, the classic notches
// to one a notch, and nothing passes through the mirror.
TEST_F(LiveInputEndToEnd, AHighResolutionWheelsNotchesReachTheDesktopWhole) {
  struct Case {
    const char* name;
    int steps;  // a notch
    int notches;
    double interval;  // seconds between steps
  };
  const Case cases[] = {{"plain notches", 1, 3, 0.02},       {"4 steps a notch", 4, 3, 0.02},
                        {"8 steps a notch", 8, 3, 0.02},     {"one notch of 8 steps", 8, 1, 0.02},
                        {"one notch of 8 steps, slowly", 8, 1, 1.0}, {"8 steps a notch, up", 8, -2, 0.02}};
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nodes->drain(kPosting);
    const int direction = c.notches < 0 ? 1 : -1;
    for (int step = 0; step < c.steps * std::abs(c.notches); ++step) {
      std::vector<input_event> records{evdevRecord(EV_REL, REL_WHEEL_HI_RES, direction * 120 / c.steps)};
      if ((step + 1) % c.steps == 0) records.insert(records.begin(), evdevRecord(EV_REL, REL_WHEEL, direction));
      send(mouse, records);
      host.advance(std::max(0.0, c.interval - 0.05));
    }
    host.advance(2.0);
    int64_t units = 0, notches = 0;
    std::vector<int32_t> steps;
    for (const auto& r : nodes->drain(kPosting)) {
      if (r.type == EV_REL && r.code == REL_WHEEL_HI_RES) {
        units += r.value;
        steps.push_back(r.value);
      }
      if (r.type == EV_REL && r.code == REL_WHEEL) notches += r.value;
    }
    EXPECT_EQ(units, -120 * c.notches) << ::testing::PrintToString(steps);
    EXPECT_EQ(notches, -c.notches);
    EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
    host.advance(1.0);
  }
}

// Steps of any size: a wheel whose notch is 12 steps of 10 units (a resolution multiplier
// above 10) scrolls each notch's distance as a wheel of one step a notch does, turned at a
// mouse's frame rate (one animation) or slowly (each step an animation of its own, which
// starts with no fraction of the last): the steps' whole points are the notch's ten, what a
// step leaves of a point kept for the next.
TEST_F(LiveInputEndToEnd, AWheelsNotchesScrollTheirDistanceWhateverItsStepsSize) {
  struct Case {
    int units;  // a step's high-resolution units (120 a notch)
    int notches;
    double interval;  // seconds between steps
  };
  const Case cases[] = {{10, 3, 0.02}, {12, 3, 0.02}, {15, 3, 0.02}, {30, 3, 0.02}, {120, 3, 0.02},
                        {10, 2, 0.5},  {12, 2, 0.5},  {15, 2, 0.5},  {30, 2, 0.5},  {120, 2, 0.5},
                        {10, -2, 0.02}, {10, -1, 0.5}};
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.units << " units a step, " << c.notches << " notches, "
                                      << c.interval << " s apart");
    nodes->drain(kPosting);
    const int steps = 120 / c.units;
    const int direction = c.notches < 0 ? 1 : -1;
    for (int step = 0; step < steps * std::abs(c.notches); ++step) {
      std::vector<input_event> records{evdevRecord(EV_REL, REL_WHEEL_HI_RES, direction * c.units)};
      if ((step + 1) % steps == 0) records.insert(records.begin(), evdevRecord(EV_REL, REL_WHEEL, direction));
      send(mouse, records);
      host.advance(c.interval - 0.05 > 0 ? c.interval - 0.05 : 0);
    }
    host.advance(2.0);
    int64_t units = 0, notches = 0;
    std::vector<int32_t> posted;
    for (const auto& r : nodes->drain(kPosting)) {
      if (r.type == EV_REL && r.code == REL_WHEEL_HI_RES) {
        units += r.value;
        posted.push_back(r.value);
      }
      if (r.type == EV_REL && r.code == REL_WHEEL) notches += r.value;
    }
    EXPECT_EQ(units, -120 * c.notches) << ::testing::PrintToString(posted);
    EXPECT_EQ(notches, -c.notches);
    EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty()) << "the wheel passed through the mirror";
    host.advance(1.0);
  }
}

// A wheel turned back, with smooth scrolling as shipped: each step the program's scrolling on
// the posting device, nothing through the mirror. After a pause (the last glide over), a step of
// the other way glides its own units, a half or a quarter notch of a fine wheel too, with no
// line of its own until its units make a notch; a step of the other way while the last one still
// glides (within 0.16 s of it) stops that glide where it stands and scrolls nothing itself, and
// the next step of its way glides again.
struct WheelTurn {
  const char* name;
  struct Step {
    int32_t units;      // REL_WHEEL_HI_RES
    int32_t line;       // the mouse's own REL_WHEEL with it, or 0
    double pause;       // seconds until the next step
    int64_t posted;     // high-resolution units the posting device writes for it
    int64_t lines;      // and classic notches
  };
  std::vector<Step> steps;
};
void PrintTo(const WheelTurn& turn, std::ostream* os) { *os << turn.name; }

class LiveInputWheelTurn : public LiveInputEndToEnd, public ::testing::WithParamInterface<WheelTurn> {};

TEST_P(LiveInputWheelTurn, EachStepReachesTheDesktopAsTheProgramsScrolling) {
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  for (const auto& step : GetParam().steps) {
    std::vector<input_event> records{evdevRecord(EV_REL, REL_WHEEL_HI_RES, step.units)};
    if (step.line != 0) records.insert(records.begin(), evdevRecord(EV_REL, REL_WHEEL, step.line));
    send(mouse, records);  // and 0.05 s
    host.advance(step.pause - 0.05);
    int64_t units = 0, lines = 0;
    for (const auto& r : nodes->drain(kPosting)) {
      if (r.type == EV_REL && r.code == REL_WHEEL_HI_RES) units += r.value;
      if (r.type == EV_REL && r.code == REL_WHEEL) lines += r.value;
    }
    SCOPED_TRACE(::testing::Message() << "the step of " << step.units << " units");
    EXPECT_EQ(units, step.posted);
    EXPECT_EQ(lines, step.lines);
    EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty()) << "the wheel passed through the mirror";
  }
}

// A step's units reach the desktop as its whole points (12 units each), the fraction of a point
// kept for the next step of its way: a quarter notch's 30 units glide 24.
INSTANTIATE_TEST_SUITE_P(
    TurnedBack, LiveInputWheelTurn,
    ::testing::Values(
        WheelTurn{"a half notch down after a quarter down and a notch up",
                  {{-30, 0, 1.0, -24, 0}, {120, 1, 1.0, 120, 1}, {-60, 0, 1.0, -60, 0}, {-60, 0, 1.0, -60, -1}}},
        WheelTurn{"a quarter notch up after a notch down", {{-120, -1, 1.0, -120, -1}, {30, 0, 1.0, 24, 0}}},
        WheelTurn{"a half notch up with the mouse's own line after a quarter down",
                  {{-30, 0, 1.0, -24, 0}, {60, 1, 1.0, 60, 0}, {60, 0, 1.0, 60, 1}}},
        // The notch up has glided 96 of its units when the half notch down comes.
        WheelTurn{"a half notch down while the notch up glides",
                  {{-30, 0, 1.0, -24, 0}, {120, 1, 0.15, 96, 0}, {-60, 0, 1.0, 0, 0}, {-60, 0, 1.0, -60, 0}}},
        // What the stopping step left of a point goes with the next step of its way.
        WheelTurn{"a quarter notch up while a notch down glides",
                  {{-120, -1, 0.15, -96, 0}, {30, 0, 1.0, 0, 0}, {30, 0, 1.0, 36, 0}}}),
    [](const ::testing::TestParamInfo<WheelTurn>& info) { return "row" + std::to_string(info.index); });

// The kernel counts a wheel turned away from the user as positive: that notch is "up", and only
// it runs the wheel-up mapping.
TEST_F(LiveInputEndToEnd, AWheelUpMappingActsOnANotchUpOnly) {
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID)
      p.buttonRules.push_back(ButtonRule{buttonMapping(controlID(WheelInputDirection::verticalUp), shortcut(11))});
  model->store().save(c);
  host.runDue();
  nodes->drain(kPosting);
  auto keysPressed = [&] {
    std::vector<uint16_t> pressed;
    for (const auto& r : nodes->drain(kPosting))
      if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
    return pressed;
  };
  send(mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
  host.advance(1.0);
  EXPECT_TRUE(keysPressed().empty()) << "a notch down ran the wheel-up mapping";
  send(mouse, {evdevRecord(EV_REL, REL_WHEEL, 1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 120)});
  host.advance(1.0);
  EXPECT_EQ(keysPressed(), (std::vector<uint16_t>{KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_B}));
}

TEST_F(LiveInputEndToEnd, AMousePluggedLaterIsGrabbedAndReleasedWhenUnplugged) {
  const int second = nodes->plug(evdevMouse("Travel Mouse"));
  liveHost->eventSystem().pumpInput();
  host.runDue();
  EXPECT_TRUE(nodes->isGrabbed(second));
  const int mirror = mirrorOf("Travel Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPosting);
  send(second, {evdevRecord(EV_KEY, BTN_SIDE, 1)});
  send(second, {evdevRecord(EV_KEY, BTN_SIDE, 0)});
  EXPECT_EQ(nodes->drain(kPosting).size(), 12u);  // the shortcut, as from the first mouse
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
  nodes->unplug(second);
  liveHost->eventSystem().pumpInput();
  host.runDue();
  EXPECT_EQ(nodes->openCount(second), 0);
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
  EXPECT_TRUE(nodes->isGrabbed(mouse));
}

// The kernel gives a mouse plugged after one unplugged that one's number: the new mouse is opened
// and taken once, whether the program saw the first go before it came or sees both at once, with
// the access asked (as the permission status is refreshed) while the first goes and the next comes.
TEST_F(LiveInputEndToEnd, AMouseUnderTheNumberOfOneUnpluggedIsTakenOnce) {
  nodes->setNumbersReused(true);
  const std::string name = "Travel Mouse";
  auto mirrorsMade = [&] {
    return std::count_if(nodes->sinks().begin(), nodes->sinks().end(),
                         [&](const FakeEvdevNodes::Sink& s) { return s.spec.name == "Corvane mirror of " + name; });
  };
  auto pump = [&] {
    liveHost->eventSystem().pumpInput();
    host.runDue();
  };
  for (const bool seenGoneFirst : {true, false}) {
    SCOPED_TRACE(seenGoneFirst ? "the unplug seen before the plug" : "both seen at once");
    const int first = nodes->plug(evdevMouse(name));
    pump();
    ASSERT_TRUE(nodes->isGrabbed(first));
    nodes->unplug(first);
    if (seenGoneFirst) pump();
    (void)liveHost->permissions().checkListenEventAccess();
    const auto before = mirrorsMade();
    const int second = nodes->plug(evdevMouse(name));
    ASSERT_EQ(second, first);
    (void)liveHost->permissions().checkListenEventAccess();
    pump();
    pump();
    EXPECT_TRUE(nodes->isGrabbed(second));
    EXPECT_EQ(mirrorsMade() - before, 1) << "the new mouse was opened and taken more than once";
    const int mirror = mirrorOf(name);
    ASSERT_GE(mirror, 0);
    nodes->drain(static_cast<size_t>(mirror));
    send(second, {evdevRecord(EV_REL, REL_X, 3)});
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 3}, kSyn}));
    nodes->unplug(second);
    pump();
    host.advance(live::MirrorRemoval::kBound);  // the mirror goes a while after (its reader is not watched here)
    ASSERT_LT(mirrorOf(name), 0);
  }
}

FakeEvdevNodes::Device evdevTouchpad(std::string name = "Example Touchpad") {
  FakeEvdevNodes::Device d{std::move(name), BUS_I2C, 0x06cb, 0xcd7d, "", {}};
  d.capabilities.keys = {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP};
  d.capabilities.absolute = {{ABS_X, {0, 1200, 12}},          {ABS_Y, {0, 800, 12}},
                             {ABS_MT_SLOT, {0, 4, 0}},         {ABS_MT_POSITION_X, {0, 1200, 12}},
                             {ABS_MT_POSITION_Y, {0, 800, 12}}, {ABS_MT_TRACKING_ID, {0, 65535, 0}},
                             {ABS_MT_PRESSURE, {0, 255, 0}}};
  d.capabilities.properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD};
  return d;
}

// One frame of a device at the host's time, read by the program, then the host's clock moves on
// by the device's frame interval (the nodes' clock after it, as the kernel's follows its stamps).
void sendFrame(FakeEvdevNodes& nodes, LiveInputHost& liveHost, sim::SimulatedHost& host, int device,
               std::vector<input_event> records, double interval) {
  const uint64_t now = static_cast<uint64_t>(host.clock().uptime() * 1e6);
  for (auto& r : records) r = evdevRecord(r.type, r.code, r.value, now);
  records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0, now));
  ASSERT_TRUE(nodes.send(device, records));
  liveHost.eventSystem().pumpInput();
  host.advance(interval);
  nodes.setClock(static_cast<int64_t>(host.clock().uptime() * 1e6));
}

std::vector<uint16_t> keysPressed(const std::vector<input_event>& records) {
  std::vector<uint16_t> pressed;
  for (const auto& r : records)
    if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
  return pressed;
}

// What a desktop that takes a press from any device and a release from any holds as `key` goes
// down: `held` to begin with (what a keyboard holds there), then each edge of `records`. None when
// the key is never pressed.
std::optional<std::set<uint16_t>> heldAsPressed(std::set<uint16_t> held, const std::vector<input_event>& records,
                                                uint16_t key) {
  for (const auto& r : records) {
    if (r.type != EV_KEY) continue;
    if (r.code == key && r.value == 1) return held;
    if (r.value == 1) held.insert(r.code);
    if (r.value == 0) held.erase(r.code);
  }
  return std::nullopt;
}

// The program's own trackpad engine on the machine's touchpad: the touchpad is taken only while
// a trackpad behaviour may swallow a gesture (the three-finger chord or a mapping), and of a
// two-finger swipe right over a title bar mapped to ⌘B the desktop sees only the fingers come
// down (before the program could tell) and lift: none of their motion, which it would scroll by,
// and the shortcut is posted. A swipe left there, which nothing acts on, reaches it whole. A touchpad plugged in after the program started is found within a second
// (the application model's trackpad presence and the engine's bridge follow the device list)
// and acts the same.
class LiveInputTrackpad : public ::testing::TestWithParam<bool> {};

TEST_P(LiveInputTrackpad, TheTouchpadIsTakenForTrackpadMappingsAndAClaimedSwipeNeverReachesTheDesktop) {
  const bool plugLater = GetParam();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  int pad = plugLater ? -1 : nodes->plug(evdevTouchpad());
  sim::SimulatedHost host;
  openEditorWindow(host);
  LiveInputHost liveHost(host, nodes);
  liveHost.eventSystem().warpCursor({600, 112});  // on the window's title bar
  std::vector<RecordingTrackpadPanel::Shown> badges;
  AppModel::Options options;
  options.collaborators.makeTrackpadFeedbackPanel = [&badges] { return std::make_unique<RecordingTrackpadPanel>(badges); };
  AppModel model(liveHost, options);
  host.runDue();
  if (plugLater) {
    host.advance(2);
    EXPECT_EQ(model.trackpadHardwarePresence.value(), TrackpadHardwarePresence::absent);
    pad = nodes->plug(evdevTouchpad());
    liveHost.eventSystem().pumpInput();
    host.advance(1);
    EXPECT_EQ(model.trackpadHardwarePresence.value(), TrackpadHardwarePresence::available)
        << "a touchpad plugged in went unnoticed";
  } else {
    EXPECT_EQ(model.trackpadHardwarePresence.value(), TrackpadHardwarePresence::available);
  }
  EXPECT_TRUE(nodes->isGrabbed(pad)) << "the three-finger chord opens the window panel by default";

  auto c = model.store().configuration();
  for (auto& p : c.profiles) {
    if (p.applicationBundleID) continue;
    TrackpadGestureOptions chordOff;
    chordOff.layoutActivation = TrackpadLayoutActivation::off;
    p.trackpadGestureOptions = chordOff;
  }
  model.store().save(c);
  host.advance(1);
  EXPECT_FALSE(nodes->isGrabbed(pad)) << "taken with nothing that acts on its gestures";

  c = model.store().configuration();
  for (auto& p : c.profiles) {
    if (p.applicationBundleID) continue;
    p.trackpadMappings.push_back(TrackpadMapping(Uuid::random(),
                                                 TrackpadTrigger{TrackpadGesture::swipeRight, TrackpadRegion::titlebar, {}},
                                                 MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B")),
                                                 true));
  }
  model.store().save(c);
  host.advance(1);
  ASSERT_TRUE(nodes->isGrabbed(pad));
  const int mirror = nodes->liveSink("Corvane mirror of Example Touchpad");
  ASSERT_GE(mirror, 0);
  nodes->drain(0);

  auto abs = [](uint16_t code, int32_t value) { return evdevRecord(EV_ABS, code, value); };
  auto send = [&](std::vector<input_event> records) { sendFrame(*nodes, liveHost, host, pad, std::move(records), 1.0 / 64); };
  // A two-finger swipe, 48 units a frame to the right (`step` 48) or the left (-48); the frames as
  // the pad sends them, the first `together` read at once (as a busy machine reads them: the
  // program sees them only after the desktop's share was written).
  auto swipe = [&](int step, size_t together) {
    std::vector<std::vector<input_event>> frames = {
        {abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, 50), abs(ABS_MT_POSITION_X, 480), abs(ABS_MT_POSITION_Y, 400),
         abs(ABS_MT_PRESSURE, 90), abs(ABS_MT_SLOT, 1), abs(ABS_MT_TRACKING_ID, 51), abs(ABS_MT_POSITION_X, 720),
         abs(ABS_MT_POSITION_Y, 400), abs(ABS_MT_PRESSURE, 90), evdevRecord(EV_KEY, BTN_TOUCH, 1),
         evdevRecord(EV_KEY, BTN_TOOL_DOUBLETAP, 1)}};
    for (int i = 1; i <= 8; ++i)
      frames.push_back({abs(ABS_MT_SLOT, 0), abs(ABS_MT_POSITION_X, 480 + step * i), abs(ABS_MT_SLOT, 1),
                        abs(ABS_MT_POSITION_X, 720 + step * i)});
    frames.push_back({abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, -1), abs(ABS_MT_SLOT, 1),
                      abs(ABS_MT_TRACKING_ID, -1), evdevRecord(EV_KEY, BTN_TOUCH, 0),
                      evdevRecord(EV_KEY, BTN_TOOL_DOUBLETAP, 0)});
    std::vector<input_event> first;
    for (size_t i = 0; i < together; ++i) {
      first.insert(first.end(), frames[i].begin(), frames[i].end());
      if (i + 1 < together) first.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0));
    }
    send(first);  // one read
    for (size_t i = together; i < frames.size(); ++i) send(frames[i]);
    host.advance(5);
    return frames;
  };
  const auto positionsX = [](const std::vector<Rec>& written) {
    std::vector<int32_t> xs;
    for (const auto& r : written)
      if (r.type == EV_ABS && r.code == ABS_MT_POSITION_X) xs.push_back(r.value);
    return xs;
  };

  for (size_t together : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(testing::Message() << together << " frames read at once");
    (void)swipe(48, together);
    EXPECT_EQ(keysPressed(nodes->drain(0)), (std::vector<uint16_t>{KEY_LEFTMETA, KEY_B}));
    // Nothing of the claimed swipe reached the desktop: not its touch, not its motion.
    const auto written = recs(nodes->drain(static_cast<size_t>(mirror)));
    EXPECT_TRUE(positionsX(written).empty()) << "the claimed swipe moved at the desktop";
    EXPECT_TRUE(written.empty()) << written.size() << " records of the claimed swipe reached the desktop";
  }

  // Nothing acts on a swipe left there: the desktop gets every frame of it, in order.
  const auto left = swipe(-48, 3);
  EXPECT_TRUE(keysPressed(nodes->drain(0)).empty());
  std::vector<Rec> asSent;
  for (const auto& f : left) {
    for (const auto& r : recs(f)) asSent.push_back(r);
    asSent.push_back(kSyn);
  }
  // The mirror, which never had the claimed swipe, first addresses the slot the pad's frame
  // begins in.
  asSent.insert(asSent.begin(), Rec{EV_ABS, ABS_MT_SLOT, 1});
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), asSent);
}

INSTANTIATE_TEST_SUITE_P(AtStartOrPluggedLater, LiveInputTrackpad, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PluggedLater" : "AtStart"; });

FakeEvdevNodes::Device evdevKeyboard() {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  return keys;
}

// A two-finger swipe right anywhere with ⌥ posts ⌘B.
void mapSwipeRightWithOption(AppModel& model) {
  auto c = model.store().configuration();
  for (auto& p : c.profiles) {
    if (p.applicationBundleID) continue;
    p.trackpadMappings.push_back(TrackpadMapping(
        Uuid::random(), TrackpadTrigger{TrackpadGesture::swipeRight, TrackpadRegion::anywhere, ModifierSet::option},
        MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B")), true));
  }
  model.store().save(c);
}

// The frames of a two-finger swipe to the right, the fingers' lift last.
std::vector<std::vector<input_event>> swipeRightFrames() {
  auto abs = [](uint16_t code, int32_t value) { return evdevRecord(EV_ABS, code, value); };
  std::vector<std::vector<input_event>> frames;
  frames.push_back({abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, 50), abs(ABS_MT_POSITION_X, 300),
                    abs(ABS_MT_POSITION_Y, 400), abs(ABS_MT_PRESSURE, 90), abs(ABS_MT_SLOT, 1),
                    abs(ABS_MT_TRACKING_ID, 51), abs(ABS_MT_POSITION_X, 500), abs(ABS_MT_POSITION_Y, 400),
                    abs(ABS_MT_PRESSURE, 90), evdevRecord(EV_KEY, BTN_TOUCH, 1), evdevRecord(EV_KEY, BTN_TOOL_DOUBLETAP, 1)});
  for (int i = 1; i <= 12; ++i)
    frames.push_back({abs(ABS_MT_SLOT, 0), abs(ABS_MT_POSITION_X, 300 + 50 * i), abs(ABS_MT_SLOT, 1),
                      abs(ABS_MT_POSITION_X, 500 + 50 * i)});
  frames.push_back({abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, -1), abs(ABS_MT_SLOT, 1), abs(ABS_MT_TRACKING_ID, -1),
                    evdevRecord(EV_KEY, BTN_TOUCH, 0), evdevRecord(EV_KEY, BTN_TOOL_DOUBLETAP, 0)});
  return frames;
}

// A swipe mapped anywhere with ⌥, the modifier held on the machine's keyboard as the program
// reads it: the mapping acts on a window under the pointer when ⌥ is held as the gesture begins
// and until it ends; not without ⌥, not over the empty desktop (nothing there to act on), and
// not when ⌥ is let go before the fingers lift (a change of modifiers ends the gesture).
TEST(LiveInputTrackpadModifiers, AModifierOnTheKeyboardQualifiesASwipeOverAWindow) {
  struct Row {
    const char* what;
    bool option;
    Point pointer;
    bool releasedBeforeLift;
    bool posts;  // ⌘B
  };
  const Row rows[] = {
      {"⌥ held through the swipe over a window", true, {600, 400}, false, true},
      {"no modifier", false, {600, 400}, false, false},
      {"over the empty desktop", true, {1300, 800}, false, false},
      {"⌥ let go before the fingers lift", true, {600, 400}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::TemporaryFolder temp;
    auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
    const int pad = nodes->plug(evdevTouchpad());
    const int keyboard = nodes->plug(evdevKeyboard());
    sim::SimulatedHost host;
    openEditorWindow(host);
    LiveInputHost liveHost(host, nodes);
    liveHost.eventSystem().warpCursor(row.pointer);
    AppModel model(liveHost, AppModel::Options{});
    host.runDue();
    mapSwipeRightWithOption(model);
    host.advance(1);
    ASSERT_TRUE(nodes->isGrabbed(pad));
    nodes->drain(0);

    auto send = [&](int device, std::vector<input_event> records) {
      sendFrame(*nodes, liveHost, host, device, std::move(records), 1.0 / 60);
    };
    if (row.option) send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTALT, 1)});
    auto frames = swipeRightFrames();
    for (size_t i = 0; i + 1 < frames.size(); ++i) send(pad, frames[i]);
    if (row.option && row.releasedBeforeLift) send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTALT, 0)});
    send(pad, frames.back());
    host.advance(2);
    if (row.option && !row.releasedBeforeLift) send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTALT, 0)});
    host.advance(2);
    const auto posted = nodes->drain(0);
    if (row.posts) {
      // Exactly ⌘B at the desktop: the ⌥ the user holds is let go for it and pressed again after.
      EXPECT_EQ(heldAsPressed({KEY_LEFTALT}, posted, KEY_B), (std::set<uint16_t>{KEY_LEFTMETA}));
    } else if (row.releasedBeforeLift) {
      EXPECT_TRUE(keysPressed(posted).empty());  // the mapping had claimed the swipe before ⌥ went
    } else {
      EXPECT_TRUE(keysPressed(posted).empty());
      // The swipe nothing acts on is the desktop's, to its last motion and its lift.
      const int mirror = nodes->liveSink("Corvane mirror of Example Touchpad");
      ASSERT_GE(mirror, 0);
      const auto written = nodes->drain(static_cast<size_t>(mirror));
      const auto has = [&](uint16_t type, uint16_t code, int32_t value) {
        return std::any_of(written.begin(), written.end(), [&](const input_event& r) {
          return r.type == type && r.code == code && r.value == value;
        });
      };
      EXPECT_TRUE(has(EV_ABS, ABS_MT_POSITION_X, 300 + 50 * 12)) << "the swipe's motion was kept from the desktop";
      EXPECT_TRUE(has(EV_KEY, BTN_TOUCH, 0)) << "the swipe's lift was kept from the desktop";
    }
    EXPECT_TRUE(nodes->heldKeys(0).none()) << "the posting device was left holding a key";
  }
}

// Two touchpads, one there at the start and one plugged in later (a laptop's pad and an
// external one): a swipe with ⌥ held on the keyboard acts on the later one from the moment it
// is taken, on the first beside it, and on the one left after the other is unplugged.
TEST(LiveInputTrackpadModifiers, ASecondTouchpadActsBesideTheFirstAndAfterIt) {
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  const int first = nodes->plug(evdevTouchpad("Example Touchpad"));
  const int keyboard = nodes->plug(evdevKeyboard());
  sim::SimulatedHost host;
  openEditorWindow(host);
  LiveInputHost liveHost(host, nodes);
  liveHost.eventSystem().warpCursor({600, 400});
  AppModel model(liveHost, AppModel::Options{});
  host.runDue();
  mapSwipeRightWithOption(model);
  host.advance(1);
  ASSERT_TRUE(nodes->isGrabbed(first));
  // The swipe comes as soon as the pad is taken, as a person's may.
  const int second = nodes->plug(evdevTouchpad("Example External Touchpad"));
  liveHost.eventSystem().pumpInput();
  for (int i = 0; i < 40 && !nodes->isGrabbed(second); ++i) host.advance(0.05);
  ASSERT_TRUE(nodes->isGrabbed(second));
  EXPECT_TRUE(nodes->isGrabbed(first));
  nodes->drain(0);

  auto send = [&](int device, std::vector<input_event> records) {
    sendFrame(*nodes, liveHost, host, device, std::move(records), 1.0 / 60);
  };
  auto swipe = [&](int pad) {
    send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTALT, 1)});
    for (const auto& frame : swipeRightFrames()) send(pad, frame);
    host.advance(2);
    send(keyboard, {evdevRecord(EV_KEY, KEY_LEFTALT, 0)});
    host.advance(2);
    // ⌘B, with the ⌥ the user holds let go for it.
    return heldAsPressed({KEY_LEFTALT}, nodes->drain(0), KEY_B);
  };
  const std::optional<std::set<uint16_t>> commandB = std::set<uint16_t>{KEY_LEFTMETA};
  EXPECT_EQ(swipe(second), commandB) << "the touchpad plugged in later";
  EXPECT_EQ(swipe(first), commandB) << "the touchpad there at the start, after the second came";
  nodes->unplug(first);
  liveHost.eventSystem().pumpInput();
  host.advance(1);
  EXPECT_EQ(swipe(second), commandB) << "the touchpad left after the first was unplugged";
}

// Linux decides the two permissions: reading the input devices is input monitoring, posting
// through uinput is Accessibility. The engine runs with both; without, the program runs on and a
// request opens no settings pane: the onboarding says what to do.
TEST(LiveInputPermissions, TheTwoStatesFollowWhatTheProcessMayReadAndPost) {
  using Status = PermissionManager::Status;
  struct Case {
    bool readable;
    bool writable;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "readable " << c.readable << ", writable " << c.writable);
    sim::TemporaryFolder temp;
    auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
    const int mouse = nodes->plug(evdevMouse("Example Mouse"));
    nodes->setNodesReadable(c.readable);
    nodes->setUinputAvailable(c.writable);
    sim::SimulatedHost host;
    LiveInputHost liveHost(host, nodes);
    AppModel model(liveHost, withFakeTrackpad());
    host.runDue();
    auto& permissions = model.permissions();
    EXPECT_EQ(permissions.inputMonitoringStatus.value(), c.readable ? Status::granted : Status::deniedOrNotGranted);
    EXPECT_EQ(permissions.accessibilityStatus.value(), c.writable ? Status::granted : Status::deniedOrNotGranted);
    EXPECT_EQ(permissions.hasRequiredPermissions(), c.readable && c.writable);
    EXPECT_EQ(model.engineStatus.value().kind == EventTapEngine::StatusKind::running, c.readable && c.writable);
    EXPECT_EQ(nodes->isGrabbed(mouse), c.readable && c.writable);

    PermissionOnboardingModel onboarding(model, [] {});
    const auto state = onboarding.state();
    EXPECT_EQ(state.cards[0].detailKey, "permission.accessibilityDetail.inputDevices");
    EXPECT_EQ(state.cards[1].detailKey, "permission.inputMonitoringDetail.inputDevices");
    EXPECT_EQ(state.finishHintKey, "permission.loginAgainHint");
    onboarding.request(PermissionKind::accessibility);
    onboarding.request(PermissionKind::inputMonitoring);
    permissions.openPrivacySettings(PermissionManager::kInputMonitoringPaneURL);  // the General page's button
    EXPECT_TRUE(host.workspace().requests().empty()) << "a settings pane of another system was opened";
  }
}

// Access granted while the program runs (a device rule applied to the session) is seen by the
// next poll and takes effect at once: the devices are read, the posting device is made, the
// mouse is grabbed and its mappings act, without a restart. Withdrawn, the mouse is let go.
TEST(LiveInputPermissions, AccessGrantedWhileRunningTakesEffectWithoutARestart) {
  for (const bool readingLater : {true, false}) {
    SCOPED_TRACE(readingLater ? "reading granted later" : "posting granted later");
    sim::TemporaryFolder temp;
    auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
    const int mouse = nodes->plug(evdevMouse("Example Mouse"));
    nodes->setNodesReadable(!readingLater);
    nodes->setUinputAvailable(readingLater);
    sim::SimulatedHost host;
    LiveInputHost liveHost(host, nodes);
    AppModel model(liveHost, withFakeTrackpad());
    host.runDue();
    host.hid().plug(sim::SimHidFixtures::usbMouse());
    auto c = model.store().configuration();
    for (auto& p : c.profiles)
      if (!p.applicationBundleID) p.buttonRules.push_back(ButtonRule{buttonMapping(4, shortcut(21))});
    model.store().save(c);
    host.advance(0.1);
    ASSERT_FALSE(model.permissions().hasRequiredPermissions());
    EXPECT_FALSE(nodes->isGrabbed(mouse));

    nodes->setNodesReadable(true);
    nodes->setUinputAvailable(true);
    host.advance(AppModel::kPermissionPollInterval + 0.1);
    EXPECT_TRUE(model.permissions().hasRequiredPermissions());
    EXPECT_EQ(model.engineStatus.value().kind, EventTapEngine::StatusKind::running);
    ASSERT_TRUE(nodes->isGrabbed(mouse)) << "the grant changed nothing until a restart";
    ASSERT_FALSE(nodes->sinks().empty());
    const size_t posting = 0;
    ASSERT_EQ(nodes->sinks()[posting].spec.name, "Corvane virtual input");
    nodes->drain(posting);
    for (int value : {1, 0}) {
      ASSERT_TRUE(nodes->send(mouse, {evdevRecord(EV_KEY, BTN_SIDE, value), evdevRecord(EV_SYN, SYN_REPORT, 0)}));
      liveHost.eventSystem().pumpInput();
      host.advance(0.05);
    }
    std::vector<uint16_t> pressed;
    for (const auto& r : nodes->drain(posting))
      if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
    EXPECT_EQ(pressed, (std::vector<uint16_t>{KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_4}));

    nodes->setUinputAvailable(false);
    host.advance(AppModel::kPermissionPollInterval + 0.1);
    EXPECT_FALSE(model.permissions().hasRequiredPermissions());
    EXPECT_FALSE(nodes->isGrabbed(mouse)) << "a mouse held with nowhere to post";
  }
}

// A behaviour that holds its button's press (a held click) ends as the button's release
// would when the mouse goes away, for a pointer the HID monitor does not list too: nothing
// stays pressed on the desktop.
TEST_F(LiveInputEndToEnd, AHeldClickEndsWhenItsMouseIsUnplugged) {
  auto c = model->store().configuration();
  for (auto& p : c.profiles)
    if (!p.applicationBundleID)
      p.buttonRules.push_back(ButtonRule{buttonMapping(
          5, MappingAction::mouseClick(MouseClickSpec::make(MouseOutputAction::leftClick, MouseClickMethod::hold, {})))});
  model->store().save(c);
  host.runDue();
  nodes->drain(kPosting);
  send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
  ASSERT_EQ(recs(nodes->drain(kPosting)), (std::vector<Rec>{{EV_KEY, BTN_LEFT, 1}, kSyn}));
  nodes->unplug(mouse);
  liveHost->eventSystem().pumpInput();
  host.advance(0.1);
  EXPECT_EQ(recs(nodes->drain(kPosting)), (std::vector<Rec>{{EV_KEY, BTN_LEFT, 0}, kSyn}))
      << "the held click outlived its mouse";
}

// What a drag posts, read off the posting device: the key and button records in order (with
// their values) and the sums of its motion.
// Motion written while no button is down (before the press, after the release) counts apart.
struct Posted {
  std::vector<Rec> keys;
  int64_t dx = 0;
  int64_t dy = 0;
  int outsideTheHold = 0;
};
Posted postedOf(const std::vector<input_event>& records) {
  Posted out;
  std::set<uint16_t> buttons;
  for (const auto& r : records) {
    if (r.type == EV_KEY) out.keys.push_back({r.type, r.code, r.value});
    if (r.type == EV_KEY && r.code >= BTN_MOUSE && r.code < BTN_JOYSTICK) {
      if (r.value != 0) buttons.insert(r.code);
      else buttons.erase(r.code);
    }
    if (r.type != EV_REL || (r.code != REL_X && r.code != REL_Y)) continue;
    if (buttons.empty()) ++out.outsideTheHold;
    (r.code == REL_X ? out.dx : out.dy) += r.value;
  }
  return out;
}

// A button mapped to a click that holds (or to canvas pan) swallows the mouse's motion while it
// is held and drags the posted button instead: the posting device moves the pointer exactly as
// far as the mouse did, with the button down, and the modifiers of a hold are pressed once
// for the whole hold.
TEST_F(LiveInputEndToEnd, AMappedHoldDragsThePointerAsFarAsTheMouseMoved) {
  struct Case {
    const char* name;
    MappingAction action;
    std::vector<Rec> keys;
  };
  const Case cases[] = {
      {"a middle click that holds",
       MappingAction::mouseClick(MouseClickSpec::make(MouseOutputAction::middleClick, MouseClickMethod::hold, {})),
       {{EV_KEY, BTN_MIDDLE, 1}, {EV_KEY, BTN_MIDDLE, 0}}},
      {"a middle click", MappingAction::mouse(MouseOutputAction::middleClick),
       {{EV_KEY, BTN_MIDDLE, 1}, {EV_KEY, BTN_MIDDLE, 0}}},
      {"a shift-left click that holds",
       MappingAction::mouseClick(
           MouseClickSpec::make(MouseOutputAction::leftClick, MouseClickMethod::hold, ModifierSet::shift)),
       {{EV_KEY, KEY_LEFTSHIFT, 1}, {EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}, {EV_KEY, KEY_LEFTSHIFT, 0}}},
      {"canvas pan", MappingAction::canvasPan(),
       {{EV_KEY, KEY_SPACE, 1}, {EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}, {EV_KEY, KEY_SPACE, 0}}},
  };
  const int mirror = mirrorOf("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mapExtraButton(c.action);
    nodes->drain(kPosting);
    nodes->drain(static_cast<size_t>(mirror));
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
    for (int i = 0; i < 6; ++i) send(mouse, {evdevRecord(EV_REL, REL_X, 10), evdevRecord(EV_REL, REL_Y, 5)});
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
    host.advance(1.0);
    const Posted posted = postedOf(nodes->drain(kPosting));
    EXPECT_EQ(posted.keys, c.keys);
    EXPECT_EQ(posted.dx, 60);
    EXPECT_EQ(posted.dy, 30);
    EXPECT_EQ(posted.outsideTheHold, 0) << "motion posted while the button was not down";
    for (const auto& r : nodes->drain(static_cast<size_t>(mirror)))
      EXPECT_NE(r.type, EV_REL) << "the swallowed motion reached the mirror too";
  }
}

// A press the program holds back and then gives back to the desktop (the drag went another way
// than its mappings, or it is a double click's or a long press's first press dragged) reaches the
// desktop through the posting device; its release goes there too, so that the button does not
// stay held at the desktop (the mirror never had the press, and the kernel drops a release of a
// key not down). Also when the drag and the release are read at once, as a busy machine reads
// them, before the press given back is posted.
TEST_F(LiveInputEndToEnd, APressGivenBackAfterADragIsReleasedWhereItWasPressed) {
  struct Case {
    const char* name;
    MouseMapping mapping;
    int dx;
  };
  MouseMapping dragLeft;
  dragLeft.id = Uuid::random();
  dragLeft.trigger = MouseTrigger(3, {}, std::nullopt, ButtonPressKind::dragLeft);
  dragLeft.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
  MouseMapping doubleClick = dragLeft;
  doubleClick.trigger = MouseTrigger(3, {}, std::nullopt, ButtonPressKind::doubleClick);
  MouseMapping longPress = dragLeft;
  longPress.trigger = MouseTrigger(3, {}, std::nullopt, ButtonPressKind::longPress);
  MouseMapping commandDragLeft = dragLeft;
  commandDragLeft.trigger = MouseTrigger(3, ModifierSet::command, std::nullopt, ButtonPressKind::dragLeft);
  const Case cases[] = {
      {"a drag-left mapping dragged to the right", dragLeft, 10},
      {"a drag-left mapping dragged to the left with other modifiers", commandDragLeft, -10},
      {"a double-click mapping dragged", doubleClick, 10},
      {"a long-press mapping dragged", longPress, 10},
  };
  for (const bool together : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (together ? ", read at once" : ", read frame by frame"));
      auto config = model->store().configuration();
      for (auto& p : config.profiles) {
        if (p.applicationBundleID) continue;
        p.combinationRules.clear();
        p.combinationRules.push_back(CombinationRule{c.mapping});
      }
      model->store().save(config);
      host.runDue();
      const int mirror = mirrorOf("Example Mouse");
      ASSERT_GE(mirror, 0);
      nodes->drain(kPosting);
      nodes->drain(static_cast<size_t>(mirror));
      std::vector<std::vector<input_event>> frames{{evdevRecord(EV_KEY, BTN_MIDDLE, 1)}};
      for (int i = 0; i < 3; ++i) frames.push_back({evdevRecord(EV_REL, REL_X, c.dx)});
      frames.push_back({evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
      if (together) {
        const uint64_t now = static_cast<uint64_t>(host.clock().uptime() * 1e6);
        std::vector<input_event> records;
        for (const auto& frame : frames) {
          for (const auto& r : frame) records.push_back(evdevRecord(r.type, r.code, r.value, now));
          records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0, now));
        }
        ASSERT_TRUE(nodes->send(mouse, records));
        liveHost->eventSystem().pumpInput();
      } else {
        for (const auto& frame : frames) send(mouse, frame);
      }
      host.advance(1.0);
      std::vector<Rec> buttons;
      for (const auto& r : nodes->drain(kPosting))
        if (r.type == EV_KEY) buttons.push_back({r.type, r.code, r.value});
      EXPECT_EQ(buttons, (std::vector<Rec>{{EV_KEY, BTN_MIDDLE, 1}, {EV_KEY, BTN_MIDDLE, 0}}));
      for (const auto& r : nodes->drain(static_cast<size_t>(mirror)))
        EXPECT_FALSE(r.type == EV_KEY && r.code == BTN_MIDDLE) << "the middle button's " << r.value << " on the mirror";
      EXPECT_FALSE(nodes->heldKeys(kPosting).test(BTN_MIDDLE)) << "the middle button stays held at the desktop";
    }
  }
}

// The modifier keys down at an X server whose devices are the keyboard and the posting device:
// the kernel passes a key record only when it changes its device's state, and X lets a key go at
// any device's release of it.
struct DesktopModifiers {
  std::set<uint16_t> down;
  std::set<uint16_t> postingHolds;
  void keyboard(uint16_t code, bool pressed) {
    if (pressed) down.insert(code);
    else down.erase(code);
  }
  void posting(const input_event& r) {
    if (r.type != EV_KEY) return;
    if (r.value != 0 ? !postingHolds.insert(r.code).second : postingHolds.erase(r.code) == 0) return;
    keyboard(r.code, r.value != 0);
  }
};

// A scroll the program posts or rewrites reaches the desktop with exactly its own modifiers: a
// modifier the user holds that the scroll must not carry is let go at the desktop once before the
// stream's first event and held again once after its last (the shipped fast scroll on Ctrl, the
// zoom moved to Shift, which carries the zoom's Ctrl), one it needs is pressed for it; so the
// desktop sees no lone modifier tap between two events. A key typed in the middle of the stream
// has the user's modifier down again at the desktop first. The user's modifier is down at the
// desktop again afterwards, and the posting device holds nothing once the keyboard lets go.
TEST_F(LiveInputEndToEnd, AModifierWheelPresetsScrollCarriesExactlyItsOutputModifiers) {
  struct Case {
    const char* name;
    uint16_t held;                 // on the keyboard
    bool zoomOnShift;              // the zoom preset moved to Shift
    bool smooth;                   // the scroll posted by the smooth animator, else rewritten
    std::set<uint16_t> carried;    // the modifiers down at the desktop with each scroll record
    bool typesInTheMiddle;         // a key typed on the keyboard while the stream goes on
  };
  const Case cases[] = {
      {"fast scrolling on Ctrl, smoothed", KEY_LEFTCTRL, false, true, {}, false},
      {"fast scrolling on Ctrl, rewritten", KEY_LEFTCTRL, false, false, {}, false},
      {"the zoom moved to Shift", KEY_LEFTSHIFT, true, false, {KEY_LEFTCTRL}, false},
      {"fast scrolling on Ctrl, a key typed in the middle", KEY_LEFTCTRL, false, true, {}, true},
  };
  const int keyboard = nodes->plug(evdevKeyboard());
  liveHost->eventSystem().pumpInput();
  host.runDue();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = model->store().configuration();
    for (auto& p : config.profiles) {
      if (p.applicationBundleID) continue;
      ScrollExperienceSettings experience;
      if (!c.smooth) experience.smoothness = WheelSmoothness::off;
      p.scrollExperienceSettings = experience;
      if (c.zoomOnShift) {
        std::vector<MouseMapping> mappings;
        for (const auto& r : p.buttonRules) mappings.push_back(r.mapping);
        mappings = ModifierWheelPresetRules::applying(
            ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::shift), 1.0, false,
                                           VariableWheelSpeedMode::accelerated),
            ModifierWheelPresetKind::zoom, mappings);
        p.buttonRules.clear();
        for (auto& m : mappings) p.buttonRules.push_back(ButtonRule{m});
      }
    }
    model->store().save(config);
    host.runDue();
    nodes->drain(kPosting);
    DesktopModifiers desktop;
    send(keyboard, {evdevRecord(EV_KEY, c.held, 1)});
    desktop.keyboard(c.held, true);
    int scrolls = 0;
    int scrollsAfterTheKey = 0;
    int changes = 0;  // of the user's modifier at the desktop
    std::set<std::set<uint16_t>> carried;
    const auto read = [&](bool afterTheKey) {
      for (const auto& r : nodes->drain(kPosting)) {
        const bool was = desktop.down.contains(c.held);
        desktop.posting(r);
        if (desktop.down.contains(c.held) != was) ++changes;
        if (r.type == EV_REL && r.code == REL_WHEEL_HI_RES) {
          ++scrolls;
          if (afterTheKey) ++scrollsAfterTheKey;
          carried.insert(desktop.down);
        }
      }
    };
    send(mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
    if (c.typesInTheMiddle) {
      read(false);
      ASSERT_GT(scrolls, 0);
      send(keyboard, {evdevRecord(EV_KEY, KEY_A, 1)});
      // Written as the key is read, before the stream's next frame (which lets it go again).
      std::optional<Rec> first;
      for (const auto& r : nodes->drain(kPosting)) {
        if (!first && r.type == EV_KEY) first = Rec{r.type, r.code, r.value};
        desktop.posting(r);
      }
      EXPECT_EQ(first, (Rec{EV_KEY, c.held, 1})) << "a key typed in the middle of the scroll went without the user's modifier";
      send(keyboard, {evdevRecord(EV_KEY, KEY_A, 0)});
    }
    host.advance(2.0);
    read(c.typesInTheMiddle);
    EXPECT_GT(scrolls, 0);
    if (c.typesInTheMiddle) {
      EXPECT_GT(scrollsAfterTheKey, 0) << "the stream ended before the key";
    } else {
      EXPECT_EQ(changes, 2) << "the user's modifier was not let go once and held again once at the desktop";
    }
    ASSERT_EQ(carried.size(), 1u) << "the scroll's modifiers changed from record to record";
    EXPECT_EQ(*carried.begin(), c.carried);
    EXPECT_EQ(desktop.down, (std::set<uint16_t>{c.held})) << "the user's modifier is not down again";
    send(keyboard, {evdevRecord(EV_KEY, c.held, 0)});
    desktop.keyboard(c.held, false);
    host.advance(0.5);
    for (const auto& r : nodes->drain(kPosting)) desktop.posting(r);
    EXPECT_TRUE(desktop.postingHolds.empty()) << "the posting device still holds a modifier";
    EXPECT_TRUE(desktop.down.empty());
  }
}

// A click lock presses its modifier keys around the left button's press only: once locked the
// desktop holds the left button and no modifier, so that what is typed or clicked while locked,
// and the locked drag itself, carry none; the unlock's release carries none either. A mapped
// click that holds keeps its modifiers down at the desktop until its release.
TEST_F(LiveInputEndToEnd, AClickLockLeavesOnlyTheLeftButtonHeldAtTheDesktop) {
  struct Case {
    const char* name;
    MappingAction action;
    bool toggles;                    // ended by a second press, else by the release
    std::set<uint16_t> whileHeld;    // what the posting device holds once it is on
    std::set<uint16_t> atRelease;    // the modifier keys down at the desktop as the left goes up
  };
  const auto lock = [](ModifierSet m) {
    return MappingAction::mouseClick(MouseClickSpec::make(MouseOutputAction::clickLock, std::nullopt, m));
  };
  const Case cases[] = {
      {"a click lock with ⌘", lock(ModifierSet::command), true, {BTN_LEFT}, {}},
      {"a click lock with ⌘⇧", lock(ModifierSet::command | ModifierSet::shift), true, {BTN_LEFT}, {}},
      {"a ⌘-left click that holds",
       MappingAction::mouseClick(MouseClickSpec::make(MouseOutputAction::leftClick, MouseClickMethod::hold, ModifierSet::command)),
       false, {KEY_LEFTMETA, BTN_LEFT}, {KEY_LEFTMETA}},
  };
  const auto held = [&] {
    std::set<uint16_t> out;
    const auto keys = nodes->heldKeys(kPosting);
    for (size_t code = 0; code < keys.size(); ++code)
      if (keys.test(code)) out.insert(static_cast<uint16_t>(code));
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mapExtraButton(c.action);
    nodes->drain(kPosting);
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
    if (c.toggles) send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
    host.advance(1.0);
    DesktopModifiers desktop;
    for (const auto& r : nodes->drain(kPosting)) desktop.posting(r);
    EXPECT_EQ(held(), c.whileHeld);
    if (c.toggles) send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 1)});
    send(mouse, {evdevRecord(EV_KEY, BTN_EXTRA, 0)});
    host.advance(1.0);
    std::optional<std::set<uint16_t>> atRelease;
    for (const auto& r : nodes->drain(kPosting)) {
      if (r.type == EV_KEY && r.code == BTN_LEFT && r.value == 0) {
        atRelease.emplace();
        for (auto code : desktop.down)
          if (code < BTN_MISC) atRelease->insert(code);
      }
      desktop.posting(r);
    }
    EXPECT_EQ(atRelease, c.atRelease);
    EXPECT_TRUE(held().empty()) << "the posting device still holds a key";
  }
}

// What the onboarding tells a Linux user exists in the English table.
TEST(LiveInputPermissions, TheDeviceAccessTextsHaveEnglishTexts) {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "CORVANE_SOURCE_DIR is not set";
  std::ifstream in(std::string(source) + "/resources/en.lproj/Localizable.json");
  std::stringstream table;
  table << in.rdbuf();
  const auto state = permissionOnboardingState(PermissionManager::Status::deniedOrNotGranted,
                                               PermissionManager::Status::deniedOrNotGranted,
                                               platform::PermissionGrantRoute::inputDeviceAccess);
  for (const auto& key : {state.cards[0].detailKey, state.cards[1].detailKey, state.finishHintKey})
    EXPECT_NE(table.str().find("\"" + key + "\": \""), std::string::npos) << key;
}

// A start with a keyboard and a mouse names neither in the log: the log can be copied and sent.
TEST_F(LiveInputEndToEnd, TheLogOfAStartNamesNoInputDevice) {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "KB-0042", {}, true};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  nodes->plug(keys);
  liveHost->eventSystem().pumpInput();
  host.advance(1);
  size_t inputLines = 0;
  for (const auto& r : host.log().records()) {
    EXPECT_EQ(r.message.find("Example"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("KB-0042"), std::string::npos) << r.message;
    // Each device's own line ("Input device eventN: <ids> (<roles>)"); the mouse's grab is said too.
    if (r.message.starts_with("Input device event") && r.message.find(" is ") == std::string::npos) ++inputLines;
  }
  EXPECT_EQ(inputLines, 2u);
}

// Quitting lets go of every device.
TEST_F(LiveInputEndToEnd, QuittingUngrabsTheMice) {
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  model.reset();
  liveHost.reset();
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_EQ(nodes->openCount(mouse), 0);
}

}  // namespace
}  // namespace corvane::shell_test

