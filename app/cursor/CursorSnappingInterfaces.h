#pragma once
// What crosses the seams of cursor snapping: the surfaces, targets and snapshots of one look at
// an application, the Accessibility back-end that takes them, its observation handle, and the
// pointer mover. Coordinates are global, top-left origin, in points (Accessibility positions
// and pointer warps alike).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"

namespace corvane {

// One Accessibility element of another application. Two values name the same element when
// their identifiers are equal (the system's element equality).
struct CursorAXElement {
  uint64_t id = 0;
  bool operator==(const CursorAXElement&) const = default;
};

struct CursorSnappingSurface {
  CursorAXElement element;
  bool isDialog = false;
  // The same surface: the same element.
  bool operator==(const CursorSnappingSurface& o) const { return element == o.element; }
};

struct CursorSnappingTarget {
  CursorSnappingSurface surface;
  Point position;
  bool operator==(const CursorSnappingTarget&) const = default;
};

struct CursorSnappingSnapshot {
  std::optional<CursorSnappingTarget> target;
  std::vector<CursorSnappingSurface> surfaces;
  std::optional<bool> previousSurfacePresented;
  std::optional<bool> previousSurfaceMinimized;
  bool presentationComplete = false;
  // No target, no surfaces, both unknown, incomplete.
  static CursorSnappingSnapshot empty() { return {}; }
};

// The cancellation of one asynchronous request, shared by the main thread (which cancels) and
// the back-end's queue (which checks it before each read).
class CursorSnappingAXCancellation {
 public:
  void cancel() {
    std::scoped_lock guard(lock);
    cancelled = true;
  }
  bool isCancelled() const {
    std::scoped_lock guard(lock);
    return cancelled;
  }

 private:
  mutable std::mutex lock;
  bool cancelled = false;
};

class CursorSnappingObservation {
 public:
  virtual ~CursorSnappingObservation() = default;
  // Watches these surfaces (asynchronously, in call order); nothing once stopped.
  virtual void track(const std::vector<CursorSnappingSurface>& surfaces, bool watchLayout) = 0;
  virtual void stop() = 0;
  virtual bool isStopped() const = 0;
};

// The Accessibility side. Both requests run off the main thread and complete on the main queue;
// a cancelled request completes with nothing (observe) or the empty or a cut-short snapshot.
class CursorSnappingAccessibility {
 public:
  using Receive = std::function<void(const CursorAXElement& element, const std::string& notification)>;
  virtual ~CursorSnappingAccessibility() = default;
  virtual void observe(int32_t pid, Receive receive, std::shared_ptr<CursorSnappingAXCancellation> cancellation,
                       std::function<void(std::shared_ptr<CursorSnappingObservation>)> completion) = 0;
  virtual void snapshot(int32_t pid, const std::string& destination, std::optional<CursorAXElement> previousSurface,
                        std::shared_ptr<CursorSnappingAXCancellation> cancellation,
                        std::function<void(CursorSnappingSnapshot)> completion) = 0;
};

class CursorSnappingMoving {
 public:
  virtual ~CursorSnappingMoving() = default;
  virtual void move(Point to, bool instantly, std::function<bool()> shouldContinue) = 0;
  virtual void cancel() = 0;
};

}  // namespace corvane
