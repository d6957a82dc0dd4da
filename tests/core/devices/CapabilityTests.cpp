#include <gtest/gtest.h>

#include "core/devices/DeviceCapability.h"

namespace corvane {
namespace {

const LogicalDeviceID kDevice("endpoint:hid:1");

TEST(DeviceCapability, InitialiserDerivesTheStateFromTheValue) {
  auto connected = DeviceCapability::make(kDevice, DeviceCapabilityKind::connection, CapabilityAccess::readable,
                                          std::nullopt, CapabilitySupport::supported, std::nullopt, "connected");
  EXPECT_EQ(connected.state, CapabilityState::available("connected"));
  EXPECT_EQ(connected.id(), "endpoint:hid:1/connection");
  auto bare = DeviceCapability::make(kDevice, DeviceCapabilityKind::battery, CapabilityAccess::readable, std::nullopt,
                                     CapabilitySupport::unknown);
  EXPECT_EQ(bare.state, CapabilityState::unknown());
  auto blocked = DeviceCapability::make(kDevice, DeviceCapabilityKind::dpi, CapabilityAccess::writable,
                                        CapabilitySource::vendorAdapter, CapabilitySupport::supported,
                                        CapabilityState::blocked("busy"), "800");
  EXPECT_EQ(blocked.state, (CapabilityState{CapabilityStateKind::blocked, std::nullopt, "busy"}));
}

TEST(DeviceCapability, DecodingDefaults) {
  Json j = parseJson(R"({"logicalDeviceID":{"rawValue":"d"},"kind":"dpi"})");
  auto c = decodeJson<DeviceCapability>(j);
  EXPECT_EQ(c.access, CapabilityAccess::unknown);
  EXPECT_EQ(c.support, CapabilitySupport::unknown);
  EXPECT_EQ(c.source, std::nullopt);
  EXPECT_EQ(c.value, std::nullopt);
  EXPECT_EQ(c.state, CapabilityState::unknown());
  EXPECT_EQ(c.updatedAt, std::nullopt);

  j["value"] = "1600";
  EXPECT_EQ(decodeJson<DeviceCapability>(j).state, CapabilityState::available("1600"));
  j["state"] = parseJson(R"({"kind":"temporarilyUnavailable","reason":"asleep"})");
  EXPECT_EQ(decodeJson<DeviceCapability>(j).state, CapabilityState::temporarilyUnavailable("asleep"));

  for (const char* bad : {R"({"kind":"dpi"})", R"({"logicalDeviceID":{"rawValue":"d"}})",
                          R"({"logicalDeviceID":{"rawValue":"d"},"kind":"dpi","access":"readonly"})",
                          R"({"logicalDeviceID":"d","kind":"dpi"})",
                          R"({"logicalDeviceID":{"rawValue":"d"},"kind":"dpi","value":5})"}) {
    EXPECT_THROW(decodeJson<DeviceCapability>(parseJson(bad)), DecodingError) << bad;
  }
}

TEST(DeviceCapability, EncodingOmitsAbsentFieldsAndRoundTrips) {
  auto c = DeviceCapability::make(kDevice, DeviceCapabilityKind::battery, CapabilityAccess::readable, std::nullopt,
                                  CapabilitySupport::supported);
  Json j = toJson(c);
  EXPECT_FALSE(j.contains("source"));
  EXPECT_FALSE(j.contains("value"));
  EXPECT_FALSE(j.contains("updatedAt"));
  EXPECT_EQ(j["state"], parseJson(R"({"kind":"unknown"})"));
  c.source = CapabilitySource::standardHID;
  c.value = "80";
  c.updatedAt = Date{12.5};
  EXPECT_EQ(decodeJson<DeviceCapability>(toJson(c)), c);
}

TEST(ReceiverOperationCapability, IdentityAndStrictDecoding) {
  ReceiverOperationCapability c{ReceiverID(TransportID("t")), ReceiverOperationKind::pair, std::nullopt,
                                CapabilitySupport::supported, CapabilityState::available(std::nullopt), std::nullopt};
  EXPECT_EQ(c.id(), "receiver:t/pair");
  EXPECT_EQ(decodeJson<ReceiverOperationCapability>(toJson(c)), c);
  Json j = toJson(c);
  j.erase("support");
  EXPECT_THROW(decodeJson<ReceiverOperationCapability>(j), DecodingError);
}

TEST(CapabilityRegistries, UpsertReplacesAndLookupIsPerKind) {
  CapabilityRegistry registry;
  auto first = DeviceCapability::make(kDevice, DeviceCapabilityKind::battery, CapabilityAccess::readable, std::nullopt,
                                      CapabilitySupport::unknown);
  auto second = first;
  second.support = CapabilitySupport::supported;
  registry.upsert(first);
  registry.upsert(second);
  EXPECT_EQ(registry.capability(kDevice, DeviceCapabilityKind::battery), second);
  EXPECT_EQ(registry.capability(kDevice, DeviceCapabilityKind::dpi), std::nullopt);
  EXPECT_EQ(registry.capability(LogicalDeviceID("other"), DeviceCapabilityKind::battery), std::nullopt);

  ReceiverCapabilityRegistry receivers;
  ReceiverOperationCapability inventory{ReceiverID(TransportID("t")), ReceiverOperationKind::slotInventory,
                                        CapabilitySource::vendorAdapter, CapabilitySupport::supported,
                                        CapabilityState::unknown(), Date{1}};
  receivers.upsert(inventory);
  EXPECT_EQ(receivers.capability(ReceiverID(TransportID("t")), ReceiverOperationKind::slotInventory), inventory);
  EXPECT_EQ(receivers.capability(ReceiverID(TransportID("t")), ReceiverOperationKind::pair), std::nullopt);
}

}  // namespace
}  // namespace corvane
