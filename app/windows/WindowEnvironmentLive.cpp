#include "app/windows/WindowEnvironmentLive.h"

namespace corvane::windowengine {

namespace WindowEnvironmentLive {

namespace {
// The shared state of every member: the access and the own windows, with the main-thread hop.
struct LiveWindowEnvironmentParts {
  std::shared_ptr<WindowAccessibilityAccess> access;
  std::shared_ptr<WindowEngineOwnWindows> own;

  template <class R>
  R onMain(const std::function<R()>& work) const {
    auto& dispatch = access->host().dispatch();
    if (dispatch.isMainThread()) return work();
    R result{};
    dispatch.mainQueue().sync([&] { result = work(); });
    return result;
  }
  // An own-window question: false (or absent) without the own windows.
  template <class R>
  R ownWindow(const WindowTarget& target, R fallback,
              const std::function<R(WindowEngineOwnWindows&, platform::WindowID)>& work) const {
    if (!own) return fallback;
    return onMain<R>([&] { return work(*own, *target.nativeWindow); });
  }
};
}  // namespace

namespace {
// What a window is and what it allows.
void liveEnvironmentBindQueries(WindowAXEnvironment& env, const std::shared_ptr<LiveWindowEnvironmentParts>& parts) {
  using Own = WindowEngineOwnWindows;
  using ID = platform::WindowID;
  env.resolve = [parts](int32_t pid) { return parts->access->focusedWindow(pid); };
  env.frame = [parts](const WindowTarget& t) -> std::optional<Rect> {
    if (t.nativeWindow) {
      return parts->ownWindow<std::optional<Rect>>(t, std::nullopt, [](Own& o, ID w) { return o.frame(w); });
    }
    return parts->access->windowFrame(t);
  };
  env.isUsable = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.isUsable(w); });
    return parts->access->isStandardWindow(t);
  };
  env.canMove = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return true;
    return parts->access->axAttributeIsSettable(t.id.element, platform::kAXPositionAttribute);
  };
  env.canResize = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.canResize(w); });
    return parts->access->axAttributeIsSettable(t.id.element, platform::kAXSizeAttribute);
  };
  env.canMinimize = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.canMinimize(w); });
    return parts->access->axAttributeIsSettable(t.id.element, platform::kAXMinimizedAttribute) ||
           parts->access->axMinimizeButton(t) != nullptr;
  };
  env.canClose = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.canClose(w); });
    return parts->access->closeButton(t) != nullptr;
  };
  env.isFullScreen = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.isFullScreen(w); });
    return parts->access->readBool(t.id.element, platform::kAXFullScreenAttribute) == std::optional<bool>(true);
  };
}

// What is done to a window.
void liveEnvironmentBindCommands(WindowAXEnvironment& env, const std::shared_ptr<LiveWindowEnvironmentParts>& parts) {
  using Own = WindowEngineOwnWindows;
  using ID = platform::WindowID;
  env.setFrame = [parts](const WindowTarget& t, const Rect& frame) {
    if (t.nativeWindow) {
      if (!isUsable(frame)) return false;
      return parts->ownWindow<bool>(t, false, [&frame](Own& o, ID w) { return o.applyLayout(w, frame); });
    }
    return parts->access->axSetFrame(t, frame);
  };
  env.minimize = [parts](const WindowTarget& t) {
    if (t.nativeWindow) {
      return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.canMinimize(w) && o.miniaturize(w); });
    }
    return parts->access->axMinimize(t);
  };
  env.close = [parts](const WindowTarget& t) {
    if (t.nativeWindow) {
      return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.canClose(w) && o.close(w); });
    }
    return parts->access->axPressAttributeElement(t, platform::kAXCloseButtonAttribute);
  };
  env.activateAndRaise = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.raise(w); });
    return parts->access->raiseWindow(t);
  };
  env.toggleFullScreen = [parts](const WindowTarget& t) {
    if (t.nativeWindow) return parts->ownWindow<bool>(t, false, [](Own& o, ID w) { return o.toggleFullScreen(w); });
    return parts->access->axToggleFullScreen(t);
  };
  env.waitForArrangement = [parts] { parts->access->pause(WindowAccessibilityAccess::kSettleDelay); };
  env.transferFrame = [parts](const WindowTarget& t, const Rect& current, const Rect& destination,
                              const WindowDisplay& display, const WindowIsCurrent& isCurrent) {
    if (t.nativeWindow) {
      return parts->ownWindow<bool>(t, false,
                                    [&](Own& o, ID w) { return o.animateFrame(w, isCurrent, current, destination); });
    }
    return parts->access->axTransferFrame(t, current, destination, display, isCurrent);
  };
  env.prepareDisplay = [parts](const WindowTarget& t, const WindowDisplay& display) {
    if (t.nativeWindow) return true;  // own windows are not moved ahead
    return parts->access->axPrepareDisplay(t, display);
  };
}

// Windows found from captured frames, the display's stack and guest layouts.
void liveEnvironmentBindCaptures(WindowAXEnvironment& env, const std::shared_ptr<LiveWindowEnvironmentParts>& parts) {
  env.orderedWindows = [parts](const WindowTarget& anchor, const WindowDisplay& display,
                               const std::vector<WindowDisplay>&) {
    auto windows = parts->access->axOrderedWindows(anchor, display, true, kOrderedWindowLimit);
    if (!parts->own) return windows;
    // The program's own windows pass the same display test as every other window, so an
    // arrangement never pulls one across from another display (the direct arrangements place
    // whatever this list holds).
    parts->onMain<bool>([&] {
      for (auto& target : parts->own->orderedWindowTargets()) {
        if (!target.nativeWindow) continue;
        const auto frame = parts->own->frame(*target.nativeWindow);
        if (frame && display.visibleFrame.contains(frame->center())) windows.push_back(std::move(target));
      }
      return true;
    });
    return windows;
  };
  env.resolveCaptured = [parts](int32_t pid, const Rect& frame) { return parts->access->axResolveCaptured(pid, frame); };
  env.resolveCapturedWindow = [parts](int32_t pid, uint32_t number, const Rect& frame) {
    return parts->access->axResolveCapturedWindow(pid, number, frame);
  };
  env.resolveCapturedWindows = [parts](int32_t pid, const std::vector<WindowCapturedWindow>& stack) {
    return parts->access->axResolveCapturedWindows(pid, stack);
  };
  env.resolvesNativeSelfWindows = true;
  env.canPrepareGuestLayout = [parts](const WindowTarget& t) {
    return !t.nativeWindow && parts->access->axCanPrepareGuestLayout(t);
  };
  env.guestMaximized = [parts](const WindowTarget& t) { return parts->access->axGuestMaximized(t); };
  env.setGuestMaximized = [parts](const WindowTarget& t, bool maximized, const WindowIsCurrent& allowed) {
    return parts->access->axSetGuestMaximized(t, maximized, allowed);
  };
}
}  // namespace

WindowAXEnvironment make(std::shared_ptr<WindowAccessibilityAccess> access,
                         std::shared_ptr<WindowEngineOwnWindows> ownWindows) {
  auto parts = std::make_shared<LiveWindowEnvironmentParts>(
      LiveWindowEnvironmentParts{std::move(access), std::move(ownWindows)});
  WindowAXEnvironment env;
  liveEnvironmentBindQueries(env, parts);
  liveEnvironmentBindCommands(env, parts);
  liveEnvironmentBindCaptures(env, parts);
  return env;
}

}  // namespace WindowEnvironmentLive

}  // namespace corvane::windowengine
