#pragma once
// A connection to an X display with an EWMH window manager's hints: the one way the live host
// reaches other applications' windows, their processes and the workspaces. The connection's
// wire types stay in X11Native.h, which only the X11 sources include.
//
// Events are read on a thread of the connection and handed to the installed handler there;
// whoever installs it hops to the queue it needs.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane::live {

class X11Connection {
 public:
  struct Native;

  // Connects to `displayName` (the environment's DISPLAY when empty). None when the name is
  // empty everywhere or the server does not answer.
  static std::shared_ptr<X11Connection> open(const std::string& displayName);

  // Whether this session is one where the X display holds the desktop: DISPLAY set and no
  // Wayland compositor in front of it (under Wayland the X server only sees X clients).
  static bool sessionIsX11(const std::function<std::optional<std::string>(const char*)>& environment);

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Native& native() { return *native_; }
  const std::string& displayName() const { return displayName_; }

  // Starts the event thread with its handler (the raw event, valid during the call only). Once.
  void startEvents(std::function<void(const void* event)> handler);
  // Stops the event thread and waits for it; the handler is not called afterwards.
  void stopEvents();

 private:
  X11Connection(std::unique_ptr<Native> native, std::string displayName);

  std::unique_ptr<Native> native_;
  std::string displayName_;
  struct Reader;
  std::unique_ptr<Reader> reader_;
};

}  // namespace corvane::live
