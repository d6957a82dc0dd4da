#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "app/nativebridge/SyntheticGestureEvents.h"
#include "app/nativebridge/SystemBridges.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

using platform::EventField;
constexpr EventField bridgeField(uint32_t n) { return static_cast<EventField>(n); }

struct FakeDockSwipeSupport final : NBDockSwipeHIDSupport {
  std::vector<NBHIDEvent> attached;
  bool accepts = true;
  bool attach(platform::Event&, const NBHIDEvent& hidEvent) override {
    attached.push_back(hidEvent);
    return accepts;
  }
};

struct FakeHIDSystem final : NBHIDSystemService {
  uint32_t openResult = 0;
  uint32_t postResult = 0;
  std::vector<std::pair<platform::EventFlags, platform::SystemDefinedData>> posts;
  int closes = 0;
  uint32_t open() override { return openResult; }
  uint32_t postSystemDefined(platform::EventFlags flags, const platform::SystemDefinedData& data) override {
    posts.emplace_back(flags, data);
    return postResult;
  }
  uint32_t close() override {
    ++closes;
    return 0;
  }
};

struct FakeSpaces final : NBManagedSpaces {
  std::optional<std::vector<NBManagedDisplaySpaces>> list;
  std::optional<std::vector<NBManagedDisplaySpaces>> managedDisplaySpaces() const override { return list; }
};

TEST(DockSwipeBridge, BuildsThePhasedHIDEvent) {
  sim::SimulatedHost host;
  FakeDockSwipeSupport support;
  platform::Event event(platform::EventType::dockControl);
  const platform::Event before = event;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(NBAttachDockSwipe(&support, event, 2, 0, 0.5, 0, 1));
  EXPECT_FALSE(NBAttachDockSwipe(&support, event, 2, 4, 0.5, 0, 1));
  EXPECT_FALSE(NBAttachDockSwipe(&support, event, 2, 1, nan, 0, 1));
  EXPECT_FALSE(NBAttachDockSwipe(nullptr, event, 2, 1, 0.5, 0, 1));
  EXPECT_TRUE(support.attached.empty());
  EXPECT_EQ(event, before);

  struct Case {
    int32_t phase;
    size_t children;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{4, 1}, Case{8, 1}}) {
    support.attached.clear();
    ASSERT_TRUE(NBAttachDockSwipe(&support, event, c.phase, 2, 0.25, -3, 77));
    const NBHIDEvent& e = support.attached.at(0);
    EXPECT_EQ(e.type, 23u);
    EXPECT_EQ(e.options, uint64_t(c.phase) << 24);
    EXPECT_EQ(e.integerFields.at(kNBDockSwipeMotionField), 2);
    EXPECT_EQ(e.integerFields.at(kNBDockSwipeFlavorField), 3);
    EXPECT_EQ(e.doubleFields.at(kNBDockSwipeProgressField), 0.25);
    ASSERT_EQ(e.children.size(), c.children) << c.phase;
    if (c.children) {
      EXPECT_EQ(e.children[0].type, 9u);
      EXPECT_EQ(e.children[0].doubleFields.at(kNBVelocityXField), -3);
      EXPECT_EQ(e.children[0].doubleFields.at(kNBVelocityYField), -3);
    }
  }
}

TEST(DockSpaceCount, FindsTheDisplaysSpacesOrOne) {
  sim::SimulatedHost host;
  sim::SimDisplay display;
  display.uuid = Uuid::parse("11111111-2222-3333-4444-555555555555");
  host.displays().setDisplays({display});
  FakeSpaces spaces;
  EXPECT_EQ(NBDockSpaceCount(1, host.displays(), nullptr), 1u);
  EXPECT_EQ(NBDockSpaceCount(1, host.displays(), &spaces), 1u);
  spaces.list = std::vector<NBManagedDisplaySpaces>{{"OTHER", 5}, {"11111111-2222-3333-4444-555555555555", 4}};
  EXPECT_EQ(NBDockSpaceCount(1, host.displays(), &spaces), 4u);
  EXPECT_EQ(NBDockSpaceCount(9, host.displays(), &spaces), 1u);  // unknown display
  spaces.list->at(1).spaceCount = 0;
  EXPECT_EQ(NBDockSpaceCount(1, host.displays(), &spaces), 1u);
}

