// The machine's input over evdev and uinput, driven through the device-node seam: devices as
// data in a fake sysfs tree and node folder, records over socket pairs, and the real
// discovery, translation, grab, mirror and posting code in between.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <thread>
#include <tuple>

#include "core/devices/DeviceLogID.h"
#include "tests/support/FakeEvdevNodes.h"
#include "tests/support/FakeNodesInput.h"
#include "platform/live/DeviceReader.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/live/LiveHost.h"
#include "platform/live/LiveMultitouch.h"
#include "platform/live/MirrorReaderWait.h"
#include "platform/live/MirrorRemoval.h"
#include "platform/DesktopKeys.h"
#include "platform/live/QtKeyCodes.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::live {
namespace {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// --- Devices as data ---
FakeEvdevNodes::Device usbMouse(std::string name = "Example Mouse") {
  FakeEvdevNodes::Device d{std::move(name), BUS_USB, 0x046d, 0xc077, "", {}};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
  d.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL, REL_HWHEEL_HI_RES};
  d.capabilities.misc = {MSC_SCAN};
  return d;
}

FakeEvdevNodes::Device keyboard() {
  FakeEvdevNodes::Device d{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) d.capabilities.keys.insert(code);
  d.capabilities.misc = {MSC_SCAN};
  return d;
}

FakeEvdevNodes::Device touchpad() {
  FakeEvdevNodes::Device d{"Example Touchpad", BUS_I2C, 0x06cb, 0xcd7d, "", {}};
  d.capabilities.keys = {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOUCH};
  d.capabilities.misc = {MSC_TIMESTAMP};
  d.capabilities.absolute = {{ABS_X, {0, 1200, 12}}, {ABS_Y, {0, 800, 12}}, {ABS_MT_SLOT, {0, 4, 0}},
                             {ABS_MT_POSITION_X, {0, 1200, 12}}, {ABS_MT_POSITION_Y, {0, 800, 12}},
                             {ABS_MT_TRACKING_ID, {0, 65535, 0}}};
  d.capabilities.properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD};
  return d;
}

// One finger put on a touchpad in slot 0, and lifted again (a frame's records, without its end).
std::vector<input_event> oneFingerDown() {
  return {evdevRecord(EV_ABS, ABS_MT_SLOT, 0),         evdevRecord(EV_ABS, ABS_MT_TRACKING_ID, 1),
          evdevRecord(EV_ABS, ABS_MT_POSITION_X, 100), evdevRecord(EV_ABS, ABS_MT_POSITION_Y, 100),
          evdevRecord(EV_KEY, BTN_TOUCH, 1),           evdevRecord(EV_KEY, BTN_TOOL_FINGER, 1)};
}
std::vector<input_event> oneFingerUp() {
  return {evdevRecord(EV_ABS, ABS_MT_TRACKING_ID, -1), evdevRecord(EV_KEY, BTN_TOUCH, 0),
          evdevRecord(EV_KEY, BTN_TOOL_FINGER, 0)};
}

std::vector<input_event> frame(std::vector<input_event> records, uint64_t microseconds = 0) {
  for (auto& r : records) {
    r.input_event_sec = static_cast<decltype(r.input_event_sec)>(microseconds / 1000000);
    r.input_event_usec = static_cast<decltype(r.input_event_usec)>(microseconds % 1000000);
  }
  records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0, microseconds));
  return records;
}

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

// The keys and buttons pressed in records, in order.
std::vector<uint16_t> keysPressedOn(const std::vector<input_event>& records) {
  std::vector<uint16_t> pressed;
  for (const auto& r : records)
    if (r.type == EV_KEY && r.value == 1) pressed.push_back(r.code);
  return pressed;
}

class LiveInputTest : public ::testing::Test {
 protected:
  ~LiveInputTest() override { events.reset(); }

  void start(std::optional<bool> displayGivesPointer = std::nullopt) {
    events = std::make_unique<LiveEventSystem>(
        dispatch.clock(), dispatch.mainQueue(),
        fakeNodesInput(nodes, platform::Logger(log, "test", "Input"), displayGivesPointer));
  }
  LiveInput& input() { return *events->liveInput(); }

  // What a person does: records on a device, then the program reads them and runs its queue.
  void send(int device, const std::vector<input_event>& records) {
    ASSERT_TRUE(nodes->send(device, records)) << "device " << device << " is not open";
    events->pumpInput();
    dispatch.runDue();
  }
  void pump() {
    events->pumpInput();
    dispatch.runDue();
  }

  std::shared_ptr<platform::EventTap> activeTap(std::function<TapResult(Event&)> verdict) {
    return events->tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                             platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                             [this, verdict](platform::EventTapProxy, EventType, Event& e) {
                               seen.push_back(e);
                               return verdict(e);
                             });
  }

  // The log's lines about nodes that stamp on the kernel's own clock.
  int ownClockLines() const {
    int n = 0;
    for (const auto& record : log.records("Input")) n += record.message.find("kernel's own clock") != std::string::npos;
    return n;
  }

  // The nodes' clock (what records are stamped with, µs) moves with the manual clock, from 0 now;
  // `atPadClock` runs the queues up to that time.
  void padClockFollowsDispatch() {
    padClockZero = dispatch.clock().uptime();
    nodes->setClockSource(
        [this] { return static_cast<int64_t>(std::llround((dispatch.clock().uptime() - padClockZero) * 1e6)); });
  }
  void atPadClock(int64_t microseconds) { dispatch.advanceTo(padClockZero + static_cast<double>(microseconds) / 1e6); }
  double padClockZero = 0;

  // The sink of the virtual mirror of a device name; -1 when none was made.
  int mirrorSink(const std::string& name) const { return nodes->liveSink("Corvane mirror of " + name); }
  static constexpr size_t kPostingSink = 0;

  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  sim::SimDispatch dispatch;
  sim::RecordingLog log;
  std::unique_ptr<LiveEventSystem> events;
  std::vector<Event> seen;
};

// Which nodes are read and what they are, from capabilities and sysfs.
TEST_F(LiveInputTest, FindsPointersAndKeyboardsWithTheIdentityTheHidMonitorReads) {
  auto mouse = usbMouse();
  mouse.bus = BUS_BLUETOOTH;
  mouse.uniq = "aa:bb:cc:dd:ee:ff";
  const int m = nodes->plug(mouse);
  const int k = nodes->plug(keyboard());
  const int t = nodes->plug(touchpad());
  FakeEvdevNodes::Device ours = usbMouse("Corvane virtual input");
  const int o = nodes->plug(ours);
  FakeEvdevNodes::Device lid{"Lid Switch", BUS_HOST, 0, 0, "", {}};
  const int l = nodes->plug(lid);
  start();

  const auto devices = input().devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].number, m);
  EXPECT_EQ(devices[0].name, "Example Mouse");
  EXPECT_EQ(devices[0].bus, BUS_BLUETOOTH);
  EXPECT_EQ(devices[0].vendor, 0x046d);
  EXPECT_EQ(devices[0].product, 0xc077);
  EXPECT_EQ(devices[0].uniq, "aa:bb:cc:dd:ee:ff");
  EXPECT_EQ(devices[0].roles, EvdevRole::pointer);
  EXPECT_EQ(devices[1].number, k);
  EXPECT_EQ(devices[1].roles, EvdevRole::keyboard);
  EXPECT_EQ(devices[2].number, t);
  EXPECT_EQ(devices[2].roles, EvdevRole::touchpad);
  // The program's own device and a switch are not read.
  EXPECT_EQ(nodes->openCount(o), 0);
  EXPECT_EQ(nodes->openCount(l), 0);
  // Nothing is grabbed while no tap wants it, and a touchpad not while no gesture is acted on.
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_TRUE(nodes->isGrabbed(m));
  EXPECT_FALSE(nodes->isGrabbed(k));
  EXPECT_FALSE(nodes->isGrabbed(t));
}

// Records to events, frame by frame: one table of what a device sends and what the taps see.
TEST(EvdevTranslatorTest, TranslatesFramesToTheProgramsEvents) {
  struct Case {
    const char* name;
    std::vector<std::vector<input_event>> before;  // earlier frames
    std::vector<input_event> frame;
    std::vector<EventType> types;
    std::function<void(const std::vector<Event>&)> check;
  };
  auto key = [](uint16_t code, int32_t value) { return evdevRecord(EV_KEY, code, value); };
  auto rel = [](uint16_t code, int32_t value) { return evdevRecord(EV_REL, code, value); };
  const std::vector<Case> cases = {
      {"left press", {}, {evdevRecord(EV_MSC, MSC_SCAN, 0x90001), key(BTN_LEFT, 1)}, {EventType::leftMouseDown},
       [](const auto& e) { EXPECT_EQ(e[0].integerField(EventField::mouseEventButtonNumber), 0); }},
      {"side button is button 4", {}, {key(BTN_SIDE, 1)}, {EventType::otherMouseDown},
       [](const auto& e) { EXPECT_EQ(e[0].integerField(EventField::mouseEventButtonNumber), 3); }},
      {"extra button is button 5", {{key(BTN_EXTRA, 1)}}, {key(BTN_EXTRA, 0)}, {EventType::otherMouseUp},
       [](const auto& e) { EXPECT_EQ(e[0].integerField(EventField::mouseEventButtonNumber), 4); }},
      {"motion then click", {}, {rel(REL_X, 5), rel(REL_Y, -3), key(BTN_RIGHT, 1)},
       {EventType::mouseMoved, EventType::rightMouseDown},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::mouseEventDeltaX), 5);
         EXPECT_EQ(e[0].integerField(EventField::mouseEventDeltaY), -3);
         EXPECT_EQ(e[0].location(), (Point{105, 197}));
         EXPECT_EQ(e[1].location(), (Point{105, 197}));
       }},
      {"drag with the left button", {{key(BTN_LEFT, 1)}}, {rel(REL_X, 1)}, {EventType::leftMouseDragged}, nullptr},
      {"drag with the middle button", {{key(BTN_MIDDLE, 1)}}, {rel(REL_Y, 1)}, {EventType::otherMouseDragged},
       [](const auto& e) { EXPECT_EQ(e[0].integerField(EventField::mouseEventButtonNumber), 2); }},
      {"wheel notch", {}, {rel(REL_WHEEL, -1), rel(REL_WHEEL_HI_RES, -120)}, {EventType::scrollWheel},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::scrollWheelEventDeltaAxis1), -1);
         EXPECT_EQ(e[0].doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1), -1.0);
         EXPECT_EQ(e[0].integerField(EventField::scrollWheelEventPointDeltaAxis1), -10);
         EXPECT_EQ(e[0].integerField(EventField::scrollWheelEventIsContinuous), 0);
       }},
      {"high-resolution step between notches", {}, {rel(REL_WHEEL_HI_RES, 15)}, {EventType::scrollWheel},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::scrollWheelEventDeltaAxis1), 0);
         EXPECT_EQ(e[0].doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1), 0.125);
       }},
      {"tilt right counts leftward on axis 2", {}, {rel(REL_HWHEEL, 1), rel(REL_HWHEEL_HI_RES, 120)},
       {EventType::scrollWheel},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::scrollWheelEventDeltaAxis2), -1);
         EXPECT_EQ(e[0].doubleField(EventField::scrollWheelEventFixedPtDeltaAxis2), -1.0);
       }},
      {"a held modifier flags the click", {{key(KEY_LEFTMETA, 1)}, {key(KEY_RIGHTSHIFT, 1)}}, {key(BTN_LEFT, 1)},
       {EventType::leftMouseDown},
       [](const auto& e) {
         EXPECT_EQ(e[0].flags(), platform::EventFlag::command | platform::EventFlag::shift);
       }},
      {"modifier key changes the flags", {}, {key(KEY_LEFTCTRL, 1)}, {EventType::flagsChanged},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::keyboardEventKeycode), 59);
         EXPECT_EQ(e[0].flags(), platform::EventFlag::control);
       }},
      {"key and its repeat", {}, {key(KEY_A, 1), key(KEY_A, 2)}, {EventType::keyDown, EventType::keyDown},
       [](const auto& e) {
         EXPECT_EQ(e[0].integerField(EventField::keyboardEventKeycode), 0);
         EXPECT_EQ(e[0].integerField(EventField::keyboardEventAutorepeat), 0);
         EXPECT_EQ(e[1].integerField(EventField::keyboardEventAutorepeat), 1);
       }},
      {"volume key", {}, {key(KEY_VOLUMEUP, 1)}, {EventType::systemDefined},
       [](const auto& e) { EXPECT_EQ(e[0].systemDefined().data1, 0x0A00); }},
      {"a second press without release is no edge", {{key(BTN_LEFT, 1)}}, {key(BTN_LEFT, 1)}, {}, nullptr},
      {"unknown records make no event", {}, {evdevRecord(EV_REL, REL_DIAL, 1), evdevRecord(EV_MSC, MSC_SCAN, 3)}, {},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EvdevTranslator translator;
    EvdevInputState state;
    state.pointer = {100, 200};
    EvdevFrame f;
    for (const auto& earlier : c.before) {
      for (const auto& r : earlier) translator.feed(r, state, f, nullptr);
      ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, f, nullptr));
      f.clear();
    }
    for (const auto& r : c.frame) ASSERT_FALSE(translator.feed(r, state, f, nullptr));
    ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0, 2'500'000), state, f, nullptr));
    std::vector<EventType> types;
    for (const auto& e : f.events) types.push_back(e.type());
    EXPECT_EQ(types, c.types);
    for (const auto& e : f.events) EXPECT_EQ(e.timestamp(), 2'500'000'000u);
    // Records no event owns are passed on as they are; a scan code goes with its key.
    for (size_t i = 0; i < f.records.size(); ++i) {
      const bool scanOfAKey = f.records[i].type == EV_MSC && i + 1 < f.records.size() && f.records[i + 1].type == EV_KEY;
      if ((f.records[i].type == EV_MSC && !scanOfAKey) || (f.records[i].type == EV_REL && f.records[i].code == REL_DIAL)) {
        EXPECT_EQ(f.owner[i], -1);
      } else if (scanOfAKey && !c.types.empty()) {
        EXPECT_EQ(f.owner[i], f.owner[i + 1]);
      }
    }
    if (c.check && f.events.size() == c.types.size()) c.check(f.events);
  }
}

// Which event each record of a frame belongs to (-1: passed on as it is): what a changed or
// swallowed event takes out of the frame.
TEST(EvdevTranslatorTest, EachRecordBelongsToTheEventMadeOfIt) {
  struct Case {
    const char* name;
    std::vector<input_event> before;  // an earlier frame
    std::vector<input_event> frame;
    std::vector<EventType> types;
    std::vector<int32_t> owners;
  };
  auto key = [](uint16_t code, int32_t value) { return evdevRecord(EV_KEY, code, value); };
  auto rel = [](uint16_t code, int32_t value) { return evdevRecord(EV_REL, code, value); };
  const std::vector<Case> cases = {
      {"motion, buttons and wheel in one frame",
       {},
       {rel(REL_WHEEL, 1), key(BTN_LEFT, 1), rel(REL_X, 2), evdevRecord(EV_MSC, MSC_SCAN, 1), rel(REL_WHEEL_HI_RES, 120),
        key(BTN_RIGHT, 1), rel(REL_Y, 1)},
       {EventType::mouseMoved, EventType::leftMouseDown, EventType::rightMouseDown, EventType::scrollWheel},
       {3, 1, 0, -1, 3, 2, 0}},
      {"a key's scan code is its key's", {}, {key(KEY_LEFTSHIFT, 1), evdevRecord(EV_MSC, MSC_SCAN, 4), key(KEY_A, 1)},
       {EventType::flagsChanged, EventType::keyDown}, {0, 1, 1}},
      {"a button's scan code goes with the button, not the motion",
       {},
       {evdevRecord(EV_MSC, MSC_SCAN, 0x90004), key(BTN_SIDE, 1), rel(REL_X, 2)},
       {EventType::mouseMoved, EventType::otherMouseDown},
       {1, 1, 0}},
      {"the scan code of a key that makes no event passes with it", {key(BTN_LEFT, 1)},
       {evdevRecord(EV_MSC, MSC_SCAN, 0x90001), key(BTN_LEFT, 1)}, {}, {-1, -1}},
      {"tilt alone", {}, {rel(REL_HWHEEL, 1), rel(REL_HWHEEL_HI_RES, 60)}, {EventType::scrollWheel}, {0, 0}},
      {"a press that is no edge beside a drag", {key(BTN_LEFT, 1)}, {key(BTN_LEFT, 1), rel(REL_X, 1)},
       {EventType::leftMouseDragged}, {-1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EvdevTranslator translator;
    EvdevInputState state;
    EvdevFrame f;
    for (const auto& r : c.before) translator.feed(r, state, f, nullptr);
    if (!c.before.empty()) {
      ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, f, nullptr));
      f.clear();
    }
    for (const auto& r : c.frame) ASSERT_FALSE(translator.feed(r, state, f, nullptr));
    ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, f, nullptr));
    std::vector<EventType> types;
    for (const auto& e : f.events) types.push_back(e.type());
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(f.owner, c.owners);
    EXPECT_EQ(recs(f.records), recs(c.frame)) << "the frame's records as read";
  }
}

// After lost records the state is brought back to the device's: a release that was lost is
// made up, and so is a press.
TEST(EvdevTranslatorTest, ResynchronisesAfterDroppedRecordsWithoutLosingAnEdge) {
  EvdevTranslator translator;
  EvdevInputState state;
  EvdevFrame f;
  auto feedFrame = [&](std::vector<input_event> records, const EvdevTranslator::PressedKeys& pressed) {
    f.clear();
    bool complete = false;
    for (const auto& r : records) complete = translator.feed(r, state, f, pressed);
    return complete;
  };
  ASSERT_TRUE(feedFrame({evdevRecord(EV_KEY, BTN_SIDE, 1), evdevRecord(EV_SYN, SYN_REPORT, 0)}, nullptr));
  std::set<uint16_t> pressed = {BTN_LEFT};
  // The side button's release and the left press were in what the kernel dropped.
  ASSERT_FALSE(feedFrame({evdevRecord(EV_SYN, SYN_DROPPED, 0), evdevRecord(EV_KEY, BTN_SIDE, 0),
                          evdevRecord(EV_REL, REL_X, 40)},
                         [&] { return std::optional(pressed); }));
  ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, f, [&] { return std::optional(pressed); }));
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_EQ(f.events[0].type(), EventType::otherMouseUp);
  EXPECT_EQ(f.events[0].integerField(EventField::mouseEventButtonNumber), 3);
  EXPECT_EQ(f.events[1].type(), EventType::leftMouseDown);
  EXPECT_EQ(recs(f.records), (std::vector<Rec>{{EV_KEY, BTN_SIDE, 0}, {EV_KEY, BTN_LEFT, 1}}));
  EXPECT_FALSE(translator.isHeld(BTN_SIDE));
  EXPECT_TRUE(translator.isHeld(BTN_LEFT));
}

