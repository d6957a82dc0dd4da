#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/nativebridge/TrackpadContactFrameBridge.h"

namespace corvane {
namespace {

struct FakeMultitouch final : NBMultitouchFramework {
  std::optional<std::vector<int64_t>> devices = std::vector<int64_t>{7, 8};
  std::map<uint64_t, std::string> products{{107, "Magic Trackpad"}, {108, "USB Mouse"}};
  std::vector<int64_t> registered, started, stopped;
  std::optional<std::vector<uint64_t>> services = std::vector<uint64_t>{108, 107};

  std::optional<std::vector<int64_t>> deviceCreateList() override { return devices; }
  void registerContactFrameCallback(int64_t d, NBTrackpadBridge&) override { registered.push_back(d); }
  void unregisterContactFrameCallback(int64_t, NBTrackpadBridge&) override {}
  void deviceStart(int64_t d) override { started.push_back(d); }
  void deviceStop(int64_t d) override { stopped.push_back(d); }
  uint64_t deviceGetService(int64_t d) override { return uint64_t(d) + 100; }
  std::optional<std::string> searchStringProperty(uint64_t s, const std::string& key) override {
    if (key != "HIDProduct") return std::nullopt;
    auto it = products.find(s);
    return it == products.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<std::vector<uint64_t>> multitouchServices() override { return services; }
};

struct TouchContact {
  int32_t id;
  float x, y;
  int32_t state = 4;
  float size = 1, major = 0, minor = 0, mmX = 0, mmY = 0;
};

std::vector<uint8_t> contactRecords(const std::vector<TouchContact>& contacts) {
  std::vector<uint8_t> bytes(contacts.size() * kNBContactRecordSize, 0);
  for (size_t i = 0; i < contacts.size(); ++i) {
    uint8_t* r = bytes.data() + i * kNBContactRecordSize;
    const TouchContact& c = contacts[i];
    std::memcpy(r + 16, &c.id, 4);
    std::memcpy(r + 20, &c.state, 4);
    std::memcpy(r + 32, &c.x, 4);
    std::memcpy(r + 36, &c.y, 4);
    std::memcpy(r + 48, &c.size, 4);
    std::memcpy(r + 60, &c.major, 4);
    std::memcpy(r + 64, &c.minor, 4);
    std::memcpy(r + 68, &c.mmX, 4);
    std::memcpy(r + 72, &c.mmY, 4);
  }
  return bytes;
}

struct BridgeFixture : ::testing::Test {
  std::shared_ptr<FakeMultitouch> framework = std::make_shared<FakeMultitouch>();
  NBTrackpadBridge bridge{framework};
  std::vector<NBTrackpadFrame> frames;

