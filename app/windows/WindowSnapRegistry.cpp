#include "app/windows/WindowSnapRegistry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

using windowengine::GuestWindowRestoreState;
using windowengine::WindowTarget;
using windowengine::WindowTargetID;

WindowSnapRegistry::WindowSnapRegistry(BundleLookup bundleLookup) : bundleLookup_(std::move(bundleLookup)) {}

void WindowSnapRegistry::registerWindow(const WindowTarget& target,
                                        const std::optional<GuestWindowRestoreState>& guestRestore, const Rect& original,
                                        const Rect& snapped) {
  if (!isUsable(original) || !isUsable(snapped)) return;
  // The workspace is asked before the lock is taken: it may be slow, and nothing here needs it
  // to be read together with the table.
  std::optional<std::string> bundleID = bundleLookup_ ? bundleLookup_(target.id.pid) : std::nullopt;
  std::scoped_lock guard(lock);
  Entry entry{target, original, snapped, std::move(bundleID), guestRestore};
  if (auto existing = entries.find(target.id); existing != entries.end()) {
    entry.original = existing->second.original;
    entry.guestRestore = existing->second.guestRestore;
    existing->second = std::move(entry);
    // The window is registered again: it is the newest now.
    order.remove(target.id);
    order.push_back(target.id);
    return;
  }
  if (entries.size() >= capacity && !order.empty()) {
    entries.erase(order.front());
    order.pop_front();
  }
  entries.emplace(target.id, std::move(entry));
  order.push_back(target.id);
}

std::optional<WindowSnapRegistry::Entry> WindowSnapRegistry::originalFrame(const WindowTargetID& id) const {
  std::scoped_lock guard(lock);
  if (auto it = entries.find(id); it != entries.end()) return it->second;
  return std::nullopt;
}

void WindowSnapRegistry::setGuestNormalFrame(const WindowTarget& target, const Rect& frame) {
  if (!isUsable(frame)) return;
  std::scoped_lock guard(lock);
  auto it = entries.find(target.id);
  if (it == entries.end() || !it->second.guestRestore || it->second.guestRestore->normalFrame) return;
  it->second.guestRestore->normalFrame = frame;
}

std::vector<WindowSnapRegistry::Entry> WindowSnapRegistry::matchSnapped(Point point) const {
  std::vector<Entry> found;
  std::scoped_lock guard(lock);
  for (const auto& id : order) {
    const Entry& entry = entries.at(id);
    const Rect& s = entry.snapped;
    const bool resized = std::fabs(s.absWidth() - entry.original.absWidth()) >= 2 ||
                         std::fabs(s.absHeight() - entry.original.absHeight()) >= 2;
    if (!resized || !s.contains(point)) continue;
    if (point.y >= s.maxY() - std::min(topBand, s.absHeight())) found.push_back(entry);
  }
  return found;
}

void WindowSnapRegistry::remove(const WindowTargetID& id) {
  std::scoped_lock guard(lock);
  if (entries.erase(id) > 0) order.remove(id);
}

void WindowSnapRegistry::removeProcess(int32_t pid) {
  std::scoped_lock guard(lock);
  std::erase_if(entries, [pid](const auto& item) { return item.first.pid == pid; });
  order.remove_if([pid](const WindowTargetID& id) { return id.pid == pid; });
}

std::size_t WindowSnapRegistry::count() const {
  std::scoped_lock guard(lock);
  return entries.size();
}

}  // namespace corvane