// A high-resolution wheel's steps add up to the points of the notches they make: each device
// keeps the fraction of a point a step leaves over for its next step (dropped when the wheel
// turns back), so that 8 steps of 15 units scroll a notch's ten points as one notch of 120 does.
// A step that makes no whole point makes no event: its records wait, out of its frame, and go
// summed into the records of the axis's next step, whose event carries them (its fixed-point
// delta their lines), so that every event scrolls whole points and 12 steps of 10 units make a
// notch's ten, each the same whatever reads them. A step that carries the kernel's notch (a
// line) never waits, and what waits is dropped when the wheel turns back, as the fraction is:
// a line has its own notch's sign, and a frame's records all have its step's. What waits of
// steps the desktop had from the mouse itself (before the grab) is dropped, not brought again.
// Each event written back (as a mirror writes an event a tap changed, or the posting device a
// scroll it posts) gives the desktop the step's units and the mouse's own notches, where the
// mouse put them: a turn back leaves no line behind, nor makes one of its own.
TEST(EvdevTranslatorTest, HighResolutionStepsAddUpToTheirNotchesPoints) {
  struct Step {
    int device;
    uint16_t code;  // REL_WHEEL_HI_RES or REL_HWHEEL_HI_RES
    int32_t units;
    int32_t lines = 0;  // the kernel's notch sent with the step (REL_WHEEL or REL_HWHEEL)
    bool desktops = false;  // the frame reached the desktop from the mouse, not through the program
  };
  const std::optional<int64_t> W;  // the step waits: no event
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::optional<int64_t>> points;  // each step's point delta, on the step's axis
    double sums[2];  // of what a reader takes, by device: the points, or ten a line when none
  };
  auto steps = [](int count, int32_t units, int device = 0, uint16_t code = REL_WHEEL_HI_RES) {
    return std::vector<Step>(static_cast<size_t>(count), Step{device, code, units});
  };
  auto notch = [](int32_t units, int32_t lines, uint16_t code = REL_WHEEL_HI_RES) {
    return std::vector<Step>{Step{0, code, units, lines}};
  };
  auto desktops = [](int count, int32_t units) {
    return std::vector<Step>(static_cast<size_t>(count), Step{0, REL_WHEEL_HI_RES, units, 0, true});
  };
  auto join = [](std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  auto each = [](std::initializer_list<std::optional<int64_t>> notch, int times) {
    std::vector<std::optional<int64_t>> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), notch);
    return out;
  };
  auto interleaved = join({steps(1, -15, 0), steps(1, -15, 1)});
  std::vector<Step> twoDevices;
  for (int i = 0; i < 8; ++i) twoDevices.insert(twoDevices.end(), interleaved.begin(), interleaved.end());
  std::vector<std::optional<int64_t>> twoDevicesPoints;
  for (int64_t p : {-1, -1, -1, -2, -1, -1, -1, -2}) twoDevicesPoints.insert(twoDevicesPoints.end(), {p, p});
  const std::vector<Case> cases = {
      {"multiplier 1: a notch a step", steps(3, -120), {-10, -10, -10}, {-30, 0}},
      {"multiplier 4: 30 units a step", steps(8, 30), {2, 3, 2, 3, 2, 3, 2, 3}, {20, 0}},
      {"multiplier 8: 15 units a step", steps(8, -15), {-1, -1, -1, -2, -1, -1, -1, -2}, {-10, 0}},
      {"3 notches of multiplier 8", steps(24, -15), each({-1, -1, -1, -2, -1, -1, -1, -2}, 3), {-30, 0}},
      {"two quarter notches: half a notch's points", steps(4, 15), {1, 1, 1, 2}, {5, 0}},
      {"the wheel turned back drops what the other way left", join({steps(3, 15), steps(2, -15), steps(1, 15)}),
       {1, 1, 1, -1, -1, 1}, {2, 0}},
      {"each device keeps its own fraction", twoDevices, twoDevicesPoints, {-10, -10}},
      {"the tilt wheel: axis 2 counts leftward", steps(8, 15, 0, REL_HWHEEL_HI_RES), {-1, -1, -1, -2, -1, -1, -1, -2},
       {-10, 0}},
      {"multiplier 10: 12 units, a point a step", steps(20, -12), each({-1}, 20), {-20, 0}},
      {"multiplier 12: 10 units a step", steps(24, -10), each({W, -1, -1, -1, -1, -1, W, -1, -1, -1, -1, -1}, 2),
       {-20, 0}},
      {"multiplier 12, the tilt wheel", steps(12, 10, 0, REL_HWHEEL_HI_RES),
       {W, -1, -1, -1, -1, -1, W, -1, -1, -1, -1, -1}, {-10, 0}},
      {"multiplier 24: 5 units a step", steps(24, 5), each({W, W, 1, W, 1, W, W, 1, W, 1, W, 1}, 2), {10, 0}},
      {"steps of less and more than a point (40 units, 4 kept)",
       join({steps(1, 7), steps(1, 13), steps(1, 7), steps(1, 13)}), {W, 1, 1, 1}, {3, 0}},
      {"a step under a point turned back: what waited is dropped, as the fraction is",
       join({steps(1, 10), steps(2, -10)}), {W, W, -1}, {-1, 0}},
      // A wheel of 24 steps a notch turned back near its notch: the kernel's count of the
      // notch is not dropped when the wheel turns back, so its line comes with a step that
      // makes no point of its own.
      {"24 steps a notch, turned back by one and on: the notch's step does not wait",
       join({steps(23, 5), steps(1, -5), steps(1, 5), notch(5, 1), steps(3, -5)}),
       [&] {
         auto p = each({W, W, 1, W, 1, W, W, 1, W, 1, W, 1}, 2);
         p.resize(23);
         p.insert(p.end(), {W, W, 0, W, W, -1});
         return p;
       }(),
       {9 - 1 + 10 / 12.0, 0}},
      {"12 steps a notch, one step back before the notch",
       join({steps(11, 10), steps(1, -10), steps(1, 10), notch(10, 1)}),
       {W, 1, 1, 1, 1, 1, W, 1, 1, 1, 1, W, W, 1}, {10, 0}},
      {"24 steps a notch wobbling under a point", join({steps(1, 5), steps(1, -5), steps(1, 5), steps(1, -5)}),
       {W, W, W, W}, {0, 0}},
      {"the notch's step turned back at once", join({steps(1, -5), notch(5, 1), steps(1, -5), notch(-5, -1)}),
       {W, 0, W, 0}, {5 / 12.0 - 10 / 12.0, 0}},
      {"the tilt wheel's notch after a step back",
       join({steps(11, 10, 0, REL_HWHEEL_HI_RES), steps(1, -10, 0, REL_HWHEEL_HI_RES),
             steps(1, 10, 0, REL_HWHEEL_HI_RES), notch(10, 1, REL_HWHEEL_HI_RES)}),
       {W, -1, -1, -1, -1, -1, W, -1, -1, -1, -1, W, W, -1}, {-10, 0}},
      {"each device keeps what waits of its own", join({steps(1, 10, 0), steps(1, 10, 1), steps(1, 10, 0)}),
       {W, W, 1}, {1, 0}},
      // Part of a notch, then a whole one the other way: the notch's line is the mouse's, where
      // the mouse sends it, whatever the other way left.
      {"a quarter notch down, then a plain notch up", join({steps(1, -30), notch(120, 1)}), {-2, 10}, {8, 0}},
      {"then half a notch down: its points, no line", join({steps(1, -30), notch(120, 1), steps(1, -60)}),
       {-2, 10, -5}, {3, 0}},
      {"three quarters down, then a notch up whose line comes with its last step",
       join({steps(3, -30), steps(3, 30), notch(30, 1)}), {-2, -3, -2, 2, 3, 2, 3}, {3, 0}},
      // A mouse that counts its notches afresh when turned back, the line at half a notch.
      {"half a notch down, then the line of the way up at half a notch",
       join({steps(4, -15), steps(3, 15), notch(15, 1), steps(4, 15)}), {-1, -1, -1, -2, 1, 1, 1, 2, 1, 1, 1, 2},
       {5, 0}},
      // The kernel's count goes on through the turn: the line of the way up comes late.
      {"three quarters down, then the way up's line after seven quarters",
       join({steps(3, -30), steps(6, 30), notch(30, 1), steps(1, 30)}), {-2, -3, -2, 2, 3, 2, 3, 2, 3, 2, 3},
       {13, 0}},
      {"the tilt wheel: a quarter notch left, then a plain notch right",
       join({steps(1, -30, 0, REL_HWHEEL_HI_RES), notch(120, 1, REL_HWHEEL_HI_RES)}), {2, -10}, {-8, 0}},
      // The grab comes in the middle of a notch of 12 steps.
      {"a step under a point the desktop had from the mouse waits no more",
       join({desktops(1, 10), steps(10, 10), notch(10, 1)}), {W, 1, 1, 1, 1, 1, W, 1, 1, 1, 1, 1}, {10, 0}},
      {"two steps under a point the desktop had, then the program's", join({desktops(2, 5), steps(1, 5)}),
       {W, W, 1}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.steps.size(), c.points.size());
    EvdevTranslator translators[2];
    EvdevEmitter emitters[2];  // a mirror's, each device's own
    EvdevInputState state;
    double read[2] = {0, 0};
    std::vector<std::optional<int64_t>> points;
    // What was sent is written, waits, was dropped when the wheel turned back, or reached the
    // desktop from the mouse itself.
    int64_t sent[2] = {0, 0}, written[2] = {0, 0}, waiting[2] = {0, 0}, dropped[2] = {0, 0}, desktops[2] = {0, 0};
    for (const auto& step : c.steps) {
      const bool horizontal = step.code == REL_HWHEEL_HI_RES;
      const uint16_t lineCode = horizontal ? REL_HWHEEL : REL_WHEEL;
      EvdevTranslator& translator = translators[step.device];
      EvdevFrame f;
      if (step.lines != 0) ASSERT_FALSE(translator.feed(evdevRecord(EV_REL, lineCode, step.lines), state, f, nullptr));
      ASSERT_FALSE(translator.feed(evdevRecord(EV_REL, step.code, step.units), state, f, nullptr));
      ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, f, nullptr));
      if (step.desktops) translator.frameReachedDesktop();
      const size_t d = static_cast<size_t>(step.device);
      sent[d] += step.units;
      if ((waiting[d] > 0 && step.units < 0) || (waiting[d] < 0 && step.units > 0))
        dropped[d] += std::exchange(waiting[d], 0);
      // What a mirror would write of the frame: its records, each the event's: the step's
      // own line, and units all of the step's sign.
      int64_t units = 0, lines = 0;
      for (const auto& r : f.records) {
        EXPECT_EQ(r.type, EV_REL);
        if (r.code == lineCode) {
          lines += r.value;
          continue;
        }
        EXPECT_EQ(r.code, step.code);
        EXPECT_GT(static_cast<int64_t>(r.value) * step.units, 0) << "units of the other way: " << r.value;
        units += r.value;
      }
      EXPECT_EQ(lines, step.lines) << "the step's line in its own frame";
      (step.desktops ? desktops : written)[d] += units;
      if (f.events.empty()) {
        EXPECT_EQ(step.lines, 0) << "the notch's step waited";
        EXPECT_TRUE(f.records.empty()) << "a waiting step's records stayed in its frame";
        points.push_back(W);
        waiting[d] += step.units;
        if (step.desktops) desktops[d] += std::exchange(waiting[d], 0);
        continue;
      }
      EXPECT_EQ(units, step.units + waiting[d]) << "the step's units and what waited of its way";
      waiting[d] = 0;
      ASSERT_EQ(f.events.size(), 1u);
      EXPECT_EQ(f.owner, std::vector<int32_t>(f.records.size(), 0));
      const Event& e = f.events[0];
      const auto point = e.integerField(horizontal ? EventField::scrollWheelEventPointDeltaAxis2
                                                   : EventField::scrollWheelEventPointDeltaAxis1);
      const double fixed = e.doubleField(horizontal ? EventField::scrollWheelEventFixedPtDeltaAxis2
                                                    : EventField::scrollWheelEventFixedPtDeltaAxis1);
      EXPECT_EQ(e.integerField(horizontal ? EventField::scrollWheelEventDeltaAxis2 : EventField::scrollWheelEventDeltaAxis1),
                (horizontal ? -1 : 1) * step.lines);
      EXPECT_NEAR(fixed, (horizontal ? -1 : 1) * static_cast<double>(units) / 120.0, 1.0 / 65536)
          << "the records' units in lines, as read";
      points.push_back(point);
      read[d] += point != 0 ? static_cast<double>(point) : fixed * 10;
      if (step.desktops) continue;
      // The event written back: the frame's units, and the mouse's line, no other.
      std::vector<input_event> out;
      ASSERT_TRUE(emitters[d].append(e, out));
      int64_t backUnits = 0, backLines = 0;
      for (const auto& r : out) (r.code == lineCode ? backLines : backUnits) += r.value;
      EXPECT_EQ(backUnits, units) << "the step's units written back";
      EXPECT_EQ(backLines, step.lines) << "the step's line written back";
    }
    EXPECT_EQ(points, c.points);
    // Within the fixed-point deltas' rounding (1/65536 of a line each).
    EXPECT_NEAR(read[0], c.sums[0], 0.01);
    EXPECT_NEAR(read[1], c.sums[1], 0.01);
    for (size_t d = 0; d < 2; ++d)
      EXPECT_EQ(written[d] + waiting[d] + dropped[d] + desktops[d], sent[d]) << "device " << d;
  }
}

// Events back into records: a continuous (pixel) scroll, as smooth scrolling posts it, goes by
// its points (twelve units each) whatever its whole lines say, and the classic wheel follows as
// whole notches of 120 units carried over, counted afresh from a turn back; a scroll in lines
// goes by its lines.
TEST(EvdevEmitterTest, ContinuousScrollsGoByTheirPointsAndNotchesFollowWhole) {
  auto scroll = [](bool continuous, int64_t points, int64_t lines, int64_t horizontalPoints = 0) {
    Event e(EventType::scrollWheel);
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, points);
    e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, lines);
    e.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, static_cast<double>(lines));
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, horizontalPoints);
    if (continuous) e.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
    return e;
  };
  EvdevEmitter emitter;
  std::vector<input_event> out;
  // A notch's ten points in frames of an animation, its one whole line in the third.
  for (auto [points, lines] : {std::pair{-1, 0}, {-2, 0}, {-3, -1}, {-4, 0}})
    ASSERT_TRUE(emitter.append(scroll(true, points, lines), out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_WHEEL_HI_RES, -12}, {EV_REL, REL_WHEEL_HI_RES, -24},
                                         {EV_REL, REL_WHEEL_HI_RES, -36}, {EV_REL, REL_WHEEL_HI_RES, -48},
                                         {EV_REL, REL_WHEEL, -1}}));
  // Less than a notch in all: high-resolution units only; a whole line's event of 4 points
  // posts 4 points, not a notch. The rest of the notch brings it.
  out.clear();
  ASSERT_TRUE(emitter.append(scroll(true, 4, 1), out));
  ASSERT_TRUE(emitter.append(scroll(true, 5, 0), out));
  ASSERT_TRUE(emitter.append(scroll(true, 1, 0), out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_WHEEL_HI_RES, 48}, {EV_REL, REL_WHEEL_HI_RES, 60},
                                         {EV_REL, REL_WHEEL_HI_RES, 12}, {EV_REL, REL_WHEEL, 1}}));
  // The horizontal axis counts rightward on the kernel's side; a frame of no points posts nothing.
  out.clear();
  ASSERT_TRUE(emitter.append(scroll(true, 0, 0, 10), out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_HWHEEL_HI_RES, -120}, {EV_REL, REL_HWHEEL, -1}}));
  out.clear();
  EXPECT_FALSE(emitter.append(scroll(true, 0, 1), out)) << "a phase's frame with no points";
  // A quarter notch's points down, then a notch's up: the notch up is a whole notch from where
  // the scroll turned, whatever the way down left.
  out.clear();
  ASSERT_TRUE(emitter.append(scroll(true, -3, 0), out));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(emitter.append(scroll(true, 2, 0), out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_WHEEL_HI_RES, -36}, {EV_REL, REL_WHEEL_HI_RES, 24},
                                         {EV_REL, REL_WHEEL_HI_RES, 24}, {EV_REL, REL_WHEEL_HI_RES, 24},
                                         {EV_REL, REL_WHEEL_HI_RES, 24}, {EV_REL, REL_WHEEL_HI_RES, 24},
                                         {EV_REL, REL_WHEEL, 1}}));
  // In lines: the line delta, a notch each.
  out.clear();
  ASSERT_TRUE(emitter.append(scroll(false, 4, 1), out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_WHEEL_HI_RES, 120}, {EV_REL, REL_WHEEL, 1}}));
}

// An active tap: the mouse is grabbed, what passes reaches the desktop through the mirror as
// read, a changed event is written as changed, a swallowed one not at all.
TEST_F(LiveInputTest, AnActiveTapGrabsTheMouseAndTheMirrorCarriesWhatPasses) {
  auto scanning = usbMouse();
  scanning.sendsScanCodes = true;  // as a USB mouse: a scan code before each button
  const int mouse = nodes->plug(scanning);
  start();
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_EQ(mirrorSink("Example Mouse"), -1);
  auto tap = activeTap([](Event& e) {
    if (e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp) return TapResult::swallow();
    if (e.type() == EventType::scrollWheel && e.integerField(EventField::scrollWheelEventDeltaAxis1) == 2) {
      e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -2);
      e.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, -2.0);
    }
    return TapResult::pass();
  });
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  EXPECT_EQ(nodes->sinks()[static_cast<size_t>(mirror)].spec.capabilities, usbMouse().capabilities);

  send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}));
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 3), evdevRecord(EV_REL, REL_WHEEL, -1),
                     evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_MSC, MSC_SCAN, 0x90001}, {EV_KEY, BTN_LEFT, 1}, kSyn,
                              {EV_REL, REL_X, 3}, {EV_REL, REL_WHEEL, -1}, {EV_REL, REL_WHEEL_HI_RES, -120}, kSyn}));
  // A swallowed button leaves nothing on the mirror, its scan code included: a reader of the
  // mirror cannot tell which mapped button was pressed.
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
  send(mouse, frame({evdevRecord(EV_REL, REL_WHEEL, 2), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 240)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_REL, REL_WHEEL_HI_RES, -240}, {EV_REL, REL_WHEEL, -2}, kSyn}));
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[1].type(), EventType::leftMouseDragged);
  // One frame, three fates: the motion passes as read, the press is swallowed, the wheel is
  // written as changed, each in the frame's order.
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 4), evdevRecord(EV_KEY, BTN_SIDE, 1), evdevRecord(EV_REL, REL_WHEEL, 2),
                     evdevRecord(EV_REL, REL_WHEEL_HI_RES, 240)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_REL, REL_X, 4}, {EV_REL, REL_WHEEL_HI_RES, -240}, {EV_REL, REL_WHEEL, -2}, kSyn}));
  ASSERT_EQ(seen.size(), 10u);

  // The tap goes: the mirror lets go of the held left button and goes, the mouse is free.
  events->tapInvalidate(*tap);
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_KEY, BTN_LEFT, 0}, kSyn}));
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
}

// A wheel of 12 steps a notch (10 units each) whose events pass: a step that makes no whole
// point reaches the mirror with the next step, summed into its record, so the desktop gets the
// wheel's units and notch in full, and the taps each step's whole points.
TEST_F(LiveInputTest, AWheelsStepUnderAPointReachesTheMirrorWithTheNextStep) {
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (int step = 0; step < 12; ++step) {
    std::vector<input_event> records{evdevRecord(EV_REL, REL_WHEEL_HI_RES, 10)};
    if (step == 11) records.insert(records.begin(), evdevRecord(EV_REL, REL_WHEEL, 1));
    send(mouse, frame(records, 1000 + 20000 * static_cast<uint64_t>(step)));
  }
  const Rec ten{EV_REL, REL_WHEEL_HI_RES, 10}, twenty{EV_REL, REL_WHEEL_HI_RES, 20};
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{twenty, kSyn, ten, kSyn, ten, kSyn, ten, kSyn, ten, kSyn, twenty, kSyn, ten, kSyn, ten,
                              kSyn, ten, kSyn, {EV_REL, REL_WHEEL, 1}, ten, kSyn}));
  std::vector<int64_t> points;
  for (const auto& e : seen) points.push_back(e.integerField(EventField::scrollWheelEventPointDeltaAxis1));
  EXPECT_EQ(points, std::vector<int64_t>(10, 1));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().integerField(EventField::scrollWheelEventDeltaAxis1), 1);
}

// The same wheel taken in the middle of a notch: its first step, read before the grab, reached
// the desktop from the mouse itself and waits no more, so the mirror carries the other eleven
// steps' 110 units and the desktop gets the notch's 120 once (130 before).
TEST_F(LiveInputTest, AStepUnderAPointTheDesktopHadBeforeTheGrabIsNotMirroredAgain) {
  const int mouse = nodes->plug(usbMouse());
  start();
  send(mouse, frame({evdevRecord(EV_REL, REL_WHEEL_HI_RES, 10)}, 1000));
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (int step = 1; step < 12; ++step) {
    std::vector<input_event> records{evdevRecord(EV_REL, REL_WHEEL_HI_RES, 10)};
    if (step == 11) records.insert(records.begin(), evdevRecord(EV_REL, REL_WHEEL, 1));
    send(mouse, frame(records, 1000 + 20000 * static_cast<uint64_t>(step)));
  }
  // The sixth step makes no point of its own and goes with the seventh, as it would ungrabbed.
  const Rec ten{EV_REL, REL_WHEEL_HI_RES, 10}, twenty{EV_REL, REL_WHEEL_HI_RES, 20};
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{ten, kSyn, ten, kSyn, ten, kSyn, ten, kSyn, ten, kSyn, twenty, kSyn, ten, kSyn, ten, kSyn,
                              ten, kSyn, {EV_REL, REL_WHEEL, 1}, ten, kSyn}));
}

TEST_F(LiveInputTest, ListenOnlyTapsAndKeyboardsOutsideASpanAreNotGrabbed) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  auto tap = events->tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::tailAppend,
                               platform::EventTapOptions::listenOnly, platform::kEventMaskForAllEvents,
                               [this](platform::EventTapProxy, EventType, Event& e) {
                                 seen.push_back(e);
                                 return TapResult::swallow();
                               });
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  auto active = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  send(keys, frame({evdevRecord(EV_KEY, KEY_ESC, 1)}));
  // Both taps saw Escape; nothing was written anywhere for a device the program does not hold.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].integerField(EventField::keyboardEventKeycode), 53);
  for (size_t i = 0; i < nodes->sinks().size(); ++i) EXPECT_TRUE(nodes->drain(i).empty());
}

// A keyboard is grabbed only while a behaviour has the pointer (a press the taps swallowed is
// held): the key the behaviour swallows then (Escape) never reaches the desktop, the others pass
// through the keyboard's mirror, and the grab ends with the release. Keys are never logged.
TEST_F(LiveInputTest, AKeyboardIsGrabbedOnlyWhileABehaviourHasThePointer) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  bool session = false;
  auto tap = activeTap([&session](Event& e) {
    const bool escape = e.integerField(EventField::keyboardEventKeycode) == 53 &&
                        (e.type() == EventType::keyDown || e.type() == EventType::keyUp);
    if (e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp) {
      session = e.type() == EventType::otherMouseDown;
      return TapResult::swallow();
    }
    return escape && session ? TapResult::swallow() : TapResult::pass();
  });
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  const int mirror = mirrorSink("Example Keyboard");
  ASSERT_GE(mirror, 0);
  const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };
  const size_t logLines = log.records().size();

  // A click the taps let pass is no span.
  send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 0)}));

  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  EXPECT_TRUE(nodes->isGrabbed(keys));
  send(keys, frame({evdevRecord(EV_MSC, MSC_SCAN, 0x70004), evdevRecord(EV_KEY, KEY_A, 1)}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_A, 0)}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_ESC, 1)}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_ESC, 0)}));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_MSC, MSC_SCAN, 0x70004}, {EV_KEY, KEY_A, 1}, kSyn,
                                               {EV_KEY, KEY_A, 0}, kSyn}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  // After the span the keyboard's keys go to the desktop from the device itself.
  send(keys, frame({evdevRecord(EV_KEY, KEY_ESC, 1)}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_ESC, 0)}));
  EXPECT_TRUE(mirrorRecords().empty());
  // The keyboard's first grab is said, once: not its end, nor the next span's, nor what was typed.
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  ASSERT_TRUE(nodes->isGrabbed(keys));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  ASSERT_FALSE(nodes->isGrabbed(keys));
  std::vector<std::string> said;
  for (size_t i = logLines; i < log.records().size(); ++i) said.push_back(log.records()[i].message);
  const std::string node = "Input device event" + std::to_string(keys);
  EXPECT_EQ(said, (std::vector<std::string>{
                      node + " is grabbed: what the mappings leave reaches the desktop through the program's mirror"}));
}

// The edges of a span never split a key's press from its release on the desktop's side: a
// keyboard holding a key is grabbed once it is let go, a key held when the span ends is let go
// on the mirror, and a mouse unplugged mid-span ends it.
TEST_F(LiveInputTest, AKeyboardSpanWaitsForHeldKeysAndEndsWithTheMouse) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  auto tap = activeTap([](Event& e) {
    const bool side = e.integerField(EventField::mouseEventButtonNumber) == 3 &&
                      (e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp);
    return side ? TapResult::swallow() : TapResult::pass();
  });
  const int mirror = mirrorSink("Example Keyboard");
  ASSERT_GE(mirror, 0);
  const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };

  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 1)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  EXPECT_FALSE(nodes->isGrabbed(keys)) << "grabbed with Control held: the desktop would never see its release";
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 0)}));
  EXPECT_TRUE(nodes->isGrabbed(keys));
  EXPECT_TRUE(mirrorRecords().empty());  // the release went from the device itself
  // A key held as the span ends stays held at the desktop where it was pressed, the mirror, until
  // the keyboard lets go of it (the desktop never saw its press from the keyboard itself).
  send(keys, frame({evdevRecord(EV_KEY, KEY_B, 1)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_KEY, KEY_B, 1}, kSyn}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_B, 0)}));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_KEY, KEY_B, 0}, kSyn}));

  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  ASSERT_TRUE(nodes->isGrabbed(keys));
  nodes->unplug(mouse);
  pump();
  EXPECT_FALSE(nodes->isGrabbed(keys));
  // Without an active tap no span begins; the keyboard keeps its mirror while it is there.
  const int other = nodes->plug(usbMouse("Second Mouse"));
  pump();
  events->tapInvalidate(*tap);
  send(other, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  EXPECT_FALSE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
  nodes->unplug(keys);
  pump();
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
}

// A grab never splits a press from its release: it waits for the buttons to be let go.
TEST_F(LiveInputTest, GrabsAMouseOnlyWhenItHoldsNoButton) {
  const int mouse = nodes->plug(usbMouse());
  start();
  send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 1)}));
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 0)}));
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  // The release went to the desktop from the device itself, not through the mirror.
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
}

// Records that wait unread on the node when a grab is wanted reached the desktop from the mouse
// itself: they are read first, so the mirror does not repeat them, and a press among them keeps
// the mouse ungrabbed until the desktop has its release.
TEST_F(LiveInputTest, WhatWaitedUnreadWhenTheGrabCameReachedTheDesktopOnce) {
  struct Row {
    const char* what;
    std::vector<input_event> waiting;
    bool grabbedAtOnce;
  };
  const Row rows[] = {
      {"motion", frame({evdevRecord(EV_REL, REL_X, 7)}), true},
      {"a press", frame({evdevRecord(EV_KEY, BTN_RIGHT, 1)}), false},
  };
  // Waiting on the node, or read off it into the program's queue and not yet handled.
  for (const bool queued : {false, true})
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + (queued ? ", queued" : ", on the node"));
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    const int mouse = nodes->plug(usbMouse());
    start();
    ASSERT_TRUE(nodes->send(mouse, row.waiting));  // not handled yet
    if (queued) ASSERT_TRUE(nodes->awaitRead(mouse));
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    EXPECT_EQ(nodes->isGrabbed(mouse), row.grabbedAtOnce);
    pump();
    if (!row.grabbedAtOnce) send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 0)}));
    EXPECT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty()) << "the desktop had it twice";
    events.reset();
  }
}

// Another program (the display server's speed of each mouse) finds a device's mirror by the
// kernel's record of it: its name, ids and physical path, which names the node it mirrors, so
// that two mice alike have mirrors told apart; a name too long for a virtual device is cut as
// the kernel cuts it.
TEST_F(LiveInputTest, EachMirrorNamesTheNodeOfTheDeviceItMirrors) {
  const int first = nodes->plug(usbMouse());
  const int second = nodes->plug(usbMouse());
  const int third = nodes->plug(usbMouse(std::string(70, 'L')));
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  std::map<std::string, VirtualDeviceSpec> mirrors;  // by physical path
  for (const auto& sink : nodes->sinks())
    if (!sink.destroyed && sink.spec.name.rfind("Corvane mirror of ", 0) == 0) mirrors[sink.spec.phys] = sink.spec;
  const auto path = [](int number) { return "corvane-mirror/event" + std::to_string(number); };
  ASSERT_EQ(mirrors.size(), 3u);
  for (int mouse : {first, second}) {
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    ASSERT_TRUE(mirrors.count(path(mouse))) << mouse;
    const auto& spec = mirrors[path(mouse)];
    EXPECT_EQ(spec.name, "Corvane mirror of Example Mouse");
    EXPECT_EQ(std::tuple(spec.bus, spec.vendor, spec.product), std::tuple(uint16_t{BUS_USB}, uint16_t{0x046d}, uint16_t{0xc077}));
  }
  ASSERT_TRUE(mirrors.count(path(third)));
  EXPECT_EQ(mirrors[path(third)].name, "Corvane mirror of " + std::string(61, 'L'));
}

// A record that comes in while the program prepares a grab (making the mouse's mirror takes a
// while on a real machine) reaches the desktop, which has the node then; it must not come again
// through the mirror once the grab is taken.
TEST_F(LiveInputTest, WhatCameWhileTheGrabWasPreparedReachedTheDesktopOnce) {
  const int mouse = nodes->plug(usbMouse());
  start();
  nodes->whileCreatingVirtualDevice = [&](const VirtualDeviceSpec& spec) {
    if (spec.name == "Corvane mirror of Example Mouse")
      ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 7)})));
  };
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  nodes->whileCreatingVirtualDevice = nullptr;
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  pump();
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty()) << "the desktop had it twice";
}

// The grab reads what waits on the node first, which runs the taps: a tap that goes there (the
// last that wanted the mouse) ends the wish for the grab, and the mouse stays the desktop's, not
// taken with no mirror to pass it on. The grab comes with the next tap.
TEST_F(LiveInputTest, ATapThatGoesWhileTheGrabReadsTheMouseLeavesItTheDesktops) {
  nodes->setUinputAvailable(false);
  const int mouse = nodes->plug(usbMouse());
  start();
  std::shared_ptr<platform::EventTap> tap;
  tap = activeTap([&](Event&) {
    if (tap) events->tapEnable(*tap, false);
    return TapResult::pass();
  });
  ASSERT_FALSE(nodes->isGrabbed(mouse));
  nodes->whileCreatingVirtualDevice = [&](const VirtualDeviceSpec& spec) {
    if (spec.name == "Corvane mirror of Example Mouse")
      ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 7)})));
  };
  nodes->setUinputAvailable(true);
  ASSERT_TRUE(input().mayPost());
  nodes->whileCreatingVirtualDevice = nullptr;
  ASSERT_EQ(seen.size(), 1u) << "the grab read what waited";
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "grabbed with nowhere to re-emit";
  pump();
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  auto next = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 9)}, 2000));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  std::vector<Rec> moved;
  for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror))))
    if (r.type != EV_SYN) moved.push_back(r);
  EXPECT_EQ(moved, (std::vector<Rec>{{EV_REL, REL_X, 9}}));
}

