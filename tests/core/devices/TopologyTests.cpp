#include <gtest/gtest.h>

#include "core/devices/DeviceTopologyRegistry.h"

namespace corvane {
namespace {

HIDEndpointDescriptor endpoint(const std::string& id, const std::string& transport,
                               HIDEndpointRole role = HIDEndpointRole::pointingDevice, bool stable = true) {
  return HIDEndpointDescriptor{HIDEndpointID(id), TransportID(transport), role, stable};
}
TransportDescriptor transport(const std::string& id, TransportKind kind = TransportKind::usb,
                              std::optional<std::string> token = std::nullopt) {
  return TransportDescriptor{TransportID(id), kind, std::move(token)};
}
ReceiverSlotID slot(const std::string& receiverTransport, const std::string& value) {
  return ReceiverSlotID{ReceiverID(TransportID(receiverTransport)), value};
}
std::vector<std::string> deviceIDs(const DeviceTopologySnapshot& s) {
  std::vector<std::string> out;
  for (const auto& d : s.logicalDevices) out.push_back(d.id.rawValue);
  return out;
}

TEST(TopologyIDs, TransportKindNeedsAnExactLowerCasedMatch) {
  struct Case {
    const char* text;
    TransportKind kind;
  };
  for (auto [text, kind] : {Case{"usb", TransportKind::usb}, Case{"USB", TransportKind::usb},
                            Case{"uSb", TransportKind::usb}, Case{"Bluetooth", TransportKind::bluetooth},
                            Case{"Bluetooth Low Energy", TransportKind::unknown}, Case{"", TransportKind::unknown},
                            Case{" usb", TransportKind::unknown}, Case{"usb ", TransportKind::unknown},
                            Case{"bluetooth", TransportKind::bluetooth}, Case{"BLUETOOTH", TransportKind::bluetooth},
                            Case{"bLUETOOTh", TransportKind::bluetooth}, Case{"us", TransportKind::unknown},
                            Case{"usbb", TransportKind::unknown}, Case{"Bluetoot", TransportKind::unknown},
                            Case{"bluetooth2", TransportKind::unknown}, Case{"BluetoothUSB", TransportKind::unknown},
                            Case{"hid", TransportKind::unknown}, Case{"unknown", TransportKind::unknown}}) {
    EXPECT_EQ(transportKind(text), kind) << '"' << text << '"';
  }
}

TEST(TopologyIDs, IdentityTextsArePlainConcatenations) {
  EXPECT_EQ(ReceiverID(TransportID("host:usb:location:7")).id(), "receiver:host:usb:location:7");
  EXPECT_EQ(slot("T", "2").id(), "receiver:T/slot:2");
  EXPECT_EQ(slot("T", "").id(), "receiver:T/slot:");
  // Same identity text, different fields: not equal.
  ReceiverSlotID a = slot("a/slot:b", "c");
  ReceiverSlotID b = slot("a", "b/slot:c");
  EXPECT_EQ(a.id(), b.id());
  EXPECT_NE(a, b);
}

TEST(TopologyIDs, JsonFormsAndStrictReading) {
  TransportDescriptor bare = transport("t");
  Json j = toJson(bare);
  EXPECT_EQ(dumpLine(j), R"({"id":{"rawValue":"t"},"kind":"usb"})");
  EXPECT_EQ(decodeJson<TransportDescriptor>(j), bare);
  j["hostLocationToken"] = nullptr;
  EXPECT_EQ(decodeJson<TransportDescriptor>(j), bare);

  EXPECT_EQ(dumpLine(toJson(slot("t", "1"))), R"({"receiverID":{"transportID":{"rawValue":"t"}},"value":"1"})");
  EXPECT_THROW(decodeJson<TransportID>(Json("t")), DecodingError);
  EXPECT_EQ(decodeJson<TransportID>(parseJson(R"({"rawValue":"t","extra":1})")), TransportID("t"));

  Json device = parseJson(R"({"id":{"rawValue":"d"},"endpointIDs":[{"rawValue":"b"},{"rawValue":"a"}],
                              "identityOrigin":"endpoint"})");
  auto decoded = decodeJson<LogicalDeviceDescriptor>(device);
  EXPECT_EQ(decoded, (LogicalDeviceDescriptor{LogicalDeviceID("d"), {HIDEndpointID("a"), HIDEndpointID("b")},
                                              std::nullopt, LogicalDeviceIdentityOrigin::endpoint}));
  EXPECT_FALSE(toJson(decoded).contains("receiverSlotID"));
  LogicalDeviceDescriptor withSlot = decoded;
  withSlot.receiverSlotID = slot("t", "1");
  EXPECT_NE(withSlot, decoded);
  EXPECT_EQ(decodeJson<LogicalDeviceDescriptor>(toJson(withSlot)), withSlot);

