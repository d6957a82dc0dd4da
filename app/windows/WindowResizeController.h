#pragma once
// Resizes another application's window by a modifier drag: the window under the pointer and
// its corner nearest the pointer are picked, and while the trigger button is held the user's
// motion becomes a left-button drag of that corner. The first motion beyond 3 points becomes a
// left mouse down 5 points inside the corner, later motion left drags with the same offset, and
// the release posts the left up; the window server and the application do the resize, honouring
// the window's minimum size. A corner bracket (drawn by ui/ behind `WindowResizeFeedback`)
// follows the window's frame, read back at the display's refresh interval.
//
// As for the move: no down goes out without its closing up made first, and the one window-server
// query inside the tap callback, whether the corner point still lies on that window, is asked at
// the first motion beyond 3 points, before the down; when it does not, the motion is swallowed
// and the resize ends with no down.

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
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane {
namespace platform {
class Host;
}

// The corner bracket (main thread only; frames in the event space).
class WindowResizeFeedback {
 public:
  virtual ~WindowResizeFeedback() = default;
  virtual void show(WindowResizeCorner corner, const Rect& frame) = 0;
  virtual void update(const Rect& frame) = 0;
  virtual void hide() = 0;
};

// The resize's preparation: how the frame is read back while the corner moves.
struct WindowResizePrepared {
  std::function<std::optional<Rect>()> readFrame;  // absent: the frame cannot be read back
  std::optional<Rect> visibleFrame;
  double readInterval = 1.0 / 60;
};

namespace window_resize_detail {
struct Session : WindowSyntheticDragSession {
  WindowResizeTranslation translation;
  platform::EventFlags flagsToStrip = 0;
  std::optional<WindowResizePrepared> prepared;
  std::optional<Rect> observed;
  uint64_t motionGeneration = 0;
  bool readPending = false;
  bool feedbackQueued = false;
};
}  // namespace window_resize_detail

class WindowResizeController final
    : public WindowSyntheticDragControl<WindowResizeController, window_resize_detail::Session> {
 public:
  using Target = WindowDragTarget;
  using Prepared = WindowResizePrepared;

  struct Environment {
    std::function<std::optional<Target>(Point)> capture;
    // Prepares the window; calls the completion once, on the main queue.
    std::function<void(const Target&, std::function<bool()> isCurrent, std::function<void(std::optional<Prepared>)>)>
        prepare;
    std::function<bool(const Target&, Point)> ready;
    std::function<void(const platform::Event&)> post;
    std::function<std::optional<platform::Event>(Point, platform::EventFlags)> makeClosingUp;
    // Calls `read` once after `interval` on another queue and hands its result to `done` there.
    std::function<void(double interval, std::function<std::optional<Rect>()> read,
                       std::function<void(std::optional<Rect>)> done)>
        observe;
  };

  WindowResizeController(Environment environment, WindowResizeFeedback& feedback, platform::Dispatch& dispatch,
                         platform::Host* host);
  ~WindowResizeController();

  void beginResize(const std::set<int64_t>& buttons, const std::string& deviceID, platform::EventFlags flags,
                   Point location);
  std::optional<bool> handleEvent(platform::EventType type, platform::Event& event);
  bool finishResize(std::optional<Point> location = std::nullopt) { return finishSession(location); }

  std::function<void()> onFailure;

 private:
  friend WindowSyntheticDragControl;

  bool finishSession(std::optional<Point> location);
  void onMain(std::function<void()> work);
  void fail();
  void prepared(const Uuid& id, std::optional<Prepared> value);
  void requestRead(const Uuid& id, uint64_t generation, std::function<std::optional<Rect>()> readFrame,
                   double interval);
  void readDone(const Uuid& id, uint64_t generation, std::function<std::optional<Rect>()> readFrame, double interval,
                std::optional<Rect> frame);
  void refresh(const Uuid& id);

  Environment environment_;
  WindowResizeFeedback& feedback_;
  platform::Dispatch& dispatch_;
  std::optional<Uuid> feedbackID;  // main thread only
};

}  // namespace corvane