// A record the kernel delivers after the program's last read and before its grab holds reaches
// the desktop from the mouse itself and waits for the program as well. Where no second reader of
// the node could be opened for the grab, only its stamp tells (the grab's ioctl is called at
// 500 µs and returns at 1000 µs here). One stamped within the ioctl
// may have gone either way: it is not mirrored. A node that refuses the monotonic clock stamps
// its records on the kernel's own, on which the grab's times are then read (and the log says so
// once).
TEST_F(LiveInputTest, WhatCameAsTheGrabWasTakenIsToldByItsStampAndReachesTheDesktopOnce) {
  struct Row {
    uint64_t stamp;
    bool mirrored;
    bool ownClock = false;
  };
  const Row rows[] = {{400, false},        {700, false},        {1000, false},        {1001, true},
                      {400, false, true}, {700, false, true}, {1000, false, true}, {1001, true, true}};
  for (const Row& row : rows) {
    const bool ownClock = row.ownClock;
    SCOPED_TRACE(::testing::Message() << row.stamp << (ownClock ? " on the kernel's own clock" : ""));
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    nodes->setReopenRefused(true);  // no second reader: the grab's times alone tell
    seen.clear();
    log.clear();
    auto description = usbMouse();
    description.refusesMonotonicClock = ownClock;
    const uint64_t ahead = ownClock ? FakeEvdevNodes::kOwnClockAhead : 0;
    const int mouse = nodes->plug(description);
    start();
    nodes->setClock(500);
    nodes->whileGrabbing = [&](int) {
      ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 7)}, row.stamp + ahead)));
      nodes->setClock(1000);
    };
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    nodes->whileGrabbing = nullptr;
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    pump();
    send(mouse, frame({evdevRecord(EV_REL, REL_X, 9)}, 2000 + ahead));
    EXPECT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    std::vector<Rec> expected = {{EV_REL, REL_X, 9}, kSyn};
    if (row.mirrored) expected.insert(expected.begin(), {{EV_REL, REL_X, 7}, kSyn});
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), expected);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].integerField(EventField::mouseEventDeltaX), 7) << "the taps see every motion once";
    EXPECT_EQ(ownClockLines(), ownClock ? 1 : 0);
    events.reset();
  }
}

// A second reader of the node, opened for the grab, has what the kernel handed every reader until
// the grab held: what reached the desktop is known whatever the records' stamps say. A motion the
// desktop had is not mirrored and one it did not have is, also when both are stamped within the
// grab's ioctl; a press the desktop had and still holds (or a gap the second reader could not
// hold) lets the grab go at once, unsaid, and the grab comes back once its release was read.
TEST_F(LiveInputTest, TheGrabsSecondReaderTellsWhatReachedTheDesktop) {
  const auto motion = [](int32_t x) { return std::vector<input_event>{evdevRecord(EV_REL, REL_X, x)}; };
  const std::vector<input_event> press = {evdevRecord(EV_KEY, BTN_RIGHT, 1)};
  const std::vector<input_event> release = {evdevRecord(EV_KEY, BTN_RIGHT, 0)};
  using Frames = std::vector<std::pair<std::vector<input_event>, uint64_t>>;  // records, stamp
  struct Row {
    const char* what;
    Frames desktops;  // handed to every reader as the grab was being taken, 32 frames a read
    Frames programs;  // handed to the program alone once the grab held, in one read
    bool held;        // the grab still held once both were read
    std::vector<int32_t> mirrored;  // the motions written to the mirror, in order
    Frames before = {};  // read by the program before the grab (the last of its reads)
  };
  Frames many;  // more than the second reader keeps
  for (int i = 0; i < 40; ++i) many.push_back({motion(1), 400 + static_cast<uint64_t>(i)});
  const Row rows[] = {
      {"motions either way, all stamped within the ioctl", {{motion(7), 700}}, {{motion(8), 800}}, true, {8}},
      {"a desktop's motion stamped after the ioctl", {{motion(7), 1001}}, {{motion(8), 1002}}, true, {8}},
      {"a click the desktop had whole", {{press, 400}, {release, 450}}, {{motion(8), 1500}}, true, {8}},
      {"a press the desktop holds, its release after the grab", {{press, 400}}, {{release, 1500}, {motion(8), 1600}},
       true, {}},
      {"more than the second reader keeps", many, {{motion(8), 1500}}, true, {}},
      // Programs that write through uinput stamp several frames within one microsecond: where the
      // stamp cannot tell, the record is the desktop's.
      {"a press stamped in the microsecond of the last frame read", {{press, 450}}, {{release, 2000}, {motion(8), 2100}},
       true, {}, {{motion(5), 450}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    log.clear();
    seen.clear();
    const int mouse = nodes->plug(usbMouse());
    start();
    nodes->setClock(500);
    // Records the kernel has queued come in one read (of up to 64 records).
    const auto reads = [](const Frames& frames, size_t perRead) {
      std::vector<std::vector<input_event>> out;
      for (size_t i = 0; i < frames.size(); ++i) {
        if (i % perRead == 0) out.emplace_back();
        for (const auto& r : frame(frames[i].first, frames[i].second)) out.back().push_back(r);
      }
      return out;
    };
    for (const auto& records : reads(row.before, 32)) ASSERT_TRUE(nodes->send(mouse, records));
    nodes->whileGrabbing = [&](int) {
      for (const auto& records : reads(row.desktops, 32)) ASSERT_TRUE(nodes->send(mouse, records));
      nodes->setClock(1000);
    };
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    nodes->whileGrabbing = nullptr;
    const bool keptAtOnce = nodes->isGrabbed(mouse);
    // The grab's second reader is closed; a let-go's waits for its first record.
    EXPECT_EQ(nodes->openCount(mouse), keptAtOnce ? 1 : 2);
    for (const auto& records : reads(row.programs, row.programs.size())) ASSERT_TRUE(nodes->send(mouse, records));
    for (int i = 0; i < 4; ++i) pump();
    EXPECT_EQ(nodes->isGrabbed(mouse), row.held);
    EXPECT_EQ(nodes->openCount(mouse), 1);
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    std::vector<int32_t> moved;
    for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror)))) {
      if (r.type == EV_REL && r.code == REL_X) moved.push_back(r.value);
      EXPECT_FALSE(r.type == EV_KEY && r.value == 1) << "the desktop saw a press twice";
    }
    EXPECT_EQ(moved, row.mirrored);
    int grabbedLines = 0, letGoLines = 0;
    for (const auto& r : log.records("Input")) {
      grabbedLines += r.message.find(" is grabbed") != std::string::npos;
      letGoLines += r.message.find(" is let go") != std::string::npos;
    }
    // Said once for each grab that held, never for one let go at once.
    EXPECT_EQ(grabbedLines, (keptAtOnce ? 1 : 0) + (row.held && !keptAtOnce ? 1 : 0));
    EXPECT_EQ(letGoLines, 0);
    EXPECT_EQ(seen.size(), row.before.size() + row.desktops.size() + row.programs.size()) << "the taps see every frame once";
    events.reset();
  }
}

// The grab let go at once for a press the desktop holds still holds for a moment: a release that
// comes then is the program's alone, and the desktop still holds the press. The grab waits for a
// release the desktop sees, rather than coming back at once and keeping the press held there. A
// reader opened before the ungrab tells what was the program's whatever its stamp (here within
// the ungrab's ioctl): the motion with that release reaches the desktop through the mirror.
TEST_F(LiveInputTest, AReleaseThatCameAsTheGrabWentAtOnceKeepsTheGrabOffUntilTheDesktopSeesOne) {
  const int mouse = nodes->plug(usbMouse());
  start();
  nodes->setClock(500);
  nodes->whileGrabbing = [&](int) {
    ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 1)}, 400)));
    nodes->setClock(1000);
  };
  nodes->whileLettingGo = [&](int) {
    ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 5), evdevRecord(EV_KEY, BTN_RIGHT, 0)}, 1200)));
    nodes->setClock(1500);
  };
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  nodes->whileGrabbing = nullptr;
  nodes->whileLettingGo = nullptr;
  ASSERT_FALSE(nodes->isGrabbed(mouse));
  pump();
  pump();
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "the desktop still holds the press";
  send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 1)}, 2000));
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 0)}, 2001));
  EXPECT_TRUE(nodes->isGrabbed(mouse)) << "the desktop saw the press end";
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  std::vector<Rec> moved;
  for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror))))
    if (r.type != EV_SYN) moved.push_back(r);
  EXPECT_EQ(moved, (std::vector<Rec>{{EV_REL, REL_X, 5}})) << "the program's motion, once; no press the desktop had";
}

// A touchpad's grab told by its second reader: a touch the desktop had begin as the grab was
// taken lets the grab go at once, and the grab comes back once the desktop has seen the touch
// end; a lift that came while the grab still held was the program's alone, and the grab waits
// for the next lift the desktop sees. The desktop never has a touch twice.
TEST_F(LiveInputTest, ATouchTheDesktopHadAsTheTouchpadWasTakenEndsAtTheDesktop) {
  const std::vector<input_event> touch = oneFingerDown();
  const std::vector<input_event> lift = oneFingerUp();
  struct Row {
    const char* what;
    bool liftAsLetGo;  // the lift came while the grab went again, the program's alone
  };
  for (const Row& row : {Row{"its lift after the grab went", false}, Row{"its lift as the grab went", true}}) {
    SCOPED_TRACE(row.what);
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    const int pad = nodes->plug(touchpad());
    start();
    nodes->setClock(500);
    nodes->whileGrabbing = [&](int) {
      ASSERT_TRUE(nodes->send(pad, frame(touch, 400)));
      nodes->setClock(1000);
    };
    if (row.liftAsLetGo)
      nodes->whileLettingGo = [&](int) {
        ASSERT_TRUE(nodes->send(pad, frame(lift, 1200)));
        nodes->setClock(1500);
      };
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    input().setTouchGrabWanted(true);
    nodes->whileGrabbing = nullptr;
    nodes->whileLettingGo = nullptr;
    EXPECT_FALSE(nodes->isGrabbed(pad)) << "the desktop holds the touch";
    pump();
    pump();  // a read each, as sent
    EXPECT_FALSE(nodes->isGrabbed(pad)) << "the touch is on the pad, or held at the desktop";
    if (!row.liftAsLetGo) {
      send(pad, frame(lift, 2000));
    } else {
      send(pad, frame(touch, 2000));
      EXPECT_FALSE(nodes->isGrabbed(pad));
      send(pad, frame(lift, 2001));
    }
    EXPECT_TRUE(nodes->isGrabbed(pad)) << "the desktop saw the touch end";
    // A touch once the grab holds reaches the desktop through the mirror, once.
    send(pad, frame(touch, 3000));
    send(pad, frame(lift, 3001));
    const int mirror = mirrorSink("Example Touchpad");
    ASSERT_GE(mirror, 0);
    int touches = 0;
    for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror))))
      touches += r.type == EV_ABS && r.code == ABS_MT_TRACKING_ID && r.value >= 0;
    EXPECT_EQ(touches, 1) << "the desktop had its own touches from the pad itself";
    EXPECT_EQ(nodes->openCount(pad), 1) << "the second readers are closed";
    events.reset();
  }
}

// Nodes that refuse the monotonic clock are said once, however many.
TEST_F(LiveInputTest, NodesThatRefuseTheMonotonicClockAreLoggedOnce) {
  auto refusing = usbMouse();
  refusing.refusesMonotonicClock = true;
  nodes->plug(refusing);
  nodes->plug(usbMouse("Travel Mouse"));
  refusing.name = "Second Mouse";
  nodes->plug(refusing);
  start();
  EXPECT_EQ(ownClockLines(), 1);
}

// Without a second reader for the grab: a press or a touch the desktop saw begin as the grab was
// taken must end at the desktop: the grab goes again, and waits until the desktop surely sees it end; a release only the program
// may have had (stamped within the grab's ioctl, after it, or before the grab went again) does
// not count. The desktop never sees a press begin twice.
TEST_F(LiveInputTest, APressThatCameAsTheGrabWasTakenEndsAtTheDesktop) {
  using Frames = std::vector<std::pair<std::vector<input_event>, uint64_t>>;  // records, stamp
  const std::vector<input_event> press = {evdevRecord(EV_KEY, BTN_RIGHT, 1)};
  const std::vector<input_event> release = {evdevRecord(EV_KEY, BTN_RIGHT, 0)};
  const std::vector<input_event> motion = {evdevRecord(EV_REL, REL_X, 5)};
  const std::vector<input_event> touch = oneFingerDown();
  const std::vector<input_event> lift = oneFingerUp();
  struct Step {
    std::vector<input_event> records;
    bool grabbedAfter;
    uint64_t stamp = 0;  // 0: after the grab went
  };
  struct Row {
    const char* what;
    bool pad;
    Frames waiting;  // at the grab (its ioctl called at 500 µs, returning at 1000 µs)
    bool grabbedAfterRead;
    std::vector<Step> then;  // read one by one
  };
  const Row rows[] = {
      {"a press before the grab was asked for", false, {{press, 400}}, false, {{release, true}}},
      {"a press, its release the program's alone", false, {{press, 400}, {release, 1500}}, false,
       {{motion, false}, {press, false}, {release, true}}},
      {"a press, its release read once the grab went but stamped before", false, {{press, 400}}, false,
       {{release, false, 900}, {press, false}, {release, true}}},
      {"a press within the ioctl", false, {{press, 700}}, false, {{release, true}}},
      {"a click before the grab was asked for", false, {{press, 300}, {release, 400}}, true, {}},
      {"a click whose release came within the ioctl", false, {{press, 400}, {release, 700}}, false,
       {{press, false}, {release, true}}},
      // Stamped at the very moment the grab was asked for: not surely before it.
      {"a click whose release came as the grab was asked for", false, {{press, 400}, {release, 500}}, false,
       {{press, false}, {release, true}}},
      {"a press, its release read once the grab went and stamped as it was asked for", false, {{press, 400}}, false,
       {{release, false, 500}, {press, false}, {release, true}}},
      {"a touch", true, {{touch, 400}}, false, {{lift, true}}},
      {"a touch, its lift the program's alone", true, {{touch, 400}, {lift, 1500}}, false,
       {{touch, false}, {lift, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    nodes->setReopenRefused(true);  // no second reader: the grab's times alone tell
    const int device = nodes->plug(row.pad ? touchpad() : usbMouse());
    start();
    nodes->setClock(500);
    nodes->whileGrabbing = [&](int) {
      std::vector<input_event> records;  // one read
      for (const auto& [f, stamp] : row.waiting)
        for (const auto& r : frame(f, stamp)) records.push_back(r);
      ASSERT_TRUE(nodes->send(device, records));
      nodes->setClock(1000);
    };
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    if (row.pad) input().setTouchGrabWanted(true);
    nodes->whileGrabbing = nullptr;
    ASSERT_TRUE(nodes->isGrabbed(device));
    pump();
    EXPECT_EQ(nodes->isGrabbed(device), row.grabbedAfterRead);
    uint64_t stamp = 2000;
    for (const Step& step : row.then) {
      send(device, frame(step.records, step.stamp ? step.stamp : stamp++));
      EXPECT_EQ(nodes->isGrabbed(device), step.grabbedAfter) << "after " << recs(step.records).front();
    }
    const int mirror = mirrorSink(row.pad ? "Example Touchpad" : "Example Mouse");
    ASSERT_GE(mirror, 0);
    for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror)))) {
      EXPECT_FALSE(r.type == EV_KEY && r.value == 1) << "the desktop saw a press twice: " << r;
      EXPECT_FALSE(r.type == EV_ABS && r.code == ABS_MT_TRACKING_ID && r.value >= 0) << "a touch twice";
    }
    events.reset();
  }
}

// A grab let go because the desktop holds a press (see above) held until the ungrab's ioctl:
// what came after the program's last read and before the ungrab reached the program alone, and
// is read only once the grab is gone. Its stamp tells it apart: it reaches the desktop through
// the mirror, once, and a press in it is let go there too (its release comes from the device).
TEST_F(LiveInputTest, WhatCameAsTheGrabWasLetGoReachesTheDesktopThroughTheMirror) {
  struct Row {
    const char* what;
    std::vector<input_event> late;  // stamped 1500: after the grab, before its end was asked for
    std::vector<input_event> release;  // from the device, once the grab is gone
  };
  const Row rows[] = {
      {"a motion and the release", {evdevRecord(EV_REL, REL_X, 5), evdevRecord(EV_KEY, BTN_RIGHT, 0)},
       {evdevRecord(EV_KEY, BTN_RIGHT, 1)}},
      {"a motion and another press", {evdevRecord(EV_REL, REL_X, 5), evdevRecord(EV_KEY, BTN_LEFT, 1)},
       {evdevRecord(EV_KEY, BTN_RIGHT, 0), evdevRecord(EV_KEY, BTN_LEFT, 0)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    nodes->setReopenRefused(true);  // the grab held: no second reader told otherwise
    seen.clear();
    const int mouse = nodes->plug(usbMouse());
    start();
    nodes->setClock(500);
    nodes->whileGrabbing = [&](int) {
      ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 1)}, 400)));  // the desktop's
      nodes->setClock(1000);
    };
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    nodes->whileGrabbing = nullptr;
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    nodes->setClock(2000);
    nodes->whileLettingGo = [&](int) {
      ASSERT_TRUE(nodes->send(mouse, frame(row.late, 1500)));
      nodes->setClock(2500);
    };
    pump();  // the press: the grab goes
    nodes->whileLettingGo = nullptr;
    ASSERT_FALSE(nodes->isGrabbed(mouse));
    pump();  // what came as it went
    send(mouse, frame(row.release, 3000));
    if (row.release.size() == 1) send(mouse, frame({evdevRecord(EV_KEY, BTN_RIGHT, 0)}, 3001));
    EXPECT_TRUE(nodes->isGrabbed(mouse)) << "the desktop saw every press end";
    send(mouse, frame({evdevRecord(EV_REL, REL_X, 9)}, 4000));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    int32_t moved = 0;
    std::set<uint16_t> held;
    for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror)))) {
      if (r.type == EV_REL && r.code == REL_X) moved += r.value;
      if (r.type == EV_KEY) {
        EXPECT_FALSE(r.value == 1 && r.code == BTN_RIGHT) << "the desktop saw a press twice";
        if (r.value) {
          held.insert(r.code);
        } else {
          held.erase(r.code);
        }
      }
    }
    EXPECT_EQ(moved, 5 + 9) << "the motion the program alone had reaches the desktop, once";
    EXPECT_TRUE(held.empty()) << "the mirror holds a press";
    int32_t tapped = 0;
    for (const auto& e : seen) tapped += static_cast<int32_t>(e.integerField(EventField::mouseEventDeltaX));
    EXPECT_EQ(tapped, 5 + 9) << "the taps see every motion once";
    events.reset();
  }
}

// Records a grabbed mouse sent while the program read too late for the kernel's buffer are
// lost (SYN_DROPPED): the log tells, and what follows the end of the broken frame is read and
// reaches the desktop through the mirror as before.
// Lost in the kernel's buffer (a read too late) or in the program's own queue (more than it holds
// came while the main thread was busy): the log says which.
TEST_F(LiveInputTest, RecordsLostToAReadTooLateAreLoggedAndWhatFollowsIsMirrored) {
  struct Row {
    int32_t dropValue;
    const char* logged;
  };
  for (const Row& row : {Row{0, ": records were lost, read too late"},
                         Row{DeviceReader::kOwnDrop, ": records were lost, more than the program's queue holds"}}) {
    SCOPED_TRACE(row.logged);
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    log.clear();
    const int mouse = nodes->plug(usbMouse());
    start();
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    send(mouse, {evdevRecord(EV_SYN, SYN_DROPPED, row.dropValue), evdevRecord(EV_REL, REL_X, 3),
                 evdevRecord(EV_SYN, SYN_REPORT, 0)});
    send(mouse, frame({evdevRecord(EV_REL, REL_X, 9)}));
    EXPECT_TRUE(log.contains("Input device event" + std::to_string(mouse) + row.logged));
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 9}, kSyn}));
    tap.reset();
    events.reset();
  }
}

// The main thread stalls while a grabbed mouse sends several times what the node's buffer holds:
// nothing is lost, and every report reaches the mirror once, in order, as the main thread goes on
// reading, or as the program ends and gives the mouse back (what was read is relayed first).
TEST_F(LiveInputTest, AStallOfTheMainThreadLongerThanTheNodesBufferLosesNothing) {
  for (const bool givenBack : {false, true}) {
    SCOPED_TRACE(givenBack ? "given back" : "read on");
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    const int mouse = nodes->plug(usbMouse());
    start();
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    nodes->setBufferRecords(128);
    // 400 records, three buffers (within what the mirror's socket holds until the test drains it).
    constexpr int kReports = 200;
    for (int n = 1; n <= kReports; ++n) {
      ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, n)}, static_cast<uint64_t>(n) * 8000)));
      if (n % 20 == 0) ASSERT_TRUE(nodes->awaitRead(mouse)) << "the node was not read at report " << n;
    }
    ASSERT_TRUE(nodes->awaitRead(mouse));
    if (givenBack) {
      input().giveBack();
      EXPECT_FALSE(nodes->isGrabbed(mouse));
    } else {
      pump();
    }
    EXPECT_EQ(nodes->droppedRecords(), 0u);
    std::vector<int32_t> relayed;
    for (const auto& r : nodes->drain(static_cast<size_t>(mirror)))
      if (r.type == EV_REL && r.code == REL_X) relayed.push_back(r.value);
    ASSERT_EQ(relayed.size(), static_cast<size_t>(kReports));
    for (int n = 1; n <= kReports; ++n) ASSERT_EQ(relayed[static_cast<size_t>(n - 1)], n);
    tap.reset();
    events.reset();
  }
}

TEST_F(LiveInputTest, FollowsMiceThatArePluggedAndUnplugged) {
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  const int mouse = nodes->plug(usbMouse("Travel Mouse"));
  pump();
  ASSERT_EQ(input().devices().size(), 1u);
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Travel Mouse");
  ASSERT_GE(mirror, 0);
  send(mouse, frame({evdevRecord(EV_KEY, BTN_MIDDLE, 1)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_KEY, BTN_MIDDLE, 1}, kSyn}));
  nodes->unplug(mouse);
  pump();
  EXPECT_TRUE(input().devices().empty());
  EXPECT_EQ(nodes->openCount(mouse), 0);
  // The held middle button is let go on the mirror before it goes.
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_KEY, BTN_MIDDLE, 0}, kSyn}));
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
}

// Posting: one virtual keyboard and mouse; modifiers a shortcut names are held around it; what
// the program holds down is let go when it stops.
TEST_F(LiveInputTest, PostedEventsGoToTheVirtualDeviceAndNothingStaysDown) {
  start();
  ASSERT_FALSE(nodes->sinks().empty());
  EXPECT_EQ(nodes->sinks()[kPostingSink].spec.name, "Corvane virtual input");
  auto keyEvent = [&](uint16_t vk, bool down, platform::EventFlags flags) {
    auto e = events->createKeyboardEvent(nullptr, vk, down);
    e->setFlags(flags);
    return *e;
  };
  const auto cmdShift = platform::EventFlag::command | platform::EventFlag::shift;
  events->post(platform::EventTapLocation::hid, keyEvent(21, true, cmdShift));
  events->post(platform::EventTapLocation::hid, keyEvent(21, false, cmdShift));
  auto click = events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 4);
  events->post(platform::EventTapLocation::hid, *click);
  auto scroll = events->createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 2, 1, -1, 0);
  events->post(platform::EventTapLocation::hid, *scroll);
  events->post(platform::EventTapLocation::hid,
               *events->createSystemDefinedEvent({0, 0}, 0, 0, {8, 7 * 65536 + 0x0A00, -1, 0}));
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(kPostingSink)),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 1}, kSyn, {EV_KEY, KEY_4, 1}, kSyn,
                              {EV_KEY, KEY_4, 0}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 0}, kSyn, {EV_KEY, KEY_LEFTMETA, 0}, kSyn,
                              {EV_KEY, BTN_EXTRA, 1}, kSyn,
                              {EV_REL, REL_WHEEL_HI_RES, 120}, {EV_REL, REL_WHEEL, 1},
                              {EV_REL, REL_HWHEEL_HI_RES, 120}, {EV_REL, REL_HWHEEL, 1}, kSyn,
                              {EV_KEY, KEY_MUTE, 1}, kSyn}));
  events.reset();
  EXPECT_EQ(recs(nodes->drain(kPostingSink)),
            (std::vector<Rec>{{EV_KEY, KEY_MUTE, 0}, {EV_KEY, BTN_EXTRA, 0}, kSyn}));
  EXPECT_TRUE(nodes->sinks()[kPostingSink].destroyed);
}

