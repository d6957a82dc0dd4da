#include <gtest/gtest.h>

#include "core/vocabulary/RawControlSignature.h"

namespace corvane {
namespace {

RawControlChange change(int64_t offset, uint8_t mask, uint8_t released, uint8_t pressed) {
  return RawControlChange{offset, mask, released, pressed};
}

std::vector<int64_t> offsets(const RawControlSignature& s) {
  std::vector<int64_t> out;
  for (const auto& c : s.changes) out.push_back(c.byteOffset);
  return out;
}

TEST(RawControlSignature, ConstructionSortsStablyButDecodingKeepsTheStoredOrder) {
  RawControlSignature sorted(HIDEndpointID("E"), 1, {change(5, 1, 0, 1), change(1, 1, 0, 1), change(3, 1, 0, 1)});
  EXPECT_EQ(offsets(sorted), (std::vector<int64_t>{1, 3, 5}));

  RawControlSignature sameOffset(HIDEndpointID("E"), 1, {change(4, 1, 0, 1), change(2, 0xF0, 0, 0x10), change(2, 0x0F, 0, 1)});
  EXPECT_EQ(sameOffset.changes[0].changedMask, 0xF0);
  EXPECT_EQ(sameOffset.changes[1].changedMask, 0x0F);

  RawControlSignature built(HIDEndpointID("E"), 1, {change(3, 1, 0, 1), change(1, 2, 0, 2)});
  RawControlSignature given(HIDEndpointID("E"), 1, {change(1, 2, 0, 2), change(3, 1, 0, 1)});
  EXPECT_EQ(built, given);

  Json stored = toJson(built);
  std::swap(stored["changes"][0], stored["changes"][1]);
  RawControlSignature decoded = decodeJson<RawControlSignature>(stored);
  EXPECT_EQ(offsets(decoded), (std::vector<int64_t>{3, 1}));
  EXPECT_NE(decoded, built);
  EXPECT_EQ(decodeJson<RawControlSignature>(toJson(built)), built);
}

TEST(RawControlSignature, IdentityText) {
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 16, {change(6, 1, 0, 1), change(1, 255, 0, 1)}).id(),
            "E/report:16/1:255:0:1,6:1:0:1");
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 2, {change(1, 4, 0, 4)}).id(), "E/report:2/1:4:0:4");
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 2, {}).id(), "E/report:2/");
}

TEST(RawControlSignature, PressStateReadsMaskedBitsPressedFirst) {
  using S = RawControlPressState;
  RawControlSignature one(HIDEndpointID("E"), 1, {change(0, 0x0C, 0x00, 0x04)});
  struct Case {
    std::vector<uint8_t> bytes;
    S expected;
  };
  for (const auto& [bytes, expected] : std::vector<Case>{{{0x05}, S::pressed},
                                                         {{0x08}, S::none},
                                                         {{0x01}, S::released},
                                                         {{}, S::none}}) {
    EXPECT_EQ(one.pressState(bytes), expected) << (bytes.empty() ? -1 : bytes[0]);
  }

  RawControlSignature two(HIDEndpointID("E"), 1, {change(1, 0xFF, 0, 1), change(4, 0x01, 0, 1)});
  EXPECT_EQ(two.pressState(std::vector<uint8_t>{9, 1, 9, 9}), S::none);  // offset 4 is outside, whatever the bytes
  EXPECT_EQ(two.pressState(std::vector<uint8_t>{9, 0, 9, 9}), S::none);
  EXPECT_EQ(two.pressState(std::vector<uint8_t>{0, 1, 0, 0, 0}), S::none);  // one pressed, one released
  EXPECT_EQ(two.pressState(std::vector<uint8_t>{0, 1, 0, 0, 1}), S::pressed);
  EXPECT_EQ(two.pressState(std::vector<uint8_t>{0, 0, 0, 0, 0}), S::released);

  // A negative offset reads as none; no changes reads as pressed; equal patterns read as pressed.
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 1, {change(-1, 1, 0, 1)}).pressState(std::vector<uint8_t>{1}), S::none);
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 1, {}).pressState(std::vector<uint8_t>{}), S::pressed);
  EXPECT_EQ(RawControlSignature(HIDEndpointID("E"), 1, {change(0, 1, 1, 1)}).pressState(std::vector<uint8_t>{1}), S::pressed);
}

TEST(RawControlSignature, JsonIsTheStoredFileFormat) {
  VerifiedRawControl verified{LogicalDeviceID("endpoint:E"),
                              RawControlSignature(HIDEndpointID("E"), 2, {change(1, 4, 0, 4)})};
  Json expected = parseJson(R"({"logicalDeviceID":{"rawValue":"endpoint:E"},
      "signature":{"endpointID":{"rawValue":"E"},"reportID":2,
                   "changes":[{"byteOffset":1,"changedMask":4,"releasedValue":0,"pressedValue":4}]}})");
  EXPECT_EQ(toJson(verified), expected);
  EXPECT_EQ(decodeJson<VerifiedRawControl>(expected), verified);

  for (const char* bad : {R"({"byteOffset":1,"changedMask":256,"releasedValue":0,"pressedValue":4})",
                          R"({"byteOffset":1,"changedMask":4,"releasedValue":0})",
                          R"({"byteOffset":1.5,"changedMask":4,"releasedValue":0,"pressedValue":4})"}) {
    EXPECT_THROW(decodeJson<RawControlChange>(parseJson(bad)), DecodingError) << bad;
  }
  Json bareEndpoint = expected["signature"];
  bareEndpoint["endpointID"] = "E";
  EXPECT_THROW(decodeJson<RawControlSignature>(bareEndpoint), DecodingError);
}

}  // namespace
}  // namespace corvane