TEST(ShowDesktopShortcut, ReadsHotKey36) {
  sim::SimulatedHost host;
  uint16_t key = 1;
  uint64_t modifiers = 2;
  EXPECT_FALSE(NBGetShowDesktopShortcut(host.symbolicHotKeys(), nullptr, &modifiers));
  host.symbolicHotKeys().set(36, platform::SymbolicHotKeyValue{0xFFFF, 103, 0x800000}, true);
  ASSERT_TRUE(NBGetShowDesktopShortcut(host.symbolicHotKeys(), &key, &modifiers));
  EXPECT_EQ(key, 103);
  EXPECT_EQ(modifiers, 0x800000u);
  key = 1;
  host.symbolicHotKeys().set(36, platform::SymbolicHotKeyValue{0xFFFF, 103, 0}, false);  // switched off
  EXPECT_FALSE(NBGetShowDesktopShortcut(host.symbolicHotKeys(), &key, &modifiers));
  host.symbolicHotKeys().set(36, platform::SymbolicHotKeyValue{0xFFFF, 0xFFFF, 0}, true);  // no key
  EXPECT_FALSE(NBGetShowDesktopShortcut(host.symbolicHotKeys(), &key, &modifiers));
  host.symbolicHotKeys().setUnavailable(true);
  EXPECT_FALSE(NBGetShowDesktopShortcut(host.symbolicHotKeys(), &key, &modifiers));
  EXPECT_EQ(key, 1);
}

TEST(NativeMediaKey, PostsDownAndUpThroughTheHIDSystem) {
  EXPECT_EQ(NBMediaKeyEventData(16, true).data1, 0x100A00);
  EXPECT_EQ(NBMediaKeyEventData(16, false).data1, 0x100B00);
  EXPECT_EQ(NBMediaKeyEventData(16, false).subtype, 8);

  EXPECT_EQ(NBPostNativeMediaKey(nullptr, 16, 0),
            (NBMediaKeyPostResult{kNBReturnNotFound, kNBReturnNotReady, kNBReturnNotReady, kNBReturnNotReady}));
  FakeHIDSystem hid;
  EXPECT_EQ(NBPostNativeMediaKey(&hid, 16, 0x100000), (NBMediaKeyPostResult{0, 0, 0, 0}));
  ASSERT_EQ(hid.posts.size(), 2u);
  EXPECT_EQ(hid.posts[0].first, 0x100000u);
  EXPECT_EQ(hid.posts[0].second.data1, 0x100A00);
  EXPECT_EQ(hid.posts[1].second.data1, 0x100B00);
  EXPECT_EQ(hid.closes, 1);
  hid.openResult = 0xE00002C1;
  EXPECT_EQ(NBPostNativeMediaKey(&hid, 0, 0),
            (NBMediaKeyPostResult{0xE00002C1, kNBReturnNotReady, kNBReturnNotReady, kNBReturnNotReady}));
}

TEST(SyntheticGestureEvents, MagnifyAndRotate) {
  sim::SimulatedHost host;
  auto& events = host.eventSystem();
  auto rotate = makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::SystemControl{SystemControlAction::rotateLeft}), 2, 2.5);
  ASSERT_TRUE(rotate);
  EXPECT_EQ(rotate->type(), platform::EventType::gesture);
  EXPECT_EQ(rotate->integerField(EventField::gestureHIDType), 5);
  EXPECT_EQ(rotate->doubleField(EventField::gestureRotationValue), -2.5);
  EXPECT_EQ(rotate->integerField(EventField::gesturePhase), 2);
  auto zoom = makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::Zoom{ZoomAction::pinchZoomOut}), 1, 0.1);
  ASSERT_TRUE(zoom);
  EXPECT_EQ(zoom->integerField(EventField::gestureHIDType), 8);
  EXPECT_EQ(zoom->doubleField(EventField::gestureZoomValue), 0.1);
  EXPECT_FALSE(makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::SystemControl{SystemControlAction::missionControl}), 1, 1));
  EXPECT_FALSE(makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::Zoom{ZoomAction::screenZoomIn}), 1, 1));
  EXPECT_FALSE(makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::Zoom{ZoomAction::pinchZoomIn}), 1,
                                               std::numeric_limits<double>::infinity()));
  events.setEventCreationFails(true);
  EXPECT_FALSE(makeMagnifyOrRotateGestureEvent(events, MappingAction(MappingAction::Zoom{ZoomAction::pinchZoomIn}), 1, 1));
}

