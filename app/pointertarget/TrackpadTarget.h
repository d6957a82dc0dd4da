#pragma once
// What lay under the pointer when a trackpad gesture, a context action or a Dock window switch
// began: the application, its window or tab, the region of the window and the geometry needed
// to act on it and to draw feedback. Captured once, then copied unchanged to whoever acts.
//
// Points and frames are in the top-left space of Accessibility positions.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/pointertarget/OwnWindowPort.h"
#include "app/windows/WindowEngineTypes.h"
#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "core/vocabulary/TrackpadGesture.h"
#include "platform/Accessibility.h"

namespace corvane {

// Asked before each step of a request: false once a newer request has superseded it.
using StalenessTest = std::function<bool()>;

// One of the program's own windows, held weakly so that no record keeps a window alive, with
// the window number recorded when the reference was made.
struct TrackpadOwnWindow {
  std::weak_ptr<OwnWindow> window;
  uint32_t number = 0;
};

// Which window a command acts on: the process (one launch of it), the window's Accessibility
// element and, for the program's own windows, its number. The window engine's identity.
using TargetWindowID = windowengine::WindowTargetID;

// A window that a command can act on; `nativeWindow` is present for the program's own windows.
// The window engine's `WindowTarget` with the own window's weak handle in place of its number.
struct TargetWindow {
  TargetWindowID id;
  std::shared_ptr<TrackpadOwnWindow> nativeWindow;

  // The engine's form: an own window by its number.
  windowengine::WindowTarget engineTarget() const {
    return windowengine::WindowTarget{
        id, nativeWindow ? std::optional<platform::WindowID>(nativeWindow->number) : std::nullopt};
  }
};

struct TrackpadTarget {
  TrackpadRegion region = TrackpadRegion::anywhere;
  int32_t pid = 0;
  std::optional<Date> launchDate;
  std::optional<std::string> bundleID;
  std::optional<std::string> applicationURL;
  std::optional<TargetWindow> window;
  platform::AXUIElementRef tab;
  Point point;
  std::optional<Rect> windowFrame;
  std::optional<Rect> feedbackFrame;
  std::shared_ptr<TrackpadOwnWindow> ownWindow;
  std::optional<bool> windowCanResize;
  bool windowWasFullScreen = false;
  bool fullscreenExitOnly = false;
  bool feedbackFollowsPointer = false;
};

}  // namespace corvane
