#pragma once
// Requests to the session's login window and power services: sleep ("slep"), log out ("logo"),
// and the restart ("rrst") and shut-down ("rsdn") dialogs, each a core-class event with a
// four-character id, sent without the caller waiting for its delivery (a dialog the bus starts
// on demand may take seconds to answer); and the session's lock, its screen saver and the
// display's power, each asked at once, with whether a locker reported the lock.

#include <functional>
#include <optional>
#include <string>

namespace corvane::platform {

class LoginWindow {
 public:
  virtual ~LoginWindow() = default;
  // What became of an event: none when it was delivered, else the error's description.
  using Delivery = std::function<void(std::optional<std::string> error)>;
  // Returns at once; `delivered` runs once on the main thread when the event was delivered or
  // was not within `timeout` seconds (at once, before this returns, when it cannot be sent).
  virtual void sendEvent(const std::string& eventID, double timeout, Delivery delivered) = 0;
  // Each: the error's description when the request was not taken.
  virtual std::optional<std::string> lockSession() = 0;
  // Whether a screen locker reported the session locked since the last lock request that was
  // taken (its report kept though the session was unlocked since); none where this cannot be
  // told. Taking the request tells the session's locker, and locks nothing where none runs.
  virtual std::optional<bool> lockReported() const = 0;
  virtual std::optional<std::string> startScreenSaver() = 0;
  virtual std::optional<std::string> turnOffDisplay() = 0;
};

}  // namespace corvane::platform