// The keys the built-in actions post on this desktop (Print, XF86Back, XF86Forward) are declared
// on the posting device and written as the kernel's codes X reads so.
TEST_F(LiveInputTest, TheDesktopsOwnKeysAreDeclaredAndPosted) {
  start();
  const auto& declared = nodes->sinks()[kPostingSink].spec.capabilities.keys;
  for (uint16_t code : {KEY_SYSRQ, KEY_BACK, KEY_FORWARD}) EXPECT_EQ(declared.count(code), 1u) << code;
  for (uint16_t vk : {platform::kPrintKeyCode, platform::kBackKeyCode, platform::kForwardKeyCode}) {
    events->post(platform::EventTapLocation::hid, *events->createKeyboardEvent(nullptr, vk, true));
    events->post(platform::EventTapLocation::hid, *events->createKeyboardEvent(nullptr, vk, false));
  }
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(kPostingSink)),
            (std::vector<Rec>{{EV_KEY, KEY_SYSRQ, 1}, kSyn, {EV_KEY, KEY_SYSRQ, 0}, kSyn, {EV_KEY, KEY_BACK, 1}, kSyn,
                              {EV_KEY, KEY_BACK, 0}, kSyn, {EV_KEY, KEY_FORWARD, 1}, kSyn, {EV_KEY, KEY_FORWARD, 0},
                              kSyn}));
}

// What the program posts goes to the posting device however it is delivered, also while a
// device's event is still in the taps (a callback that turns the main queue, as a nested event
// loop does); the device's own event goes to its mirror alone.
TEST_F(LiveInputTest, APostDeliveredWhileADeviceEventIsInTheTapsReachesTheDesktop) {
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([&](Event& e) {
    if (e.type() == EventType::otherMouseUp) return TapResult::swallow();
    if (e.type() != EventType::otherMouseDown) return TapResult::pass();
    events->post(platform::EventTapLocation::hid, *events->createKeyboardEvent(nullptr, 0, true));
    events->post(platform::EventTapLocation::hid, *events->createKeyboardEvent(nullptr, 0, false));
    dispatch.runDue();
    return TapResult::swallow();
  });
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(kPostingSink);
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 2)}));
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{{EV_KEY, KEY_A, 1}, kSyn, {EV_KEY, KEY_A, 0}, kSyn}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 2}, kSyn}));
}

// Without permission the program runs as before and says why, once.
TEST_F(LiveInputTest, WithoutPermissionNothingIsGrabbedAndTheLogSaysWhyOnce) {
  nodes->setUinputAvailable(false);
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event&) { return TapResult::swallow(); });
  EXPECT_FALSE(nodes->isGrabbed(mouse));  // a mouse grabbed with nowhere to re-emit would be dead
  EXPECT_FALSE(input().postsEvents());
  EXPECT_TRUE(log.contains("Cannot write /dev/uinput"));
  // Both routes that give uinput, each whole: the input group alone does not.
  EXPECT_TRUE(log.contains("70-corvane-input.rules"));
  EXPECT_TRUE(log.contains("'input' group and install 70-corvane-uinput.rules"));

  nodes->setNodesReadable(false);
  LiveInput other({nodes, nodes->sysfsRoot(), nodes->deviceFolder()}, platform::Logger(log, "test", "Other"),
                  [](const Event& e) { return std::optional(e); });
  other.start();
  nodes->plug(usbMouse("Second Mouse"));
  other.pump();
  EXPECT_FALSE(other.readsDevices());
  EXPECT_TRUE(other.devices().empty());
  size_t lines = 0;
  for (const auto& r : log.records("Other"))
    if (r.message.find("Cannot read the input devices") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1u);
}

// A touchpad's slots become contact frames of the multitouch interface, on its own queue,
// while the device is started.
TEST_F(LiveInputTest, TouchpadContactsReachTheMultitouchCallbacks) {
  const int pad = nodes->plug(touchpad());
  start();
  LiveMultitouch multitouch(dispatch, input(), kApplicationIdentifier);
  ASSERT_EQ(multitouch.deviceList(), (std::vector<uint64_t>{static_cast<uint64_t>(pad) + 1}));
  const uint64_t device = multitouch.deviceList()[0];
  EXPECT_EQ(multitouch.searchServiceProperty(*multitouch.deviceService(device), "Product"), "Example Touchpad");
  std::vector<platform::MultitouchFrame> frames;
  auto subscription = multitouch.registerContactFrameCallback(device, [&](const platform::MultitouchFrame& f) {
    frames.push_back(f);
  });
  auto abs = [](uint16_t code, int32_t value) { return evdevRecord(EV_ABS, code, value); };
  send(pad, frame({abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, 7), abs(ABS_MT_POSITION_X, 300),
                   abs(ABS_MT_POSITION_Y, 200)}));
  EXPECT_TRUE(frames.empty());  // not started
  ASSERT_TRUE(multitouch.start(device));
  send(pad, frame({abs(ABS_MT_SLOT, 1), abs(ABS_MT_TRACKING_ID, 8), abs(ABS_MT_POSITION_X, 1200),
                   abs(ABS_MT_POSITION_Y, 800)}, 1'000'000));
  send(pad, frame({abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, -1)}, 1'010'000));
  dispatch.advance(0.1);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[0].contacts.size(), 2u);
  EXPECT_EQ(frames[0].device, device);
  EXPECT_EQ(frames[0].timestamp, 1.0);
  EXPECT_EQ(frames[0].contacts[0].identifier, 7);
  EXPECT_EQ(frames[0].contacts[0].state, EvdevTouchpad::kTouching);
  EXPECT_FLOAT_EQ(frames[0].contacts[0].x, 0.25f);
  EXPECT_FLOAT_EQ(frames[0].contacts[0].y, 0.75f);  // counted up from the bottom edge
  EXPECT_FLOAT_EQ(frames[0].contacts[0].physicalX, 25.0f);
  EXPECT_FLOAT_EQ(frames[0].contacts[1].x, 1.0f);
  EXPECT_FLOAT_EQ(frames[0].contacts[1].y, 0.0f);
  // The lifted contact is reported once more as lifting, then no longer.
  ASSERT_EQ(frames[1].contacts.size(), 2u);
  EXPECT_EQ(frames[1].contacts[0].identifier, 7);
  EXPECT_EQ(frames[1].contacts[0].state, EvdevTouchpad::kLifting);
  EXPECT_GT(frames[1].frameNumber, frames[0].frameNumber);
  EXPECT_FALSE(nodes->isGrabbed(pad));
}

input_event absRecord(uint16_t code, int32_t value) { return evdevRecord(EV_ABS, code, value); }
input_event keyRecord(uint16_t code, int32_t value) { return evdevRecord(EV_KEY, code, value); }

// The records of frames as the mirror gets them when they pass as read.
std::vector<Rec> asPassed(const std::vector<std::vector<input_event>>& frames) {
  std::vector<Rec> out;
  for (const auto& f : frames) {
    for (const auto& r : recs(f)) out.push_back(r);
    out.push_back(kSyn);
  }
  return out;
}

// The touchpad is taken only while the program acts on gestures, and only with no finger on it;
// what the program does not claim reaches the desktop through the mirror as the pad sent it.
TEST_F(LiveInputTest, ATouchpadIsGrabbedOnlyWhileGesturesAreActedOnAndPassesWhatIsNotClaimed) {
  const int pad = nodes->plug(touchpad());
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  LiveMultitouch multitouch(dispatch, input(), kApplicationIdentifier);
  const uint64_t device = static_cast<uint64_t>(pad) + 1;
  EXPECT_FALSE(nodes->isGrabbed(pad)) << "an active tap on the pointer is no reason to take the touchpad";
  EXPECT_EQ(mirrorSink("Example Touchpad"), -1);

  send(pad, frame({absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 1), absRecord(ABS_MT_POSITION_X, 100),
                   absRecord(ABS_MT_POSITION_Y, 100), keyRecord(BTN_TOUCH, 1), keyRecord(BTN_TOOL_FINGER, 1)}));
  multitouch.setClaimsGestures(true);
  EXPECT_FALSE(nodes->isGrabbed(pad)) << "grabbed under a finger: the desktop would never see it lift";
  send(pad, frame({absRecord(ABS_MT_TRACKING_ID, -1), keyRecord(BTN_TOUCH, 0), keyRecord(BTN_TOOL_FINGER, 0)}));
  EXPECT_TRUE(nodes->isGrabbed(pad));
  const int mirror = mirrorSink("Example Touchpad");
  ASSERT_GE(mirror, 0);
  const auto& spec = nodes->sinks()[static_cast<size_t>(mirror)].spec;
  EXPECT_EQ(spec.capabilities, touchpad().capabilities);  // ranges, resolutions and properties
  EXPECT_EQ(spec.bus, BUS_I2C);
  EXPECT_EQ(spec.vendor, 0x06cb);
  EXPECT_EQ(spec.product, 0xcd7d);

  const std::vector<std::vector<input_event>> scroll = {
      {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 20), absRecord(ABS_MT_POSITION_X, 400),
       absRecord(ABS_MT_POSITION_Y, 300), absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, 21),
       absRecord(ABS_MT_POSITION_X, 700), absRecord(ABS_MT_POSITION_Y, 300), keyRecord(BTN_TOUCH, 1),
       keyRecord(BTN_TOOL_DOUBLETAP, 1)},
      {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_Y, 340), absRecord(ABS_MT_SLOT, 1),
       absRecord(ABS_MT_POSITION_Y, 340), evdevRecord(EV_MSC, MSC_TIMESTAMP, 7000)},
      {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, -1), absRecord(ABS_MT_SLOT, 1),
       absRecord(ABS_MT_TRACKING_ID, -1), keyRecord(BTN_TOUCH, 0), keyRecord(BTN_TOOL_DOUBLETAP, 0)}};
  for (const auto& f : scroll) send(pad, frame(f));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), asPassed(scroll));
  // A claim that comes once the fingers left is for a gesture already over.
  multitouch.claimContacts(device);
  send(pad, frame(scroll[0]));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), asPassed({scroll[0]}));
  send(pad, frame(scroll[2]));

  multitouch.setClaimsGestures(false);
  EXPECT_FALSE(nodes->isGrabbed(pad));
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
}

// A gesture the program claims: the desktop sees its contacts lift at once and nothing more of
// them; the program still gets every frame; the next touch is the desktop's again, addressed to
// the pad's slot and with the values the pad did not repeat.
TEST_F(LiveInputTest, AClaimedGestureIsLiftedOnTheMirrorAndWithheldUntilEveryFingerLifts) {
  const int pad = nodes->plug(touchpad());
  start();
  LiveMultitouch multitouch(dispatch, input(), kApplicationIdentifier);
  const uint64_t device = static_cast<uint64_t>(pad) + 1;
  int frames = 0;
  auto subscription = multitouch.registerContactFrameCallback(device, [&](const platform::MultitouchFrame&) { ++frames; });
  ASSERT_TRUE(multitouch.start(device));
  multitouch.setClaimsGestures(true);
  const int mirror = mirrorSink("Example Touchpad");
  ASSERT_GE(mirror, 0);
  const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };

  send(pad, frame({absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 30), absRecord(ABS_MT_POSITION_X, 400),
                   absRecord(ABS_MT_POSITION_Y, 300), absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, 31),
                   absRecord(ABS_MT_POSITION_X, 700), absRecord(ABS_MT_POSITION_Y, 300), keyRecord(BTN_TOUCH, 1),
                   keyRecord(BTN_TOOL_DOUBLETAP, 1)}));
  send(pad, frame({absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_X, 440), absRecord(ABS_MT_SLOT, 1),
                   absRecord(ABS_MT_POSITION_X, 740)}));
  EXPECT_EQ(mirrorRecords().size(), 16u);  // both frames, as read

  multitouch.claimContacts(device);
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1},
                                               {EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, -1},
                                               {EV_ABS, ABS_MT_SLOT, 1}, {EV_KEY, BTN_TOUCH, 0},
                                               {EV_KEY, BTN_TOOL_DOUBLETAP, 0}, kSyn}));
  multitouch.claimContacts(device);
  send(pad, frame({absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_X, 480), absRecord(ABS_MT_SLOT, 1),
                   absRecord(ABS_MT_POSITION_X, 780)}));
  send(pad, frame({absRecord(ABS_MT_TRACKING_ID, -1), keyRecord(BTN_TOOL_DOUBLETAP, 0), keyRecord(BTN_TOOL_FINGER, 1)}));
  send(pad, frame({absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, -1), keyRecord(BTN_TOUCH, 0),
                   keyRecord(BTN_TOOL_FINGER, 0)}));
  EXPECT_TRUE(mirrorRecords().empty()) << "the claimed gesture reached the desktop";
  dispatch.advance(0.1);
  EXPECT_EQ(frames, 5);

  // The pad addresses slot 0 and does not repeat its y there; the mirror still addresses slot 1.
  send(pad, frame({absRecord(ABS_MT_TRACKING_ID, 32), absRecord(ABS_MT_POSITION_X, 500), keyRecord(BTN_TOUCH, 1),
                   keyRecord(BTN_TOOL_FINGER, 1)}));
  EXPECT_EQ(mirrorRecords(),
            (std::vector<Rec>{{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 32}, {EV_ABS, ABS_MT_POSITION_X, 500},
                              {EV_KEY, BTN_TOUCH, 1}, {EV_KEY, BTN_TOOL_FINGER, 1}, {EV_ABS, ABS_MT_SLOT, 0},
                              {EV_ABS, ABS_MT_POSITION_Y, 300}, {EV_ABS, ABS_MT_SLOT, 0}, kSyn}));
  send(pad, frame({absRecord(ABS_MT_POSITION_X, 520)}));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_ABS, ABS_MT_POSITION_X, 520}, kSyn}));
}