  static void collect(void* context, NBTrackpadFrame frame) {
    static_cast<BridgeFixture*>(context)->frames.push_back(frame);
  }
  void SetUp() override { ASSERT_TRUE(bridge.start(&BridgeFixture::collect, this)); }
  bool send(const std::vector<TouchContact>& contacts, double time, int64_t device = 7) {
    const size_t before = frames.size();
    auto bytes = contactRecords(contacts);
    bridge.handleContactFrame(device, bytes.data(), static_cast<int32_t>(contacts.size()), time);
    return frames.size() > before;
  }
};

TEST_F(BridgeFixture, StartsOnlyTrackpadsAndDetectsPresence) {
  EXPECT_EQ(framework->registered, (std::vector<int64_t>{7}));
  EXPECT_EQ(framework->started, (std::vector<int64_t>{7}));
  EXPECT_EQ(bridge.detectPresence(), 1);
  framework->services = std::vector<uint64_t>{108};
  EXPECT_EQ(bridge.detectPresence(), 0);
  framework->services.reset();
  EXPECT_EQ(bridge.detectPresence(), -1);
  bridge.stop();
  EXPECT_EQ(framework->stopped, (std::vector<int64_t>{7}));
  framework->products.erase(107);
  EXPECT_FALSE(bridge.start(&BridgeFixture::collect, this));
  EXPECT_FALSE(bridge.start(nullptr, this));
}

TEST_F(BridgeFixture, ForwardsAroundChanges) {
  // Two resting fingers: every frame passes, and the stationary age grows.
  EXPECT_TRUE(send({{1, 0.4f, 0.5f, 4, 1, 0, 0, 10, 20}, {2, 0.6f, 0.5f, 4, 1, 0, 0, 13, 24}}, 1.0));
  EXPECT_EQ(frames.back().span, 5.0);
  EXPECT_TRUE(send({{1, 0.405f, 0.5f}, {2, 0.6f, 0.5f}}, 1.5));
  EXPECT_DOUBLE_EQ(frames.back().samples[0].stationaryAge, 0.5);
  EXPECT_DOUBLE_EQ(frames.back().samples[0].age, 0.5);
  EXPECT_NEAR(frames.back().samples[0].maximumMovement, 0.005, 1e-6);
  // Down to one: passes for 0.25 s, then stops.
  EXPECT_TRUE(send({{1, 0.4f, 0.5f}}, 2.0));
  EXPECT_TRUE(send({{1, 0.4f, 0.5f}}, 2.25));
  EXPECT_FALSE(send({{1, 0.4f, 0.5f}}, 2.3));
  // Empty: once, then not again.
  EXPECT_TRUE(send({}, 2.4));
  EXPECT_FALSE(send({}, 2.5));
  // Three fingers: for 0.25 s after the last new contact, or always for the motion device.
  const std::vector<TouchContact> three{{1, 0.3f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.7f, 0.5f}};
  EXPECT_TRUE(send(three, 3.0));
  EXPECT_TRUE(send(three, 3.25));
  EXPECT_FALSE(send(three, 3.3));
  bridge.setThreeFingerMotionDevice(7);
  EXPECT_TRUE(send(three, 3.4));
  // Contacts that are not touching (state 1) are not kept.
  EXPECT_TRUE(send({{1, 0.3f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.7f, 0.5f, 1}}, 3.5));
  EXPECT_EQ(frames.back().count, 2);
}

TEST_F(BridgeFixture, InvalidFramesAndManyContacts) {
  std::vector<TouchContact> many;
  for (int i = 0; i < 33; ++i) many.push_back({i + 1, 0.5f, 0.5f});
  EXPECT_FALSE(send(many, 1));
  many.pop_back();
  EXPECT_TRUE(send(many, 1));
  EXPECT_EQ(frames.back().count, 32);
  EXPECT_EQ(frames.back().sampleCount, -1);
  EXPECT_FALSE(send({{1, 1.0001f, 0.5f}}, 2));
  EXPECT_TRUE(send({{1, 1.0f, 0.0f}}, 2));
  EXPECT_EQ(bridge.handleContactFrame(7, nullptr, 2, 3), 0);
  // A seventeenth device gets no slot.
  for (int64_t d = 100; d < 115; ++d) send({{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}}, 4, d);
  frames.clear();
  EXPECT_FALSE(send({{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}}, 4, 200));
}

TEST_F(BridgeFixture, SizeStatistics) {
  bridge.setThreeFingerMotionDevice(7);  // every three-contact frame passes
  // A larger third contact, lower on the surface.
  send({{1, 0.3f, 0.6f, 4, 1, 1, 1}, {2, 0.5f, 0.7f, 4, 1, 1, 1}, {3, 0.4f, 0.3f, 4, 1, 2, 1}}, 1);
  EXPECT_DOUBLE_EQ(frames.back().largestContactAreaRatio, 2);
  EXPECT_NEAR(frames.back().lowerContactSeparation, 0.3, 1e-6);
  EXPECT_DOUBLE_EQ(frames.back().samples[2].area, 2);
  // The larger one above another: separation 0.
  send({{1, 0.3f, 0.2f, 4, 1, 1, 1}, {2, 0.5f, 0.7f, 4, 1, 1, 1}, {3, 0.4f, 0.3f, 4, 1, 2, 1}}, 2);
  EXPECT_DOUBLE_EQ(frames.back().lowerContactSeparation, 0);
  // A zero minor axis: sizes are used instead.
  send({{1, 0.3f, 0.6f, 4, 1, 1, 1}, {2, 0.5f, 0.7f, 4, 1, 1, 0}, {3, 0.4f, 0.3f, 4, 3, 2, 1}}, 3);
  EXPECT_DOUBLE_EQ(frames.back().largestContactAreaRatio, 3);
  // And a zero size too: no statistics, sample areas 0.
  send({{1, 0.3f, 0.6f, 4, 0, 1, 1}, {2, 0.5f, 0.7f, 4, 1, 1, 0}, {3, 0.4f, 0.3f, 4, 3, 2, 1}}, 4);
  EXPECT_DOUBLE_EQ(frames.back().largestContactAreaRatio, 1);
  EXPECT_DOUBLE_EQ(frames.back().lowerContactSeparation, 0);
  EXPECT_DOUBLE_EQ(frames.back().samples[0].area, 0);
}

}  // namespace
}  // namespace corvane
