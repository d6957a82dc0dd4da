#pragma once
// The monitor's session port over the real HID++ sessions: a direct session for a mouse's own
// HID++ interface, a receiver session for the slot a mouse behind a receiver is paired to. The
// monitor uses this factory unless its owner gives another.

#include <memory>

#include "app/hid/HIDMonitorPorts.h"
#include "platform/Host.h"

namespace corvane {

class LogitechHIDPPSessionFactory final : public HIDPPSessionFactory {
 public:
  explicit LogitechHIDPPSessionFactory(platform::Host& host) : host_(host) {}
  std::shared_ptr<HIDPPSessionPort> makeDirectSession(const std::shared_ptr<platform::HidDevice>& device,
                                                      const DeviceIdentity& identity) override;
  std::shared_ptr<HIDPPSessionPort> makeReceiverSession(const std::shared_ptr<platform::HidDevice>& endpoint,
                                                        const DeviceIdentity& identity) override;

 private:
  platform::Host& host_;
};

}  // namespace corvane
