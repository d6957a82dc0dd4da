#include "core/trackpad/TrackpadTargetRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace TrackpadTargetRules {

namespace {
constexpr std::array<std::string_view, 12> kTargetRulesInteractiveRoles{
    "AXButton",   "AXTextField", "AXTextArea", "AXMenuButton", "AXPopUpButton", "AXLink",
    "AXCheckBox", "AXRadioButton", "AXSlider", "AXComboBox",   "AXSwitch",      "AXSearchField"};
constexpr std::array<std::string_view, 8> kTargetRulesStructuralRoles{
    "AXWindow", "AXGroup", "AXSplitGroup", "AXLayoutArea", "AXToolbar", "AXTitleBar", "AXTabGroup", "AXUnknown"};
constexpr std::array<std::string_view, 9> kTargetRulesContainerRoles{
    "AXWindow",  "AXGroup",   "AXSplitGroup", "AXTabGroup", "AXToolbar",
    "AXScrollArea", "AXUnknown", "AXLayoutArea", "AXTitleBar"};

template <size_t N>
bool targetRulesListed(const std::array<std::string_view, N>& list, std::string_view role) {
  return std::find(list.begin(), list.end(), role) != list.end();
}
}  // namespace

bool isWindowRole(const std::optional<std::string>& role, const std::optional<std::string>& subrole) {
  if (role && *role == "AXWindow") return true;
  return subrole && (*subrole == "AXStandardWindow" || *subrole == "AXDialog");
}

bool isTabElement(std::string_view role, const std::optional<std::string>& subrole,
                  const std::optional<std::string>& parentRole) {
  if (role == "AXTab") return true;
  if (subrole && *subrole == "AXTabButton") return true;
  return role == "AXRadioButton" && parentRole && *parentRole == "AXTabGroup";
}

bool isInteractiveRole(std::string_view role) { return targetRulesListed(kTargetRulesInteractiveRoles, role); }
bool isStructuralRole(std::string_view role) { return targetRulesListed(kTargetRulesStructuralRoles, role); }
bool isTabContainerRole(std::string_view role) { return targetRulesListed(kTargetRulesContainerRoles, role); }

std::optional<double> closeButtonBand(const std::optional<Rect>& closeButton, const Rect& window) {
  if (!closeButton || !window.containsRect(*closeButton)) return std::nullopt;
  const double w = closeButton->absWidth(), h = closeButton->absHeight();
  if (!(w >= 8 && w <= 24 && h >= 8 && h <= 24)) return std::nullopt;
  const double offset = closeButton->midY() - window.minY();
  if (!(offset <= 36)) return std::nullopt;
  return std::max(32.0, 2 * offset);
}

bool isTitleBarHit(const TitleBarHitInput& in) {
  const Rect& window = in.windowFrame;
  const Point p = in.point;
  if (!window.contains(p) || in.insideControl) return false;
  const double top = window.minY();

  // The window's title text is a hit while it sits near the top, pressable or not.
  if (in.isTitleElement && in.role == "AXStaticText" && in.elementFrame && in.elementFrame->contains(p) &&
      !(in.elementFrame->minY() < top)) {
    const bool nearTop = in.elementFrame->maxY() <= top + 64;
    if (in.pressable || nearTop) return nearTop;
  } else if (in.pressable) {
    return false;
  }

  // The close button's band (at least 32 points), 0 without one: a plain number, as g++ 12 warns
  // (falsely) that this optional's value, read after its test, may be unset.
  const double closeBand = in.hasCloseButton ? closeButtonBand(in.closeButtonFrame, window).value_or(0) : 0;
  double band = 32;
  if (in.role == "AXGroup" && in.subrole && *in.subrole == "AXHostingView") {
    band = in.hasCloseButton ? std::max(64.0, closeBand) : 32;
  } else {
    band = std::max(32.0, closeBand);
  }

  if (in.toolbarFrame) {
    const Rect& t = *in.toolbarFrame;
    if (t.absWidth() > 0 && t.absHeight() > 0 && t.minY() >= top && t.minY() <= top + band && t.maxY() <= top + 96 &&
        window.containsRect(t))
      band = std::max(band, t.maxY() - top);
  }

  if (!(p.y <= top + band)) return false;
  if (in.isWindow) return true;

  if (in.role == "AXSplitter") {
    return in.splitterInToolbar && in.elementFrame &&
           Rect(window.minX(), top, window.absWidth(), band).containsRect(*in.elementFrame);
  }
  if (in.role == "AXWebArea" || in.role == "AXScrollArea") {
    // The close button's band, or a full-screen window's 32 points.
    if (closeBand == 0 && !in.isFullScreen) return false;
    const double b = closeBand > 0 ? closeBand : 32;
    if (!in.elementFrame || !in.elementFrame->contains(p)) return false;
    const Rect& e = *in.elementFrame;
    if (!(std::fabs(e.minY() - top) <= 1 && e.minX() <= window.minX() + 1 && e.maxX() >= window.maxX() - 1 &&
          p.y <= top + b))
      return false;
    if (in.role == "AXWebArea") return true;
    if (e.absHeight() <= b + 1) return true;
    return std::fabs(e.minX() - window.minX()) <= 1 && std::fabs(e.maxX() - window.maxX()) <= 1 &&
           std::fabs(e.maxY() - window.maxY()) <= 1;
  }
  if (in.role == "AXStaticText") {
    if (in.isTitleElement) return true;
    if (!in.elementFrame || in.elementFrame->minY() < top) return false;
    return in.elementFrame->maxY() <= top + band;
  }
  if (in.role == "AXImage") {
    if (!in.elementFrame) return false;
    const double grow = in.isFullScreen ? 8 : 2;
    return in.elementFrame->insetBy(-grow, -grow).containsRect(window);
  }
  return isStructuralRole(in.role);
}

bool framesAgree(const std::optional<Rect>& a, const Rect& b, double tolerance) {
  if (!a || !isUsable(*a) || !isUsable(b)) return false;
  return std::fabs(a->minX() - b.minX()) <= tolerance && std::fabs(a->minY() - b.minY()) <= tolerance &&
         std::fabs(a->absWidth() - b.absWidth()) <= tolerance &&
         std::fabs(a->absHeight() - b.absHeight()) <= tolerance;
}

}  // namespace TrackpadTargetRules

namespace TrackpadWindowLookup {

std::optional<size_t> matchingCandidate(const std::vector<Candidate>& candidates, uint32_t number, const Rect& frame,
                                        Point point) {
  std::vector<size_t> containing;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& f = candidates[i].frame;
    if (f && isUsable(*f) && f->contains(point)) containing.push_back(i);
  }
  if (containing.empty()) return std::nullopt;
  for (size_t i : containing)
    if (candidates[i].number && *candidates[i].number == number) return i;
  std::optional<size_t> kept;
  int count = 0;
  for (size_t i : containing) {
    if (candidates[i].number) continue;
    const Rect& f = *candidates[i].frame;
    if (std::fabs(f.minX() - frame.minX()) <= 2 && std::fabs(f.minY() - frame.minY()) <= 2 &&
        std::fabs(f.absWidth() - frame.absWidth()) <= 2 && std::fabs(f.absHeight() - frame.absHeight()) <= 2) {
      kept = i;
      ++count;
    }
  }
  if (count == 1) return kept;
  return std::nullopt;
}

}  // namespace TrackpadWindowLookup

}  // namespace corvane
