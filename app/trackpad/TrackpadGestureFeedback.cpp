#include "app/trackpad/TrackpadGestureFeedback.h"
#include "app/trackpad/TrackpadActionRoles.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"
#include "core/trackpad/TrackpadDisplayGeometry.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "core/windows/WindowLayoutSpacing.h"

namespace corvane {

using trackpadport::TrackpadTarget;
using trackpadport::WindowDisplay;

// --- Cursor and preference ---

TrackpadGestureCursor::Environment TrackpadGestureCursor::live(platform::EventSystem& events) {
  return {[&events] {
            events.hideCursor();
            return 0;
          },
          [&events] {
            events.showCursor();
            return 0;
          }};
}

void TrackpadGestureCursor::hide() {
  if (ownsHide_ || !environment_.hide) return;
  if (environment_.hide() == 0) ownsHide_ = true;
}

void TrackpadGestureCursor::restore() {
  if (!ownsHide_ || !environment_.show) return;
  if (environment_.show() == 0) ownsHide_ = false;
}

TrackpadFeaturePreference TrackpadFeaturePreferences::load() const {
  return trackpadFeaturePreference(defaults_.string(kTrackpadFeaturePreferenceKey));
}

void TrackpadFeaturePreferences::save(TrackpadFeaturePreference preference) {
  const std::string key(kTrackpadFeaturePreferenceKey);
  if (preference == TrackpadFeaturePreference::automatic) {
    defaults_.remove(key);
  } else {
    defaults_.set(key, platform::DefaultsValue(std::string(rawValue(preference))));
  }
}

// --- Placement ---

namespace trackpad_gesture_feedback {
bool isSpaceMove(const MappingAction& action) {
  const auto control = trackpadSystemControl(action);
  return control == SystemControlAction::moveWindowLeftSpace || control == SystemControlAction::moveWindowRightSpace;
}

bool isDesktopGlyph(const std::optional<TrackpadMoveGlyph>& g) {
  return g && g->kind != TrackpadMoveGlyph::Kind::display;
}

Rect grown(const Rect& r, double by) { return Rect(r.minX() - by, r.minY() - by, r.absWidth() + 2 * by, r.absHeight() + 2 * by); }

Rect flipped(const Rect& r, double mainMaxY) {
  return Rect(r.minX(), mainMaxY - r.maxY(), r.absWidth(), r.absHeight());
}

WindowLayoutSpacing spacingOf(const TrackpadGestureOptions& options) {
  return WindowLayoutSpacing(options.windowGap, options.includeScreenEdges);
}

std::vector<Rect> displayFrames(const std::vector<WindowDisplay>& displays) {
  std::vector<Rect> frames;
  for (const auto& d : displays) frames.push_back(d.frame);
  return frames;
}
}  // namespace trackpad_gesture_feedback

bool TrackpadGestureFeedback::isWideContent(const MappingAction& action) {
  const auto glyph = trackpadLayoutGlyph(action);
  return glyph && glyph->kind != TrackpadFeedbackGlyph::Kind::fullScreen &&
         !isTrackpadCenterAction(action);
}

std::optional<Rect> TrackpadGestureFeedback::placementFrame(const MappingAction& action, const TrackpadTarget& target,
                                                            const std::vector<Rect>& screens,
                                                            const std::optional<TrackpadMoveGlyph>& moveGlyph,
                                                            double mainMaxY, double scale) {
  using namespace trackpad_gesture_feedback;
  if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
  if (!std::isfinite(target.point.x) || !std::isfinite(mainMaxY - target.point.y) || !std::isfinite(mainMaxY)) {
    return std::nullopt;
  }
  const Point p{target.point.x, mainMaxY - target.point.y};
  std::optional<Rect> w, f;
  if (target.windowFrame && isUsable(*target.windowFrame)) w = flipped(*target.windowFrame, mainMaxY);
  if (target.feedbackFrame && isUsable(*target.feedbackFrame)) f = flipped(*target.feedbackFrame, mainMaxY);
  const bool wide = isWideContent(action);
  Size a{30, 30}, b{52, 42};
  if (moveGlyph && moveGlyph->isHorizontalDisplay()) {
    a = {78, 28};
    b = {78, 58};
  } else if (moveGlyph && moveGlyph->isVerticalDisplay()) {
    a = {38, 58};
    b = {78, 58};
  } else if (isDesktopGlyph(moveGlyph) || (!moveGlyph && isSpaceMove(action))) {
    a = {56, 36};
    b = {56, 42};
  } else if (wide) {
    a = {52, 42};
  }
  const Size as{a.width * scale, a.height * scale};
  const Size bs{b.width * scale, b.height * scale};

  Point c;
  Size z, k;
  if (target.region == TrackpadRegion::anywhere || target.feedbackFollowsPointer) {
    c = p;
    z = as;
    k = bs;
  } else if (target.region == TrackpadRegion::dock && f) {
    const double m = 0.48 * std::min(f->absWidth(), f->absHeight());
    const double side = !(m >= 22) ? 22 : std::min(m, wide ? 40.0 : 34.0);
    const double v = side * scale;
    if (moveGlyph && moveGlyph->isHorizontalDisplay()) {
      z = {v, 28 * v / 78};
    } else if (moveGlyph && moveGlyph->isVerticalDisplay()) {
      z = {38 * v / 58, v};
    } else if (isDesktopGlyph(moveGlyph) || isSpaceMove(action)) {
      z = {v, 36 * v / 56};
    } else if (wide) {
      z = {v, 0.8 * v};
    } else {
      z = {v, v};
    }
    k = z;
    const auto* control = action.getIf<MappingAction::SystemControl>();
    const bool leading = action.is<MappingAction::OpenApplication>() ||
                         (control && (control->value == SystemControlAction::restoreApplication ||
                                      control->value == SystemControlAction::previousApplicationWindow));
    c.x = leading ? f->minX() + z.width / 2 : f->maxX() - z.width / 2;
    c.y = f->maxY() - z.height / 2;
  } else if (target.region == TrackpadRegion::tab && f) {
    z = k = as;
    c.x = std::min(f->maxX() - as.width / 2, std::max(p.x, f->minX() + as.width / 2));
    c.y = f->midY();
  } else if (w) {
    z = as;
    k = bs;
    const double r = std::min(w->absWidth(), bs.width) / 2;
    c.x = std::min(w->maxX() - r, std::max(p.x, w->minX() + r));
    c.y = w->maxY() - bs.height / 2 - 4;
  } else {
    c = p;
    z = k = as;
  }
  std::vector<Rect> usable;
  for (const auto& s : screens) {
    if (isUsable(s)) usable.push_back(s);
  }
  const auto index = screenIndex(Rect(c.x - 1, c.y - 1, 2, 2), usable);
  if (!index) return std::nullopt;
  const Rect& s = usable[*index];
  const Size zc{std::min(z.width, s.absWidth()), std::min(z.height, s.absHeight())};
  const Size h{std::min(k.width, s.absWidth()) / 2, std::min(k.height, s.absHeight()) / 2};
  const Point cc{std::min(s.maxX() - h.width, std::max(c.x, s.minX() + h.width)),
                 std::min(s.maxY() - h.height, std::max(c.y, s.minY() + h.height))};
  return Rect(cc.x - zc.width / 2, cc.y - zc.height / 2, zc.width, zc.height);
}

// --- Showing and hiding ---

TrackpadGestureFeedback::TrackpadGestureFeedback(platform::Host& host, TrackpadGestureCursor& cursor,
                                                 PanelFactory makePanel, TrackpadPlacementPreviews* previews)
    : host_(host),
      cursor_(cursor),
      makePanel_(std::move(makePanel)),
      previews_(previews),
      self_(std::make_shared<TrackpadGestureFeedback*>(this)) {
  pointerLocation = [&host] {
    if (auto event = host.eventSystem().createEvent(nullptr)) return event->location();
    return Point{};
  };
}

TrackpadGestureFeedback::~TrackpadGestureFeedback() {
  *self_ = nullptr;
  cancelCompletion();
  stopPointerTracking();
  cursor_.restore();
}

void TrackpadGestureFeedback::cancelCompletion() {
  if (completionDismissal_) completionDismissal_->cancel();
  completionDismissal_.reset();
}

void TrackpadGestureFeedback::setPanelFrame(const Rect& badgeFrame, double mainMaxY) {
  panel_->setFrame(trackpad_gesture_feedback::flipped(trackpad_gesture_feedback::grown(badgeFrame, kPanelMargin), mainMaxY));
}

bool TrackpadGestureFeedback::show(const MappingAction& action, const TrackpadTarget& target,
                                   const TrackpadGestureOptions& options, std::optional<TrackpadMoveGlyph> moveGlyph,
                                   bool hidesCursor) {
  cancelCompletion();
  TrackpadTarget placed = target;
  const bool follows = target.region == TrackpadRegion::anywhere || target.feedbackFollowsPointer;
  if (follows) placed.point = pointerLocation();
  std::vector<Rect> screens;
  for (const auto& s : host_.displays().screens()) screens.push_back(s.frame);
  const double mainMaxY = host_.displays().mainDisplayMaxY();
  const double scale = corvane::scale(options.feedbackSize);
  const auto frame = placementFrame(action, placed, screens, moveGlyph, mainMaxY, scale);
  if (!frame) {
    hide();
    return false;
  }
  if (!panel_) panel_ = makePanel_ ? makePanel_() : nullptr;
  if (!panel_) return false;
  badge_.scale = scale;
  if (moveGlyph) {
    badge_.showMove(*moveGlyph, localizedString("trackpad.options.displays"));
  } else {
    badge_.show(action, target.region);
  }
  panel_->setBadge(badge_.content(), scale);
  setPanelFrame(*frame, mainMaxY);
  panel_->orderFront();
  if (follows) {
    pointerPlacement_ = PointerPlacement{action, target, screens, mainMaxY, scale, moveGlyph};
    startPointerTracking();
  } else {
    stopPointerTracking();
  }
  if (hidesCursor) cursor_.hide();
  return true;
}

void TrackpadGestureFeedback::hide() {
  cancelCompletion();
  stopPointerTracking();
  if (panel_ && panel_->isVisible()) panel_->orderOut();
  if (previews_) previews_->orderOutAll();
  cursor_.restore();
}

void TrackpadGestureFeedback::showCenterCompletion(const TrackpadTarget& target, const TrackpadGestureOptions& options) {
  if (!show(MappingAction::windowTiling(WindowLayout::center), target, options, std::nullopt, true)) return;
  if (previews_) previews_->orderOutAll();
  cursor_.restore();
  std::weak_ptr<TrackpadGestureFeedback*> weak = self_;
  completionDismissal_ = std::make_shared<platform::WorkItem>([weak] {
    auto self = weak.lock();
    if (self && *self) (*self)->hide();
  });
  host_.dispatch().mainQueue().asyncAfter(kCompletionDismissal, completionDismissal_);
}

void TrackpadGestureFeedback::showDockSwitch(const MappingAction& action, const TrackpadTarget& target,
                                             const TrackpadGestureOptions& options, bool available) {
  if (!show(action, target, options, std::nullopt, true)) return;
  badge_.showDockSwitch(action, available);
  panel_->setBadge(badge_.content(), badge_.scale);
  if (previews_) previews_->orderOutAll();
}

void TrackpadGestureFeedback::updatePreviews(const std::vector<Rect>& frames, const TrackpadGestureOptions& options) {
  if (!previews_) return;
  if (frames.empty()) {
    previews_->orderOutAll();
  } else {
    previews_->show(frames, options.previewBorderWidth);
  }
}

void TrackpadGestureFeedback::showRuntimeAction(const TrackpadRuntimeAction& action, const TrackpadTarget& target,
                                                const std::vector<WindowDisplay>& displays,
                                                const TrackpadGestureOptions& options, bool showsPreviews) {
  using namespace trackpad_gesture_feedback;
  if (const auto* m = action.getIf<TrackpadRuntimeAction::Mapping>()) {
    showMapping(m->value.action, target, displays, options, showsPreviews);
    return;
  }
  const auto* move = action.getIf<TrackpadRuntimeAction::MoveDisplay>();
  const auto* triple = action.getIf<TrackpadRuntimeAction::ArrangeThree>();
  const auto* snap = action.getIf<TrackpadRuntimeAction::Snap>();
  const bool shown =
      move ? show(MappingAction::windowTiling(WindowLayout::center), target, options, TrackpadMoveGlyph::display(move->value), true)
           : show(MappingAction::windowTiling(WindowLayout::maximize), target, options, std::nullopt, true);
  if (!shown) return;
  const double mainMaxY = host_.displays().mainDisplayMaxY();
  const std::optional<Rect> window =
      target.windowFrame ? std::optional<Rect>(flipped(*target.windowFrame, mainMaxY)) : std::nullopt;
  const auto screenFrames = displayFrames(displays);
  const auto spacing = spacingOf(options);
  std::vector<Rect> result;
  if (triple) {
    const WindowPanelCommand command{WindowPanelCommand::ArrangeThree{triple->value}};
    badge_.showTriple(triple->value, localizedString(command.titleKey()));
    panel_->setBadge(badge_.content(), badge_.scale);
    if (window) {
      if (auto i = sourceScreenIndex(*window, screenFrames)) {
        const Rect& v = displays[*i].visibleFrame;
        for (const auto& r : corvane::frames(triple->value, v)) result.push_back(spacing.frame(r, v));
      }
    }
  } else if (snap) {
    badge_.showSnap(snap->value);
    panel_->setBadge(badge_.content(), badge_.scale);
    if (window && isUsable(*window)) {
      if (auto i = screenIndex(*window, screenFrames)) {
        const Rect& v = displays[*i].visibleFrame;
        if (target.windowCanResize.value_or(true)) {
          if (auto r = snap->value.frame(v)) result.push_back(spacing.frame(*r, v));
        } else if (auto r = snap->value.frameForFixedWindow(*window, v)) {
          result.push_back(*r);
        }
      }
    }
  } else if (move && window) {
    if (auto i = screenIndex(*window, screenFrames)) {
      std::vector<WindowPanelDisplay> panelDisplays;
      for (const auto& d : displays) panelDisplays.push_back(WindowPanelDisplay{d.id, d.frame, d.visibleFrame, ""});
      if (auto next = TrackpadDisplayGeometry::neighbor(displays[*i].id, move->value, panelDisplays)) {
        auto destination = std::find_if(displays.begin(), displays.end(), [&](const WindowDisplay& d) { return d.id == *next; });
        if (destination != displays.end()) {
          if (auto r = TrackpadDisplayGeometry::transferredFrame(*window, displays[*i].visibleFrame,
                                                                destination->visibleFrame,
                                                                target.windowCanResize.value_or(true))) {
            result.push_back(*r);
          }
        }
      }
    }
  }
  updatePreviews(showsPreviews ? result : std::vector<Rect>{}, options);
}

void TrackpadGestureFeedback::showMapping(const MappingAction& action, const TrackpadTarget& target,
                                          const std::vector<WindowDisplay>& displays,
                                          const TrackpadGestureOptions& options, bool showsPreviews) {
  using namespace trackpad_gesture_feedback;
  if (!show(action, target, options, std::nullopt, true)) return;
  const double mainMaxY = host_.displays().mainDisplayMaxY();
  const auto screenFrames = displayFrames(displays);
  std::optional<size_t> index;
  std::optional<Rect> window;
  if (target.windowFrame) {
    window = flipped(*target.windowFrame, mainMaxY);
    index = sourceScreenIndex(*window, screenFrames);
  }
  if (!showsPreviews || !window || !index) {
    updatePreviews({}, options);
    return;
  }
  const Rect& v = displays[*index].visibleFrame;
  const bool resizable = target.windowCanResize.value_or(true);
  std::vector<Rect> result;
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) {
    if (resizable && tiling->value != WindowLayout::center) {
      if (auto r = frame(tiling->value, *window, v)) result.push_back(*r);
    } else if (!resizable) {
      if (auto r = frameForFixedWindow(tiling->value, *window, v)) result.push_back(*r);
    }
  } else if (const auto* a = action.getIf<MappingAction::WindowArrangementAction>()) {
    result = corvane::frames(a->value, v);
  } else if (const auto* c = action.getIf<MappingAction::SystemControl>();
             c && c->value == SystemControlAction::maximizeWindow) {
    if (resizable) {
      result.push_back(v);
    } else if (auto r = frameForFixedWindow(WindowLayout::maximize, *window, v)) {
      result.push_back(*r);
    }
  }
  if (resizable || result.size() > 1) {
    const auto spacing = spacingOf(options);
    for (auto& r : result) r = spacing.frame(r, v);
  }
  updatePreviews(result, options);
}