TEST(SyntheticGestureEvents, DockSwipeGestureFieldsRecipe) {
  sim::SimulatedHost host;
  auto& events = host.eventSystem();
  auto built = makeDockSwipeGestureEvents(events, 4, 1, 0.5, -3);
  ASSERT_EQ(built.size(), 2u);
  const platform::Event& dock = built[0];
  EXPECT_EQ(dock.type(), platform::EventType::dockControl);
  EXPECT_EQ(dock.integerField(EventField::eventSourceUnixProcessID), kDockSwipeSourcePID);
  EXPECT_EQ(dock.integerField(EventField::gestureHIDType), 23);
  EXPECT_EQ(dock.integerField(EventField::gesturePhase), 4);
  EXPECT_EQ(dock.integerField(bridgeField(134)), 4);
  EXPECT_EQ(dock.doubleField(bridgeField(124)), 0.5);
  EXPECT_EQ(dock.integerField(bridgeField(135)), 0x3F000000);
  EXPECT_EQ(dock.doubleField(bridgeField(119)), double(std::bit_cast<float>(uint32_t{1})));
  EXPECT_EQ(dock.doubleField(bridgeField(139)), double(std::bit_cast<float>(uint32_t{1})));
  EXPECT_EQ(dock.integerField(bridgeField(123)), 1);
  EXPECT_EQ(dock.integerField(bridgeField(165)), 1);
  EXPECT_EQ(dock.doubleField(bridgeField(129)), -3);
  EXPECT_EQ(dock.doubleField(bridgeField(130)), -3);
  EXPECT_EQ(dock.integerField(bridgeField(136)), 1);
  EXPECT_EQ(built[1].type(), platform::EventType::gesture);
  EXPECT_EQ(built[1].integerField(EventField::eventSourceUnixProcessID), kDockSwipeSourcePID);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (DockSwipeRecipe recipe : {DockSwipeRecipe::gestureFields, DockSwipeRecipe::hidEvent}) {
    FakeDockSwipeSupport support;
    EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 0, 0.1, 0, recipe, &support).empty());
    EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 4, 0.1, 0, recipe, &support).empty());
    EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 1, nan, 0, recipe, &support).empty());
    EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 1, 0.1, nan, recipe, &support).empty());
    EXPECT_TRUE(support.attached.empty());
  }
}

// A phase beyond 32 bits used to stop the program on the HID path; it now builds nothing.
TEST(SyntheticGestureEvents, DockSwipeHIDRecipeAndOutOfRangePhases) {
  sim::SimulatedHost host;
  auto& events = host.eventSystem();
  FakeDockSwipeSupport support;
  auto built = makeDockSwipeGestureEvents(events, 2, 3, 0.4, 1.5, DockSwipeRecipe::hidEvent, &support);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].type(), platform::EventType::dockControl);
  ASSERT_EQ(support.attached.size(), 1u);
  EXPECT_EQ(support.attached[0].doubleFields.at(kNBDockSwipeProgressField), -0.4);  // negated on this path
  EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 3, 0.4, 1.5, DockSwipeRecipe::hidEvent, nullptr).empty());
  support.accepts = false;
  EXPECT_TRUE(makeDockSwipeGestureEvents(events, 2, 3, 0.4, 1.5, DockSwipeRecipe::hidEvent, &support).empty());
  support.accepts = true;
  support.attached.clear();
  for (int64_t phase : {int64_t{-1}, int64_t{1} << 32, std::numeric_limits<int64_t>::max(),
                        std::numeric_limits<int64_t>::min()}) {
    for (DockSwipeRecipe recipe : {DockSwipeRecipe::gestureFields, DockSwipeRecipe::hidEvent}) {
      EXPECT_TRUE(makeDockSwipeGestureEvents(events, phase, 1, 0.1, 0, recipe, &support).empty()) << phase;
    }
  }
  EXPECT_TRUE(support.attached.empty());
  EXPECT_EQ(makeDockSwipeGestureEvents(events, 0xFFFFFFFF, 1, 0.1, 0, DockSwipeRecipe::hidEvent, &support).size(), 1u);
}

}  // namespace
}  // namespace corvane
