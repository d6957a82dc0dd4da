#pragma once
// Requests to the session's login window and power services: sleep ("slep"), log out ("logo"),
// and the restart ("rrst") and shut-down ("rsdn") dialogs, each a core-class event with a
// four-character id, sent without waiting for a reply; and the session's lock, its screen saver
// and the display's power, each asked at once.

#include <optional>
#include <string>

namespace corvane::platform {

class LoginWindow {
 public:
  virtual ~LoginWindow() = default;
  // The error's description when the event was not delivered within `timeout` seconds.
  virtual std::optional<std::string> sendEvent(const std::string& eventID, double timeout) = 0;
  // Each: the error's description when the request was not taken.
  virtual std::optional<std::string> lockSession() = 0;
  virtual std::optional<std::string> startScreenSaver() = 0;
  virtual std::optional<std::string> turnOffDisplay() = 0;
};

}  // namespace corvane::platform