// Contacts the program may yet claim are held from the desktop, which would begin a scroll of
// their motion that the claim then took away: given back, what was held reaches the desktop in
// order; claimed, none of it ever does, and the contacts that stood still at the desktop are
// lifted once it can no longer take them for a tap (a click), at once where that time is over.
TEST_F(LiveInputTest, ContactsTheProgramMayClaimAreHeldFromTheDesktopUntilItDecides) {
  const std::vector<input_event> down = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 60),
                                         absRecord(ABS_MT_POSITION_X, 400), absRecord(ABS_MT_POSITION_Y, 300),
                                         absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, 61),
                                         absRecord(ABS_MT_POSITION_X, 700), absRecord(ABS_MT_POSITION_Y, 300),
                                         keyRecord(BTN_TOUCH, 1), keyRecord(BTN_TOOL_DOUBLETAP, 1)};
  const std::vector<input_event> move1 = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_X, 440),
                                          absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_POSITION_X, 740)};
  const std::vector<input_event> move2 = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_X, 480),
                                          absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_POSITION_X, 780)};
  const std::vector<input_event> up = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, -1),
                                       absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, -1),
                                       keyRecord(BTN_TOUCH, 0), keyRecord(BTN_TOOL_DOUBLETAP, 0)};
  const std::vector<Rec> lift = {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1},
                                 {EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, -1},
                                 {EV_ABS, ABS_MT_SLOT, 1}, {EV_KEY, BTN_TOUCH, 0},
                                 {EV_KEY, BTN_TOOL_DOUBLETAP, 0}, kSyn};
  constexpr int64_t kDown = 1'000'000;  // µs
  struct Row {
    const char* what;
    bool claimed;
    bool fingersLeftFirst;  // the fingers left while held, before the program decided
    int64_t decidedAt;      // µs
    std::vector<Rec> atOnce;
    std::vector<Rec> soon;   // within a tap's time (given back: at the pace they came)
    std::vector<Rec> later;  // a while after the decision
  };
  const Row rows[] = {
      {"given back", false, false, kDown + 30'000, asPassed({move1}), asPassed({move2}), {}},
      {"claimed soon after the fingers came down", true, false, kDown + 30'000, {}, {}, lift},
      {"claimed once the fingers had left", true, true, kDown + 30'000, {}, {}, lift},
      {"claimed long after the fingers came down", true, false, kDown + 400'000, lift, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / row.what);
    padClockFollowsDispatch();
    const int pad = nodes->plug(touchpad());
    start();
    auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
    const uint64_t device = static_cast<uint64_t>(pad) + 1;
    multitouch->setClaimsGestures(true);
    const int mirror = mirrorSink("Example Touchpad");
    ASSERT_GE(mirror, 0);
    const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };

    atPadClock(kDown);
    send(pad, frame(down, kDown));  // before the program could say anything of the touch
    EXPECT_EQ(mirrorRecords(), asPassed({down}));
    multitouch->holdContacts(device, true);
    atPadClock(kDown + 10'000);
    send(pad, frame(move1, kDown + 10'000));
    atPadClock(kDown + 20'000);
    send(pad, frame(move2, kDown + 20'000));
    if (row.fingersLeftFirst) send(pad, frame(up, kDown + 25'000));
    EXPECT_TRUE(mirrorRecords().empty()) << "held contacts reached the desktop";
    atPadClock(row.decidedAt);
    if (row.claimed) {
      multitouch->claimContacts(device);
    } else {
      multitouch->holdContacts(device, false);
    }
    EXPECT_EQ(mirrorRecords(), row.atOnce);
    dispatch.advance(0.1);
    EXPECT_EQ(mirrorRecords(), row.soon) << "lifted while the desktop could take it for a tap";
    dispatch.advance(0.2);
    EXPECT_EQ(mirrorRecords(), row.later);
    // The rest of the touch: the desktop's where given back, nobody's where claimed.
    const auto move3 = std::vector<input_event>{absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_X, 520)};
    if (!row.fingersLeftFirst) {
      atPadClock(row.decidedAt + 310'000);
      send(pad, frame(move3, row.decidedAt + 310'000));
      atPadClock(row.decidedAt + 320'000);
      send(pad, frame(up, row.decidedAt + 320'000));
      EXPECT_EQ(mirrorRecords(), row.claimed ? std::vector<Rec>{} : asPassed({move3, up}));
    }
    multitouch.reset();
    events.reset();
  }
}

// While the program may claim a gesture, the mirror holds a touch from the frame the desktop could
// begin a scroll with (a second finger down), before the program has heard of it: the frames
// reach the program later than the mirror. One finger passes as read; given back (or no longer
// held for the program), the held frames reach the desktop in order; claimed, none of them do.
TEST_F(LiveInputTest, WhileGesturesMayBeClaimedATwoFingerTouchIsHeldFromItsFirstFrame) {
  const std::vector<input_event> one = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 70),
                                        absRecord(ABS_MT_POSITION_X, 400), absRecord(ABS_MT_POSITION_Y, 300),
                                        keyRecord(BTN_TOUCH, 1), keyRecord(BTN_TOOL_FINGER, 1)};
  const std::vector<input_event> two = {absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, 71),
                                        absRecord(ABS_MT_POSITION_X, 700), absRecord(ABS_MT_POSITION_Y, 300),
                                        keyRecord(BTN_TOOL_FINGER, 0), keyRecord(BTN_TOOL_DOUBLETAP, 1)};
  const std::vector<input_event> move = {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_Y, 340),
                                         absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_POSITION_Y, 340)};
  enum class Decision { givenBack, claimed, holdEnded };
  const struct {
    const char* what;
    Decision decision;
  } rows[] = {{"given back", Decision::givenBack}, {"claimed", Decision::claimed},
              {"no longer held for the program", Decision::holdEnded}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / row.what);
    const int pad = nodes->plug(touchpad());
    start();
    auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
    const uint64_t device = static_cast<uint64_t>(pad) + 1;
    multitouch->setClaimsGestures(true);
    multitouch->holdNewContacts(true);
    const int mirror = mirrorSink("Example Touchpad");
    ASSERT_GE(mirror, 0);
    const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };

    send(pad, frame(one));
    EXPECT_EQ(mirrorRecords(), asPassed({one})) << "one finger's touch waited";
    send(pad, frame(two));
    send(pad, frame(move));
    EXPECT_TRUE(mirrorRecords().empty()) << "the second finger reached the desktop before the program decided";
    switch (row.decision) {
      case Decision::givenBack: multitouch->holdContacts(device, false); break;
      case Decision::claimed: multitouch->claimContacts(device); break;
      case Decision::holdEnded: multitouch->holdNewContacts(false); break;
    }
    dispatch.advance(0.5);
    const auto written = mirrorRecords();
    if (row.decision == Decision::claimed) {
      // Only the first finger's lift: it stood at the desktop alone.
      EXPECT_EQ(std::count(written.begin(), written.end(), Rec{EV_ABS, ABS_MT_TRACKING_ID, -1}), 1);
      EXPECT_EQ(std::count(written.begin(), written.end(), Rec{EV_ABS, ABS_MT_TRACKING_ID, 71}), 0);
      EXPECT_EQ(std::count(written.begin(), written.end(), Rec{EV_ABS, ABS_MT_POSITION_Y, 340}), 0);
    } else {
      EXPECT_EQ(written, asPassed({two, move}));
    }
    multitouch.reset();
    events.reset();
  }
}

// Two fingers on the pad, frame by frame (`n` ≥ 1: the second finger's slot at x 700 + n, which
// tells the frames apart at the mirror; 0: the first finger alone; the frame `lifting` ends both).
std::vector<input_event> twoFingerFrame(int n, bool lifting = false) {
  if (n == 0)
    return {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, 80), absRecord(ABS_MT_POSITION_X, 400),
            absRecord(ABS_MT_POSITION_Y, 300), keyRecord(BTN_TOUCH, 1), keyRecord(BTN_TOOL_FINGER, 1)};
  if (lifting)
    return {absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_POSITION_X, 700 + n), absRecord(ABS_MT_TRACKING_ID, -1),
            absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_TRACKING_ID, -1), keyRecord(BTN_TOUCH, 0),
            keyRecord(BTN_TOOL_DOUBLETAP, 0)};
  if (n == 1)
    return {absRecord(ABS_MT_SLOT, 1), absRecord(ABS_MT_TRACKING_ID, 81), absRecord(ABS_MT_POSITION_X, 701),
            absRecord(ABS_MT_POSITION_Y, 300), keyRecord(BTN_TOOL_FINGER, 0), keyRecord(BTN_TOOL_DOUBLETAP, 1)};
  return {absRecord(ABS_MT_SLOT, 0), absRecord(ABS_MT_POSITION_Y, 300 + 2 * n), absRecord(ABS_MT_SLOT, 1),
          absRecord(ABS_MT_POSITION_X, 700 + n), absRecord(ABS_MT_POSITION_Y, 300 + 2 * n)};
}
// Which of those frames a write to the mirror is: n, 0 for the first finger's, -1 for the mirror's
// own lift (every contact ended, no position).
int twoFingerFrameOf(const std::vector<input_event>& written) {
  int n = -1;
  for (const auto& r : written) {
    if (r.type == EV_ABS && r.code == ABS_MT_POSITION_X && r.value >= 700) n = r.value - 700;
    if (r.type == EV_ABS && r.code == ABS_MT_TRACKING_ID && r.value == 80) n = 0;
  }
  return n;
}

// A touch held from the desktop and given back reaches it at the pace the pad made it: each frame
// its own write, as far after the last as it was read, and the frames read meanwhile behind them
// in order; the desktop (libinput) would take frames written in one go for a jump of the finger
// and drop their motion. Once the replay has caught up, frames pass as read again. What ends the
// touch at the mirror mid-replay (the pad gone, the grab let go, a claim) ends it there and
// nothing of the replay follows.
TEST_F(LiveInputTest, AGivenBackTouchReachesTheDesktopAtThePaceItWasRead) {
  enum class Then { fingersLift, unplugged, letGo, claimed };
  struct Write {
    int64_t at;  // µs on the pad's clock
    int frame;
    bool operator==(const Write&) const = default;
  };
  const std::vector<Write> replayed = {{0, 0}, {40'000, 1}, {52'000, 2}, {64'000, 3}, {76'000, 4}};
  const struct {
    const char* what;
    Then then;
    std::vector<Write> after;  // the writes after `replayed`
  } rows[] = {
      // The lift read at 72 ms waits behind the frames before it; a touch once the replay has
      // caught up passes at once.
      {"the fingers lift during the replay", Then::fingersLift, {{88'000, 5}, {100'000, 6}, {200'000, 0}}},
      {"the touchpad is unplugged", Then::unplugged, {{80'000, -1}}},
      {"gestures are no longer acted on", Then::letGo, {{80'000, -1}}},
      {"the touch is claimed", Then::claimed, {{80'000, -1}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / row.what);
    nodes->setDesktopReadsAtOnce(true);  // what reached the desktop is drained at the end
    padClockFollowsDispatch();
    const int pad = nodes->plug(touchpad());
    start();
    auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
    const uint64_t device = static_cast<uint64_t>(pad) + 1;
    multitouch->setClaimsGestures(true);
    multitouch->holdNewContacts(true);
    const int mirror = mirrorSink("Example Touchpad");
    ASSERT_GE(mirror, 0);
    const auto sendAt = [&](int64_t at, const std::vector<input_event>& records) {
      atPadClock(at);
      send(pad, frame(records, static_cast<uint64_t>(at)));
    };

    // Frames every 12 ms; the second finger's is held with what follows, until given back at 40 ms.
    for (int n = 0; n <= 3; ++n) sendAt(n * 12'000, twoFingerFrame(n));
    atPadClock(40'000);
    multitouch->holdContacts(device, false);
    sendAt(48'000, twoFingerFrame(4));
    sendAt(60'000, twoFingerFrame(5));
    if (row.then == Then::fingersLift) sendAt(72'000, twoFingerFrame(6, true));
    atPadClock(80'000);  // frame 4 reached the desktop at 76 ms; frame 5 waits until 88 ms
    switch (row.then) {
      case Then::fingersLift: sendAt(200'000, twoFingerFrame(0)); break;
      case Then::unplugged:
        nodes->unplug(pad);
        pump();
        break;
      case Then::letGo:
        multitouch->setClaimsGestures(false);
        EXPECT_FALSE(nodes->isGrabbed(pad));
        break;
      case Then::claimed: multitouch->claimContacts(device); break;
    }
    atPadClock(1'000'000);
    if (row.then == Then::unplugged) EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
    std::vector<Write> writes;
    for (const auto& write : nodes->drainTimedWrites(static_cast<size_t>(mirror)))
      writes.push_back({write.at, twoFingerFrameOf(write.records)});
    std::vector<Write> expected = replayed;
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    ASSERT_EQ(writes.size(), expected.size());
    for (size_t i = 0; i < writes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(writes[i].frame, expected[i].frame);
      EXPECT_NEAR(static_cast<double>(writes[i].at), static_cast<double>(expected[i].at), 2.0);
    }
    multitouch.reset();
    events.reset();
  }
}

// Frames read late together (the program was busy) reach the desktop no closer together than a
// catching-up replay gives them: the first at once, each next one after its gap.
TEST_F(LiveInputTest, TouchFramesReadTogetherReachTheDesktopAtTheirPace) {
  padClockFollowsDispatch();
  const int pad = nodes->plug(touchpad());
  start();
  auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
  multitouch->setClaimsGestures(true);
  const int mirror = mirrorSink("Example Touchpad");
  ASSERT_GE(mirror, 0);
  // Frames every 12 ms, the last three read together at 60 ms.
  for (int n = 0; n <= 2; ++n) {
    atPadClock(n * 12'000);
    send(pad, frame(twoFingerFrame(n), static_cast<uint64_t>(n * 12'000)));
  }
  atPadClock(60'000);
  std::vector<input_event> late;
  for (int n = 3; n <= 5; ++n) {
    const auto records = frame(twoFingerFrame(n), static_cast<uint64_t>(n * 12'000));
    late.insert(late.end(), records.begin(), records.end());
  }
  send(pad, late);
  atPadClock(1'000'000);
  std::vector<std::pair<int64_t, int>> writes;
  for (const auto& write : nodes->drainTimedWrites(static_cast<size_t>(mirror)))
    writes.emplace_back(write.at, twoFingerFrameOf(write.records));
  const std::vector<std::pair<int64_t, int>> expected = {{0, 0},      {12'000, 1}, {24'000, 2},
                                                         {60'000, 3}, {72'000, 4}, {84'000, 5}};
  ASSERT_EQ(writes.size(), expected.size());
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].second, expected[i].second);
    EXPECT_NEAR(static_cast<double>(writes[i].first), static_cast<double>(expected[i].first), 2.0);
  }
}

// Clicks read late together (the program was busy) reach the desktop with the buttons' changes
// apart as the mouse made them, up to the mirror's gap: the desktop's input driver takes a change
// that comes too soon after the one before for the switch bouncing and drops it, and with it a
// whole click. What comes between waits behind a change not due yet; a change the mouse itself
// made closer keeps the mouse's own gap.
TEST_F(LiveInputTest, ClicksReadTogetherReachTheDesktopApart) {
  padClockFollowsDispatch();
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  const auto motion = evdevRecord(EV_REL, REL_X, 1);
  const auto left = [](int32_t down) { return evdevRecord(EV_KEY, BTN_LEFT, down); };
  // (stamp, records): a click every 128 ms, a motion 8 ms after each press, and a last click
  // the mouse made bouncing (its press 8 ms after the release before, its release 10 ms on).
  const std::vector<std::pair<int64_t, std::vector<input_event>>> sent = {
      {0, {motion, left(1)}}, {8'000, {motion}},  {64'000, {motion, left(0)}}, {128'000, {motion, left(1)}},
      {136'000, {motion}},    {192'000, {left(0)}}, {200'000, {left(1)}},        {210'000, {left(0)}}};
  atPadClock(400'000);
  std::vector<input_event> late;
  for (const auto& [at, records] : sent) {
    const auto f = frame(records, static_cast<uint64_t>(at));
    late.insert(late.end(), f.begin(), f.end());
  }
  send(mouse, late);
  atPadClock(1'000'000);

  // What reaches the mirror at each time (frames due together may share a write).
  using Writes = std::vector<std::pair<int64_t, std::vector<Rec>>>;
  const auto add = [](Writes& writes, int64_t at, const std::vector<Rec>& records) {
    if (writes.empty() || std::llabs(writes.back().first - at) > 2) writes.push_back({at, {}});
    writes.back().second.insert(writes.back().second.end(), records.begin(), records.end());
  };
  Writes written, wanted;
  for (const auto& write : nodes->drainTimedWrites(static_cast<size_t>(mirror))) add(written, write.at, recs(write.records));
  const int64_t gap = InputMirrors::kButtonGap;
  const int64_t due[] = {400'000, 400'000, 400'000 + gap, 400'000 + 2 * gap, 400'000 + 2 * gap,
                         400'000 + 3 * gap, 400'000 + 3 * gap + 8'000, 400'000 + 3 * gap + 18'000};
  for (size_t i = 0; i < sent.size(); ++i) {
    auto records = recs(sent[i].second);
    records.push_back(kSyn);
    add(wanted, due[i], records);
  }
  ASSERT_EQ(written.size(), wanted.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(static_cast<double>(written[i].first), static_cast<double>(wanted[i].first), 2.0);
    EXPECT_EQ(written[i].second, wanted[i].second);
  }
}

// A click the grab held unread, read as the mouse is given back or as it goes, is relayed paced
// like any other: its release waits for its gap, and is written before the mirror is handed on to
// wait for the desktop's read of its last write; the desktop reads the whole click, and the mirror
// goes holding no button.
TEST_F(LiveInputTest, AClickWaitingForItsGapReachesTheDesktopBeforeTheMirrorGoes) {
  for (const bool unplugged : {false, true}) {
    SCOPED_TRACE(unplugged ? "unplugged" : "given back");
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    nodes->setMirrorReadersWatched(true);
    padClockFollowsDispatch();
    const int mouse = nodes->plug(usbMouse());
    start();
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    const auto sink = static_cast<size_t>(mirror);
    nodes->openVirtualNode(sink);
    pump();
    dispatch.advance(MirrorReaderWait::kSettle + 0.1);
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    const int64_t now = static_cast<int64_t>(std::llround((dispatch.clock().uptime() - padClockZero) * 1e6));
    // Stamped while the grab held, 8 ms apart: the release is due 8 ms after the press is
    // written, and the motion after it waits behind it.
    auto click = frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}, static_cast<uint64_t>(now - 20'000));
    for (const auto& [records, before] : {std::pair{std::vector{evdevRecord(EV_KEY, BTN_LEFT, 0)}, 12'000},
                                          std::pair{std::vector{evdevRecord(EV_REL, REL_X, 7)}, 10'000}}) {
      const auto f = frame(records, static_cast<uint64_t>(now - before));
      click.insert(click.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(nodes->send(mouse, click));
    ASSERT_TRUE(nodes->awaitRead(mouse));
    if (unplugged) {
      nodes->unplug(mouse);
      pump();
    } else {
      events->tapEnable(*tap, false);  // the program no longer wants the mouse
      EXPECT_FALSE(nodes->isGrabbed(mouse));
    }
    std::vector<Rec> relayed;
    for (const auto& r : nodes->drain(sink))
      if ((r.type == EV_KEY && r.code == BTN_LEFT) || r.type == EV_REL) relayed.push_back({r.type, r.code, r.value});
    const std::vector<Rec> clicked{{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}, {EV_REL, REL_X, 7}};
    EXPECT_EQ(relayed, clicked);
    pump();  // the desktop's read, as inotify tells of it
    EXPECT_TRUE(nodes->sinks()[sink].destroyed) << "the mirror stays once its reader has read it";
    EXPECT_EQ(nodes->sinks()[sink].lostAtRemoval, 0u);
    EXPECT_FALSE(nodes->heldKeys(sink)[BTN_LEFT]);
    tap.reset();
    events.reset();
  }
}

// A long hold is caught up on without a jump at the desktop: a pause replays as a short one, and
// while the desktop is far behind, each gap replays at most a quarter shorter than it was read;
// never longer. The rest of the touch keeps the pace, and the next touch passes as read.
TEST_F(LiveInputTest, AReplayCatchesUpOnALongHoldWithoutAJump) {
  padClockFollowsDispatch();
  const int pad = nodes->plug(touchpad());
  start();
  auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
  const uint64_t device = static_cast<uint64_t>(pad) + 1;
  multitouch->setClaimsGestures(true);
  multitouch->holdNewContacts(true);
  const int mirror = mirrorSink("Example Touchpad");
  ASSERT_GE(mirror, 0);
  // Frames every 10 ms, but for a pause of 200 ms after frame 15; given back at 410 ms; lifted at
  // 1.6 s (frame 136); a new touch at 2 s.
  std::map<int, int64_t> stamps;
  const auto sendAt = [&](int64_t at, int n, bool lifting = false) {
    atPadClock(at);
    send(pad, frame(twoFingerFrame(n, lifting), static_cast<uint64_t>(at)));
    stamps[n] = at;
  };
  int n = 0;
  for (int64_t at = 0; at <= 1'600'000; at += (n == 15 ? 200'000 : 10'000), ++n) {
    atPadClock(at);
    if (at == 410'000) multitouch->holdContacts(device, false);
    sendAt(at, n, at == 1'600'000);
  }
  const int last = n - 1;
  atPadClock(2'000'000);
  sendAt(2'000'000, 0);
  atPadClock(3'000'000);

  const auto writes = nodes->drainTimedWrites(static_cast<size_t>(mirror));
  ASSERT_EQ(writes.size(), static_cast<size_t>(last + 2));
  for (int i = 0; i <= last; ++i) ASSERT_EQ(twoFingerFrameOf(writes[static_cast<size_t>(i)].records), i);
  EXPECT_EQ(writes[1].at, 410'000) << "the replay began as the touch was given back";
  for (int i = 2; i <= last; ++i) {
    SCOPED_TRACE(i);
    const int64_t read = std::min<int64_t>(stamps[i] - stamps[i - 1], TouchpadMirror::kReplayGapLimit);
    const int64_t written = writes[static_cast<size_t>(i)].at - writes[static_cast<size_t>(i - 1)].at;
    EXPECT_GE(written, read * TouchpadMirror::kCatchUpPaceNumerator / TouchpadMirror::kCatchUpPaceDenominator - 2);
    EXPECT_LE(written, read + 2);
  }
  EXPECT_LE(writes[static_cast<size_t>(last)].at - stamps[last], TouchpadMirror::kReplayLagLimit)
      << "the replay did not catch up";
  EXPECT_EQ(twoFingerFrameOf(writes.back().records), 0);
  EXPECT_EQ(writes.back().at, 2'000'000) << "the next touch waited";
}

// A touchpad that goes mid-gesture, lost records, and a stop: each lifts what the desktop saw
// down on the mirror, once.
TEST_F(LiveInputTest, UnpluggingLostRecordsAndStoppingMidGestureLiftTheTouchpadsMirror) {
  nodes->setDesktopReadsAtOnce(true);  // what the stop writes is read before the mirrors go
  const int pad = nodes->plug(touchpad());
  auto second = touchpad();
  second.name = "Second Touchpad";
  const int other = nodes->plug(second);
  start();
  auto multitouch = std::make_unique<LiveMultitouch>(dispatch, input(), kApplicationIdentifier);
  multitouch->setClaimsGestures(true);
  const int padMirror = mirrorSink("Example Touchpad");
  const int otherMirror = mirrorSink("Second Touchpad");
  ASSERT_GE(padMirror, 0);
  ASSERT_GE(otherMirror, 0);
  const std::vector<input_event> touch = {absRecord(ABS_MT_TRACKING_ID, 40), absRecord(ABS_MT_POSITION_X, 100),
                                          absRecord(ABS_MT_POSITION_Y, 100), keyRecord(BTN_TOUCH, 1),
                                          keyRecord(BTN_TOOL_FINGER, 1)};
  const std::vector<Rec> lift = {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_ABS, ABS_MT_SLOT, 0},
                                 {EV_KEY, BTN_TOUCH, 0}, {EV_KEY, BTN_TOOL_FINGER, 0}, kSyn};
  send(pad, frame(touch));
  send(other, frame(touch));
  nodes->drain(static_cast<size_t>(padMirror));
  nodes->drain(static_cast<size_t>(otherMirror));

  nodes->unplug(pad);
  pump();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(padMirror))), lift);
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(padMirror)].destroyed);

  send(other, {evdevRecord(EV_SYN, SYN_DROPPED, 0), absRecord(ABS_MT_POSITION_X, 130), evdevRecord(EV_SYN, SYN_REPORT, 0)});
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(otherMirror))), lift);
  send(other, frame(touch));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(otherMirror))), asPassed({touch}));

  multitouch.reset();
  input().stop();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(otherMirror))), lift);
  EXPECT_FALSE(nodes->isGrabbed(other));
  EXPECT_EQ(nodes->openCount(other), 0);
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(otherMirror)].destroyed);
}

// A behaviour that may swallow a key outside a held button (a loop, a sequence, a trackpad
// session) claims keys: the keyboards are grabbed while any claim is held and an active tap
// runs, never under a held key, and a key held when the last claim ends is let go on the mirror.
TEST_F(LiveInputTest, AKeyClaimGrabsTheKeyboardsUntilTheLastClaimEnds) {
  nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  {
    auto claim = events->claimKeys();
    EXPECT_FALSE(nodes->isGrabbed(keys)) << "no active tap could swallow a key";
  }
  auto tap = activeTap([](Event& e) {
    const bool escape = e.integerField(EventField::keyboardEventKeycode) == 53 &&
                        (e.type() == EventType::keyDown || e.type() == EventType::keyUp);
    return escape ? TapResult::swallow() : TapResult::pass();
  });
  EXPECT_FALSE(nodes->isGrabbed(keys));
  auto first = events->claimKeys();
  EXPECT_TRUE(nodes->isGrabbed(keys));
  const int mirror = mirrorSink("Example Keyboard");
  ASSERT_GE(mirror, 0);
  const auto mirrorRecords = [&] { return recs(nodes->drain(static_cast<size_t>(mirror))); };
  send(keys, frame({keyRecord(KEY_ESC, 1)}));
  send(keys, frame({keyRecord(KEY_ESC, 0)}));
  send(keys, frame({keyRecord(KEY_A, 1)}));
  send(keys, frame({keyRecord(KEY_A, 0)}));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_KEY, KEY_A, 1}, kSyn, {EV_KEY, KEY_A, 0}, kSyn}));

  auto second = events->claimKeys();
  first.cancel();
  EXPECT_TRUE(nodes->isGrabbed(keys)) << "a claim is still held";
  send(keys, frame({keyRecord(KEY_B, 1)}));
  second.cancel();
  EXPECT_FALSE(nodes->isGrabbed(keys));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_KEY, KEY_B, 1}, kSyn}));
  send(keys, frame({keyRecord(KEY_B, 0)}));
  EXPECT_EQ(mirrorRecords(), (std::vector<Rec>{{EV_KEY, KEY_B, 0}, kSyn})) << "released where it was pressed";

  send(keys, frame({keyRecord(KEY_LEFTSHIFT, 1)}));
  auto third = events->claimKeys();
  EXPECT_FALSE(nodes->isGrabbed(keys)) << "grabbed with Shift held";
  send(keys, frame({keyRecord(KEY_LEFTSHIFT, 0)}));
  EXPECT_TRUE(nodes->isGrabbed(keys));
  // A claim may outlive the event system: releasing it then does nothing.
  events.reset();
  EXPECT_FALSE(nodes->isGrabbed(keys));
  third.cancel();
}

// Where the display server gives no pointer position (Wayland), the pointer is followed from the
// mice and a warp is relative motion through the posting device, said once in the log.
TEST_F(LiveInputTest, WithoutAPositionFromTheDisplayAWarpMovesThePointerRelatively) {
  const int mouse = nodes->plug(usbMouse());
  start(false);
  input().state().pointer = {0, 0};  // wherever a display server left it when the program started
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 10), evdevRecord(EV_REL, REL_Y, 5)}));
  EXPECT_EQ(events->cursorPosition(), (Point{10, 5}));
  nodes->drain(kPostingSink);

  EXPECT_TRUE(events->warpCursor({110.4, 55}));
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{{EV_REL, REL_X, 100}, {EV_REL, REL_Y, 50}, kSyn}));
  EXPECT_EQ(events->cursorPosition(), (Point{110, 55}));
  EXPECT_TRUE(events->warpCursor({110, 55}));
  EXPECT_TRUE(nodes->drain(kPostingSink).empty());
  EXPECT_TRUE(events->warpCursor({0, 55}));
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{{EV_REL, REL_X, -110}, kSyn}));
  EXPECT_FALSE(events->warpCursor({std::nan(""), 0}));
  size_t said = 0;
  for (const auto& r : log.records())
    if (r.message.find("relative motion") != std::string::npos) ++said;
  EXPECT_EQ(said, 1u);

  // Without the posting device nothing can move it.
  nodes->setUinputAvailable(false);
  start(false);
  EXPECT_FALSE(events->warpCursor({50, 50}));
}

// The modifiers held on the machine's keyboards are the session's modifier state, whatever the
// display server tells a program without focus (offscreen and Wayland tell it nothing): a
// trackpad gesture that needs ⌥ reads it here.
TEST_F(LiveInputTest, TheSessionsModifierStateIsWhatTheKeyboardsHold) {
  liveTestApplication();  // as in the program: an offscreen display server, which knows no keys
  const int keys = nodes->plug(keyboard());
  start();
  const auto session = [&] { return events->flagsState(platform::EventSourceStateID::combinedSessionState); };
  EXPECT_EQ(session() & platform::EventFlag::option, 0u);
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTALT, 1)}));
  EXPECT_NE(session() & platform::EventFlag::option, 0u);
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTALT, 0)}));
  EXPECT_EQ(session() & platform::EventFlag::option, 0u);
}

// A key held since before the program opened the node is known only to the kernel: the
// grab waits for its release, which the desktop then sees from the device itself.
TEST_F(LiveInputTest, AGrabWaitsForAPressHeldBeforeTheNodeWasOpened) {
  const int mouse = nodes->plug(usbMouse());
  nodes->setPressedKeys(mouse, {BTN_SIDE});
  start();
  auto tap = activeTap([](Event&) { return TapResult::swallow(); });
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "grabbed with a button down: its release would never reach the desktop";
  nodes->setPressedKeys(mouse, {});
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty());
}

// A device that goes away lets go of what it held as its releases would: the modifiers it held
// leave the state every device shares (a new keyboard's Shift starts from nothing), and a
// behaviour that holds a swallowed press ends with a release.
TEST_F(LiveInputTest, ARemovedDeviceLetsGoOfWhatItHeld) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  auto tap = activeTap([](Event& e) {
    const bool side = e.integerField(EventField::mouseEventButtonNumber) == 3 &&
                      (e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp);
    return side ? TapResult::swallow() : TapResult::pass();
  });
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTSHIFT, 1)}));
  ASSERT_EQ(input().state().modifierFlags, platform::EventFlag::shift);
  nodes->unplug(keys);
  pump();
  EXPECT_EQ(input().state().modifierFlags, 0u) << "Shift stayed held after its keyboard went";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().type(), EventType::flagsChanged);
  EXPECT_EQ(seen.back().flags() & platform::EventFlag::shift, 0u);
  const int again = nodes->plug(keyboard());
  pump();
  send(again, frame({evdevRecord(EV_KEY, KEY_LEFTSHIFT, 1)}));
  send(again, frame({evdevRecord(EV_KEY, KEY_LEFTSHIFT, 0)}));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}));
  EXPECT_EQ(seen.back().flags() & platform::EventFlag::shift, 0u);
  send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 0)}));

  // The side button's press was swallowed: a behaviour holds it, and the keyboard with it.
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1), evdevRecord(EV_KEY, BTN_LEFT, 1)}));
  ASSERT_TRUE(nodes->isGrabbed(again));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(static_cast<size_t>(mirror));
  seen.clear();
  nodes->unplug(mouse);
  pump();
  std::vector<EventType> types;
  for (const auto& e : seen) types.push_back(e.type());
  EXPECT_EQ(types, (std::vector<EventType>{EventType::leftMouseUp, EventType::otherMouseUp}));
  EXPECT_FALSE(nodes->isGrabbed(again)) << "the behaviour outlived its mouse";
  // The left button passed: the desktop sees it let go, once.
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_KEY, BTN_LEFT, 0}, kSyn}));
}

// A press that reached the desktop through a mirror ends there when its device goes: on an
// unplug, a release the taps swallowed or changed is written to the mirror as it would have
// been, and when the input stops, whatever the mirror holds is let go before it goes.
TEST_F(LiveInputTest, WhatAMirrorHoldsIsLetGoWhenItsDeviceGoes) {
  std::function<TapResult(Event&)> release = [](Event&) { return TapResult::pass(); };
  start();
  auto tap = activeTap([&](Event& e) { return e.type() == EventType::leftMouseUp ? release(e) : TapResult::pass(); });
  struct Case {
    const char* name;
    std::function<TapResult(Event&)> release;
    bool unplugged;  // or the input stops
    std::vector<Rec> written;  // to the mirror, after the press
  };
  const std::vector<Case> cases = {
      {"unplugged, the release swallowed", [](Event&) { return TapResult::swallow(); }, true,
       {{EV_KEY, BTN_LEFT, 0}, kSyn}},
      {"unplugged, the release changed",
       [](Event& e) {
         Event right = e;
         right.setType(EventType::rightMouseUp);
         right.setIntegerField(EventField::mouseEventButtonNumber, 1);
         return TapResult::replace(right);
       },
       // The mirror holds no right button: that release goes nowhere.
       true, {{EV_KEY, BTN_LEFT, 0}, kSyn}},
      {"the input stopped", [](Event&) { return TapResult::pass(); }, false, {{EV_KEY, BTN_LEFT, 0}, kSyn}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Mouse ") + c.name;
    const int mouse = nodes->plug(usbMouse(name));
    pump();
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink(name);
    ASSERT_GE(mirror, 0);
    send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}));
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_KEY, BTN_LEFT, 1}, kSyn}));
    release = c.release;
    nodes->setDesktopReadsAtOnce(true);  // what the stop writes is read before the mirror goes
    if (c.unplugged) {
      nodes->unplug(mouse);
      pump();
      dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
    } else {
      events.reset();
    }
    nodes->setDesktopReadsAtOnce(false);
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), c.written);
    EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
  }
}

// Touchpads that come and go while the program runs are told to the multitouch observers on
// the main queue; other devices are not.
TEST_F(LiveInputTest, TheMultitouchServiceTellsOfTouchpadsThatComeAndGo) {
  start();
  LiveMultitouch multitouch(dispatch, input(), kApplicationIdentifier);
  int told = 0;
  auto observer = multitouch.observeDevices([&](bool hadDevice) { told += hadDevice ? 1 : 0; });
  const int mouse = nodes->plug(usbMouse());
  pump();
  EXPECT_EQ(told, 0);
  const int pad = nodes->plug(touchpad());
  input().pump();
  EXPECT_EQ(told, 0) << "told outside the main queue";
  dispatch.runDue();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(multitouch.deviceList(), (std::vector<uint64_t>{static_cast<uint64_t>(pad) + 1}));
  nodes->unplug(pad);
  nodes->unplug(mouse);
  pump();
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(multitouch.deviceList().empty());
  observer.cancel();
  nodes->plug(touchpad());
  pump();
  EXPECT_EQ(told, 2);
}

// Access granted while the program runs takes effect without a restart: reading opens the
// devices, posting makes the posting device and with it the grabs. Withdrawn, both end.
TEST_F(LiveInputTest, AccessGrantedOrWithdrawnWhileRunningTakesEffectAtOnce) {
  nodes->setUinputAvailable(false);
  nodes->setNodesReadable(false);
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_TRUE(input().devices().empty());
  EXPECT_FALSE(input().mayPost());
  EXPECT_FALSE(input().mayReadDevices());

  nodes->setNodesReadable(true);
  EXPECT_TRUE(input().mayReadDevices());
  ASSERT_EQ(input().devices().size(), 1u);
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "grabbed with nowhere to re-emit";
  nodes->setUinputAvailable(true);
  EXPECT_TRUE(input().mayPost());
  EXPECT_TRUE(input().postsEvents());
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  ASSERT_FALSE(nodes->sinks().empty());
  EXPECT_EQ(nodes->sinks()[0].spec.name, "Corvane virtual input");
  EXPECT_TRUE(input().post(*events->createKeyboardEvent(nullptr, 0, true)));

  nodes->setUinputAvailable(false);
  EXPECT_FALSE(input().mayPost());
  EXPECT_FALSE(input().postsEvents());
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_EQ(recs(nodes->drain(0)), (std::vector<Rec>{{EV_KEY, KEY_A, 1}, kSyn, {EV_KEY, KEY_A, 0}, kSyn}));
  for (const auto& sink : nodes->sinks()) EXPECT_TRUE(sink.destroyed) << sink.spec.name;
  nodes->setNodesReadable(false);
  EXPECT_FALSE(input().mayReadDevices());
  EXPECT_TRUE(input().devices().empty());
  EXPECT_EQ(nodes->openCount(mouse), 0);
}