  device["identityOrigin"] = "Endpoint";
  EXPECT_THROW(decodeJson<LogicalDeviceDescriptor>(device), DecodingError);
  device.erase("identityOrigin");
  EXPECT_THROW(decodeJson<LogicalDeviceDescriptor>(device), DecodingError);
  EXPECT_THROW(decodeJson<HIDEndpointDescriptor>(parseJson(
                   R"({"id":{"rawValue":"e"},"transportID":{"rawValue":"t"},"role":"receiver","isStableAcrossReconnects":1})")),
               DecodingError);
}

TEST(TopologyIDs, SnapshotRoundTrips) {
  DeviceTopologyRegistry registry;
  registry.registerEndpoint(endpoint("hid:1", "t1"), transport("t1", TransportKind::bluetooth, "42"));
  registry.associate(slot("t1", "2"), {HIDEndpointID("hid:1")}, std::nullopt, "key");
  auto snapshot = registry.snapshot();
  EXPECT_EQ(decodeJson<DeviceTopologySnapshot>(parseJson(dumpFile(toJson(snapshot)))), snapshot);
}

TEST(TopologyRegistry, RegisteringAgainReplacesTheEndpointAndKeepsTheDevice) {
  DeviceTopologyRegistry registry;
  auto first = registry.registerEndpoint(endpoint("hid:1", "t"), transport("t"));
  EXPECT_EQ(first, (LogicalDeviceDescriptor{LogicalDeviceID("endpoint:hid:1"), {HIDEndpointID("hid:1")}, std::nullopt,
                                            LogicalDeviceIdentityOrigin::endpoint}));
  auto second = registry.registerEndpoint(endpoint("hid:1", "t", HIDEndpointRole::unknown, false),
                                          transport("t", TransportKind::bluetooth, "9"));
  EXPECT_EQ(second, first);
  auto s = registry.snapshot();
  ASSERT_EQ(s.endpoints.size(), 1u);
  EXPECT_EQ(s.endpoints[0].role, HIDEndpointRole::unknown);
  EXPECT_FALSE(s.endpoints[0].isStableAcrossReconnects);
  ASSERT_EQ(s.transports.size(), 1u);
  EXPECT_EQ(s.transports[0], transport("t", TransportKind::bluetooth, "9"));
}

TEST(TopologyRegistry, AssociationIdentityRules) {
  struct Case {
    std::optional<std::string> verified;
    std::optional<std::string> continuity;
    std::string id;
    LogicalDeviceIdentityOrigin origin;
  };
  for (const auto& c : {Case{"T", "K", "vendor:T", LogicalDeviceIdentityOrigin::vendorVerified},
                        Case{"", std::nullopt, "vendor:", LogicalDeviceIdentityOrigin::vendorVerified},
                        Case{std::nullopt, "K", "receiver-continuity:K", LogicalDeviceIdentityOrigin::receiverSlot},
                        Case{std::nullopt, "", "receiver-continuity:", LogicalDeviceIdentityOrigin::receiverSlot},
                        Case{std::nullopt, std::nullopt, "receiver:r/slot:3", LogicalDeviceIdentityOrigin::receiverSlot}}) {
    DeviceTopologyRegistry registry;
    auto d = registry.associate(slot("r", "3"), {}, c.verified, c.continuity);
    EXPECT_EQ(d.id.rawValue, c.id);
    EXPECT_EQ(d.identityOrigin, c.origin);
    EXPECT_EQ(d.receiverSlotID, slot("r", "3"));
  }
}

TEST(TopologyRegistry, AssociateMovesTheEndpointAndDropsItsEndpointDevice) {
  DeviceTopologyRegistry registry;
  registry.registerEndpoint(endpoint("hid:1", "t"), transport("t"));
  auto d = registry.associate(slot("t", "1"), {HIDEndpointID("hid:1")}, "T", std::nullopt);
  EXPECT_EQ(d.id.rawValue, "vendor:T");
  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("hid:1")), d);
  auto s = registry.snapshot();
  EXPECT_EQ(deviceIDs(s), std::vector<std::string>{"vendor:T"});
  ASSERT_EQ(s.receivers.size(), 1u);
  ASSERT_EQ(s.receiverSlots.size(), 1u);
  EXPECT_EQ(s.receiverSlots[0].logicalDeviceID, d.id);
}

TEST(TopologyRegistry, AssociateWithoutEndpointsLeavesEndpointMappingAlone) {
  DeviceTopologyRegistry registry;
  registry.registerEndpoint(endpoint("hid:1", "t"), transport("t"));
  auto d = registry.associate(slot("t", "2"), {}, std::nullopt, std::nullopt);
  EXPECT_TRUE(d.endpointIDs.empty());
  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("hid:1"))->id.rawValue, "endpoint:hid:1");
  EXPECT_EQ(deviceIDs(registry.snapshot()), (std::vector<std::string>{"endpoint:hid:1", "receiver:t/slot:2"}));
}

