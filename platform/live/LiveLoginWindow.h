#pragma once
// The login window on this system: there is none that takes these requests, so each one fails
// with a reason (the caller logs it) rather than seeming to succeed.

#include "platform/LoginWindow.h"

namespace corvane::live {

class LiveLoginWindow final : public platform::LoginWindow {
 public:
  std::optional<std::string> sendEvent(const std::string& eventID, double) override {
    return "there is no login window on this system to take \"" + eventID + "\"";
  }
};

}  // namespace corvane::live
