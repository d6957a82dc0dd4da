#pragma once
// Whether the login session the program runs in owns the console (display, keyboard, mice).
// With fast user switching only one session does; work meant for the person at the machine
// checks this first.

#include <functional>
#include <mutex>

#include "core/foundation/Published.h"
#include "platform/SystemServices.h"
#include "platform/Workspace.h"

namespace corvane {

class InputSessionActivity final {
 public:
  InputSessionActivity(platform::Workspace& workspace, const platform::ConsoleSession& console);
  ~InputSessionActivity();
  InputSessionActivity(const InputSessionActivity&) = delete;
  InputSessionActivity& operator=(const InputSessionActivity&) = delete;

  // Reads the platform: the session dictionary's console key when it is a Boolean; false for
  // a missing or malformed dictionary.
  static bool isConsoleSessionActive(const platform::ConsoleSession& console);

  bool active() const;
  // Re-reads the platform state and tells `onChange` when it changed.
  void refresh();

  // Told the new value when a notification or a refresh changes it; called outside the lock.
  std::function<void(bool)> onChange;
  // Reads the current state; replaceable by the owner.
  std::function<bool()> readSessionActivity;

 private:
  void store(bool value);

  mutable std::mutex lock_;
  bool active_ = false;
  std::shared_ptr<InputSessionActivity*> self_;
  Subscription resignObserver_;
  Subscription becomeObserver_;
};

}  // namespace corvane
