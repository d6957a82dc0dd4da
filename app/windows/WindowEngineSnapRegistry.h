#pragma once
// What the window engine needs of the process-wide table of laid-out windows, which makes a
// window laid out by one engine restorable from every other. The table itself belongs to the
// window controllers (`WindowSnapRegistry`); the engine reaches it only through this interface. Every call takes the
// table's own lock; none calls back.

#include <optional>
#include <string>

#include "app/windows/WindowEngineTypes.h"

namespace corvane::windowengine {

struct WindowSnapEntry {
  WindowTarget target;
  Rect original;  // before the window's first layout
  Rect snapped;   // after its latest verified layout
  std::optional<std::string> bundleID;
  std::optional<GuestWindowRestoreState> guestRestore;
  bool operator==(const WindowSnapEntry&) const = default;
};

class WindowEngineSnapRegistry {
 public:
  virtual ~WindowEngineSnapRegistry() = default;
  // A copy of the window's entry.
  virtual std::optional<WindowSnapEntry> entry(const WindowTarget& target) const = 0;
  // Nothing for an unusable frame. An existing entry keeps its original and guest state.
  virtual void registerWindow(const WindowTarget& target, const std::optional<GuestWindowRestoreState>& guest,
                              const Rect& original, const Rect& snapped) = 0;
  // Sets the guest normal frame of an entry whose guest state has none yet (usable frames only).
  virtual void setGuestNormalFrame(const WindowTarget& target, const Rect& frame) = 0;
  virtual void remove(const WindowTargetID& id) = 0;
  virtual void removeProcess(int32_t pid) = 0;
};

}  // namespace corvane::windowengine