void TrackpadGestureFeedback::showPending(const TrackpadRuntimeAction& action, const TrackpadTarget& target,
                                          const TrackpadGestureOptions& options) {
  if (const auto* m = action.getIf<TrackpadRuntimeAction::Mapping>()) {
    show(m->value.action, target, options, std::nullopt, false);
  } else if (const auto* triple = action.getIf<TrackpadRuntimeAction::ArrangeThree>()) {
    if (!show(MappingAction::windowTiling(WindowLayout::maximize), target, options, std::nullopt, false)) return;
    const WindowPanelCommand command{WindowPanelCommand::ArrangeThree{triple->value}};
    badge_.showTriple(triple->value, localizedString(command.titleKey()));
    panel_->setBadge(badge_.content(), badge_.scale);
  }
}

// --- Following the pointer ---

void TrackpadGestureFeedback::startPointerTracking() {
  std::weak_ptr<TrackpadGestureFeedback*> weak = self_;
  auto& events = host_.eventSystem();
  if (!pointerTap_) {
    pointerTap_ = events.tapCreate(platform::EventTapLocation::session, platform::EventTapPlacement::tailAppend,
                                   platform::EventTapOptions::listenOnly,
                                   platform::eventMaskBit(platform::EventType::mouseMoved),
                                   [weak](platform::EventTapProxy, platform::EventType type, platform::Event& event) {
                                     auto self = weak.lock();
                                     if (self && *self && type == platform::EventType::mouseMoved) {
                                       (*self)->pointerMoved(event.location());
                                     }
                                     return platform::TapResult::pass();
                                   });
    if (pointerTap_) events.tapEnable(*pointerTap_, true);
  }
  if (!localMonitor_) {
    localMonitor_ = events.addLocalMonitor(platform::eventMaskBit(platform::EventType::mouseMoved),
                                           [weak](const platform::LocalEvent& e) -> std::optional<platform::LocalEvent> {
                                             auto self = weak.lock();
                                             if (self && *self) (*self)->pointerMoved(e.event.location());
                                             return e;
                                           });
  }
}

