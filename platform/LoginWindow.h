#pragma once
// Requests to the session's login window: sleep ("slep"), log out ("logo"), and the restart
// ("rrst") and shut-down ("rsdn") dialogs. Each is a core-class event with a four-character id,
// sent without waiting for a reply.

#include <optional>
#include <string>

namespace corvane::platform {

class LoginWindow {
 public:
  virtual ~LoginWindow() = default;
  // The error's description when the event was not delivered within `timeout` seconds.
  virtual std::optional<std::string> sendEvent(const std::string& eventID, double timeout) = 0;
};

}  // namespace corvane::platform
