#pragma once
// Gives a window the program laid out its size from before the layout back as soon as the user
// drags it away by its title bar: the window takes its old size under the pointer, keeping the
// grabbed spot of the title bar there, and the snap registry forgets the layout. Per
// application: only where its trackpad options ask for it and it is not ignored.
//
// The engine's event tap feeds it (press, pointer, release, on the main thread); the slow work
// (what lies under the press, the frame change) runs on its own worker queue and re-checks at
// every step that the drag it works for is still the current one.

#include <memory>
#include <mutex>
#include <optional>

#include "app/trackpad/TrackpadPorts.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/foundation/Uuid.h"
#include "platform/Host.h"

namespace corvane {

class TrackpadDragRestoreController final {
 public:
  static constexpr double kStartDistance = 4;
  static constexpr double kSizeTolerance = 3;

  // The ports and the environment's closures must outlive the controller and may be called
  // from its worker queue.
  TrackpadDragRestoreController(platform::Host& host, TrackpadSnapRegistryPort& registry,
                                trackpadport::WindowEnvironment environment, TrackpadCapturePort* capture);
  ~TrackpadDragRestoreController();
  TrackpadDragRestoreController(const TrackpadDragRestoreController&) = delete;
  TrackpadDragRestoreController& operator=(const TrackpadDragRestoreController&) = delete;

  // Main thread. `location`: the press or pointer in the top-left space.
  void begin(const CorvaneConfiguration& configuration, Point location, trackpadport::IsCurrent isCurrent);
  void updatePointer(Point location, const trackpadport::IsCurrent& isCurrent);
  void end();

  bool hasDrag() const;

 private:
  struct Drag {
    Uuid id;
    Point press;    // bottom-left space
    Point pointer;  // bottom-left space
    std::optional<trackpadport::SnapEntry> entry;
    bool submitted = false;
  };
  using Candidates = std::vector<trackpadport::SnapEntry>;

  bool isCurrentDrag(const Uuid& id) const;
  void cancel(const Uuid& id);
  void findOwnTarget(const Drag& drag, const trackpadport::IsCurrent& isCurrent, Point location,
                     std::optional<int32_t> pid, const Candidates& candidates);
  void matchTarget(const Drag& drag, const trackpadport::IsCurrent& isCurrent, Point location,
                   std::optional<int32_t> pid, const Candidates& candidates,
                   std::optional<trackpadport::TrackpadTarget> ownTarget);
  void submitIfReady(const trackpadport::IsCurrent& isCurrent);
  void restore(const Drag& drag, const trackpadport::IsCurrent& isCurrent, const trackpadport::SnapEntry& entry);

  platform::Host& host_;
  TrackpadSnapRegistryPort& registry_;
  trackpadport::WindowEnvironment environment_;
  TrackpadCapturePort* capture_;
  std::shared_ptr<platform::DispatchQueue> worker_;
  mutable std::mutex lock;  // guards drag_ only; never held while calling out
  std::optional<Drag> drag_;
  std::shared_ptr<TrackpadDragRestoreController*> self_;
};

}  // namespace corvane
