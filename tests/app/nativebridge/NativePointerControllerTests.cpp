#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/nativebridge/NativePointerController.h"

namespace corvane {
namespace {

// A service of the fake HID event system: properties by key, optionally nested in the
// service-properties dictionary, and writes that can be refused.
struct FakePointerService final : NBHIDServiceClient {
  bool mouse = true;
  bool pointer = false;
  std::map<std::string, NBPropertyValue> properties;
  std::set<std::string> refusedWrites;
  std::vector<std::pair<std::string, int64_t>> writes;

  bool conformsTo(uint32_t page, uint32_t usage) const override {
    return page == 1 && ((usage == 2 && mouse) || (usage == 1 && pointer));
  }
  std::optional<NBPropertyValue> copyProperty(const std::string& key) const override {
    auto it = properties.find(key);
    if (it == properties.end()) return std::nullopt;
    return it->second;
  }
  bool setProperty(const std::string& key, const NBPropertyValue& value) override {
    if (refusedWrites.contains(key)) return false;
    writes.emplace_back(key, value.value.integer);
    properties[key] = value;
    return true;
  }
};

struct FakeHIDClient final : NBHIDEventSystemClient {
  std::vector<std::shared_ptr<NBHIDServiceClient>> services;
  int searches = 0;  // how often the controller read the service list
  std::vector<std::shared_ptr<NBHIDServiceClient>> copyServices() override {
    ++searches;
    return services;
  }
};

NBPropertyValue pointerNumber(int64_t v) { return NBPropertyValue::plain(NBPlainValue::ofInteger(v)); }

std::shared_ptr<FakePointerService> makePointerService(int64_t vendor, int64_t product, int64_t location,
                                                       double resolution = 400, double acceleration = 0.5) {
  auto s = std::make_shared<FakePointerService>();
  s->properties["VendorID"] = pointerNumber(vendor);
  s->properties["ProductID"] = pointerNumber(product);
  s->properties["LocationID"] = pointerNumber(location);
  s->properties["HIDPointerResolution"] = pointerNumber(*NBDoubleToFixedPoint(resolution));
  s->properties["HIDMouseAcceleration"] = pointerNumber(*NBDoubleToFixedPoint(acceleration));
  return s;
}

struct PointerControllerFixture : ::testing::Test {
  std::shared_ptr<FakeHIDClient> client = std::make_shared<FakeHIDClient>();
  NBNativePointerController* controller = NBNativePointerControllerCreate(client);
  ~PointerControllerFixture() override { NBNativePointerControllerDestroy(controller); }
};

TEST(NativePointerFixedPoint, ConversionsAreExact) {
  struct Case {
    int64_t stored;
    double value;
  };
  for (const Case& c : {Case{65536, 1.0}, Case{-65536, -1.0}, Case{0x8000, 0.5}, Case{1, 1.0 / 65536},
                        Case{0x7FFFFFFF, 32767.0 + 65535.0 / 65536}, Case{int64_t{INT32_MIN}, -32768.0},
                        // only the low 32 bits count
                        Case{0x1'0001'0000, 1.0}, Case{0xFFFF'FFFF, -1.0 / 65536}, Case{-1, -1.0 / 65536}}) {
    EXPECT_EQ(NBFixedPointToDouble(c.stored), c.value) << c.stored;
  }
  struct Write {
    double value;
    std::optional<int32_t> stored;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Write& w : {Write{1.0, 65536}, Write{-3.0, -196608}, Write{0.5 / 65536, 1}, Write{-0.5 / 65536, -1},
                         Write{1.4 / 65536, 1}, Write{-1.6 / 65536, -2}, Write{1995.0, 1995 * 65536},
                         Write{32768.0, std::nullopt}, Write{-32768.0, INT32_MIN}, Write{nan, std::nullopt},
                         Write{std::numeric_limits<double>::infinity(), std::nullopt}}) {
    EXPECT_EQ(NBDoubleToFixedPoint(w.value), w.stored) << w.value;
  }
}

TEST_F(PointerControllerFixture, LocationSingleCandidateFallbackAndCache) {
  auto a = makePointerService(0x46D, 0xC08B, 0x1000);
  auto b = makePointerService(0x46D, 0xC08B, 0x2000, 800);
  client->services = {a, b, makePointerService(0x46D, 0x1111, 0x2000)};
  NBNativePointerProperties p;
  EXPECT_TRUE(NBNativePointerControllerRead(controller, 0x46D, 0xC08B, 0x2000, true, &p));
  EXPECT_EQ(p.resolution, 800);
  EXPECT_FALSE(p.usedFallbackMatch);
  EXPECT_FALSE(NBNativePointerControllerRead(controller, 0x46D, 0xC08B, 0x2000, false, &p));
  EXPECT_TRUE(p.ambiguousMatch);
  EXPECT_FALSE(p.found);

  client->services = {a};
  EXPECT_TRUE(NBNativePointerControllerRead(controller, 0x46D, 0xC08B, 0x3000, true, &p));
  EXPECT_TRUE(p.usedFallbackMatch);
  const int searches = client->searches;
  client->services.clear();  // the cache answers without a search
  EXPECT_TRUE(NBNativePointerControllerRead(controller, 0x46D, 0xC08B, 0x3000, true, &p));
  EXPECT_TRUE(p.usedFallbackMatch);
  EXPECT_EQ(client->searches, searches);
  EXPECT_FALSE(NBNativePointerControllerRead(controller, 0x46D, 0xC08B, 0x1000, true, nullptr));
}

TEST_F(PointerControllerFixture, PointerAndMouseOutscoreEither) {
  auto mouseOnly = makePointerService(1, 2, 7, 100);
  auto pointerOnly = makePointerService(1, 2, 7, 200);
  pointerOnly->mouse = false;
  pointerOnly->pointer = true;
  auto both = makePointerService(1, 2, 7, 300);
  both->pointer = true;
  auto neither = makePointerService(1, 2, 7, 400);
  neither->mouse = false;
  NBNativePointerProperties p;
  client->services = {mouseOnly, neither, pointerOnly, both};
  ASSERT_TRUE(NBNativePointerControllerRead(controller, 1, 2, 7, true, &p));
  EXPECT_EQ(p.resolution, 300);
  client->services = {mouseOnly, pointerOnly};
  NBNativePointerControllerRead(controller, 1, 2, 8, true, &p);  // another device: the cache moves on
  ASSERT_TRUE(NBNativePointerControllerRead(controller, 1, 2, 7, true, &p));
  EXPECT_EQ(p.resolution, 200);
}

TEST_F(PointerControllerFixture, WritesClampConvertAndFollowTheAccelerationKey) {
  auto s = makePointerService(1, 2, 3);
  s->properties["HIDEventServiceProperties"] =
      NBPropertyValue::ofDictionary({{"HIDPointerAccelerationType", NBPlainValue::ofString("HIDTrackpadAcceleration")},
                                     {"HIDTrackpadAcceleration", NBPlainValue::ofInteger(65536)}});
  client->services = {s};
  struct Case {
    double resolution, acceleration;
    int64_t storedResolution, storedAcceleration;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{5, 41, 10 * 65536, 40 * 65536}, Case{2500, -3, 1995 * 65536, -65536},
                        Case{nan, nan, 10 * 65536, -65536}, Case{400.5, 0.25, 26247168, 16384}}) {
    s->writes.clear();
    NBNativePointerProperties p;
    EXPECT_TRUE(NBNativePointerControllerWrite(controller, 1, 2, 3, true, true, c.resolution, c.acceleration, true, &p));
    ASSERT_EQ(s->writes.size(), 2u);
    EXPECT_EQ(s->writes[0], (std::pair<std::string, int64_t>{"HIDPointerResolution", c.storedResolution}));
    EXPECT_EQ(s->writes[1], (std::pair<std::string, int64_t>{"HIDTrackpadAcceleration", c.storedAcceleration}));
    EXPECT_TRUE(p.resolutionWriteSucceeded && p.accelerationWriteSucceeded);
  }
  // The value read back comes from the dictionary first: it still says 1.0 there.
  NBNativePointerProperties p;
  s->refusedWrites = {"HIDPointerResolution"};
  s->writes.clear();
  EXPECT_FALSE(NBNativePointerControllerWrite(controller, 1, 2, 3, true, true, 800, 2, true, &p));
  EXPECT_FALSE(p.resolutionWriteSucceeded);
  EXPECT_TRUE(p.accelerationWriteSucceeded);
  EXPECT_EQ(p.acceleration, 1.0);
  s->writes.clear();
  EXPECT_TRUE(NBNativePointerControllerWrite(controller, 1, 2, 3, true, false, 800, 2, false, &p));
  EXPECT_TRUE(s->writes.empty());
  EXPECT_TRUE(p.found && p.hasResolution && p.hasAcceleration);
}

TEST(NativePointerController, NoClientNoServiceNoController) {
  EXPECT_EQ(NBNativePointerControllerCreate(nullptr), nullptr);
  NBNativePointerControllerDestroy(nullptr);
  NBNativePointerProperties p;
  p.found = true;
  EXPECT_FALSE(NBNativePointerControllerRead(nullptr, 1, 2, 3, true, &p));
  EXPECT_FALSE(p.found);
  auto client = std::make_shared<FakeHIDClient>();
  auto incomplete = makePointerService(1, 2, 3);
  incomplete->properties.erase("HIDMouseAcceleration");
  client->services = {incomplete};
  auto* c = NBNativePointerControllerCreate(client);
  EXPECT_FALSE(NBNativePointerControllerWrite(c, 1, 2, 3, true, true, 100, 1, true, &p));
  EXPECT_FALSE(p.found || p.ambiguousMatch);
  EXPECT_TRUE(incomplete->writes.empty());
  NBNativePointerControllerDestroy(c);
}

}  // namespace
}  // namespace corvane