// Every button the translation numbers reaches the desktop, so the posting device declares the
// code of each it posts, and nothing undeclared is ever written. The high buttons (17 and up)
// are a joystick's to the kernel, which makes any device that declares them a joystick too: the
// posting device declares them only once one is posted, made again with them then.
TEST_F(LiveInputTest, ThePostingDeviceDeclaresEveryButtonItCanPost) {
  start();
  auto declared = [&](int sink) { return nodes->sinks()[static_cast<size_t>(sink)].spec.capabilities.keys; };
  const int first = nodes->liveSink("Corvane virtual input");
  ASSERT_GE(first, 0);
  for (int64_t number = 0; number < 56; ++number) {
    const auto code = linuxCodeOfButtonNumber(number);
    ASSERT_TRUE(code.has_value()) << number;
    EXPECT_EQ(declared(first).count(*code), number < 16 ? 1u : 0u) << "button " << number + 1;
  }
  auto click = [&](int64_t number) {
    events->post(platform::EventTapLocation::hid, *events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, number));
    events->post(platform::EventTapLocation::hid, *events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, number));
    dispatch.runDue();
  };
  auto clicked = [](int64_t number) {
    const auto code = *linuxCodeOfButtonNumber(number);
    return std::vector<Rec>{{EV_KEY, code, 1}, kSyn, {EV_KEY, code, 0}, kSyn};
  };
  for (int64_t number : {8, 15}) {
    click(number);
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(first))), clicked(number)) << "button " << number + 1;
  }
  EXPECT_EQ(nodes->liveSink("Corvane virtual input"), first) << "made again for a button it declares";
  click(16);
  const int second = nodes->liveSink("Corvane virtual input");
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(first)].destroyed);
  nodes->openVirtualNode(static_cast<size_t>(second));  // the desktop takes the new device
  pump();
  for (int64_t number = 0; number < 56; ++number)
    EXPECT_TRUE(declared(second).count(*linuxCodeOfButtonNumber(number))) << "button " << number + 1;
  EXPECT_EQ(declared(second).size(), declared(first).size() + 40) << "the keys and mouse buttons as before";
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))), clicked(16));
  for (int64_t number : {29, 55, 3}) {
    click(number);
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))), clicked(number)) << "button " << number + 1;
  }
  EXPECT_EQ(nodes->liveSink("Corvane virtual input"), second) << "made again once only";
}

// A keyboard keeps its mirror for its life; when another program holds its grab, the log says
// so once and every span goes on without it, making and removing nothing.
TEST_F(LiveInputTest, AKeyboardWhoseGrabIsRefusedKeepsItsMirrorAndIsLoggedOnce) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  const int other = nodes->open(nodes->deviceFolder() / "input" / ("event" + std::to_string(keys)));
  ASSERT_TRUE(nodes->grab(other, true));  // another program's
  start();
  auto tap = activeTap([](Event& e) {
    const bool side = e.integerField(EventField::mouseEventButtonNumber) == 3 &&
                      (e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp);
    return side ? TapResult::swallow() : TapResult::pass();
  });
  const size_t sinks = nodes->sinks().size();
  for (int i = 0; i < 5; ++i) {
    send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
    send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}));
  }
  EXPECT_EQ(nodes->sinks().size(), sinks) << "a virtual device was made per span";
  const int mirror = mirrorSink("Example Keyboard");
  ASSERT_GE(mirror, 0);
  size_t said = 0;
  for (const auto& r : log.records())
    if (r.message.find("Cannot grab input device event" + std::to_string(keys)) != std::string::npos) ++said;
  EXPECT_EQ(said, 1u);
  const auto grabbedLines = [&] {
    size_t n = 0;
    for (const auto& r : log.records())
      if (r.message.find("Input device event" + std::to_string(keys) + " is grabbed") != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(grabbedLines(), 0u) << "a refused grab was said to be taken";
  nodes->close(other);
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}));
  EXPECT_TRUE(nodes->isGrabbed(keys)) << "the next span takes the keyboard once it is free";
  EXPECT_EQ(grabbedLines(), 1u);
  EXPECT_EQ(mirrorSink("Example Keyboard"), mirror);
}

// A mouse another program held when the program wanted it (a tool reading it, a probe that
// takes it for a moment) keeps its mirror and is asked for again a while later, said once in the
// log: once the other program lets go, the mouse is the program's and passes through the mirror.
TEST_F(LiveInputTest, AMouseAnotherProgramHeldIsTakenOnceItLetsGo) {
  const int mouse = nodes->plug(usbMouse());
  const int other = nodes->open(nodes->deviceFolder() / "input" / ("event" + std::to_string(mouse)));
  ASSERT_TRUE(nodes->grab(other, true));
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  for (int i = 0; i < 3; ++i) dispatch.advance(DeviceGrab::kRefusedRetry);  // still the other's
  size_t said = 0;
  for (const auto& r : log.records())
    if (r.message.find("Cannot grab input device event" + std::to_string(mouse)) != std::string::npos) ++said;
  EXPECT_EQ(said, 1u);
  ASSERT_TRUE(nodes->grab(other, false));
  dispatch.advance(DeviceGrab::kRefusedRetry + 0.1);
  EXPECT_TRUE(nodes->isGrabbed(mouse)) << "not taken once free";
  EXPECT_EQ(mirrorSink("Example Mouse"), mirror) << "its mirror was not kept";
  (void)nodes->drain(static_cast<size_t>(mirror));
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 5)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 5}, kSyn}));
  nodes->close(other);
}

// Values near the limits of the records' types: sums widen, what is written back saturates,
// and a touchpad whose ranges span the whole type still gives normalised contacts.
TEST(EvdevExtremesTest, ValuesNearTheLimitsOfTheirTypesStayDefined) {
  EvdevTranslator translator;
  EvdevInputState state;
  state.tickOffsetNanoseconds = INT64_MIN;
  EvdevFrame f;
  for (auto r : {evdevRecord(EV_REL, REL_X, INT32_MAX), evdevRecord(EV_REL, REL_X, INT32_MAX),
                 evdevRecord(EV_REL, REL_Y, INT32_MIN), evdevRecord(EV_REL, REL_Y, INT32_MIN),
                 evdevRecord(EV_REL, REL_WHEEL, INT32_MIN), evdevRecord(EV_REL, REL_WHEEL, INT32_MIN),
                 evdevRecord(EV_REL, REL_HWHEEL, INT32_MIN), evdevRecord(EV_REL, REL_WHEEL_HI_RES, INT32_MAX),
                 evdevRecord(EV_REL, REL_WHEEL_HI_RES, INT32_MAX)})
    translator.feed(r, state, f, nullptr);
  input_event end = evdevRecord(EV_SYN, SYN_REPORT, 0);
  end.input_event_sec = std::numeric_limits<decltype(end.input_event_sec)>::max();
  ASSERT_TRUE(translator.feed(end, state, f, nullptr));
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_EQ(f.events[0].integerField(EventField::mouseEventDeltaX), 2 * int64_t{INT32_MAX});
  EXPECT_EQ(f.events[0].integerField(EventField::mouseEventDeltaY), 2 * int64_t{INT32_MIN});
  EXPECT_EQ(f.events[1].integerField(EventField::scrollWheelEventDeltaAxis1), 2 * int64_t{INT32_MIN});
  EXPECT_EQ(f.events[1].integerField(EventField::scrollWheelEventDeltaAxis2), -int64_t{INT32_MIN});

  EvdevEmitter emitter;
  std::vector<input_event> out;
  ASSERT_TRUE(emitter.append(f.events[0], out));
  EXPECT_EQ(recs(out), (std::vector<Rec>{{EV_REL, REL_X, INT32_MAX}, {EV_REL, REL_Y, INT32_MIN}}));
  Event wheel(EventType::scrollWheel);
  wheel.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, 1e300);
  wheel.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis2, -1e300);
  for (int i = 0; i < 3; ++i) {
    out.clear();
    ASSERT_TRUE(emitter.append(wheel, out));
    for (const auto& r : out) EXPECT_NE(r.value, 0);
  }
  wheel.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, std::nan(""));
  wheel.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis2, 0);
  out.clear();
  EXPECT_FALSE(emitter.append(wheel, out));

  EvdevCapabilities caps;
  caps.absolute = {{ABS_MT_SLOT, {0, INT32_MAX, 0}},
                   {ABS_MT_POSITION_X, {INT32_MIN, INT32_MAX, INT32_MAX}},
                   {ABS_MT_POSITION_Y, {INT32_MIN, INT32_MAX, 1}},
                   {ABS_MT_TOUCH_MAJOR, {INT32_MAX, INT32_MAX, 0}},
                   {ABS_MT_TRACKING_ID, {0, 65535, 0}}};
  EvdevTouchpad pad(caps);
  EXPECT_EQ(pad.slotCount(), 64u);
  platform::MultitouchFrame contacts;
  for (auto r : {evdevRecord(EV_ABS, ABS_MT_TRACKING_ID, 1), evdevRecord(EV_ABS, ABS_MT_POSITION_X, INT32_MAX),
                 evdevRecord(EV_ABS, ABS_MT_POSITION_Y, INT32_MIN), evdevRecord(EV_ABS, ABS_MT_TOUCH_MAJOR, INT32_MAX)})
    pad.feed(r, INT64_MIN, contacts);
  ASSERT_TRUE(pad.feed(end, INT64_MIN, contacts));
  ASSERT_EQ(contacts.contacts.size(), 1u);
  EXPECT_EQ(contacts.contacts[0].x, 1.0f);
  EXPECT_EQ(contacts.contacts[0].y, 1.0f);
  EXPECT_TRUE(std::isfinite(contacts.contacts[0].physicalY));
  EXPECT_TRUE(std::isfinite(contacts.contacts[0].majorAxis));
}

// The log names an input device by its node and a hashed identity, the hash the HID monitor's
// log gives the same serial number: never its name, never its serial, whatever the serial holds.
TEST_F(LiveInputTest, TheLogNamesADeviceByItsNodeAndAHashedIdentity) {
  struct Case {
    const char* shape;
    std::string uniq;
  };
  const std::vector<Case> cases = {
      {"plain", "C0FFEE42"},
      {"with spaces", "SN 4471 B"},
      {"with punctuation", "ab:cd;ef,(12)."},
      {"non-ASCII", "Zürich-\xE2\x98\x83"},
      {"none", ""},
  };
  std::vector<int> numbers;
  for (const auto& c : cases) {
    auto mouse = usbMouse(std::string("Anna's Mouse ") + c.shape);
    mouse.uniq = c.uniq;
    numbers.push_back(nodes->plug(mouse));
  }
  auto keys = keyboard();
  keys.name = "Anna's Keyboard";
  keys.uniq = "KB 99";
  const int k = nodes->plug(keys);
  start();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].shape);
    const std::string ids = "1133:49271";
    const std::string identity = cases[i].uniq.empty() ? ids + ":bus3" : DeviceLogID::of(ids + ":serial:" + cases[i].uniq);
    EXPECT_TRUE(log.contains("Input device event" + std::to_string(numbers[i]) + ": " + identity + " (pointer)"));
    // The HID monitor's log hashes the same id alike, whatever follows it in a line.
    if (!cases[i].uniq.empty()) {
      const std::string id = ids + ":serial:" + cases[i].uniq;
      for (const std::string& line : {"device=" + id, "device=" + id + "; no reading", "(device=" + id + ")",
                                       "device=" + id + ", attempt=2", "device=" + id + "."}) {
        const std::string out = DeviceLogID::redacted(line, {id});
        EXPECT_EQ(out.find(identity), line.find(id)) << line;
        EXPECT_EQ(out.find(cases[i].uniq), std::string::npos) << out;
      }
    }
  }
  EXPECT_TRUE(log.contains("Input device event" + std::to_string(k) + ": 1241:5379:serial#"));
  for (const auto& r : log.records()) {
    EXPECT_EQ(r.message.find("Anna"), std::string::npos) << r.message;
    for (const auto& c : cases)
      if (!c.uniq.empty()) EXPECT_EQ(r.message.find(c.uniq), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("KB 99"), std::string::npos) << r.message;
  }
}

// A key combination posted in one turn goes out in one write, each key a report of its own;
// posts with time between them are written at their times. Warm, posting allocates nothing.
TEST_F(LiveInputTest, ACombinationPostedInOneTurnIsOneWriteOfOneReportPerKey) {
  start();
  auto key = [&](uint16_t vk, bool down) { return *events->createKeyboardEvent(nullptr, vk, down); };
  auto modifier = [&](uint16_t vk, platform::EventFlags flags) {
    Event e = *events->createEvent(nullptr);
    e.setType(EventType::flagsChanged);
    e.setIntegerField(EventField::keyboardEventKeycode, vk);
    e.setFlags(flags);
    return e;
  };
  const auto command = platform::EventFlag::command;
  const auto commandShift = command | platform::EventFlag::shift;
  auto flagged = [](Event e, platform::EventFlags flags) {
    e.setFlags(flags);
    return e;
  };
  const std::vector<Event> combination = {modifier(55, command),
                                          modifier(56, commandShift),
                                          flagged(key(21, true), commandShift),
                                          flagged(key(21, false), commandShift),
                                          modifier(56, command),
                                          modifier(55, 0)};
  nodes->drainWrites(kPostingSink);
  for (const auto& e : combination) events->post(platform::EventTapLocation::hid, e);
  dispatch.runDue();
  const auto writes = nodes->drainWrites(kPostingSink);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(recs(writes[0]),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 1}, kSyn, {EV_KEY, KEY_4, 1}, kSyn,
                              {EV_KEY, KEY_4, 0}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 0}, kSyn, {EV_KEY, KEY_LEFTMETA, 0}, kSyn}));
  events->post(platform::EventTapLocation::hid, key(0, true));
  dispatch.runDue();
  events->post(platform::EventTapLocation::hid, key(0, false));
  dispatch.runDue();
  EXPECT_EQ(nodes->drainWrites(kPostingSink).size(), 2u);

  // The live input alone, on a queue that only holds its work: once warm, nothing allocates.
  if (!test_support::countsAllocations())
    CORVANE_SKIP_FOR_WANT_OF(test_support::kAllocationCounting, "allocations are counted only under the address sanitizer");
  struct HeldWork final : platform::DispatchQueue {
    explicit HeldWork(const platform::Clock& clock) : DispatchQueue(clock) { work.reserve(4); }
    const std::string& label() const override { return name; }
    void asyncAt(double, std::function<void()> w) override { work.push_back(std::move(w)); }
    void sync(const std::function<void()>& w) override { w(); }
    bool isCurrent() const override { return true; }
    void run() {
      for (auto& w : work) w();
      work.clear();
    }
    std::string name = "held";
    std::vector<std::function<void()>> work;
  } queue(dispatch.clock());
  input().deferPostedWrites(queue);
  auto turn = [&] {
    for (const auto& e : combination) input().post(e);
    queue.run();
  };
  turn();
  turn();
  nodes->drain(kPostingSink);
  const uint64_t before = test_support::allocationCount();
  turn();
  EXPECT_EQ(test_support::allocationCount() - before, 0u);
  EXPECT_EQ(nodes->drainWrites(kPostingSink).size(), 1u);
}

// A mapped click as the live input reads it: the taps swallow its press, which posts the
// mapping's key and grabs the keyboards for the button's span at the end of the press's turn, and
// its release, which lets them go. Once warm, neither the press nor the release allocates (the
// records are handed over as a read hands them: the fake node's own sending is left out).
TEST_F(LiveInputTest, AMappedClickGrabsAndLetsGoOfTheKeyboardsWithoutAllocating) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  start();
  const Event keyDown = *events->createKeyboardEvent(nullptr, 11, true);
  const Event keyUp = *events->createKeyboardEvent(nullptr, 11, false);
  auto tap = events->tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                               platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                               [&](platform::EventTapProxy, EventType type, Event& e) {
                                 if (e.integerField(EventField::mouseEventButtonNumber) != 3) return TapResult::pass();
                                 if (type == EventType::otherMouseDown) {
                                   input().post(keyDown);
                                   input().post(keyUp);
                                   return TapResult::swallow();
                                 }
                                 return type == EventType::otherMouseUp ? TapResult::swallow() : TapResult::pass();
                               });
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  ASSERT_FALSE(nodes->isGrabbed(keys));
  // A queue that holds only the live input's work (the posted key's write at the end of the turn).
  struct HeldWork final : platform::DispatchQueue {
    explicit HeldWork(const platform::Clock& clock) : DispatchQueue(clock) { work.reserve(8); }
    const std::string& label() const override { return name; }
    void asyncAt(double, std::function<void()> w) override { work.push_back(std::move(w)); }
    void sync(const std::function<void()>& w) override { w(); }
    bool isCurrent() const override { return true; }
    void run() {
      for (size_t i = 0; i < work.size(); ++i) work[i]();
      work.clear();
    }
    std::string name = "held";
    std::vector<std::function<void()>> work;
  } queue(dispatch.clock());
  input().deferPostedWrites(queue);
  const std::vector<input_event> press =
      frame({evdevRecord(EV_MSC, MSC_SCAN, 0x90004), evdevRecord(EV_KEY, BTN_SIDE, 1)}, 1'000'000);
  const std::vector<input_event> release =
      frame({evdevRecord(EV_MSC, MSC_SCAN, 0x90004), evdevRecord(EV_KEY, BTN_SIDE, 0)}, 1'000'100);
  bool grabbedBetween = false;
  bool letGoAfter = false;
  const auto click = [&] {
    events->handleRecords(mouse, press.data(), press.size());
    queue.run();
    grabbedBetween = nodes->isGrabbed(keys);
    events->handleRecords(mouse, release.data(), release.size());
    queue.run();
    letGoAfter = !nodes->isGrabbed(keys);
  };
  const uint64_t cold = test_support::allocationCount();
  click();
  const uint64_t coldAllocations = test_support::allocationCount() - cold;
  EXPECT_EQ(keysPressedOn(nodes->drain(kPostingSink)), (std::vector<uint16_t>{KEY_B}));
  EXPECT_TRUE(grabbedBetween) << "the press's span did not grab the keyboard";
  EXPECT_TRUE(letGoAfter) << "the release did not let the keyboard go";
  click();
  nodes->drain(kPostingSink);

  if (!test_support::countsAllocations())
    CORVANE_SKIP_FOR_WANT_OF(test_support::kAllocationCounting, "allocations are counted only under the address sanitizer");
  ASSERT_GT(coldAllocations, 0u) << "the first click makes the keyboard's mirror: counting works";
  uint64_t pressAllocations = 0;
  uint64_t releaseAllocations = 0;
  for (int i = 0; i < 3; ++i) {
    uint64_t before = test_support::allocationCount();
    events->handleRecords(mouse, press.data(), press.size());
    queue.run();
    pressAllocations += test_support::allocationCount() - before;
    grabbedBetween = nodes->isGrabbed(keys);
    before = test_support::allocationCount();
    events->handleRecords(mouse, release.data(), release.size());
    queue.run();
    releaseAllocations += test_support::allocationCount() - before;
    EXPECT_TRUE(grabbedBetween);
    EXPECT_FALSE(nodes->isGrabbed(keys));
  }
  EXPECT_EQ(pressAllocations, 0u) << "three mapped presses, each grabbing the keyboard";
  EXPECT_EQ(releaseAllocations, 0u) << "three releases, each letting the keyboard go";
  EXPECT_EQ(keysPressedOn(nodes->drain(kPostingSink)), (std::vector<uint16_t>{KEY_B, KEY_B, KEY_B}));
}

// The program's host reads the devices on its own: the Qt event loop wakes it when records
// arrive, and the event taps are no longer listed as simulated.
LiveHost::Options liveHostOptions(const sim::TemporaryFolder& temp, const std::shared_ptr<FakeEvdevNodes>& nodes) {
  LiveHost::Options options;
  options.paths = temporaryLivePaths(temp);
  options.executable = temp.path() / "corvane";
  options.hidraw.sysfsRoot = nodes->sysfsRoot();
  options.hidraw.rescanInterval = 0;
  options.input = LiveInput::Options{nodes, nodes->sysfsRoot(), nodes->deviceFolder()};
  return options;
}

// Runs the event loop until it has grabbed `device` (within the wait limit).
bool loopGrabs(FakeEvdevNodes& nodes, int device) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (nodes.isGrabbed(device)) QCoreApplication::exit(0);
  });
  poll.start(1);
  return execWithinWaitLimit();
}

TEST(LiveHostInputTest, TheHostReadsInputDevicesFromTheEventLoop) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  const int mouse = nodes->plug(usbMouse());
  LiveHost host(liveHostOptions(temp, nodes));
  ASSERT_NE(host.eventSystem().liveInput(), nullptr);
  EXPECT_EQ(std::count(host.simulatedServices().begin(), host.simulatedServices().end(),
                       "event taps and posted events"),
            0);
  // Its permissions are the devices' access, asked anew; a request turns on what the host
  // was given for Accessibility first.
  EXPECT_EQ(platform::grantRouteOf(host.permissions()), platform::PermissionGrantRoute::inputDeviceAccess);
  EXPECT_TRUE(host.permissions().isProcessTrusted());
  EXPECT_EQ(host.permissions().checkListenEventAccess(), platform::HIDAccess::granted);
  // Withdrawn, the devices are let go; granted again, taken again.
  nodes->setNodesReadable(false);
  EXPECT_EQ(host.permissions().checkListenEventAccess(), platform::HIDAccess::denied);
  EXPECT_EQ(nodes->openCount(mouse), 0);
  nodes->setNodesReadable(true);
  EXPECT_EQ(host.permissions().checkListenEventAccess(), platform::HIDAccess::granted);
  EXPECT_EQ(nodes->openCount(mouse), 1);
  int busRequests = 0;
  dynamic_cast<LivePermissions&>(host.permissions()).enableAccessibilityBus = [&] { return ++busRequests > 0; };
  EXPECT_TRUE(host.permissions().isProcessTrustedWithPrompt());
  EXPECT_EQ(busRequests, 1);
  std::vector<EventType> seen;
  auto tap = host.eventSystem().tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                                          platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                                          [&](platform::EventTapProxy, EventType type, Event&) {
                                            seen.push_back(type);
                                            if (type == EventType::otherMouseDown) QCoreApplication::exit(0);
                                            return type == EventType::otherMouseDown ? TapResult::swallow()
                                                                                     : TapResult::pass();
                                          });
  // The program starts before its event loop runs: a mouse grabbed then would freeze until the
  // loop reads it. What it sends meanwhile reaches the desktop from the mouse itself.
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "grabbed while nothing reads it";
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)})));
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 0)})));
  ASSERT_TRUE(loopGrabs(*nodes, mouse)) << "the running loop never grabbed the mouse";
  // What waited was read before the grab, and so not written again through the mirror.
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseUp}));
  for (size_t i = 1; i < nodes->sinks().size(); ++i) EXPECT_TRUE(nodes->drain(i).empty()) << i;
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)})));
  ASSERT_TRUE(execWithinWaitLimit()) << "the button press never reached the tap";
  EXPECT_EQ(seen.back(), EventType::otherMouseDown);
}

// The start leaves work for the loop (its first window built and painted, the devices set up),
// each piece queuing the next: a mouse grabbed before that work is done would freeze while it
// runs. It is grabbed once the loop has gone round with nothing else to do; till then the
// desktop has the mouse's motion from the mouse itself.
TEST(LiveHostInputTest, AMouseIsGrabbedOnlyOnceTheWorkTheStartLeftForTheLoopIsDone) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  const int mouse = nodes->plug(usbMouse());
  LiveHost host(liveHostOptions(temp, nodes));
  auto tap = host.eventSystem().tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                                          platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                                          [](platform::EventTapProxy, EventType, Event&) { return TapResult::pass(); });
  // Handed on through the main queue, a queued call and a timer in turn.
  QObject context;
  int left = 30;
  bool grabbedMeanwhile = false;
  std::function<void()> piece = [&] {
    grabbedMeanwhile = grabbedMeanwhile || nodes->isGrabbed(mouse);
    if (--left == 0) return;
    switch (left % 3) {
      case 0: host.dispatch().mainQueue().async(piece); break;
      case 1: QMetaObject::invokeMethod(&context, piece, Qt::QueuedConnection); break;
      default: QTimer::singleShot(0, &context, piece); break;
    }
  };
  host.dispatch().mainQueue().async(piece);
  ASSERT_TRUE(loopGrabs(*nodes, mouse)) << "the loop never grabbed the mouse";
  EXPECT_EQ(left, 0) << "grabbed before the start's work was done";
  EXPECT_FALSE(grabbedMeanwhile) << "grabbed while the start's work held the loop";
}

// What reading input queues on the main queue (a mapping's execution and the keys it posts)
// runs in the same turn of the event loop, before the loop goes on to anything queued
// meanwhile, and without a wake-up of its own.
TEST(LiveHostInputTest, WorkInputQueuesOnTheMainQueueRunsBeforeTheLoopGoesOn) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  const int mouse = nodes->plug(usbMouse());
  LiveHost host(liveHostOptions(temp, nodes));
  auto& events = host.eventSystem();
  const int posting = nodes->liveSink("Corvane virtual input");
  ASSERT_GE(posting, 0) << "no posting device";
  const auto postingSink = static_cast<size_t>(posting);
  QObject context;
  std::optional<size_t> writtenWhenTheLoopWentOn;
  auto tap = events.tapCreate(
      platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
      platform::kEventMaskForAllEvents, [&](platform::EventTapProxy, EventType type, Event&) {
        if (type != EventType::otherMouseDown) return TapResult::pass();
        // Something else for the loop, queued before the execution is.
        QMetaObject::invokeMethod(
            &context,
            [&] {
              writtenWhenTheLoopWentOn = nodes->drainWrites(postingSink).size();
              QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        host.dispatch().mainQueue().async([&] {
          events.post(platform::EventTapLocation::hid, *events.createKeyboardEvent(nullptr, 11, true));
          events.post(platform::EventTapLocation::hid, *events.createKeyboardEvent(nullptr, 11, false));
        });
        return TapResult::swallow();
      });
  ASSERT_TRUE(loopGrabs(*nodes, mouse)) << "the running loop never grabbed the mouse";
  nodes->drainWrites(postingSink);
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)})));
  ASSERT_TRUE(execWithinWaitLimit()) << "the button press never reached the tap";
  ASSERT_TRUE(writtenWhenTheLoopWentOn.has_value());
  EXPECT_EQ(*writtenWhenTheLoopWentOn, 1u) << "the posted keys waited for a later turn of the loop";
}

