#pragma once
// Decides when the pointer jumps to a button of a newly presented dialog, sheet or window of the
// frontmost application, and when it goes back. Main thread only; its work runs as cancellable
// main-queue jobs that re-check their generation after every wait (a sleep or a back-end request).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/cursor/CursorSnappingInterfaces.h"
#include "core/foundation/Uuid.h"
#include "core/input/CursorSnapping.h"

namespace corvane::platform {
class Host;
class DispatchQueue;
class Clock;
class WorkItem;
}  // namespace corvane::platform

namespace corvane {

class CursorSnappingController final {
 public:
  struct Environment {
    std::function<std::optional<int32_t>()> frontmostPID;
    std::function<Point()> cursorPosition;
    std::function<bool()> trusted;
    std::function<bool()> shiftHeld;

    // The workspace's frontmost application, the pointer ((0, 0) when unreadable), Accessibility
    // trust and the Shift key of the combined session state.
    static Environment of(platform::Host& host);
  };

  static constexpr double kPointerTolerance = 8;
  static constexpr double kParentSuppression = 0.6;
  static constexpr size_t kMaxIdentities = 64;

  CursorSnappingController(CursorSnappingAccessibility& accessibility, CursorSnappingMoving& movement,
                           Environment environment, std::function<bool()> allowsOperation,
                           platform::DispatchQueue& mainQueue, const platform::Clock& clock);
  ~CursorSnappingController();
  CursorSnappingController(const CursorSnappingController&) = delete;
  CursorSnappingController& operator=(const CursorSnappingController&) = delete;

  void activate(std::optional<int32_t> pid, const std::optional<CursorSnappingSettings::Profile>& profile,
                bool enabled);
  void stop();

  // --- State, for tests.
  uint64_t generation() const { return generation_; }
  bool hasContext() const { return context_.has_value(); }
  bool isWatching() const { return observation_ != nullptr; }
  bool hasSession() const { return session_.has_value(); }
  bool isPassPending() const { return pending_ != nullptr; }

  // The waits before the looks of one pass (seconds).
  static constexpr double kRetryDelays[] = {0.05, 0.12, 0.3};

 private:
  struct Context {
    int32_t pid = 0;
    CursorSnappingSettings::Profile profile;
    bool operator==(const Context&) const = default;
  };
  struct Session {
    Uuid id;
    CursorSnappingTarget target;
    Point original;
  };
  // One main-queue job: cancelling it ends its sleep and cuts short its pending request.
  struct Job {
    std::shared_ptr<CursorSnappingAXCancellation> cancellation = std::make_shared<CursorSnappingAXCancellation>();
    std::shared_ptr<platform::WorkItem> sleeping;
    void cancel();
    bool isCancelled() const { return cancellation->isCancelled(); }
  };
  struct Pass {
    std::shared_ptr<Job> job;
    uint64_t generation = 0;
    int32_t pid = 0;
    CursorSnappingSettings::Profile profile;
    Point scheduledAt;
    size_t index = 0;
    std::vector<CursorSnappingSurface> latestSurfaces;
  };

  bool movementRuleHolds(int32_t pid) const;
  void handleNotification(const CursorAXElement& element, const std::string& name);
  void schedulePass();
  void runPass(std::shared_ptr<Pass> pass);
  void finishPass(const std::shared_ptr<Pass>& pass);
  // True when the look asks for another try.
  bool processLook(const std::shared_ptr<Pass>& pass, const CursorSnappingSnapshot& look);
  Uuid identity(const CursorAXElement& element);
  void dismissSession();
  void movePointer(Point to, int32_t pid, const CursorSnappingSettings::Profile& profile);
  void setupObserve(std::shared_ptr<Job> job, uint64_t generation, Context context);

  CursorSnappingAccessibility& accessibility_;
  CursorSnappingMoving& movement_;
  Environment environment_;
  std::function<bool()> allowsOperation_;
  platform::DispatchQueue& main_;
  const platform::Clock& clock_;

  std::optional<Context> context_;
  uint64_t generation_ = 0;
  std::shared_ptr<CursorSnappingObservation> observation_;
  std::shared_ptr<Job> setup_;
  std::shared_ptr<Job> pending_;
  bool needsAnotherPass_ = false;
  std::optional<Session> session_;
  std::vector<std::pair<CursorAXElement, Uuid>> identities_;
  CursorSnappingSessionHistory history_;
  double suppressParentUntil_ = 0;
  // Held weakly by every job and callback: gone with the controller.
  std::shared_ptr<int> anchor_ = std::make_shared<int>(0);
};

}  // namespace corvane
