#include "app/cursor/CursorSnappingController.h"

#include <cmath>
#include <utility>

#include "platform/Host.h"

namespace corvane {

namespace cursor_snapping_controller {

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace cursor_snapping_controller

CursorSnappingController::Environment CursorSnappingController::Environment::of(platform::Host& host) {
  return Environment{
      [&host]() -> std::optional<int32_t> {
        auto app = host.workspace().frontmostApplication();
        if (!app) return std::nullopt;
        return app->processIdentifier;
      },
      [&host] {
        auto event = host.eventSystem().createEvent(nullptr);
        return event ? event->location() : Point{0, 0};
      },
      [&host] { return host.permissions().isProcessTrusted(); },
      [&host] {
        return (host.eventSystem().flagsState(platform::EventSourceStateID::combinedSessionState) &
                platform::EventFlag::shift) != 0;
      },
  };
}

void CursorSnappingController::Job::cancel() {
  cancellation->cancel();
  if (sleeping) sleeping->cancel();
  sleeping.reset();
}

CursorSnappingController::CursorSnappingController(CursorSnappingAccessibility& accessibility,
                                                   CursorSnappingMoving& movement, Environment environment,
                                                   std::function<bool()> allowsOperation,
                                                   platform::DispatchQueue& mainQueue, const platform::Clock& clock)
    : accessibility_(accessibility),
      movement_(movement),
      environment_(std::move(environment)),
      allowsOperation_(std::move(allowsOperation)),
      main_(mainQueue),
      clock_(clock) {}

CursorSnappingController::~CursorSnappingController() {
  anchor_.reset();
  if (setup_) setup_->cancel();
  if (pending_) pending_->cancel();
}

bool CursorSnappingController::movementRuleHolds(int32_t pid) const {
  const bool allowed = allowsOperation_();
  const bool trusted = environment_.trusted();
  const bool shift = environment_.shiftHeld();
  const auto frontmost = environment_.frontmostPID();
  return CursorSnappingPolicy::mayMove(allowed, trusted, shift, pid, frontmost);
}

void CursorSnappingController::stop() {
  ++generation_;
  if (setup_) setup_->cancel();
  setup_.reset();
  if (pending_) pending_->cancel();
  pending_.reset();
  if (observation_ && !observation_->isStopped()) observation_->stop();
  observation_.reset();
  movement_.cancel();
  context_.reset();
  session_.reset();
  identities_.clear();
  history_ = CursorSnappingSessionHistory();
  needsAnotherPass_ = false;
  suppressParentUntil_ = 0;
}

void CursorSnappingController::activate(std::optional<int32_t> pid,
                                        const std::optional<CursorSnappingSettings::Profile>& profile, bool enabled) {
  if (!enabled || !profile || !pid) return stop();
  if (!allowsOperation_() || !environment_.trusted()) return stop();
  const Context next{*pid, *profile};
  if (context_ && *context_ == next) return;

  const Point p0 = environment_.cursorPosition();
  std::optional<std::pair<Context, Session>> pendingReturn;
  if (context_ && context_->profile.returnAfterDismiss && context_->pid != *pid && session_ &&
      !environment_.shiftHeld() && cursor_snapping_controller::distance(p0, session_->target.position) <= kPointerTolerance)
    pendingReturn = std::pair{*context_, *session_};

  stop();
  const uint64_t g = generation_;
  if (profile->destination != "none") context_ = next;
  auto job = std::make_shared<Job>();
  setup_ = job;
  std::weak_ptr<int> weak = anchor_;
  main_.async([this, weak, job, g, p0, next, pendingReturn] {
    if (!weak.lock() || job->isCancelled()) return;
    if (!pendingReturn) return setupObserve(job, g, next);
    // Named copies: clang 14 cannot capture structured bindings in a lambda.
    const auto oldContext = pendingReturn->first;
    const auto oldSession = pendingReturn->second;
    accessibility_.snapshot(
        oldContext.pid, oldContext.profile.destination, oldSession.target.surface.element, job->cancellation,
        [this, weak, job, g, p0, next, oldContext, oldSession](CursorSnappingSnapshot look) {
          if (!weak.lock() || job->isCancelled() || generation_ != g) return;
          const Point p1 = environment_.cursorPosition();
          if (look.previousSurfaceMinimized == true && cursor_snapping_controller::distance(p1, p0) <= kPointerTolerance)
            movePointer(oldSession.original, next.pid, oldContext.profile);
          setupObserve(job, g, next);
        });
  });
}

void CursorSnappingController::setupObserve(std::shared_ptr<Job> job, uint64_t g, Context context) {
  if (job->isCancelled() || generation_ != g) return;
  if (!context_ || !(*context_ == context)) {
    setup_.reset();
    return;
  }
  std::weak_ptr<int> weak = anchor_;
  accessibility_.observe(
      context.pid,
      [this, weak, g](const CursorAXElement& element, const std::string& name) {
        if (weak.lock() && generation_ == g) handleNotification(element, name);
      },
      job->cancellation,
      [this, weak, job, g, context](std::shared_ptr<CursorSnappingObservation> observation) {
        if (weak.lock() && !job->isCancelled() && generation_ == g && context_ && *context_ == context) {
          observation_ = std::move(observation);
          setup_.reset();
          schedulePass();
        } else if (observation && !observation->isStopped()) {
          observation->stop();
        }
      });
}

void CursorSnappingController::handleNotification(const CursorAXElement& element, const std::string& name) {
  if (!context_ || !allowsOperation_()) return stop();
  const auto frontmost = environment_.frontmostPID();
  if (!frontmost || *frontmost != context_->pid) return;
  const bool destroyed = name == "AXUIElementDestroyed";
  if ((name == "AXWindowMiniaturized" || destroyed) && session_ && session_->target.surface.element == element)
    dismissSession();
  if (destroyed) {
    bool first = true;
    std::erase_if(identities_, [&](const auto& entry) {
      if (!(entry.first == element)) return false;
      if (first) history_.dismiss(entry.second);
      first = false;
      return true;
    });
  }
  schedulePass();
}

void CursorSnappingController::schedulePass() {
  if (!context_) return;
  if (pending_) {
    needsAnotherPass_ = true;
    return;
  }
  needsAnotherPass_ = false;
  auto pass = std::make_shared<Pass>();
  pass->job = std::make_shared<Job>();
  pass->generation = generation_;
  pass->pid = context_->pid;
  pass->profile = context_->profile;
  pass->scheduledAt = environment_.cursorPosition();
  pending_ = pass->job;
  runPass(std::move(pass));
}

void CursorSnappingController::runPass(std::shared_ptr<Pass> pass) {
  std::weak_ptr<int> weak = anchor_;
  auto wake = std::make_shared<platform::WorkItem>([this, weak, pass] {
    pass->job->sleeping.reset();  // the queue holds the running item; this ends the cycle through the pass
    if (!weak.lock() || pass->job->isCancelled() || generation_ != pass->generation) return;
    const auto frontmost = environment_.frontmostPID();
    if (!allowsOperation_() || !frontmost || *frontmost != pass->pid) return finishPass(pass);
    std::optional<CursorAXElement> previous;
    if (session_) previous = session_->target.surface.element;
    accessibility_.snapshot(pass->pid, pass->profile.destination, previous, pass->job->cancellation,
                            [this, weak, pass](CursorSnappingSnapshot look) {
                              if (!weak.lock() || pass->job->isCancelled() || generation_ != pass->generation) return;
                              const auto front = environment_.frontmostPID();
                              if (!front || *front != pass->pid) return finishPass(pass);
                              if (processLook(pass, look) && pass->index + 1 < std::size(kRetryDelays)) {
                                ++pass->index;
                                return runPass(pass);
                              }
                              finishPass(pass);
                            });
  });
  pass->job->sleeping = wake;
  main_.asyncAfter(kRetryDelays[pass->index], wake);
}

void CursorSnappingController::finishPass(const std::shared_ptr<Pass>& pass) {
  if (generation_ != pass->generation) return;
  if (observation_) observation_->track(pass->latestSurfaces, false);
  pending_.reset();
  if (needsAnotherPass_) schedulePass();
}

bool CursorSnappingController::processLook(const std::shared_ptr<Pass>& pass, const CursorSnappingSnapshot& look) {
  pass->latestSurfaces = look.surfaces;
  if (look.presentationComplete) {
    std::erase_if(identities_, [&](const auto& entry) {
      const bool present = std::any_of(look.surfaces.begin(), look.surfaces.end(),
                                       [&](const auto& s) { return s.element == entry.first; });
      if (!present) history_.dismiss(entry.second);
      return !present;
    });
  }
  if (observation_ && !observation_->isStopped()) observation_->track(look.surfaces, !look.target);
  if (session_ && look.previousSurfacePresented == false) dismissSession();
  if (!look.target) return true;
  const CursorSnappingTarget& target = *look.target;
  if (!target.surface.isDialog && clock_.uptime() < suppressParentUntil_) return false;
  const Uuid id = identity(target.surface.element);
  if (!history_.begin(id)) return false;
  const Point p3 = environment_.cursorPosition();
  if (!movementRuleHolds(pass->pid)) return false;
  if (cursor_snapping_controller::distance(p3, pass->scheduledAt) > kPointerTolerance) return false;
  session_ = Session{id, target, p3};
  movePointer(target.position, pass->pid, context_ ? context_->profile : pass->profile);
  return false;
}

Uuid CursorSnappingController::identity(const CursorAXElement& element) {
  for (const auto& [e, id] : identities_)
    if (e == element) return id;
  const Uuid id = Uuid::random();
  if (identities_.size() >= kMaxIdentities) identities_.erase(identities_.begin());
  identities_.emplace_back(element, id);
  return id;
}

void CursorSnappingController::dismissSession() {
  if (!session_) return;
  const Session session = *session_;
  session_.reset();
  history_.dismiss(session.id);
  suppressParentUntil_ = clock_.uptime() + kParentSuppression;
  movement_.cancel();
  // Wherever the pointer is now (on the snapped button, on another button of the surface, or
  // elsewhere in the application), it goes back; holding Shift keeps it where it is.
  if (!context_ || !context_->profile.returnAfterDismiss || !movementRuleHolds(context_->pid)) return;
  movePointer(session.original, context_->pid, context_->profile);
}

void CursorSnappingController::movePointer(Point to, int32_t pid, const CursorSnappingSettings::Profile& profile) {
  std::weak_ptr<int> weak = anchor_;
  const uint64_t g = generation_;
  movement_.move(to, profile.moveInstantly,
                 [this, weak, g, pid] { return weak.lock() && generation_ == g && movementRuleHolds(pid); });
}

}  // namespace corvane
