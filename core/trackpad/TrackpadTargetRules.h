#pragma once
// Pure decisions about what lies under the pointer: window and tab roles, the title band that a
// close button implies, whether a point is on a window's title area, and which window-list
// window an Accessibility window stands for. Coordinates are top-left (y grows downwards);
// "top" is the minimum y.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Geometry.h"

namespace corvane {

namespace TrackpadTargetRules {

// Role "AXWindow", or subrole "AXStandardWindow" or "AXDialog".
bool isWindowRole(const std::optional<std::string>& role, const std::optional<std::string>& subrole);
// "AXTab"; subrole "AXTabButton"; a radio button directly under a tab group.
bool isTabElement(std::string_view role, const std::optional<std::string>& subrole,
                  const std::optional<std::string>& parentRole);
// Buttons, fields, links and the other controls a title-bar gesture must not start on.
bool isInteractiveRole(std::string_view role);
// The roles that count as title area once the point is inside the band.
bool isStructuralRole(std::string_view role);
// The roles whose children the tab search enters.
bool isTabContainerRole(std::string_view role);

// The band symmetric around a close button (at least 32 points); absent when the button is not
// a plausible close button of this window.
std::optional<double> closeButtonBand(const std::optional<Rect>& closeButton, const Rect& window);

struct TitleBarHitInput {
  std::string role;
  std::optional<std::string> subrole;
  std::optional<Rect> elementFrame;
  bool insideControl = false;
  Rect windowFrame;
  Point point;
  bool pressable = false;
  bool hasCloseButton = false;
  bool isTitleElement = false;
  std::optional<Rect> closeButtonFrame;
  std::optional<Rect> toolbarFrame;
  bool isWindow = false;
  bool splitterInToolbar = false;
  bool isFullScreen = false;
};
bool isTitleBarHit(const TitleBarHitInput& input);

// The full-screen strip test: may a window-list window (the strip) stand for a full-screen
// document window whose frame is `document`?
bool framesAgree(const std::optional<Rect>& a, const Rect& b, double tolerance = 2);

}  // namespace TrackpadTargetRules

namespace TrackpadWindowLookup {

struct Candidate {
  std::optional<uint32_t> number;
  std::optional<Rect> frame;
  bool operator==(const Candidate&) const = default;
};

// The candidate containing the point that carries `number`; else the one unnumbered containing
// candidate whose frame agrees with `frame` within 2 points. Never guesses between look-alikes.
std::optional<size_t> matchingCandidate(const std::vector<Candidate>& candidates, uint32_t number, const Rect& frame,
                                        Point point);

}  // namespace TrackpadWindowLookup

}  // namespace corvane
