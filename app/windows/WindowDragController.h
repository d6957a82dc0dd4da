#pragma once
// Moves another application's window while the user drags with a button mapped to the window
// drag: the user's own drag becomes a left-button drag on the window's title bar. The first
// pointer event 3 points away becomes a left mouse down inside the title bar, later ones left
// drags shifted by the same offset, and the release of the mapped button posts the left up;
// the window server moves the window. The controller never sets a frame itself.
//
// A left button that went down must come up: the closing up is made before the down goes out
// (no down without it), and every way a drag ends posts it. Nothing that may wait on the window
// server runs inside the tap callback: the test that the title bar is still uncovered runs on
// the drag queue, and the modifier scrubber starts from the main queue after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/windows/WindowSyntheticDrag.h"
#include "core/foundation/Published.h"
#include "core/foundation/Uuid.h"
#include "core/windows/WindowDragGeometry.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane {
namespace platform {
class Host;
}

class WindowDragController final {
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

  // `dragQueue` runs the readiness test; observers of display changes and of quitting
  // applications are added when `host` is given.
  WindowDragController(Environment environment, platform::DispatchQueue& mainQueue,
                       std::shared_ptr<platform::DispatchQueue> dragQueue, platform::Host* host);
  ~WindowDragController();
  WindowDragController(const WindowDragController&) = delete;
  WindowDragController& operator=(const WindowDragController&) = delete;

  void beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location);
  // none: not the controller's business; true: swallow; false: pass the rewritten event.
  std::optional<bool> handleEvent(platform::EventType type, platform::Event& event);
  void releaseButton(int64_t button, const std::optional<std::string>& deviceID, std::optional<Point> location);
  bool finishDrag(std::optional<Point> location = std::nullopt);

  bool hasSession() const;
  std::optional<std::string> sessionBundleID() const;

  std::function<void()> onTrackingChange;
  std::function<void()> onReady;
  std::function<void(Failure)> onFailure;

  // The title inset of a synthetic title-bar press (the system's major version decides).
  static double defaultTitleInset(int systemMajorVersion);

 private:
  struct Session {
    Uuid id;
    Target target;
    std::set<int64_t> buttons;
    std::string deviceID;
    WindowDragTranslation translation;
    Point lastPointer;
    bool prepared = false;
    bool checking = false;    // the readiness test was started (on the drag queue)
    platform::EventFlags scrubFlags = 0;
    std::optional<platform::Event> closingUp;  // made before the down goes out
    uint64_t lastTimestamp = 0;                 // of the latest pointer event, for the closing up
    bool sentDown = false;
  };

  void report(Failure failure);
  void startReadinessCheck(const Session& session);
  void readinessChecked(const Uuid& id, bool ready);

  Environment environment_;
  platform::DispatchQueue& main_;
  std::shared_ptr<platform::DispatchQueue> dragQueue_;
  std::shared_ptr<WindowDragController*> self_;
  mutable std::mutex lock;
  std::optional<Session> session;
  std::vector<Subscription> notifications;
};

}  // namespace corvane
