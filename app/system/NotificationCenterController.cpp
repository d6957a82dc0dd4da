#include "app/system/NotificationCenterController.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "app/system/HostMenuBarAccessibility.h"
#include "core/foundation/Text.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

namespace NotificationCenterControllerDetail {
std::string notificationQueueLabel(const std::string& identifier) {
  return reverseDNSPrefix(identifier) + ".notification-center-accessibility";
}
}  // namespace NotificationCenterControllerDetail

NotificationCenterController::NotificationCenterController(platform::Host& host)
    : NotificationCenterController(host, std::make_shared<HostMenuBarAccessibility>(host.accessibility())) {}

NotificationCenterController::NotificationCenterController(platform::Host& host,
                                                           std::shared_ptr<MenuBarAccessibility> accessibility)
    : host_(host),
      accessibility_(std::move(accessibility)),
      logger_(host.logger("NotificationCenter")),
      queue_(host.dispatch().makeSerialQueue(
          NotificationCenterControllerDetail::notificationQueueLabel(host.applicationIdentifier()))) {}

void NotificationCenterController::toggle() {
  using Outcome = platform::DesktopViewReply::Outcome;
  const auto reply = host_.desktopShell().toggle(platform::DesktopView::notificationList);
  switch (reply.outcome) {
    case Outcome::asked: return;
    case Outcome::notPublished:
      if (!std::exchange(unpublishedSaid_, true))
        logger_.notice("[NotificationCenter] the desktop's notification list cannot be opened from here (" +
                       reply.reason + "); nothing is done");
      return;
    case Outcome::failed: logger_.error("[NotificationCenter] the desktop's notification list failed: " + reply.reason); return;
    case Outcome::notOffered: break;
  }
  if (!host_.permissions().isProcessTrusted() || !accessibility_) {
    logger_.notice("[NotificationCenter] Accessibility permission is unavailable");
    return;
  }
  std::weak_ptr<NotificationCenterController> weak = weak_from_this();
  queue_->async([weak] {
    if (auto self = weak.lock()) self->performNotificationCenterToggle();
  });
}

void NotificationCenterController::performNotificationCenterToggle() {
  const double now = host_.clock().uptime();
  if (now - lastToggleTime_ < debounceInterval) return;
  lastToggleTime_ = now;

  static constexpr std::pair<const char*, int> kProcesses[] = {
      {"com.apple.notificationcenterui", 0}, {"com.apple.systemuiserver", 1}, {"com.apple.controlcenter", 2}};
  std::vector<Candidate> candidates;
  const auto running = host_.workspace().runningApplications();
  for (const auto& [bundleIdentifier, priority] : kProcesses) {
    for (const auto& app : running) {
      if (app.bundleIdentifier != bundleIdentifier) continue;
      auto found = collectMenuBarCandidates(app.processIdentifier, priority);
      candidates.insert(candidates.end(), found.begin(), found.end());
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.processPriority > b.processPriority;
  });
  for (const auto& c : candidates) {
    const int32_t result = accessibility_->performAction(c.element, "AXPress");
    if (result == MenuBarAccessibility::kSuccess) {
      logger_.notice("[NotificationCenter] pressed identifier=" + c.descriptor.identifier +
                     " title=" + c.descriptor.title + " description=" + c.descriptor.description);
      return;
    }
    if (result == MenuBarAccessibility::kCannotComplete) {
      logger_.notice("[NotificationCenter] press completion was indeterminate");
      return;
    }
    if (result == MenuBarAccessibility::kNoValue || result == MenuBarAccessibility::kActionUnsupported ||
        result == MenuBarAccessibility::kAttributeUnsupported || result == MenuBarAccessibility::kInvalidUIElement) {
      continue;
    }
    logger_.notice("[NotificationCenter] AXPress failed error=" + std::to_string(result));
  }
  logger_.notice("[NotificationCenter] no pressable date or notification center menu item was found");
}

NotificationCenterElementDescriptor NotificationCenterController::describeMenuBarElement(AccessibilityElementRef element) {
  NotificationCenterElementDescriptor d;
  const auto actions = accessibility_->actionNames(element);
  d.supportsPress = std::find(actions.begin(), actions.end(), "AXPress") != actions.end();
  d.role = accessibility_->stringAttribute(element, "AXRole");
  d.identifier = accessibility_->stringAttribute(element, "AXIdentifier");
  d.title = accessibility_->stringAttribute(element, "AXTitle");
  d.description = accessibility_->stringAttribute(element, "AXDescription");
  d.help = accessibility_->stringAttribute(element, "AXHelp");
  return d;
}

std::vector<NotificationCenterController::Candidate> NotificationCenterController::collectMenuBarCandidates(
    int32_t processIdentifier, int processPriority) {
  auto& ax = *accessibility_;
  const AccessibilityElementRef app = ax.applicationElement(processIdentifier);
  ax.setMessagingTimeout(app, messagingTimeout);
  std::deque<AccessibilityElementRef> work;
  for (const auto& e : ax.elementsAttribute(app, "AXExtrasMenuBar")) work.push_back(e);
  for (const auto& e : ax.elementsAttribute(app, "AXMenuBar")) work.push_back(e);
  for (const auto& child : ax.elementsAttribute(app, "AXChildren")) {
    const std::string role = text::lowercased(ax.stringAttribute(child, "AXRole"));
    if (role.find("menu bar") != std::string::npos || role.find("menubar") != std::string::npos) {
      work.push_back(child);
    }
  }
  std::vector<AccessibilityElementRef> visited;
  std::vector<Candidate> candidates;
  while (!work.empty() && visited.size() < maximumElementsPerProcess) {
    const AccessibilityElementRef element = work.front();
    work.pop_front();
    if (std::find(visited.begin(), visited.end(), element) != visited.end()) continue;
    visited.push_back(element);
    ax.setMessagingTimeout(element, messagingTimeout);
    const auto descriptor = describeMenuBarElement(element);
    const int64_t score = NotificationCenterElementMatcher::score(descriptor);
    if (score >= NotificationCenterElementMatcher::minimumScore) {
      candidates.push_back({element, descriptor, score, processPriority});
    }
    for (const auto& child : ax.elementsAttribute(element, "AXChildren")) work.push_back(child);
  }
  return candidates;
}

}  // namespace corvane
