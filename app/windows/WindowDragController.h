#pragma once
// Moves another application's window while the user drags with a button mapped to the window
// drag: the user's own drag becomes a left-button drag on the window's title bar. The first
// pointer event 3 points away becomes a left mouse down inside the title bar, later ones left
// drags shifted by the same offset, and the release of the mapped button posts the left up;
// the window server moves the window. The controller never sets a frame itself.
//
// A left button that went down must come up: the closing up is made before the down goes out
// (no down without it), and every way a drag ends posts it. The one window-server query inside
// the tap callback is asked at the first event 3 points away, before the down: whether the title
// point still lies on that window. When it does not, the event is swallowed and no down goes
// out; when it does, the modifier scrubber starts before the down is handed on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/windows/WindowSyntheticDrag.h"
#include "app/windows/WindowSyntheticDragControl.h"
#include "core/foundation/Uuid.h"
#include "core/windows/WindowDragGeometry.h"
#include "platform/EventSystem.h"

namespace corvane {
namespace platform {
class Host;
}

namespace window_drag_detail {
struct Session : WindowSyntheticDragSession {
  WindowDragTranslation translation;
  bool prepared = false;
};
}  // namespace window_drag_detail

class WindowDragController final
    : public WindowSyntheticDragControl<WindowDragController, window_drag_detail::Session> {
 public:
  using Target = WindowDragTarget;
  enum class Failure { targetUnavailable, preparationFailed, titleBarCovered };

  struct Environment {
    std::function<std::optional<Target>(Point)> capture;
    // Makes the target ready and measures its title bar; calls the completion once, on the main
    // queue; `shouldContinue` says whether the drag is still wanted.
    std::function<void(const Target&, Point, std::function<bool()> shouldContinue,
                       std::function<void(std::optional<WindowDragTranslation>)> completion)>
        prepare;
    std::function<bool(const Target&, Point)> ready;
    std::function<void(const platform::Event&)> post;
    // The closing left up at a location, without the flags given; none when it cannot be made.
    std::function<std::optional<platform::Event>(Point, platform::EventFlags)> makeClosingUp;
    std::function<void(platform::EventFlags)> beginFlagScrub;
    std::function<void()> finishFlagScrub;
    std::function<void()> cancelFlagScrub;
  };

  // Observers of display changes and of quitting applications are added when `host` is given.
  WindowDragController(Environment environment, platform::Host* host);
  ~WindowDragController();

  void beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location);
  // none: not the controller's business; true: swallow; false: pass the rewritten event.
  std::optional<bool> handleEvent(platform::EventType type, platform::Event& event);
  bool finishDrag(std::optional<Point> location = std::nullopt) { return finishSession(location); }

  std::function<void(Failure)> onFailure;

  // The title inset of a synthetic title-bar press (the system's major version decides).
  static double defaultTitleInset(int systemMajorVersion);

 private:
  friend WindowSyntheticDragControl;

  bool finishSession(std::optional<Point> location);
  void report(Failure failure);

  Environment environment_;
};

}  // namespace corvane
