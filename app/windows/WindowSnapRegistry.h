#pragma once
// Remembers, for every window a layout moved or resized, the frame it had before (for
// restoring), the frame the layout gave it, its application and, for guest windows of a
// virtual-machine application, their normal frame. One instance serves the process, so that a
// window snapped by one path can be restored by another. At most 128 windows; the one
// registered longest ago makes room for a new one.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/WindowControllerPorts.h"

namespace corvane {

struct GuestWindowRestoreState {
  std::optional<Rect> normalFrame;
  bool operator==(const GuestWindowRestoreState&) const = default;
};

class WindowSnapRegistry final {
 public:
  static constexpr std::size_t capacity = 128;
  static constexpr double topBand = 96;

  struct Entry {
    windowports::WindowTarget target;
    Rect original;
    Rect snapped;
    std::optional<std::string> bundleID;
    std::optional<GuestWindowRestoreState> guestRestore;
    bool operator==(const Entry&) const = default;
  };

  // The bundle identifier of a running process (none when unknown); asked outside the lock.
  using BundleLookup = std::function<std::optional<std::string>(int32_t pid)>;

  explicit WindowSnapRegistry(BundleLookup bundleLookup);
  WindowSnapRegistry(const WindowSnapRegistry&) = delete;
  WindowSnapRegistry& operator=(const WindowSnapRegistry&) = delete;

  void registerWindow(const windowports::WindowTarget& target, const Rect& original, const Rect& snapped,
                      const std::optional<GuestWindowRestoreState>& guestRestore);
  std::optional<Entry> originalFrame(const windowports::WindowTargetID& id) const;
  void setGuestNormalFrame(const windowports::WindowTargetID& id, const Rect& frame);
  // Entries of windows whose size a layout changed and whose top band holds the point (y up).
  std::vector<Entry> matchSnapped(Point point) const;
  void forget(const windowports::WindowTargetID& id);
  void forgetProcess(int32_t pid);
  std::size_t count() const;

 private:
  BundleLookup bundleLookup_;
  mutable std::mutex lock;
  std::map<windowports::WindowTargetID, Entry> entries;
  // Registration order, oldest first: the eviction order.
  std::list<windowports::WindowTargetID> order;
};

}  // namespace corvane