// The access checks may come from any thread (a window drag's queue, the menu scanner's) while
// the main thread reads the input: the other thread is answered, and what the answer changes
// (the posting device and the grabs, the devices opened) is done on the main thread.
TEST(LiveHostInputTest, AnAccessCheckFromAnotherThreadIsActedOnByTheMainThread) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  nodes->setUinputAvailable(false);
  const int mouse = nodes->plug(usbMouse());
  LiveHost host(liveHostOptions(temp, nodes));
  auto& permissions = host.permissions();
  ASSERT_FALSE(permissions.isProcessTrusted());
  auto tap = host.eventSystem().tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                                          platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                                          [](platform::EventTapProxy, EventType, Event&) { return TapResult::pass(); });
  // The mouse moves all along, and the loop reads it.
  QTimer motion;
  QObject::connect(&motion, &QTimer::timeout, [&] { nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 1)})); });
  motion.start(1);
  std::atomic<bool> asking = true;
  std::atomic<bool> trusted = false;
  std::atomic<bool> listens = true;
  std::thread asker([&] {
    while (asking) {
      trusted = permissions.isProcessTrusted();
      listens = permissions.checkListenEventAccess() == platform::HIDAccess::granted;
      std::this_thread::yield();
    }
  });
  // Granted: the other thread's asks make the posting device, and with it the grab.
  nodes->setUinputAvailable(true);
  const bool grabbed = spinEventLoopUntil([&] { return trusted && nodes->isGrabbed(mouse); });
  // Withdrawn: both go; then the devices may no longer be read, and are closed.
  nodes->setUinputAvailable(false);
  const bool letGo = grabbed && spinEventLoopUntil([&] {
    return !trusted && !nodes->isGrabbed(mouse) && nodes->liveSink("Corvane virtual input") < 0;
  });
  nodes->setNodesReadable(false);
  const bool closed = letGo && spinEventLoopUntil([&] { return !listens && nodes->openCount(mouse) == 0; });
  asking = false;
  asker.join();
  EXPECT_TRUE(grabbed) << "a grant seen on another thread was never acted on";
  EXPECT_TRUE(letGo) << "a withdrawal seen on another thread was never acted on";
  EXPECT_TRUE(closed) << "devices that may no longer be read stayed open";
  EXPECT_EQ(nodes->callsFromOtherThreads(), 0) << "the devices were changed on the asking thread";
}

// The kernel's seam where this machine has no input devices and no uinput: every request
// fails cleanly rather than pretending.
TEST(SystemEvdevNodesTest, FailsCleanlyWithoutDevicesOrUinput) {
  sim::TemporaryFolder temp;
  auto missing = systemEvdevNodes(temp.path() / "uinput");
  EXPECT_FALSE(missing->mayCreateVirtualDevices());
  VirtualDeviceSpec spec;
  spec.name = "Corvane test";
  spec.capabilities.keys = {KEY_A, BTN_LEFT};
  spec.capabilities.relative = {REL_X, REL_Y};
  errno = 0;
  EXPECT_EQ(missing->createVirtualDevice(spec), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(missing->open(temp.path() / "event0"), -1);
  EXPECT_TRUE(missing->mayReadInputDevices(temp.path()));  // no node to refuse it
  // No input device folder at all: nothing to read, not granted.
  EXPECT_FALSE(missing->mayReadInputDevices(temp.path() / "input"));

  // A file that is no uinput node: the device cannot be made on it.
  std::ofstream(temp.path() / "uinput") << "";
  EXPECT_TRUE(missing->mayCreateVirtualDevices());
  EXPECT_EQ(missing->createVirtualDevice(spec), -1);
  // A file that is no event node: no capabilities, no grab, no key state.
  std::ofstream(temp.path() / "event3") << "";
  const int fd = missing->open(temp.path() / "event3");
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(missing->capabilities(fd).has_value());
  EXPECT_FALSE(missing->grab(fd, true));
  EXPECT_FALSE(missing->pressedKeys(fd).has_value());
  missing->close(fd);
}

// A node that refuses the monotonic clock (here a file that is no event node at all) is said to
// stamp on the kernel's own, the real-time clock, and its times are read on that clock.
TEST(SystemEvdevNodesTest, ANodeThatRefusesTheMonotonicClockIsReadOnTheKernelsOwn) {
  sim::TemporaryFolder temp;
  auto nodes = systemEvdevNodes(temp.path() / "uinput");
  std::ofstream(temp.path() / "event3") << "";
  const int fd = nodes->open(temp.path() / "event3");
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(nodes->stampsMonotonic(fd));
  auto realTime = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  };
  const int64_t before = realTime();
  const int64_t read = nodes->clockMicroseconds(fd);
  EXPECT_GE(read, before) << "not the real-time clock";
  EXPECT_LE(read, realTime()) << "not the real-time clock";
  nodes->close(fd);
}

TEST(LinuxKeyCodesTest, OneTableServesBothDirections) {
  struct Case {
    uint16_t virtualKey;
    uint16_t linuxKey;
  };
  for (const auto& c : std::vector<Case>{{0, KEY_A}, {21, KEY_4}, {55, KEY_LEFTMETA}, {54, KEY_RIGHTMETA},
                                         {56, KEY_LEFTSHIFT}, {53, KEY_ESC}, {122, KEY_F1}, {76, KEY_KPENTER},
                                         // The desktop's own keys: X's Print, XF86Back and XF86Forward.
                                         {platform::kPrintKeyCode, KEY_SYSRQ}, {platform::kBackKeyCode, KEY_BACK},
                                         {platform::kForwardKeyCode, KEY_FORWARD}}) {
    EXPECT_EQ(QtKeyCodes::linuxKeyCode(c.virtualKey), c.linuxKey) << c.virtualKey;
    EXPECT_EQ(QtKeyCodes::virtualKeyCodeOfLinuxKey(c.linuxKey), c.virtualKey) << c.virtualKey;
  }
  for (auto code : QtKeyCodes::linuxKeyCodes()) {
    const auto vk = QtKeyCodes::virtualKeyCodeOfLinuxKey(code);
    if (!vk) {
      EXPECT_TRUE(QtKeyCodes::systemDefinedKeyTypeOfLinuxKey(code).has_value()) << code;
      continue;
    }
    // Every key read back is written as the same physical key, or its twin (Insert and Help).
    const auto back = QtKeyCodes::linuxKeyCode(*vk);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(QtKeyCodes::virtualKeyCodeOfLinuxKey(*back), vk) << code;
  }
}

// The posting device made again for a high button: what the turn posted before the high button
// is written to the old one first; the old one stays while it holds what was posted down there
// (a held button, a held key: the desktop would let go of it with the device) and takes their
// releases, then goes; the rest waits until a reader (the desktop) opens the new one's node, so
// that the high button's press reaches it, and goes there.
TEST_F(LiveInputTest, ThePostingDeviceMadeAgainForAHighButtonKeepsWhatTheOldOneHeld) {
  start();
  input().deferPostedWrites(dispatch.mainQueue());
  const int first = nodes->liveSink("Corvane virtual input");
  ASSERT_GE(first, 0);
  const uint16_t b8 = BTN_MOUSE + 8, b16 = BTN_TRIGGER_HAPPY1, b55 = BTN_TRIGGER_HAPPY40;
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 8)));
  EXPECT_TRUE(input().post(*events->createKeyboardEvent(nullptr, 0, true)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 16)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, 16)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 55)));
  dispatch.runDue();
  const int second = static_cast<int>(nodes->sinks().size()) - 1;
  ASSERT_NE(second, first);
  EXPECT_EQ(nodes->sinks()[static_cast<size_t>(second)].spec.name, "Corvane virtual input");
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(first))),
            (std::vector<Rec>{{EV_KEY, b8, 1}, kSyn, {EV_KEY, KEY_A, 1}, kSyn}));
  EXPECT_FALSE(nodes->sinks()[static_cast<size_t>(first)].destroyed) << "the old device went with what it held";
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(second)).empty()) << "written before anyone read the new device";
  nodes->openVirtualNode(static_cast<size_t>(second));
  pump();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))),
            (std::vector<Rec>{{EV_KEY, b16, 1}, kSyn, {EV_KEY, b16, 0}, kSyn, {EV_KEY, b55, 1}, kSyn}));
  // The held key and button are let go where they were pressed, and the old device goes.
  EXPECT_TRUE(input().post(*events->createKeyboardEvent(nullptr, 0, false)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, 8)));
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(first))),
            (std::vector<Rec>{{EV_KEY, KEY_A, 0}, kSyn, {EV_KEY, b8, 0}, kSyn}));
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(second)).empty());
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(first)].destroyed);
  events.reset();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))), (std::vector<Rec>{{EV_KEY, b55, 0}, kSyn}));
}

// A posting device made again that nobody opens takes what was posted after a while all the
// same; the old one, holding nothing, goes at once.
TEST_F(LiveInputTest, APostingDeviceMadeAgainThatNobodyReadsIsWrittenAfterAWhile) {
  start();
  const int first = nodes->liveSink("Corvane virtual input");
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 16)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, 16)));
  dispatch.runDue();
  const int second = nodes->liveSink("Corvane virtual input");
  ASSERT_NE(second, first);
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(first)].destroyed);
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(second)).empty());
  dispatch.advance(LiveInput::kReaderWait + 0.1);
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))),
            (std::vector<Rec>{{EV_KEY, BTN_TRIGGER_HAPPY1, 1}, kSyn, {EV_KEY, BTN_TRIGGER_HAPPY1, 0}, kSyn}));
}

// A pointer moved by relative motion while the posting device made again waits for its reader
// waits with the rest, after what was posted before it.
TEST_F(LiveInputTest, APointerMovedWhileThePostingDeviceWaitsForItsReaderComesAfterWhatWasPosted) {
  start();
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 16)));
  EXPECT_TRUE(input().post(*events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, 16)));
  dispatch.runDue();
  const int second = static_cast<int>(nodes->sinks().size()) - 1;
  const Point from = input().state().pointer;
  EXPECT_TRUE(input().moveRelatively({from.x + 10, from.y - 4}));
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(second)).empty()) << "written before anyone read the new device";
  nodes->openVirtualNode(static_cast<size_t>(second));
  pump();
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(second))),
            (std::vector<Rec>{{EV_KEY, BTN_TRIGGER_HAPPY1, 1}, kSyn, {EV_KEY, BTN_TRIGGER_HAPPY1, 0}, kSyn,
                              {EV_REL, REL_X, 10}, {EV_REL, REL_Y, -4}, kSyn}));
}

// What the posted ⌘ keys wait on while a keyboard holds ⌘ outlives the posting device made again
// for a high button: a posted release that waits for the keyboard to let go is written only then
// (to the old device, which holds the posted press, and which goes after it), and a posted press
// the keyboard's ⌘ made skip is pressed, on the new device, when the keyboard lets go.
TEST_F(LiveInputTest, WhatPostedModifiersWaitOnOutlivesThePostingDeviceMadeAgain) {
  const Rec metaDown{EV_KEY, KEY_LEFTMETA, 1}, metaUp{EV_KEY, KEY_LEFTMETA, 0};
  struct Case {
    const char* name;
    bool postedFirst;             // the posted ⌘ press before the keyboard's, else after it
    std::vector<Rec> oldAtLetGo;  // written to the old device when the keyboard lets go
    std::vector<Rec> newAtLetGo;  // and to the new one
    std::vector<Rec> newAtPostedRelease;
  };
  const Case cases[] = {
      {"a waiting ⌘ release", true, {metaUp, kSyn}, {}, {}},
      {"a skipped ⌘ press", false, {}, {metaDown, kSyn}, {metaUp, kSyn}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.reset();  // each case with a posting device of its own
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / (c.postedFirst ? "released" : "skipped"));
    const int keys = nodes->plug(keyboard());
    start();
    const size_t first = static_cast<size_t>(nodes->liveSink("Corvane virtual input"));
    auto postMeta = [&](bool down) {
      auto e = events->createKeyboardEvent(nullptr, 55, down);
      if (down) e->setFlags(platform::EventFlag::command);
      events->post(platform::EventTapLocation::hid, *e);
      dispatch.runDue();
    };
    if (c.postedFirst) postMeta(true);
    send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTMETA, 1)}));
    if (!c.postedFirst) postMeta(true);
    if (c.postedFirst) postMeta(false);  // waits for the keyboard
    nodes->drain(first);
    // A click with the ⌘ the desktop holds (one given back under the user's ⌘, say).
    for (auto type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
      auto click = events->createMouseEvent(nullptr, type, {0, 0}, 16);
      click->setFlags(platform::EventFlag::command);
      events->post(platform::EventTapLocation::hid, *click);
    }
    dispatch.runDue();
    const size_t second = nodes->sinks().size() - 1;
    ASSERT_NE(second, first);
    nodes->openVirtualNode(second);
    pump();
    EXPECT_TRUE(nodes->drain(first).empty()) << "the old device let go at the remake";
    EXPECT_EQ(recs(nodes->drain(second)),
              (std::vector<Rec>{{EV_KEY, BTN_TRIGGER_HAPPY1, 1}, kSyn, {EV_KEY, BTN_TRIGGER_HAPPY1, 0}, kSyn}));
    send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTMETA, 0)}));
    dispatch.runDue();
    EXPECT_EQ(recs(nodes->drain(first)), c.oldAtLetGo);
    EXPECT_EQ(recs(nodes->drain(second)), c.newAtLetGo);
    EXPECT_TRUE(nodes->sinks()[first].destroyed) << "the old device outlived what it held";
    if (!c.postedFirst) postMeta(false);
    EXPECT_EQ(recs(nodes->drain(second)), c.newAtPostedRelease);
    events.reset();
    EXPECT_TRUE(nodes->drain(second).empty()) << "the new device was left holding a key";
  }
}

// A posted hold of ⌘ that the posting device made again leaves on the old one is let go there for
// a click without modifiers, and the Ctrl tap that keeps it from tapping alone goes around its
// release on that same device: the desktop reads each device's records in order, but two devices'
// in an order of its own (a busy X server may take a Ctrl tap on one before a release on the other).
TEST_F(LiveInputTest, TheGuardAroundAModifiersReleaseGoesToTheDeviceThatLetsItGo) {
  start();
  input().deferPostedWrites(dispatch.mainQueue());
  const size_t first = static_cast<size_t>(nodes->liveSink("Corvane virtual input"));
  auto meta = events->createKeyboardEvent(nullptr, 55, true);
  meta->setFlags(platform::EventFlag::command);
  events->post(platform::EventTapLocation::hid, *meta);
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(first)), (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn}));
  for (auto type : {EventType::otherMouseDown, EventType::otherMouseUp})
    events->post(platform::EventTapLocation::hid, *events->createMouseEvent(nullptr, type, {0, 0}, 16));
  dispatch.runDue();
  const size_t second = nodes->sinks().size() - 1;
  ASSERT_NE(second, first);
  nodes->openVirtualNode(second);
  pump();
  EXPECT_EQ(recs(nodes->drain(first)), (std::vector<Rec>{{EV_KEY, KEY_LEFTCTRL, 1}, kSyn, {EV_KEY, KEY_LEFTMETA, 0}, kSyn,
                                                         {EV_KEY, KEY_LEFTCTRL, 0}, kSyn}));
  for (const auto& r : recs(nodes->drain(second))) EXPECT_NE(r.code, KEY_LEFTCTRL) << "a guard on the other device";
}

// Where the posting device cannot be made again for a high button, the old one goes on posting
// the rest, and every thread is still told the program posts; the next high button tries again.
TEST_F(LiveInputTest, APostingDeviceThatCannotBeMadeAgainKeepsTheOldOne) {
  start();
  const int first = nodes->liveSink("Corvane virtual input");
  ASSERT_GE(first, 0);
  nodes->setUinputAvailable(false);
  input().post(*events->createMouseEvent(nullptr, EventType::otherMouseDown, {0, 0}, 16));
  EXPECT_TRUE(log.contains("Cannot make the posting device again with buttons 17 and up"));
  EXPECT_TRUE(input().postsEvents());
  EXPECT_TRUE(input().post(*events->createKeyboardEvent(nullptr, 0, true)));
  dispatch.runDue();
  EXPECT_EQ(nodes->liveSink("Corvane virtual input"), first);
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(first))), (std::vector<Rec>{{EV_KEY, KEY_A, 1}, kSyn}));
  nodes->setUinputAvailable(true);
  input().post(*events->createMouseEvent(nullptr, EventType::otherMouseUp, {0, 0}, 16));
  dispatch.runDue();
  EXPECT_EQ(nodes->sinks().size(), 2u) << "a refusal kept the high buttons off for good";
}

// A window drag or resize: the mapped middle button's press is swallowed, the first motion becomes a
// left press that passes on, later motion drags it, the middle button's release is swallowed and
// the program posts the left release. The release reaches the desktop where the press did (the
// mouse's mirror; the kernel drops a release from a device that holds no press), so nothing stays
// held and the next left click is whole. With ⌃ held (a resize), the left press must not carry ⌃:
// it goes through the posting device with ⌃ let go there, its release too, and ⌃ is pressed again
// after for the keyboard that holds it.
TEST_F(LiveInputTest, APressTheTapsRewroteIsLetGoWhereItWentWhenTheProgramPostsItsRelease) {
  struct Row {
    const char* what;
    bool control;
    std::vector<Rec> posted;  // the posting device's key records
  };
  const Rec ctrlDown{EV_KEY, KEY_LEFTCTRL, 1}, ctrlUp{EV_KEY, KEY_LEFTCTRL, 0};
  const Rec leftDown{EV_KEY, BTN_LEFT, 1}, leftUp{EV_KEY, BTN_LEFT, 0};
  const Row rows[] = {
      {"a drag", false, {}},
      {"a resize with ⌃ held", true, {ctrlDown, ctrlUp, leftDown, leftUp, ctrlDown}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    events.reset();
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / (row.control ? "resize" : "drag"));
    const int keys = nodes->plug(keyboard());
    const int mouse = nodes->plug(usbMouse());
    start();
    bool session = false, sentDown = false;
    auto tap = activeTap([&](Event& e) {
      const auto t = e.type();
      const bool middle = e.integerField(EventField::mouseEventButtonNumber) == 2;
      if (t == EventType::otherMouseDown && middle) {
        session = true;
        return TapResult::swallow();
      }
      if (t == EventType::otherMouseUp && middle && session) {
        session = false;
        if (sentDown) {
          auto up = events->createMouseEvent(nullptr, EventType::leftMouseUp, {0, 0}, 0);
          up->setFlags(e.flags() & ~platform::EventFlag::control);
          up->setIntegerField(EventField::eventSourceUserData, 1);  // the program's own
          events->post(platform::EventTapLocation::hid, *up);
        }
        sentDown = false;
        return TapResult::swallow();
      }
      const bool motion = t == EventType::mouseMoved || t == EventType::otherMouseDragged;
      if (motion && session && e.integerField(EventField::eventSourceUserData) == 0) {
        Event rewritten = e;
        rewritten.setType(sentDown ? EventType::leftMouseDragged : EventType::leftMouseDown);
        rewritten.setIntegerField(EventField::mouseEventButtonNumber, 0);
        rewritten.setFlags(e.flags() & ~platform::EventFlag::control);
        sentDown = true;
        return TapResult::replace(rewritten);
      }
      return TapResult::pass();
    });
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    if (row.control) send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 1)}));
    nodes->drain(kPostingSink);
    send(mouse, frame({evdevRecord(EV_KEY, BTN_MIDDLE, 1)}));
    for (int i = 0; i < 3; ++i) send(mouse, frame({evdevRecord(EV_REL, REL_X, 40)}));
    send(mouse, frame({evdevRecord(EV_KEY, BTN_MIDDLE, 0)}));
    dispatch.runDue();
    std::vector<Rec> posted;
    for (const auto& r : recs(nodes->drain(kPostingSink)))
      if (r.type == EV_KEY) posted.push_back(r);
    EXPECT_EQ(posted, row.posted);
    std::vector<Rec> mirrored;
    for (const auto& r : recs(nodes->drain(static_cast<size_t>(mirror))))
      if (r.type == EV_KEY) mirrored.push_back(r);
    EXPECT_EQ(mirrored, row.control ? std::vector<Rec>{} : (std::vector<Rec>{leftDown, leftUp}));
    EXPECT_FALSE(nodes->heldKeys(static_cast<size_t>(mirror)).test(BTN_LEFT)) << "left held at the desktop";
    EXPECT_FALSE(nodes->heldKeys(kPostingSink).test(BTN_LEFT)) << "left held at the desktop";
    // The next click is whole.
    send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)}));
    send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 0)}));
    EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{leftDown, kSyn, leftUp, kSyn}));
    if (row.control) {
      send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 0)}));
      EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{ctrlUp, kSyn})) << "the posting device kept ⌃";
    }
  }
}

// What is written to a mirror before the desktop has opened it is lost to a reader still opening
// it: a mouse is taken only once the wait for its new mirror's reader is over (`MirrorReaderWait`),
// and passes straight to the desktop meanwhile.
TEST_F(LiveInputTest, AMouseIsTakenOnceTheDesktopHasOpenedItsMirror) {
  nodes->setMirrorReadersWatched(true);
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "taken before anyone read its mirror";
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 3)}));
  EXPECT_TRUE(nodes->drain(static_cast<size_t>(mirror)).empty()) << "the motion is the desktop's from the mouse itself";
  nodes->openVirtualNode(static_cast<size_t>(mirror));
  pump();
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "taken before the reader stayed";
  dispatch.advance(MirrorReaderWait::kSettle + 0.1);
  EXPECT_TRUE(nodes->isGrabbed(mouse));
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 4)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 4}, kSyn}));
}

// Records that came while the grab held and wait unread as the grab goes were the program's alone:
// they reach the desktop through the mirror before it goes, not nowhere.
TEST_F(LiveInputTest, WhatCameWhileTheGrabHeldReachesTheMirrorBeforeItGoes) {
  const int mouse = nodes->plug(usbMouse());
  start();
  nodes->setClock(1000);
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 5)}, 1500)));
  nodes->setClock(2000);
  events->tapInvalidate(*tap);  // the program is switched off: the mouse is let go, unread
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 5}, kSyn}));
  dispatch.advance(MirrorRemoval::kBound);  // its reader is not watched here: it goes a while after
  EXPECT_TRUE(nodes->sinks()[static_cast<size_t>(mirror)].destroyed);
}

// The program ending gives the devices back first: what came while the grab held is mirrored, the
// devices are let go at once, and what they send afterwards reaches the desktop from them alone,
// the taps seeing none of it (they may still be there while the program ends); no later wish of
// the ending program (a tap, a trackpad engine started again) takes a device again.
TEST_F(LiveInputTest, AProgramThatEndsGivesTheDevicesBackFirst) {
  const int mouse = nodes->plug(usbMouse());
  const int keys = nodes->plug(keyboard());
  const int pad = nodes->plug(touchpad());
  start();
  LiveMultitouch multitouch(dispatch, input(), kApplicationIdentifier);
  multitouch.setClaimsGestures(true);
  nodes->setClock(1000);
  auto tap = activeTap([](Event& e) {
    return e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp ? TapResult::swallow()
                                                                                        : TapResult::pass();
  });
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 1)}, 1100));  // a behaviour has the pointer
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  ASSERT_TRUE(nodes->isGrabbed(keys));
  ASSERT_TRUE(nodes->isGrabbed(pad));
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  nodes->drain(static_cast<size_t>(mirror));
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 6)}, 1500)));  // unread as the end comes
  nodes->setClock(2000);
  const size_t seenBefore = seen.size();
  events->giveInputBack();
  EXPECT_FALSE(nodes->isGrabbed(mouse));
  EXPECT_FALSE(nodes->isGrabbed(keys));
  EXPECT_FALSE(nodes->isGrabbed(pad));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))), (std::vector<Rec>{{EV_REL, REL_X, 6}, kSyn}))
      << "what came while the grab held was lost";
  EXPECT_EQ(seen.size(), seenBefore + 1);
  // From now on the devices are the desktop's alone: nothing reaches the taps, nothing is written.
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 7)}, 2500));
  send(mouse, frame({evdevRecord(EV_KEY, BTN_SIDE, 0)}, 2600));
  EXPECT_EQ(seen.size(), seenBefore + 1);
  EXPECT_TRUE(nodes->drain(kPostingSink).empty());
  auto later = activeTap([](Event&) { return TapResult::pass(); });
  multitouch.setClaimsGestures(false);
  multitouch.setClaimsGestures(true);
  auto claim = events->claimKeys();
  pump();
  EXPECT_FALSE(nodes->isGrabbed(mouse)) << "taken again while the program ends";
  EXPECT_FALSE(nodes->isGrabbed(keys)) << "taken again while the program ends";
  EXPECT_FALSE(nodes->isGrabbed(pad)) << "taken again while the program ends";
}

