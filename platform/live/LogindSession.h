#pragma once
// The login session the program runs in, as the login manager (systemd-logind,
// "org.freedesktop.login1" on the system bus) knows it: whether it is the active session of its
// seat, the one that owns the display, keyboard and mice (another user's session is active after
// a switch of user, or none while the seat shows the greeter), kept current by the session's
// PropertiesChanged signal; and the machine going to sleep and waking (the manager's
// PrepareForSleep). The session is the process's own (GetSessionByPID), else the user's
// graphical session (the user's Display), found once when built, within the call time-out.
//
// Where no login manager answers or no session is found, the session counts as on the console,
// as on a machine without switching of users. A bus that goes away (the system bus restarted) is
// looked for again each kBusCheckInterval, and the manager leaving and coming back is watched:
// once it is back the session is found and followed again (looked for again, at growing
// intervals, while the manager does not list it yet), and what changed meanwhile (the session's
// activity, a wake) is told, each change once. Those lookups do not wait for the manager's
// answers: a manager that does not answer holds up nothing. Main thread only; the Qt event loop
// delivers the signals and the answers.
// Nothing is ever asked of the login manager but to read.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/SystemServices.h"

namespace corvane::live {

class LogindSession final : public platform::ConsoleSession {
 public:
  // The bus named so: the machine's system bus.
  static constexpr const char* kSystemBus = "system";
  // How often the bus is looked at, and looked for once it went (seconds).
  static constexpr double kBusCheckInterval = 1.0;

  // `bus`: kSystemBus or a D-Bus address (a test's own bus); none: no login manager.
  LogindSession(std::optional<std::string> bus, platform::Logger logger, double callTimeoutSeconds = 3.0);
  ~LogindSession() override;
  LogindSession(const LogindSession&) = delete;
  LogindSession& operator=(const LogindSession&) = delete;

  // Whether the login manager named the session and its activity was read, so that the
  // answers are its.
  bool isAvailable() const;
  // The session's object path, once found.
  std::optional<std::string> sessionPath() const;

  // The console key: whether the session is its seat's active one.
  std::optional<platform::DefaultsValue> currentSessionDictionary() const override;

  // Told after the session became active (true) or stopped being so (false).
  std::function<void(bool active)> onActiveChanged;
  // Told when the machine is about to sleep (true) and after it woke (false).
  std::function<void(bool sleeping)> onSleep;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::live
