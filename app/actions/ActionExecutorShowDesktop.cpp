// Show Desktop as one verified transaction: minimise the visible windows of other
// applications through Accessibility, hide the applications whose windows stay, and check
// 0.35 s later what is left.
#include <cmath>

#include "app/actions/ActionExecutor.h"
#include "platform/Host.h"

namespace corvane {

using Phase = DiagnosticShowDesktopExperimentPhase;
using Reason = DiagnosticShowDesktopExperimentStopReason;

namespace ActionExecutorShowDesktop {
std::string orNone(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "<none>"; }
}  // namespace ActionExecutorShowDesktop

std::vector<ActionExecutor::ShowDesktopTarget> ActionExecutor::showDesktopTargets() {
  std::vector<ShowDesktopTarget> targets;
  const auto& port = ports_.desktopWindows;
  if (!port.onScreenWindows) return targets;
  const auto windows = port.onScreenWindows();
  if (!windows) return targets;
  std::vector<std::pair<int32_t, int64_t>> counts;
  auto& workspace = host_.workspace();
  for (const auto& w : *windows) {
    if (!w.layer || *w.layer != 0 || !w.alpha || !(*w.alpha > 0) || !w.ownerPID) continue;
    const auto pid = static_cast<int32_t>(*w.ownerPID);
    const auto app = workspace.runningApplication(pid);
    if (!app || app->isTerminated || app->activationPolicy == platform::ActivationPolicy::prohibited) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == pid; });
    if (it == counts.end()) counts.emplace_back(pid, 1);
    else ++it->second;
  }
  for (const auto& [pid, count] : counts)
    if (auto app = workspace.runningApplication(pid)) targets.push_back(ShowDesktopTarget{*app, count});
  return targets;
}

int64_t ActionExecutor::minimizeAllWindows(int32_t pid, double deadline) {
  const auto& port = ports_.desktopWindows;
  auto& clock = host_.clock();
  // Each call waits at most its messaging time-out, and never past the phase's budget.
  auto timeout = [&] { return std::min(kShowDesktopMessagingTimeout, deadline - clock.uptime()); };
  if (!port.accessibilityWindows || timeout() <= 0) return 0;
  const auto windows = port.accessibilityWindows(pid, timeout());
  if (!windows) return 0;
  int64_t minimized = 0;
  for (uint64_t window : *windows) {
    if (timeout() <= 0) break;
    if (port.isMinimized) {
      const auto state = port.isMinimized(pid, window, timeout());
      if (state && *state) continue;
    }
    if (timeout() <= 0) break;
    if (port.minimize && port.minimize(pid, window, timeout())) ++minimized;
  }
  return minimized;
}

void ActionExecutor::runShowDesktopTransaction() {
  const int64_t generation = ++showDesktopGeneration_;
  auto& clock = host_.clock();
  const double start = clock.uptime();
  const auto targets = showDesktopTargets();
  int64_t total = 0;
  for (const auto& t : targets) total += t.visibleWindowCount;
  recordShowDesktopStep({Phase::transactionStarted, nullptr, std::nullopt, total, std::nullopt, std::nullopt,
                         std::nullopt, 0.0, DiagnosticSeverity::info});
  if (targets.empty()) {
    recordShowDesktopStep({Phase::stopped, nullptr, Reason::screenCleared, 0, std::nullopt, std::nullopt,
                           std::nullopt, 0.0, DiagnosticSeverity::notice});
    return;
  }
  const bool trusted = host_.permissions().isProcessTrusted();
  if (!trusted)
    recordShowDesktopStep({Phase::windowMinimizeRequested, nullptr, Reason::accessibilityUnavailable, total,
                           std::nullopt, std::nullopt, std::nullopt, clock.uptime() - start,
                           DiagnosticSeverity::warning});
  const double deadline = start + kShowDesktopMinimizeBudget;
  for (const auto& target : targets) {
    // Once the budget is spent, the rest are hidden as without Accessibility.
    const bool canMinimize = trusted && clock.uptime() < deadline;
    const int64_t minimized = canMinimize ? minimizeAllWindows(target.application.processIdentifier, deadline) : 0;
    const int64_t remaining = std::max<int64_t>(0, target.visibleWindowCount - minimized);
    recordShowDesktopStep({Phase::windowMinimizeRequested, &target.application, std::nullopt,
                           target.visibleWindowCount, minimized, std::nullopt, remaining, clock.uptime() - start,
                           remaining > 0 ? DiagnosticSeverity::notice : DiagnosticSeverity::info});
    if (remaining > 0) {
      const bool hidden = ports_.desktopWindows.hideApplication &&
                          ports_.desktopWindows.hideApplication(target.application.processIdentifier);
      recordShowDesktopStep({Phase::applicationHideRequested, &target.application, std::nullopt,
                             target.visibleWindowCount, minimized, hidden, remaining, clock.uptime() - start,
                             hidden ? DiagnosticSeverity::info : DiagnosticSeverity::warning});
    }
  }
  asyncMain([this, generation, start] { verifyShowDesktopTransaction(generation, start); }, kShowDesktopVerifyDelay);
}

