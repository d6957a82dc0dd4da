#pragma once
// The login window's requests as this desktop takes them. Sleep is the login manager's
// (systemd-logind's Manager.Suspend on the system bus), and locking the session too (its
// Session.Lock, which only tells the session's screen locker: where none runs nothing locks).
// After a lock that was taken the session is followed on the bus, without waiting, until its
// LockedHint, which a locker sets once it shows, turns true: so lockReported says whether a
// locker reported the lock since. Logging out, restarting and shutting down
// ask the user first, as the other system's dialogs do: through the desktop's own end-session
// dialog on the session bus (GNOME's org.gnome.SessionManager, KDE Plasma's org.kde.LogoutPrompt,
// or the older Plasma's org.kde.ksmserver); where the desktop publishes none, nothing is done and
// the failure says why, for the session never ends, restarts or powers off on one click without a
// question. The screen saver is the X server's own (ForceScreenSaver), the display's power the X
// server's DPMS, forced off.
//
// Main thread. The events' calls are not waited for: their replies come through the event loop
// (a dialog the bus starts on demand may take seconds); every other call waits for its answer
// within its time-out.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/LoginWindow.h"

namespace corvane::live {

class X11Connection;

class LiveLoginWindow final : public platform::LoginWindow {
 public:
  struct Options {
    // The login manager's bus: "system" (the machine's) or a D-Bus address; none: no login manager.
    std::optional<std::string> loginBus;
    // The session bus, by its address; none: the process's; "": none.
    std::optional<std::string> sessionBus;
    // The login session's object path, once the login manager named it.
    std::function<std::optional<std::string>()> sessionPath;
    // The X display; none: no display.
    std::shared_ptr<X11Connection> x11;
    double callTimeoutSeconds = 2.0;
  };

  LiveLoginWindow() = default;
  explicit LiveLoginWindow(Options options) : options_(std::move(options)) {}

  // The call is made at once and its reply taken on the main thread's event loop.
  void sendEvent(const std::string& eventID, double timeout, Delivery delivered) override;
  std::optional<std::string> lockSession() override;
  std::optional<bool> lockReported() const override;
  std::optional<std::string> startScreenSaver() override;
  std::optional<std::string> turnOffDisplay() override;

  // --- DPMS, the display's power
  static constexpr uint8_t kDpmsForceLevel = 6;  // the extension's minor opcode of ForceLevel
  static constexpr uint16_t kDpmsOff = 3;        // the power level Off
  using DpmsRequest = std::array<uint8_t, 8>;
  // ForceLevel as the X server reads it, in this client's byte order: the extension's major
  // opcode (as the server's extension query answered), the minor opcode, the length in 4-byte
  // words (2), the power level and two bytes of padding.
  static DpmsRequest dpmsForceLevelRequest(uint8_t majorOpcode, uint16_t level);
  // The X server's side of forcing the display off.
  struct DpmsServer {
    // The DPMS extension's major opcode; none: the server has no such extension.
    std::function<std::optional<uint8_t>()> majorOpcode;
    // Sends the request and waits for the server's word: true when it refused it.
    std::function<bool(const DpmsRequest&)> refuses;
  };
  // ForceLevel Off sent to the server; the error's description when it has no DPMS or refuses.
  static std::optional<std::string> forceDisplayOff(const DpmsServer& server);

 private:
  struct LockWatch;
  Options options_;
  // The session followed since the last lock that was taken; none before one.
  std::shared_ptr<LockWatch> lockWatch_;
};

}  // namespace corvane::live
