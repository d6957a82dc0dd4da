#include "core/trackpad/TrackpadProfileMigrations.h"

#include <algorithm>
#include <set>

namespace corvane {

namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using S = SystemControlAction;

bool isUsable(const TrackpadMapping& m) { return m.isEnabled && m.isSafe(); }

bool hasTrigger(const Profile& p, const TrackpadTrigger& t) {
  return std::any_of(p.trackpadMappings.begin(), p.trackpadMappings.end(),
                     [&t](const TrackpadMapping& m) { return m.trigger == t; });
}

TrackpadMapping added(const TrackpadTrigger& t, MappingAction action) {
  return TrackpadMapping(Uuid::random(), t, std::move(action), true);
}

TrackpadTrigger plain(G g, R r) { return TrackpadTrigger{g, r, ModifierSet()}; }

}  // namespace

void migrateContinuousTrackpadGestures(Profile& profile) {
  if (profile.trackpadGestureRevision > 0) return;
  std::set<TrackpadTrigger> present;
  for (const auto& m : profile.trackpadMappings) present.insert(m.trigger);
  std::vector<TrackpadMapping> created;
  for (const auto& m : profile.trackpadMappings) {
    if (!isUsable(m) || (m.trigger.region != R::titlebar && m.trigger.region != R::anywhere)) continue;
    std::optional<G> continued;
    if (m.trigger.gesture == G::swipeDown && m.action == MappingAction::systemControl(S::minimizeWindow)) {
      continued = G::continueSwipeDown;
    } else if (m.trigger.gesture == G::swipeUp && (m.action == MappingAction::systemControl(S::maximizeWindow) ||
                                                   m.action == MappingAction::windowTiling(WindowLayout::maximize))) {
      continued = G::continueSwipeUp;
    }
    if (!continued) continue;
    const TrackpadTrigger t{*continued, m.trigger.region, m.trigger.modifiers};
    if (present.contains(t)) continue;
    present.insert(t);  // two sources of the same trigger add it once
    created.push_back(added(t, MappingAction::windowTiling(*continued == G::continueSwipeDown ? WindowLayout::bottomHalf
                                                                                                : WindowLayout::topHalf)));
  }
  profile.trackpadMappings.insert(profile.trackpadMappings.end(), created.begin(), created.end());
  profile.trackpadGestureRevision = 1;
}

void migrateTrackpadNewWindowGesture(Profile& profile) {
  if (profile.trackpadGestureRevision > 1) return;
  if (!profile.applicationBundleID) {
    const bool quits = std::any_of(profile.trackpadMappings.begin(), profile.trackpadMappings.end(), [](const auto& m) {
      return m.trigger == plain(G::pinchIn, R::dock) && m.action == MappingAction::systemControl(S::quitApplication);
    });
    if (quits && !hasTrigger(profile, plain(G::pinchOut, R::dock))) {
      profile.trackpadMappings.push_back(
          added(plain(G::pinchOut, R::dock), MappingAction::systemControl(S::newApplicationWindow)));
    }
  }
  profile.trackpadGestureRevision = 2;
}

void migrateDuplicateTrackpadHalfGestures(Profile& profile) {
  if (profile.trackpadGestureRevision > 2) return;
  const std::vector<TrackpadMapping> before = profile.trackpadMappings;
  const auto duplicates = [&before](const TrackpadMapping& m) {
    if (!isUsable(m) || (m.trigger.region != R::titlebar && m.trigger.region != R::anywhere)) return false;
    G continued;
    if (m.trigger.gesture == G::holdSwipeUp && m.action == MappingAction::windowTiling(WindowLayout::topHalf)) {
      continued = G::continueSwipeUp;
    } else if (m.trigger.gesture == G::holdSwipeDown &&
               m.action == MappingAction::windowTiling(WindowLayout::bottomHalf)) {
      continued = G::continueSwipeDown;
    } else {
      return false;
    }
    const TrackpadTrigger t{continued, m.trigger.region, m.trigger.modifiers};
    return std::any_of(before.begin(), before.end(), [&](const TrackpadMapping& o) {
      return o.isEnabled && TrackpadMapping::supports(o.action) && o.trigger == t && o.action == m.action &&
             o.screenZoomRestorePolicy == m.screenZoomRestorePolicy &&
             o.displayBrightnessTarget == m.displayBrightnessTarget;
    });
  };
  std::erase_if(profile.trackpadMappings, duplicates);
  profile.trackpadGestureRevision = 3;
}

