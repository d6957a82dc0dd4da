#pragma once
// Rules for unusual windows: custom-workspace layout areas that may be managed like windows,
// guest windows of a virtual-machine application that keep their own maximized state, and
// caption bands the pointer-target runtime computes itself. All pure: Accessibility reads and
// writes come in as values or callbacks.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/foundation/Geometry.h"

namespace corvane {

namespace CustomWorkspaceWindowPolicy {
inline constexpr std::string_view role = "AXLayoutArea";
inline constexpr std::string_view subrole = "AXFloatingWindow";

bool matchesRole(const std::optional<std::string>& role, const std::optional<std::string>& subrole);
// An absent modal or minimised state rejects the element.
bool accepts(const std::optional<std::string>& role, const std::optional<std::string>& subrole, bool isListedWindow,
             bool matchesNativeWindow, std::optional<bool> isModal, std::optional<bool> isMinimized, bool canMove,
             bool canResize);
}  // namespace CustomWorkspaceWindowPolicy

namespace GuestWindowLayoutPolicy {
inline constexpr std::string_view bundlePrefix = "com.parallels.winapp.";
// How long a zoom-button press may take to show in the window's state and movability.
inline constexpr double settleTimeout = 0.8;

bool canPrepare(const std::optional<std::string>& bundleID, std::optional<bool> maximized, bool fullscreen,
                bool resizable, bool hasZoomButton);

// The same facts, each read only when it is asked: each costs the window environment a request
// to the window's application.
struct GuestWindowFacts {
  std::function<std::optional<std::string>()> bundleID;
  std::function<std::optional<bool>()> maximized;
  std::function<bool()> fullscreen;
  std::function<bool()> resizable;
  std::function<bool()> hasZoomButton;
};
// Asks them in the order the window environment reads them (maximized state, full screen, owner,
// settable size, zoom button) and stops at the first that fails.
bool canPrepare(const GuestWindowFacts& facts);

// Brings a guest window into the wanted maximized state: presses its zoom button at most once
// and polls until the state and movability agree, the request stops being allowed, the window
// goes away or 0.8 s have passed. Time comes from `now` and passes through `pause`.
bool setMaximized(bool value, const std::function<std::optional<bool>()>& read, const std::function<bool()>& canMove,
                  const std::function<bool()>& valid, const std::function<void()>& press,
                  const std::function<bool()>& allowed, const std::function<double()>& now,
                  const std::function<void(double)>& pause);
}  // namespace GuestWindowLayoutPolicy

namespace NativeWindowCaptionPolicy {
bool needsFallback(bool isCustomWorkspace, bool hitLinksToWindow, bool isInteractive, bool hasTab);
// The title-bar band across the top of `window` (y downward), sized from the system heights
// that centre the close button; absent when no height fits.
std::optional<Rect> frame(const Rect& window, const std::optional<Rect>& closeButton,
                          std::span<const double> systemHeights);
}  // namespace NativeWindowCaptionPolicy

}  // namespace corvane
