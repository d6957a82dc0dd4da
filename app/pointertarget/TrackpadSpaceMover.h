#pragma once
// Moves one window to the neighbouring Space of its display the way a person would: it takes
// hold of the title bar with a synthetic press and drag, switches desktops with Control and an
// arrow key while holding, releases, and watches the window's Space membership until it
// belongs to the target Space alone. Where the window server moves windows between Spaces on
// request, the mover asks it instead (same checks before, same watch after), since posted keys
// move a window only where something binds them. The system is reached only through an
// `Environment` of callbacks, so that a move can be driven by a script; `liveEnvironment`
// builds it over the host. One move runs at a time; a second request answers `unavailable` at
// once.

#include <cstdint>
#include <functional>
#include <memory>
#include <atomic>
#include <optional>
#include <vector>

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/PointerTargetPorts.h"
#include "platform/EventSystem.h"
#include "platform/WindowServer.h"

namespace corvane {

class TrackpadSpaceMover final {
 public:
  struct Space {
    uint64_t id = 0;
    bool normal = true;  // an ordinary desktop (not a full-screen Space)
    bool operator==(const Space&) const = default;
  };
  struct Snapshot {
    std::vector<std::vector<Space>> displays;  // each display's Spaces, left to right
    std::vector<uint64_t> membership;          // the Spaces holding the window
  };
  struct Identity {
    uint32_t number = 0;
    int32_t pid = 0;
    std::optional<Date> launchDate;
    Rect frame;  // top-left space
    std::optional<Point> anchor;
    // The anchor, else the top centre 5 points down, rounded to whole points.
    Point grabPoint() const;
  };
  struct Destination {
    enum class Kind { space, boundary, unavailable } kind = Kind::unavailable;
    uint64_t space = 0;
  };
  struct Environment {
    std::function<std::optional<Snapshot>(uint32_t)> snapshot;
    std::function<bool(const Identity&)> ready;
    std::function<void(const platform::Event&)> post;
    std::function<Point()> cursor;
    std::function<platform::EventFlags()> flags;
    std::function<void(double)> pause;
    std::function<double()> now;
    std::function<void()> hideCursor;
    std::function<void()> showCursor;
    std::function<void(Point)> restoreCursor;
    std::function<bool()> leftButtonDown;
    std::function<bool(const Identity&)> dragStarted;
    // The window server's own move of the window to the Space, following it there as the drag
    // does; unset, or answering `notOffered`, the move goes by the title bar.
    std::function<platform::SpaceRequest(uint32_t window, uint64_t space)> moveDirectly;
  };

  explicit TrackpadSpaceMover(platform::Host& host);
  TrackpadSpaceMover(const TrackpadSpaceMover&) = delete;
  TrackpadSpaceMover& operator=(const TrackpadSpaceMover&) = delete;

  static Destination destination(const std::vector<std::vector<Space>>& displays,
                                 const std::vector<uint64_t>& membership, int direction);
  std::optional<Snapshot> snapshot(uint32_t windowNumber) const;
  std::optional<Rect> windowFrame(uint32_t number, int32_t pid) const;
  std::optional<Identity> identity(const PointerTargetAX& ax, const TrackpadTarget& target) const;
  bool canMove(const PointerTargetAX& ax, const TrackpadTarget& target, int direction) const;
  // Blocks the calling (background) queue for up to about 3 s.
  WindowActionOutcome move(const Identity& identity, int direction, const StalenessTest& isCurrent,
                           const Environment& environment);
  // Moves one of the program's own windows later, on the mover's queue, and hands the outcome
  // to `done` there.
  void moveOwnWindow(uint32_t number, int32_t pid, StalenessTest isCurrent, std::optional<Date> launchDate,
                     int direction, std::function<void(WindowActionOutcome)> done);

  Environment liveEnvironment() const;
  platform::DispatchQueue& queue() { return *queue_; }

 private:
  platform::Host& host_;
  // Taken without waiting for the whole of a move: one move at a time, a second request is
  // refused at once. A flag rather than a mutex, so that nothing is held locked while the move
  // calls out to its environment.
  std::atomic<bool> moving_{false};
  std::shared_ptr<platform::DispatchQueue> queue_;
  // Work left on the queue after the mover is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