void migrateTrackpadCenterRestoreGesture(Profile& profile) {
  if (profile.trackpadGestureRevision > 3) return;
  if (profile.trackpadDefaultsInitialized) {
    for (auto& m : profile.trackpadMappings) {
      if (m.isEnabled && m.trigger == plain(G::doubleTap, R::titlebar) &&
          m.action == MappingAction::systemControl(S::restoreApplication)) {
        m.action = MappingAction::windowTiling(WindowLayout::center);
      }
    }
  }
  profile.trackpadGestureRevision = 4;
}

void migrateContinuedTrackpadPinch(Profile& profile) {
  if (profile.trackpadGestureRevision > 4) return;
  if (!profile.applicationBundleID && profile.trackpadDefaultsInitialized &&
      !hasTrigger(profile, plain(G::continuePinchIn, R::titlebar))) {
    auto& list = profile.trackpadMappings;
    const auto found = std::find_if(list.begin(), list.end(), [](const TrackpadMapping& m) {
      return isUsable(m) && m.trigger == plain(G::pinchIn, R::titlebar) &&
             (m.action == MappingAction::systemControl(S::minimizeApplication) ||
              m.action == MappingAction::systemControl(S::closeWindow));
    });
    if (found != list.end()) {
      found->action = MappingAction::systemControl(S::closeWindow);
      list.insert(found + 1,
                  added(plain(G::continuePinchIn, R::titlebar), MappingAction::systemControl(S::quitApplication)));
    }
  }
  profile.trackpadGestureRevision = 5;
}

void migrateDockWindowSwitchingGestures(Profile& profile) {
  if (profile.applicationBundleID || profile.trackpadDockWindowSwitchingInitialized) return;
  const bool anyDock = std::any_of(profile.trackpadMappings.begin(), profile.trackpadMappings.end(),
                                   [](const auto& m) { return m.trigger.region == R::dock; });
  if (profile.trackpadDefaultsInitialized && anyDock) {
    for (const auto& [gesture, action] : {std::pair{G::swipeLeft, S::previousApplicationWindow},
                                          std::pair{G::swipeRight, S::nextApplicationWindow}}) {
      if (!hasTrigger(profile, plain(gesture, R::dock))) {
        profile.trackpadMappings.push_back(added(plain(gesture, R::dock), MappingAction::systemControl(action)));
      }
    }
  }
  profile.trackpadDockWindowSwitchingInitialized = true;
}

void migrateDockContinuedPinch(Profile& profile) {
  if (profile.applicationBundleID || profile.trackpadDockContinuedPinchInitialized) return;
  if (profile.trackpadDefaultsInitialized && !hasTrigger(profile, plain(G::continuePinchIn, R::dock))) {
    auto& list = profile.trackpadMappings;
    const auto found = std::find_if(list.begin(), list.end(), [](const TrackpadMapping& m) {
      return m.isEnabled && m.trigger == plain(G::pinchIn, R::dock) &&
             m.action == MappingAction::systemControl(S::quitApplication);
    });
    if (found != list.end()) {
      list.insert(found + 1,
                  added(plain(G::continuePinchIn, R::dock), MappingAction::systemControl(S::minimizeApplication)));
    }
  }
  profile.trackpadDockContinuedPinchInitialized = true;
}

}  // namespace corvane