// Two mice moving as the program ends: every device is let go before what any of them left
// unread is relayed, and a mirror goes only once the desktop has read what was written to it last
// (the kernel drops what a removed device's readers have not read), so every report reaches the
// desktop, once. A desktop that never reads keeps a mirror only a while, and holds up no stop.
TEST_F(LiveInputTest, WhatTheMiceSendAsTheProgramEndsReachesTheDesktop) {
  enum class When { queuedAtTheEnd, whileTheFirstIsLetGo };
  struct Row {
    const char* what;
    When when;
    int to;  // the first mouse (0) or the one numbered above it (1)
  };
  const Row rows[] = {
      {"to the first mouse, queued as the end comes", When::queuedAtTheEnd, 0},
      {"to the second mouse, queued as the end comes", When::queuedAtTheEnd, 1},
      {"to the first mouse while it is let go", When::whileTheFirstIsLetGo, 0},
      {"to the second mouse while the first is let go", When::whileTheFirstIsLetGo, 1},
  };
  for (const Row& row : rows) {
    for (const bool desktopReads : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (desktopReads ? "" : ", a desktop that never reads"));
      sim::TemporaryFolder folder;
      nodes = std::make_shared<FakeEvdevNodes>(folder.path());
      nodes->setMirrorReadersWatched(true);
      const int mice[] = {nodes->plug(usbMouse("First Mouse")), nodes->plug(usbMouse("Second Mouse"))};
      start();
      nodes->setClock(1000);
      auto tap = activeTap([](Event&) { return TapResult::pass(); });
      size_t mirrors[2];
      for (int m = 0; m < 2; ++m) {
        const int sink = mirrorSink(m == 0 ? "First Mouse" : "Second Mouse");
        ASSERT_GE(sink, 0);
        mirrors[m] = static_cast<size_t>(sink);
        nodes->openVirtualNode(mirrors[m]);
      }
      pump();
      dispatch.advance(MirrorReaderWait::kSettle + 0.1);
      ASSERT_TRUE(nodes->isGrabbed(mice[0]) && nodes->isGrabbed(mice[1]));
      send(mice[row.to], frame({evdevRecord(EV_REL, REL_X, 1)}, 1100));  // relayed while held
      const int to = mice[row.to];
      if (row.when == When::queuedAtTheEnd) {
        ASSERT_TRUE(nodes->send(to, frame({evdevRecord(EV_REL, REL_X, 2)}, 1500)));
      } else {
        nodes->whileLettingGo = [&](int number) {
          if (number == mice[0]) ASSERT_TRUE(nodes->send(to, frame({evdevRecord(EV_REL, REL_X, 2)}, 1500)));
        };
      }
      nodes->setClock(2000);
      nodes->startJournal();
      events->giveInputBack();
      nodes->whileLettingGo = nullptr;
      EXPECT_FALSE(nodes->isGrabbed(mice[0]) || nodes->isGrabbed(mice[1]));
      // Nothing is relayed while a mouse is still held: no write between the ungrabs.
      const auto& journal = nodes->journal();
      const auto isUngrab = [](const std::string& entry) { return entry.rfind("ungrab", 0) == 0; };
      const auto firstUngrab = std::find_if(journal.begin(), journal.end(), isUngrab);
      const auto lastUngrab = std::find_if(journal.rbegin(), journal.rend(), isUngrab).base();
      EXPECT_EQ(std::count_if(firstUngrab, lastUngrab, isUngrab), 2);
      EXPECT_TRUE(std::none_of(firstUngrab, lastUngrab, [](const std::string& entry) { return entry.rfind("write", 0) == 0; }))
          << "relayed while a mouse was still held";
      const auto& sink = nodes->sinks()[mirrors[row.to]];
      if (desktopReads) {
        std::vector<int32_t> relayed;
        for (const auto& r : nodes->drain(mirrors[row.to]))
          if (r.type == EV_REL && r.code == REL_X) relayed.push_back(r.value);
        EXPECT_EQ(relayed, (std::vector<int32_t>{1, 2}));
        pump();  // the desktop's read, as inotify tells of it
        EXPECT_TRUE(sink.destroyed) << "the mirror stays once its reader has read it";
        EXPECT_EQ(sink.lostAtRemoval, 0u);
      } else {
        EXPECT_FALSE(sink.destroyed) << "the mirror went before the desktop read it";
        // Removed a while later, or at the stop, which waits no longer for it.
        if (row.when == When::queuedAtTheEnd) {
          dispatch.advance(MirrorRemoval::kBound + 0.1);
        } else {
          tap.reset();
          events.reset();
        }
        EXPECT_TRUE(sink.destroyed) << "a mirror nobody reads stays";
      }
      EXPECT_TRUE(nodes->sinks()[mirrors[1 - row.to]].destroyed) << "a mirror nothing was written to lately waits";
      tap.reset();
      events.reset();
    }
  }
}

// What a held mouse left unread as the program ends (the program had fallen behind) is relayed
// no faster than the desktop reads the mirror, whose reader keeps 64 records here: every report
// reaches it once, in order. A desktop that does not read holds the end up once, no more.
TEST_F(LiveInputTest, ABacklogRelayedAtTheEndKeepsToTheDesktopsReads) {
  for (const bool reads : {true, false}) {
    SCOPED_TRACE(reads ? "a desktop that reads" : "a desktop that does not read");
    sim::TemporaryFolder folder;
    nodes = std::make_shared<FakeEvdevNodes>(folder.path());
    nodes->setDesktopBuffer(64);
    nodes->setDesktopReadsWhenAwaited(reads);
    const int mouse = nodes->plug(usbMouse());
    start();
    auto tap = activeTap([](Event&) { return TapResult::pass(); });
    ASSERT_TRUE(nodes->isGrabbed(mouse));
    const int mirror = mirrorSink("Example Mouse");
    ASSERT_GE(mirror, 0);
    const auto sink = static_cast<size_t>(mirror);
    (void)nodes->drain(sink);
    nodes->setClock(1000);  // the ungrab's time: the reports are stamped while the grab held
    constexpr int kReports = 100;  // 250 records: reports of two and of three, which a cut by count splits
    for (int n = 1; n <= kReports; ++n) {
      std::vector<input_event> report{evdevRecord(EV_REL, REL_X, n)};
      if (n % 2) report.push_back(evdevRecord(EV_REL, REL_Y, 1));
      ASSERT_TRUE(nodes->send(mouse, frame(report, static_cast<uint64_t>(100 + n))));
    }
    ASSERT_TRUE(nodes->awaitRead(mouse));  // handed out while the grab held, in the program's queue
    events->giveInputBack();
    std::vector<int> relayed;
    for (const auto& write : nodes->drainWrites(sink)) {
      // Whole reports, no more of them than the room between two reads.
      ASSERT_FALSE(write.empty());
      EXPECT_EQ(recs({write.back()}), (std::vector<Rec>{kSyn})) << "a write that cuts a report";
      if (reads) EXPECT_LE(write.size(), VirtualDevices::kDesktopRoom);
      for (const auto& r : write)
        if (r.type == EV_REL && r.code == REL_X) relayed.push_back(r.value);
    }
    if (reads) {
      std::vector<int> all(kReports);
      for (int n = 0; n < kReports; ++n) all[static_cast<size_t>(n)] = n + 1;
      EXPECT_EQ(relayed, all);
      EXPECT_EQ(nodes->lostToDesktopOverflow(), 0u);
      EXPECT_GE(nodes->desktopReadWaits(), 250 / static_cast<int>(VirtualDevices::kDesktopRoom) - 1);
    } else {
      EXPECT_EQ(nodes->desktopReadWaits(), 1) << "waited again for a desktop that did not read";
      EXPECT_GT(nodes->lostToDesktopOverflow(), 0u);
    }
    events.reset();
  }
}

// What a desktop that takes a press from any device and a release from any sees of the keys: the
// user's own presses and releases on the keyboard, and what the program writes between them.
struct DesktopKeys {
  std::set<uint16_t> held;
  struct Edge {
    Rec record;
    bool program;  // written by the program, or the user's own on the keyboard
  };
  std::vector<Edge> edges;  // every key edge, in order
  void take(const std::vector<Rec>& records, bool program = true) {
    for (const auto& r : records) {
      if (r.type != EV_KEY || r.value == 2) continue;
      if (r.value == 1 ? held.insert(r.code).second : held.erase(r.code) > 0) edges.push_back({r, program});
    }
  }
  // A Super or Alt pressed and released with no other key edge between, by the program's doing.
  bool lonelyTap() const {
    for (size_t i = 1; i < edges.size(); ++i) {
      const Rec& up = edges[i].record;
      const Rec& down = edges[i - 1].record;
      const bool guarded = up.code == KEY_LEFTMETA || up.code == KEY_RIGHTMETA || up.code == KEY_LEFTALT || up.code == KEY_RIGHTALT;
      if (guarded && up.value == 0 && down.code == up.code && down.value == 1 && (edges[i].program || edges[i - 1].program))
        return true;
    }
    return false;
  }
};

// A posted key, click or scroll carries exactly its own modifiers at the desktop, whatever the user
// holds: a held modifier the event does not name is let go for it and pressed again after, one it
// names is pressed for it. Super and Alt are never pressed and released at the desktop with
// nothing between (desktops open their overview, launcher or menu bar on that): a Ctrl tap goes
// around such a release, and after pressing one again for the keyboard, whose own release comes
// next. The modifiers a scroll wants are pressed once for its stream.
TEST_F(LiveInputTest, APostedEventCarriesExactlyItsModifiersAndNoModifierTapsAlone) {
  namespace EventFlag = platform::EventFlag;
  struct Row {
    const char* what;
    uint16_t held;  // what the user holds on the keyboard
    enum Kind { key, click, scroll } kind;
    platform::EventFlags flags;
    std::set<uint16_t> atEvent;  // the modifier keys the desktop holds as the event arrives
  };
  const Row rows[] = {
      {"Ctrl held, ⌥Z posted", KEY_LEFTCTRL, Row::key, EventFlag::option, {KEY_LEFTALT}},
      {"Super held, a plain scroll posted", KEY_LEFTMETA, Row::scroll, 0, {}},
      {"Super held, the zoom's Ctrl scroll posted", KEY_LEFTMETA, Row::scroll, EventFlag::control, {KEY_LEFTCTRL}},
      {"Alt held, ⌘B posted", KEY_LEFTALT, Row::key, EventFlag::command, {KEY_LEFTMETA}},
      {"Alt held, a plain click posted", KEY_LEFTALT, Row::click, 0, {}},
      {"Shift held, ⌘-click posted", KEY_LEFTSHIFT, Row::click, EventFlag::command, {KEY_LEFTMETA}},
      {"Super held, ⌘ scroll posted", KEY_LEFTMETA, Row::scroll, EventFlag::command, {KEY_LEFTMETA}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    events.reset();
    nodes = std::make_shared<FakeEvdevNodes>(temp.path() / std::to_string(&row - rows));
    const int keys = nodes->plug(keyboard());
    start();
    input().deferPostedWrites(dispatch.mainQueue());
    DesktopKeys desktop;
    send(keys, frame({evdevRecord(EV_KEY, row.held, 1)}));
    desktop.take({{EV_KEY, row.held, 1}}, false);
    nodes->drain(kPostingSink);
    std::vector<Event> posted;
    if (row.kind == Row::key) {
      // As the executor posts a combination: the modifier keys with the flags so far, the key with
      // all of them, the modifier releases with what is left.
      const uint16_t modifier = row.flags == EventFlag::option ? 58 : 55;
      const uint16_t letter = row.flags == EventFlag::option ? 6 : 11;
      for (auto [vk, down, flags] : {std::tuple{modifier, true, row.flags}, std::tuple{letter, true, row.flags},
                                     std::tuple{letter, false, row.flags}, std::tuple{modifier, false, platform::EventFlags{0}}}) {
        auto e = events->createKeyboardEvent(nullptr, vk, down);
        e->setFlags(flags);
        posted.push_back(*e);
      }
    } else if (row.kind == Row::click) {
      for (auto type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
        auto e = events->createMouseEvent(nullptr, type, {0, 0}, 0);
        e->setFlags(row.flags);
        posted.push_back(*e);
      }
    } else {
      for (int frameIndex = 0; frameIndex < 10; ++frameIndex) {
        auto e = events->createScrollWheelEvent(nullptr, platform::ScrollEventUnit::pixel, 1, 4, 0, 0);
        e->setFlags(row.flags);
        posted.push_back(*e);
      }
    }
    for (const auto& e : posted) input().post(e);
    dispatch.runDue();
    dispatch.advance(LiveInput::kScrollStreamGap + 0.1);
    const auto written = recs(nodes->drain(kPostingSink));
    // What the desktop holds as the event's first record (its key, button or wheel) comes.
    std::optional<std::set<uint16_t>> atEvent;
    for (size_t i = 0; i < written.size(); ++i) {
      const Rec& r = written[i];
      const bool modifierKey = r.type == EV_KEY && (r.code == KEY_LEFTMETA || r.code == KEY_LEFTALT || r.code == KEY_LEFTCTRL ||
                                                    r.code == KEY_LEFTSHIFT);
      if (!atEvent && r.type != EV_SYN && !modifierKey) atEvent = desktop.held;
      desktop.take({r});
    }
    EXPECT_EQ(atEvent, row.atEvent);
    if (row.kind == Row::scroll) {
      // Pressed once for the stream, not around each of its frames.
      size_t presses = 0;
      for (const auto& r : written) presses += r.type == EV_KEY && r.value == 1 && r.code != row.held && r.code != KEY_LEFTCTRL;
      size_t controls = 0;
      for (const auto& r : written) controls += r.type == EV_KEY && r.code == KEY_LEFTCTRL && r.value == 1;
      EXPECT_LE(controls, 2u) << "Ctrl pressed around each frame";
      EXPECT_EQ(presses, 0u);
    }
    EXPECT_TRUE(desktop.held.count(row.held)) << "the user's modifier is not held again after the event";
    // The user lets go.
    send(keys, frame({evdevRecord(EV_KEY, row.held, 0)}));
    desktop.take({{EV_KEY, row.held, 0}}, false);
    desktop.take(recs(nodes->drain(kPostingSink)));
    EXPECT_FALSE(desktop.lonelyTap());
    EXPECT_TRUE(desktop.held.empty());
    EXPECT_TRUE(nodes->heldKeys(kPostingSink).none()) << "the posting device was left holding a key";
  }
}

// A shortcut posted while a keyboard holds its modifier presses nothing around it: pressing and
// letting go of the held key again would let it go on the desktop under the user's finger.
TEST_F(LiveInputTest, APostedShortcutLeavesAModifierTheUserHoldsAlone) {
  const int keys = nodes->plug(keyboard());
  start();
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTMETA, 1)}));
  auto key = events->createKeyboardEvent(nullptr, 21, true);
  key->setFlags(platform::EventFlag::command | platform::EventFlag::shift);
  events->post(platform::EventTapLocation::hid, *key);
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(kPostingSink)),
            (std::vector<Rec>{{EV_KEY, KEY_LEFTSHIFT, 1}, kSyn, {EV_KEY, KEY_4, 1}, kSyn, {EV_KEY, KEY_LEFTSHIFT, 0}, kSyn}));
}

// A posted scroll that must not carry the Ctrl a keyboard holds lets it go at the desktop for its
// stream; a notch the mouse sends meanwhile that passes as read carries the user's Ctrl, so Ctrl
// is pressed again first. With nothing in between, it is pressed again once the stream ends.
TEST_F(LiveInputTest, AScrollPassingAsReadInAPostedScrollStreamCarriesTheUsersModifiers) {
  const int keys = nodes->plug(keyboard());
  const int mouse = nodes->plug(usbMouse());
  start();
  input().deferPostedWrites(dispatch.mainQueue());
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 1)}));
  nodes->drain(kPostingSink);
  const Rec ctrlDown{EV_KEY, KEY_LEFTCTRL, 1}, ctrlUp{EV_KEY, KEY_LEFTCTRL, 0};
  auto postScroll = [&] {
    auto e = events->createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 1, -1, 0, 0);
    e->setFlags(0);
    input().post(*e);
    dispatch.runDue();
  };
  postScroll();
  std::vector<Rec> keysPosted;
  for (const auto& r : recs(nodes->drain(kPostingSink)))
    if (r.type == EV_KEY) keysPosted.push_back(r);
  EXPECT_EQ(keysPosted, (std::vector<Rec>{ctrlDown, ctrlUp})) << "Ctrl not let go for the scroll";
  send(mouse, frame({evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)}));
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{ctrlDown, kSyn}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_REL, REL_WHEEL, -1}, {EV_REL, REL_WHEEL_HI_RES, -120}, kSyn}));
  dispatch.advance(LiveInput::kScrollStreamGap + 0.1);
  EXPECT_TRUE(nodes->drain(kPostingSink).empty()) << "pressed again twice";
  // A stream with nothing in between: pressed again once it ends, not before.
  postScroll();
  postScroll();
  keysPosted.clear();
  for (const auto& r : recs(nodes->drain(kPostingSink)))
    if (r.type == EV_KEY) keysPosted.push_back(r);
  EXPECT_EQ(keysPosted, (std::vector<Rec>{ctrlUp}));
  dispatch.advance(LiveInput::kScrollStreamGap + 0.1);
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{ctrlDown, kSyn}));
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTCTRL, 0)}));
  dispatch.runDue();
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{ctrlUp, kSyn})) << "the posting device kept Ctrl";
}

// A modifier key a keyboard holds is the keyboard's: a posted press or release of it writes
// nothing (the desktop lets a modifier go at any device's release, under the user's finger). A
// posted hold the keyboards let go of is pressed then, and one the keyboards took over is let go
// with them.
TEST_F(LiveInputTest, APostedModifierKeyTheKeyboardsHoldIsLeftToThem) {
  const auto command = platform::EventFlag::command;
  struct Step {
    std::optional<input_event> keyboard;  // a record of the keyboard, or
    uint16_t posted = 0;                  // a posted key (a Mac key code)
    bool down = false;
    platform::EventFlags flags = 0;
    bool unplug = false;  // or the keyboard unplugged
    std::vector<Rec> written;  // what reaches the posting device then
  };
  auto kb = [](uint16_t code, int32_t value, std::vector<Rec> written = {}) {
    return Step{evdevRecord(EV_KEY, code, value), 0, false, 0, false, std::move(written)};
  };
  auto post = [](uint16_t vk, bool down, platform::EventFlags flags, std::vector<Rec> written = {}) {
    return Step{std::nullopt, vk, down, flags, false, std::move(written)};
  };
  const Rec metaDown{EV_KEY, KEY_LEFTMETA, 1}, metaUp{EV_KEY, KEY_LEFTMETA, 0};
  const Rec bDown{EV_KEY, KEY_B, 1}, bUp{EV_KEY, KEY_B, 0};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a shortcut while ⌘ is held",
       {kb(KEY_LEFTMETA, 1), post(55, true, command), post(11, true, command, {bDown, kSyn}),
        post(11, false, command, {bUp, kSyn}), post(55, false, 0), kb(KEY_LEFTMETA, 0)}},
      {"the other ⌘ key held",
       {kb(KEY_RIGHTMETA, 1), post(55, true, command), post(55, false, 0), kb(KEY_RIGHTMETA, 0)}},
      {"a posted hold the keyboard lets go of is pressed then",
       {kb(KEY_LEFTMETA, 1), post(55, true, command), kb(KEY_LEFTMETA, 0, {metaDown, kSyn}),
        post(11, true, command, {bDown, kSyn}), post(11, false, command, {bUp, kSyn}),
        post(55, false, 0, {metaUp, kSyn})}},
      {"a posted hold the keyboard takes over is let go with it",
       {post(55, true, command, {metaDown, kSyn}), kb(KEY_LEFTMETA, 1), post(55, false, 0),
        kb(KEY_LEFTMETA, 0, {metaUp, kSyn})}},
      {"a posted hold outlives the keyboard unplugged under it",
       {kb(KEY_LEFTMETA, 1), post(55, true, command),
        Step{std::nullopt, 0, false, 0, true, {metaDown, kSyn}}, post(55, false, 0, {metaUp, kSyn})}},
      {"another modifier is the posting device's own",
       {kb(KEY_LEFTMETA, 1), post(56, true, platform::EventFlag::shift | command, {{EV_KEY, KEY_LEFTSHIFT, 1}, kSyn}),
        post(56, false, command, {{EV_KEY, KEY_LEFTSHIFT, 0}, kSyn}), kb(KEY_LEFTMETA, 0)}},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int keys = nodes->plug(keyboard());
    pump();
    nodes->drain(kPostingSink);
    bool plugged = true;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      if (step.keyboard) {
        send(keys, frame({*step.keyboard}));
      } else if (step.unplug) {
        nodes->unplug(keys);
        plugged = false;
        pump();
      } else {
        auto e = events->createKeyboardEvent(nullptr, step.posted, step.down);
        e->setFlags(step.flags);
        events->post(platform::EventTapLocation::hid, *e);
        dispatch.runDue();
      }
      EXPECT_EQ(recs(nodes->drain(kPostingSink)), step.written);
    }
    if (plugged) {
      nodes->unplug(keys);
      pump();
    }
    EXPECT_EQ(input().state().modifierFlags, 0u);
    EXPECT_TRUE(nodes->drain(kPostingSink).empty()) << "the posting device was left holding a key";
  }
}

// Asked a device's key state (a grab waits on a key that may be held since before the node was
// opened), the kernel drops the key records not read yet. A release lost so still lets go: the keyboard
// is taken, and a posted hold of ⌘ that waited for the keyboard's release is pressed then.
TEST_F(LiveInputTest, AReleaseDroppedWithTheKeyStateStillLetsGo) {
  const int keys = nodes->plug(keyboard());
  const int mouse = nodes->plug(usbMouse());  // its read settles the grab that waits
  start();
  auto tap = activeTap([](Event&) { return TapResult::pass(); });
  send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTMETA, 1)}));
  auto hold = events->createKeyboardEvent(nullptr, 55, true);
  hold->setFlags(platform::EventFlag::command);
  events->post(platform::EventTapLocation::hid, *hold);
  input().setKeysClaimed(true);
  pump();
  ASSERT_FALSE(nodes->isGrabbed(keys)) << "taken with ⌘ held";
  EXPECT_TRUE(nodes->drain(kPostingSink).empty()) << "⌘ pressed again under the user's finger";

  // Read in this order: the mouse's read asks the keyboard's state before its release is read.
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 1)})));
  ASSERT_TRUE(nodes->send(keys, frame({evdevRecord(EV_KEY, KEY_LEFTMETA, 0)})));
  pump();
  EXPECT_EQ(input().state().modifierFlags & platform::EventFlag::command, 0u);
  EXPECT_TRUE(nodes->isGrabbed(keys));
  EXPECT_EQ(recs(nodes->drain(kPostingSink)), (std::vector<Rec>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn}));
  input().setKeysClaimed(false);
}

// After records were dropped the key state is made up where the drop ends; the records read
// after that, still queued when the state is asked, are counted in the kernel's state already.
// A press among them is made up once, in its place: the motion before it moves, the motion after
// it drags.
TEST_F(LiveInputTest, APressQueuedAfterADropIsMadeUpInItsPlace) {
  const int mouse = nodes->plug(usbMouse());
  start();
  std::vector<EventType> seen;
  auto tap = activeTap([&](Event& e) {
    seen.push_back(e.type());
    return TapResult::pass();
  });
  send(mouse, frame({evdevRecord(EV_REL, REL_X, 1)}));
  ASSERT_TRUE(nodes->isGrabbed(mouse));
  seen.clear();
  ASSERT_TRUE(nodes->send(mouse, {evdevRecord(EV_SYN, SYN_DROPPED, 0)}));
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 2)})));  // where the drop ends
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 3)})));
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_KEY, BTN_LEFT, 1)})));
  ASSERT_TRUE(nodes->send(mouse, frame({evdevRecord(EV_REL, REL_X, 4)})));
  pump();
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::mouseMoved, EventType::leftMouseDown, EventType::leftMouseDragged}));
}

// A frame whose one event a tap changes keeps the others' records as read, in their order and
// form (a classic notch stays a classic notch), and writes only the changed event anew.
TEST_F(LiveInputTest, AChangedEventLeavesTheRestOfItsFrameAsRead) {
  const int mouse = nodes->plug(usbMouse());
  start();
  auto tap = activeTap([](Event& e) {
    return e.type() == EventType::otherMouseDown || e.type() == EventType::otherMouseUp ? TapResult::swallow()
                                                                                        : TapResult::pass();
  });
  const int mirror = mirrorSink("Example Mouse");
  ASSERT_GE(mirror, 0);
  send(mouse, frame({evdevRecord(EV_REL, REL_Y, 2), evdevRecord(EV_REL, REL_X, 3), evdevRecord(EV_KEY, BTN_SIDE, 1),
                     evdevRecord(EV_REL, REL_WHEEL, -1)}));
  EXPECT_EQ(recs(nodes->drain(static_cast<size_t>(mirror))),
            (std::vector<Rec>{{EV_REL, REL_Y, 2}, {EV_REL, REL_X, 3}, {EV_REL, REL_WHEEL, -1}, kSyn}));
}

}  // namespace
}  // namespace corvane::live

#endif
