// Device ids in log lines: no serial number, a short stable hash in its place.
#include <gtest/gtest.h>

#include "core/devices/DeviceLogID.h"

namespace corvane {
namespace {

TEST(DeviceLogID, SerialNumbersBecomeAStableHash) {
  const std::string withSerial = DeviceLogID::of("1133:45091:serial:C0FFEE42");
  EXPECT_TRUE(withSerial.starts_with("1133:45091:serial#")) << withSerial;
  EXPECT_EQ(withSerial.size(), std::string("1133:45091:serial#").size() + 8);
  EXPECT_EQ(withSerial.find("C0FFEE42"), std::string::npos);
  EXPECT_EQ(DeviceLogID::of("1133:45091:serial:C0FFEE42"), withSerial);  // stable
  EXPECT_NE(DeviceLogID::of("1133:45091:serial:C0FFEE43"), withSerial);
  EXPECT_EQ(DeviceLogID::of("7511:44311:USB:336592896"), "7511:44311:USB:336592896");  // nothing to hide

  struct Case {
    std::string line;
    std::string want;
  };
  const std::string mac = DeviceLogID::of("1133:45091:serial:c8:3f:a0:11:22:33");
  for (const auto& c : std::vector<Case>{
           {"Device connected device=1133:45091:serial:C0FFEE42 vid=0x046D",
            "Device connected device=" + withSerial + " vid=0x046D"},
           {"a=1133:45091:serial:c8:3f:a0:11:22:33 b=1133:45091:serial:C0FFEE42",
            "a=" + mac + " b=" + withSerial},
           {"no ids here", "no ids here"},
           // A receiver slot's logical id holds the slot's serial number.
           {"shadow input device=vendor:logitech-slot-serial:S2 phase=down",
            "shadow input device=vendor:logitech-slot-serial#" + DeviceLogID::of("1:2:serial:S2").substr(11) +
                " phase=down"},
           {"ends with 1133:45091:serial:C0FFEE42", "ends with " + withSerial},
       }) {
    EXPECT_EQ(DeviceLogID::redacted(c.line), c.want) << c.line;
  }
}

// The ids the monitor knows are found whole whatever their serial numbers hold, also where the
// program joins them into a longer id: a logical device's control, a raw endpoint's usage.
TEST(DeviceLogID, KnownIDsWithSpacesAreFoundWholeInsideLongerIDs) {
  const std::string id = "7511:44311:serial:SN 0042 ALICE";
  const std::string hashed = DeviceLogID::of(id);
  struct Case {
    std::string line;
    std::string want;
  };
  for (const auto& c : std::vector<Case>{
           {"device=" + id + " vid=1", "device=" + hashed + " vid=1"},
           {"wheel tilt verified left=endpoint:hid:" + id + "/hid:12 right=endpoint:hid:" + id + "/hid:13",
            "wheel tilt verified left=endpoint:hid:" + hashed + "/hid:12 right=endpoint:hid:" + hashed + "/hid:13"},
           {"endpoint=raw:" + id + ":usage.1.2", "endpoint=raw:" + hashed + ":usage.1.2"},
       }) {
    EXPECT_EQ(DeviceLogID::redacted(c.line, {id}), c.want) << c.line;
  }
}

}  // namespace
}  // namespace corvane
