#include "core/windows/WindowPolicies.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace CustomWorkspaceWindowPolicy {
bool matchesRole(const std::optional<std::string>& r, const std::optional<std::string>& s) {
  return r && *r == role && s && *s == subrole;
}

bool accepts(const std::optional<std::string>& r, const std::optional<std::string>& s, bool isListedWindow,
             bool matchesNativeWindow, std::optional<bool> isModal, std::optional<bool> isMinimized, bool canMove,
             bool canResize) {
  return matchesRole(r, s) && isListedWindow && matchesNativeWindow && isModal == false && isMinimized == false &&
         canMove && canResize;
}
}  // namespace CustomWorkspaceWindowPolicy

namespace GuestWindowLayoutPolicy {
bool canPrepare(const std::optional<std::string>& bundleID, std::optional<bool> maximized, bool fullscreen,
                bool resizable, bool hasZoomButton) {
  return canPrepare(GuestWindowFacts{[&] { return bundleID; }, [&] { return maximized; }, [&] { return fullscreen; },
                                     [&] { return resizable; }, [&] { return hasZoomButton; }});
}

bool canPrepare(const GuestWindowFacts& facts) {
  if (facts.maximized() != std::optional<bool>(true) || facts.fullscreen()) return false;
  const auto bundleID = facts.bundleID();
  return bundleID && bundleID->starts_with(bundlePrefix) && facts.resizable() && facts.hasZoomButton();
}

bool setMaximized(bool value, const std::function<std::optional<bool>()>& read, const std::function<bool()>& canMove,
                  const std::function<bool()>& valid, const std::function<void()>& press,
                  const std::function<bool()>& allowed, const std::function<double()>& now,
                  const std::function<void(double)>& pause) {
  const double start = now();
  if (!allowed() || !valid()) return false;
  const std::optional<bool> state = read();
  if (!state) return false;
  if (*state != value) {
    if (!allowed()) return false;
    press();
  } else {
    if (!allowed()) return false;
    if (canMove() != value) return true;
    // The window reports the state but not yet the matching movability: wait for it.
  }
  const double deadline = start + settleTimeout;
  for (int pass = 0; pass < 81; ++pass) {
    if (!allowed()) return false;
    const double t = now();
    if (t > deadline || !valid()) return false;
    if (read() == value && canMove() != value) return allowed();
    const double current = now();
    if (!(current < deadline)) return false;
    pause(std::min(0.01, std::max(0.0, deadline - now())));
  }
  return false;
}
}  // namespace GuestWindowLayoutPolicy

namespace NativeWindowCaptionPolicy {
bool needsFallback(bool isCustomWorkspace, bool hitLinksToWindow, bool isInteractive, bool hasTab) {
  if (isCustomWorkspace || hitLinksToWindow) return isCustomWorkspace;
  return !(isInteractive || hasTab);
}

std::optional<Rect> frame(const Rect& window, const std::optional<Rect>& closeButton,
                          std::span<const double> systemHeights) {
  if (!isUsable(window) || !closeButton) return std::nullopt;
  const Rect w = window.standardized();
  const Rect b = closeButton->standardized();
  if (!w.containsRect(b)) return std::nullopt;
  if (b.width < 8 || b.width > 24 || b.height < 8 || b.height > 24) return std::nullopt;
  if (b.minX() - w.minX() > 40) return std::nullopt;
  const double m = b.midY() - w.minY();
  const double tolerance = std::max(0.25 * b.height, 2.0);
  std::optional<double> chosen;
  double chosenDistance = 0;
  for (double h : systemHeights) {
    if (!std::isfinite(h) || h < 12 || h > 72 || h > w.height) continue;
    if (b.maxY() > w.minY() + h) continue;
    const double distance = std::fabs(m - h / 2);
    if (distance > tolerance) continue;
    if (!chosen || distance < chosenDistance || (distance == chosenDistance && h < *chosen)) {
      chosen = h;
      chosenDistance = distance;
    }
  }
  if (!chosen) return std::nullopt;
  return Rect(w.minX(), w.minY(), w.width, *chosen);
}
}  // namespace NativeWindowCaptionPolicy

}  // namespace corvane