void ActionExecutor::verifyShowDesktopTransaction(int64_t generation, double start) {
  auto& clock = host_.clock();
  if (generation != showDesktopGeneration_) {
    recordShowDesktopStep({Phase::stopped, nullptr, Reason::superseded, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, clock.uptime() - start, DiagnosticSeverity::notice});
    return;
  }
  const auto targets = showDesktopTargets();
  int64_t remaining = 0;
  for (const auto& t : targets) remaining += t.visibleWindowCount;
  const bool remain = !targets.empty();
  recordShowDesktopStep({Phase::verificationCompleted, nullptr, std::nullopt, remaining, std::nullopt, std::nullopt,
                         remaining, clock.uptime() - start,
                         remain ? DiagnosticSeverity::warning : DiagnosticSeverity::info});
  recordShowDesktopStep({Phase::stopped, nullptr, remain ? Reason::visibleWindowsRemain : Reason::screenCleared,
                         remaining, std::nullopt, std::nullopt, remaining, clock.uptime() - start,
                         remain ? DiagnosticSeverity::warning : DiagnosticSeverity::notice});
}

void ActionExecutor::recordShowDesktopStep(const ShowDesktopStep& step) {
  using ActionExecutorShowDesktop::orNone;
  DiagnosticEventDetail detail;
  detail.showDesktopPhase = step.phase;
  detail.showDesktopStopReason = step.reason;
  std::string name;
  if (step.application) {
    detail.showDesktopBeforePID = step.application->processIdentifier;
    name = step.application->localizedName.value_or(step.application->bundleIdentifier.value_or("<unknown>"));
    detail.showDesktopBeforeAppName = name;
  }
  if (step.elapsed) detail.showDesktopElapsedMilliseconds = std::max<int64_t>(0, static_cast<int64_t>(std::floor(*step.elapsed * 1000)));
  detail.showDesktopVisibleWindowCount = step.windows;
  detail.showDesktopMinimizedWindowCount = step.minimized;
  detail.showDesktopApplicationHideRequested = step.hideRequested;
  detail.showDesktopRemainingWindowCount = step.remaining;
  if (onShowDesktopDiagnostic) onShowDesktopDiagnostic(step.severity, detail);
  const std::string line =
      "phase=" + std::string(rawValue(step.phase)) + " targetPID=" +
      (step.application ? std::to_string(step.application->processIdentifier) : "<none>") +
      " targetApp=" + (step.application ? name : "<none>") + " windows=" + orNone(step.windows) +
      " minimized=" + orNone(step.minimized) +
      " appHide=" + (step.hideRequested ? (*step.hideRequested ? "1" : "0") : "<none>") +
      " remaining=" + orNone(step.remaining) + " elapsedMs=" + orNone(detail.showDesktopElapsedMilliseconds) +
      " reason=" + (step.reason ? std::string(rawValue(*step.reason)) : "<none>");
  host_.logger("ShowDesktopTransaction").notice(line);
}

}  // namespace corvane
