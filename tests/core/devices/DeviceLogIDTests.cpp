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

}  // namespace
}  // namespace corvane
