// The probes a capture falls back on: a bare title bar found through the window list, and the
// full-screen window behind the title-strip overlay that covers it.

#include <limits>

#include "app/pointertarget/PointerTargetAX.h"
#include "core/trackpad/TrackpadTargetRules.h"

namespace corvane {

using platform::AXUIElementRef;

std::optional<TrackpadTarget> PointerTargetAX::titlebarTarget(const TrackpadPointerOwner::Candidate& candidate,
                                                              const AXUIElementRef& application, Point point,
                                                              double deadline, const StalenessTest& test) const {
  if (!candidate.windowNumber || *candidate.windowNumber <= 0 ||
      *candidate.windowNumber > std::numeric_limits<uint32_t>::max())
    return std::nullopt;
  if (!(point.y - candidate.frame.minY() <= 72)) return std::nullopt;
  auto app = runningApplication(candidate.pid);
  if (!app || app->activationPolicy == platform::ActivationPolicy::prohibited) return std::nullopt;
  auto listed = attribute(application, platform::kAXWindowsAttribute);
  auto windows = listed ? listed->elementsValue() : std::nullopt;
  if (!windows || windows->size() > 32) return std::nullopt;

  std::vector<TrackpadWindowLookup::Candidate> records;
  for (const auto& w : *windows) {
    if (!beforeDeadline(deadline, test)) return std::nullopt;
    records.push_back({windowNumber(w), frame(w)});
  }
  auto index = TrackpadWindowLookup::matchingCandidate(records, static_cast<uint32_t>(*candidate.windowNumber),
                                                       candidate.frame, point);
  if (!index || !records[*index].frame) return std::nullopt;
  const AXUIElementRef& window = (*windows)[*index];
  const Rect windowFrame = *records[*index].frame;
  if (!beforeDeadline(deadline, test)) return std::nullopt;
  TargetWindow target = makeWindowTarget(window, candidate.pid);
  if (!isStandardWindow(target)) return std::nullopt;
  if (boolAttribute(window, platform::kAXModalAttribute) == true) return std::nullopt;

  auto close = elementAttribute(window, platform::kAXCloseButtonAttribute);
  auto band = TrackpadTargetRules::closeButtonBand(close ? frame(close) : std::nullopt, windowFrame);
  if (!band || !(point.y <= windowFrame.minY() + *band)) return std::nullopt;

  limit(window);
  auto read = ax().copyAttributeValue(window, platform::kAXChildrenAttribute);
  std::vector<AXUIElementRef> kids;
  if (read.ok()) {
    kids = read.value.elementsValue().value_or(std::vector<AXUIElementRef>{});
  } else if (read.error != platform::AXError::noValue && read.error != platform::AXError::attributeUnsupported) {
    return std::nullopt;
  }
  if (kids.size() > 128) return std::nullopt;
  std::vector<AXUIElementRef> probe{close};
  for (const char* name : {platform::kAXMinimizeButtonAttribute, platform::kAXZoomButtonAttribute,
                           platform::kAXFullScreenButtonAttribute})
    if (auto b = elementAttribute(window, name)) probe.push_back(std::move(b));
  probe.insert(probe.end(), kids.begin(), kids.end());
  for (const auto& element : probe) {
    if (!beforeDeadline(deadline, test)) return std::nullopt;
    auto f = frame(element);
    if (!f || !std::isfinite(f->x) || !std::isfinite(f->y) || !std::isfinite(f->width) || !std::isfinite(f->height))
      return std::nullopt;
    if (f->contains(point)) return std::nullopt;
  }
  const bool resizable = isResizable(target);
  if (!beforeDeadline(deadline, test)) return std::nullopt;
  TrackpadTarget out;
  out.region = TrackpadRegion::titlebar;
  out.pid = candidate.pid;
  out.launchDate = app->launchDate;
  out.bundleID = app->bundleIdentifier;
  if (app->bundleURL) out.applicationURL = app->bundleURL->string();
  out.window = std::move(target);
  out.point = point;
  out.windowFrame = windowFrame;
  out.windowCanResize = resizable;
  return out;
}

std::optional<std::pair<TargetWindow, Rect>> PointerTargetAX::fullScreenWindowBehindOverlay(
    const AXUIElementRef& element, int32_t pid, const std::optional<NativeWindowUnderPointer>& dragTarget,
    bool liftBand, Point point, double deadline, const StalenessTest& test) const {
  if (!beforeDeadline(deadline, test)) return std::nullopt;
  auto overlayFrame = frame(element);
  auto overlayNumber = windowNumber(element);
  if (!overlayFrame || !overlayNumber) return std::nullopt;
  if (dragTarget && (dragTarget->pid != pid || dragTarget->number != *overlayNumber)) return std::nullopt;

  auto main = elementAttribute(ax().createApplication(pid), platform::kAXMainWindowAttribute);
  if (!main || platform::sameElement(main, element)) return std::nullopt;
  auto mainFrame = frame(main);
  auto mainNumber = windowNumber(main);
  if (!mainFrame || !mainNumber) return std::nullopt;
  if (!beforeDeadline(deadline, test)) return std::nullopt;
  if (this->pid(main) != pid) return std::nullopt;

  bool onScreen = false;
  if (auto list = host_.windowServer().copyWindowInfo(
          platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements,
          platform::kNullWindowID))
    for (const auto& entry : *list)
      if (windowListEntryMatches(entry, pid, *mainNumber)) onScreen = true;

  const bool overlayShape = role(element) == "AXWindow" && subrole(element) == "AXUnknown";
  const bool mainFullScreen = boolAttribute(main, platform::kAXFullScreenAttribute).value_or(false);
  const bool mainStandard = subrole(main) == "AXStandardWindow";
  if (!(overlayShape && mainFullScreen && mainStandard && onScreen && *mainNumber != *overlayNumber &&
        TrackpadTargetRules::framesAgree(overlayFrame, *mainFrame) && overlayFrame->contains(point)))
    return std::nullopt;
  if (!liftBand && !(point.y <= overlayFrame->minY() + 64)) return std::nullopt;
  if (!beforeDeadline(deadline)) return std::nullopt;
  TargetWindow target = makeWindowTarget(main, pid);
  if (!isStandardWindow(target) || !beforeDeadline(deadline)) return std::nullopt;
  return std::pair{std::move(target), *mainFrame};
}

}  // namespace corvane
