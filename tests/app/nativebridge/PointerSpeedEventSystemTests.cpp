// The native pointer controller over a display server's per-device speeds: the pair each speed
// stands for, and a mouse's speed written and put back through the bridge's functions.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/nativebridge/NativePointerController.h"
#include "app/nativebridge/PointerSpeedEventSystem.h"
#include "platform/DevicePointerSpeeds.h"

namespace corvane {
namespace {

// A server's speeds as the libinput driver keeps them: a float per device, -1...1 only.
struct FakeSpeeds final : platform::DevicePointerSpeeds {
  std::vector<platform::DevicePointerSpeed> list;
  std::vector<std::pair<uint32_t, float>> writes;

  std::vector<platform::DevicePointerSpeed> devices() override { return list; }
  std::optional<float> speed(uint32_t device) override {
    for (const auto& d : list) {
      if (d.device == device) return d.speed;
    }
    return std::nullopt;
  }
  bool setSpeed(uint32_t device, float speed) override {
    if (!(speed >= -1 && speed <= 1)) return false;
    for (auto& d : list) {
      if (d.device != device) continue;
      writes.emplace_back(device, speed);
      d.speed = speed;
      return true;
    }
    return false;
  }
};

platform::DevicePointerSpeed mouse(uint32_t id, float speed) {
  return {id, 0x1D57, 0xAD17, 0x14100000, true, speed};
}

TEST(PointerSpeedMapping, PairsAndSpeeds) {
  struct Case {
    double resolution, acceleration;
    float speed;
  };
  // The system's pair is the server's default; the resolution alone spans the whole range.
  const Case cases[] = {
      {400, 0.6875, 0.0f},      {10, 0.6875, 1.0f},    {1995, 0.6875, -1.0f},    {205, 0.6875, 0.5f},
      {1197.5, 0.6875, -0.5f},  {400, 4.6875, 0.5f},   {400, 0, -0.0859375f},    {205, 1.0, 0.5390625f},
      {5, 0.6875, 1.0f},        {2500, 0.6875, -1.0f}, {10, 5, 1.0f},            {1995, -1, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NBPointerSpeedForPair(c.resolution, c.acceleration), c.speed) << c.resolution << " " << c.acceleration;
  }
  EXPECT_EQ(NBPointerResolutionForSpeed(0.0f), 400);
  EXPECT_EQ(NBPointerResolutionForSpeed(1.0f), 10);
  EXPECT_EQ(NBPointerResolutionForSpeed(-1.0f), 1995);
  EXPECT_EQ(NBPointerResolutionForSpeed(0.5f), 205);
  EXPECT_EQ(NBPointerResolutionForSpeed(-0.5f), 1197.5);
}

TEST(PointerSpeedEventSystem, AMouseSpeedIsReadWrittenAndPutBackToTheBit) {
  // Speeds whose pair, rounded to fixed point, maps to a neighbouring float: only the pair the
  // client remembers puts the very speed back.
  for (float original : {0.3f, 1.0e-6f, -0.123456f}) {
    FakeSpeeds speeds;
    speeds.list = {mouse(11, original)};
    NBPointerSpeedEventSystemClient client(speeds);
    NBNativePointerController* controller =
        NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient>(&client, [](auto*) {}));
    ASSERT_NE(controller, nullptr);

    NBNativePointerProperties snapshot;
    ASSERT_TRUE(NBNativePointerControllerRead(controller, 0x1D57, 0xAD17, 0x14100000, true, &snapshot));
    ASSERT_TRUE(snapshot.hasResolution && snapshot.hasAcceleration);
    EXPECT_NEAR(snapshot.resolution, NBPointerResolutionForSpeed(original), 1.0 / 65536);
    EXPECT_EQ(snapshot.acceleration, 0.6875);

    NBNativePointerProperties written;
    ASSERT_TRUE(NBNativePointerControllerWrite(controller, 0x1D57, 0xAD17, 0x14100000, true, true, 205, 1.0, true,
                                               &written));
    EXPECT_EQ(speeds.list[0].speed, 0.5390625f);
    // What was written reads back as written, as the monitor checks it.
    EXPECT_EQ(written.resolution, 205);
    EXPECT_EQ(written.acceleration, 1.0);

    // A controller made afresh (the monitor's retry) shares the client and its memory.
    NBNativePointerControllerDestroy(controller);
    controller = NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient>(&client, [](auto*) {}));
    NBNativePointerProperties restored;
    ASSERT_TRUE(NBNativePointerControllerWrite(controller, 0x1D57, 0xAD17, 0x14100000, true, true,
                                               snapshot.resolution, snapshot.acceleration, true, &restored));
    EXPECT_EQ(speeds.list[0].speed, original);
    EXPECT_EQ(restored.resolution, snapshot.resolution);
    EXPECT_EQ(restored.acceleration, snapshot.acceleration);
    NBNativePointerControllerDestroy(controller);
  }
}

TEST(PointerSpeedEventSystem, ASpeedSetElsewhereReadsAsItsOwnPair) {
  FakeSpeeds speeds;
  speeds.list = {mouse(11, 0.0f)};
  NBPointerSpeedEventSystemClient client(speeds);
  auto* controller = NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient>(&client, [](auto*) {}));
  NBNativePointerProperties p;
  ASSERT_TRUE(NBNativePointerControllerWrite(controller, 0x1D57, 0xAD17, 0, false, true, 1000, 2.0, true, &p));
  // The desktop's settings change the speed: the pair read is the new speed's, not the one written.
  speeds.list[0].speed = -0.5f;
  ASSERT_TRUE(NBNativePointerControllerRead(controller, 0x1D57, 0xAD17, 0, false, &p));
  EXPECT_EQ(p.resolution, 1197.5);
  EXPECT_EQ(p.acceleration, 0.6875);
  NBNativePointerControllerDestroy(controller);
}

TEST(PointerSpeedEventSystem, AMouseBeatsATouchpadOfTheSameDeviceAndNoSpeedIsNoService) {
  FakeSpeeds speeds;
  platform::DevicePointerSpeed pad = mouse(12, -0.25f);
  pad.mouse = false;
  speeds.list = {pad, mouse(13, 0.75f)};
  NBPointerSpeedEventSystemClient client(speeds);
  auto* controller = NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient>(&client, [](auto*) {}));
  NBNativePointerProperties p;
  ASSERT_TRUE(NBNativePointerControllerWrite(controller, 0x1D57, 0xAD17, 0x14100000, true, true, 10, 0.6875, true, &p));
  EXPECT_EQ(speeds.list[0].speed, -0.25f);
  EXPECT_EQ(speeds.list[1].speed, 1.0f);

  // Another product has no speed on this server: nothing found, nothing written.
  speeds.writes.clear();
  EXPECT_FALSE(NBNativePointerControllerWrite(controller, 0x046D, 0xC077, 0, false, true, 10, 0.6875, true, &p));
  EXPECT_FALSE(p.found);
  EXPECT_TRUE(speeds.writes.empty());
  NBNativePointerControllerDestroy(controller);
}

}  // namespace
}  // namespace corvane