void TrackpadGestureFeedback::stopPointerTracking() {
  pointerGeneration_ += 1;
  pendingPoint_.reset();
  pointerUpdateScheduled_ = false;
  pointerPlacement_.reset();
  if (pointerTap_) {
    host_.eventSystem().tapEnable(*pointerTap_, false);
    host_.eventSystem().tapInvalidate(*pointerTap_);
    pointerTap_.reset();
  }
  if (localMonitor_) {
    localMonitor_->remove();
    localMonitor_.reset();
  }
}

void TrackpadGestureFeedback::pointerMoved(Point point) {
  if (!pointerPlacement_) return;
  pendingPoint_ = point;
  if (pointerUpdateScheduled_) return;
  pointerUpdateScheduled_ = true;
  std::weak_ptr<TrackpadGestureFeedback*> weak = self_;
  const int64_t generation = pointerGeneration_;
  host_.dispatch().mainQueue().async([weak, generation] {
    auto self = weak.lock();
    if (self && *self) (*self)->flushPendingPoint(generation);
  });
}

void TrackpadGestureFeedback::flushPendingPoint(int64_t generation) {
  if (generation != pointerGeneration_) return;
  pointerUpdateScheduled_ = false;
  if (pendingPoint_) followPointer(*pendingPoint_);
  pendingPoint_.reset();
}

void TrackpadGestureFeedback::followPointer(Point point) {
  if (!pointerPlacement_ || !panel_ || !panel_->isVisible()) return;
  auto& placement = *pointerPlacement_;
  placement.target.point = point;
  const auto frame = placementFrame(placement.action, placement.target, placement.screens, placement.moveGlyph,
                                    placement.mainMaxY, placement.scale);
  if (!frame) return;
  const Rect panelFrame =
      trackpad_gesture_feedback::flipped(trackpad_gesture_feedback::grown(*frame, kPanelMargin), placement.mainMaxY);
  if (panel_->frame().origin() != panelFrame.origin()) panel_->setOrigin(panelFrame.origin());
}

}  // namespace corvane