TEST(TopologyRegistry, SameVerifiedTokenOnTwoSlotsIsOneDevice) {
  DeviceTopologyRegistry registry;
  registry.associate(slot("r", "1"), {HIDEndpointID("e1")}, "T", std::nullopt);
  auto d = registry.associate(slot("r", "2"), {HIDEndpointID("e2")}, "T", std::nullopt);
  EXPECT_EQ(d.endpointIDs, std::set<HIDEndpointID>{HIDEndpointID("e2")});
  EXPECT_EQ(d.receiverSlotID, slot("r", "2"));
  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("e1")), d);
  auto s = registry.snapshot();
  ASSERT_EQ(s.receiverSlots.size(), 2u);
  EXPECT_EQ(s.receiverSlots[0].logicalDeviceID, d.id);
  EXPECT_EQ(s.receiverSlots[1].logicalDeviceID, d.id);
}

TEST(TopologyRegistry, RemovingAReceiverGivesEndpointsTheirOwnIdentityBack) {
  DeviceTopologyRegistry registry;
  registry.registerReceiverEndpoint(endpoint("hid:receiver:t", "t", HIDEndpointRole::receiver),
                                    ReceiverID(TransportID("t")), transport("t"));
  registry.registerEndpoint(endpoint("E", "t"), transport("t"));
  registry.associate(slot("t", "1"), {HIDEndpointID("E")}, std::nullopt, "key");
  registry.removeReceiver(ReceiverID(TransportID("t")));

  auto back = registry.logicalDevice(HIDEndpointID("E"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id.rawValue, "endpoint:E");
  EXPECT_EQ(back->identityOrigin, LogicalDeviceIdentityOrigin::endpoint);
  auto s = registry.snapshot();
  EXPECT_TRUE(s.receivers.empty());
  EXPECT_TRUE(s.receiverSlots.empty());
  EXPECT_EQ(deviceIDs(s), std::vector<std::string>{"endpoint:E"});
  EXPECT_EQ(s.endpoints.size(), 2u);
  EXPECT_EQ(s.transports.size(), 1u);
}

TEST(TopologyRegistry, RemovingAReceiverKeepsADeviceThatNowLivesBehindAnother) {
  // The same mouse (one verified token) was seen through receiver A, then through B.
  DeviceTopologyRegistry registry;
  registry.associate(slot("A", "1"), {HIDEndpointID("a1")}, "T", std::nullopt);
  auto onB = registry.associate(slot("B", "1"), {HIDEndpointID("b1")}, "T", std::nullopt);
  registry.removeReceiver(ReceiverID(TransportID("A")));

  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("b1")), onB);
  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("a1")), onB);
  auto s = registry.snapshot();
  EXPECT_EQ(deviceIDs(s), std::vector<std::string>{"vendor:T"});
  ASSERT_EQ(s.receiverSlots.size(), 1u);
  EXPECT_EQ(s.receiverSlots[0].slotID, slot("B", "1"));
  ASSERT_EQ(s.receivers.size(), 1u);
  EXPECT_EQ(s.receivers[0].id, ReceiverID(TransportID("B")));

  // Removing B now removes it, and B's endpoint gets its own identity back.
  registry.removeReceiver(ReceiverID(TransportID("B")));
  EXPECT_EQ(registry.logicalDevice(HIDEndpointID("b1"))->id.rawValue, "endpoint:b1");
  EXPECT_FALSE(registry.logicalDevice(HIDEndpointID("a1")));
}

TEST(TopologyRegistry, RebindingASlotLeavesTheEarlierDeviceWhenTheReceiverGoes) {
  DeviceTopologyRegistry registry;
  registry.associate(slot("r", "1"), {}, "old", std::nullopt);
  registry.associate(slot("r", "1"), {}, "new", std::nullopt);
  registry.removeReceiver(ReceiverID(TransportID("r")));
  EXPECT_EQ(deviceIDs(registry.snapshot()), std::vector<std::string>{"vendor:old"});
}

TEST(TopologyRegistry, RemovingAnUnknownReceiverChangesNothing) {
  DeviceTopologyRegistry registry;
  registry.associate(slot("r", "1"), {HIDEndpointID("e")}, std::nullopt, std::nullopt);
  auto before = registry.snapshot();
  registry.removeReceiver(ReceiverID(TransportID("other")));
  EXPECT_EQ(registry.snapshot(), before);
}

TEST(TopologyRegistry, SnapshotSortsAsText) {
  DeviceTopologyRegistry registry;
  EXPECT_EQ(registry.snapshot(), DeviceTopologySnapshot{});
  for (const char* id : {"e9", "e10", "e1"}) registry.registerEndpoint(endpoint(id, id), transport(id));
  auto s = registry.snapshot();
  EXPECT_EQ(deviceIDs(s), (std::vector<std::string>{"endpoint:e1", "endpoint:e10", "endpoint:e9"}));
  EXPECT_EQ(s.transports.front().id.rawValue, "e1");
  EXPECT_EQ(s.transports.back().id.rawValue, "e9");
}

}  // namespace
}  // namespace corvane
