#pragma once
// Remembers, for every window a layout moved or resized, the frame it had before (for
// restoring), the frame the layout gave it, its application and, for guest windows of a
// virtual-machine application, their normal frame. One instance serves the process, so that a
// window snapped by one path can be restored by another: it is the window engine's
// `WindowEngineSnapRegistry`. At most 128 windows; the one registered longest ago makes room
// for a new one.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/WindowEngineSnapRegistry.h"

namespace corvane {

class WindowSnapRegistry final : public windowengine::WindowEngineSnapRegistry {
 public:
  static constexpr std::size_t capacity = 128;
  static constexpr double topBand = 96;

  using Entry = windowengine::WindowSnapEntry;

  // The bundle identifier of a running process (none when unknown); asked outside the lock.
  using BundleLookup = std::function<std::optional<std::string>(int32_t pid)>;

  explicit WindowSnapRegistry(BundleLookup bundleLookup);
  WindowSnapRegistry(const WindowSnapRegistry&) = delete;
  WindowSnapRegistry& operator=(const WindowSnapRegistry&) = delete;

  // A window snapped again keeps the original frame and guest state of its first registration.
  void registerWindow(const windowengine::WindowTarget& target,
                      const std::optional<windowengine::GuestWindowRestoreState>& guestRestore, const Rect& original,
                      const Rect& snapped) override;
  std::optional<Entry> originalFrame(const windowengine::WindowTargetID& id) const;
  std::optional<Entry> entry(const windowengine::WindowTarget& target) const override {
    return originalFrame(target.id);
  }
  void setGuestNormalFrame(const windowengine::WindowTarget& target, const Rect& frame) override;
  // Entries of windows whose size a layout changed and whose top band holds the point (y up).
  std::vector<Entry> matchSnapped(Point point) const;
  void remove(const windowengine::WindowTargetID& id) override;
  void removeProcess(int32_t pid) override;
  std::size_t count() const;

 private:
  BundleLookup bundleLookup_;
  mutable std::mutex lock;
  std::map<windowengine::WindowTargetID, Entry> entries;
  // Registration order, oldest first: the eviction order.
  std::list<windowengine::WindowTargetID> order;
};

}  // namespace corvane
