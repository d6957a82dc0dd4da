#include "app/appactions/ApplicationMenuShortcutScanner.h"

#include <algorithm>

#include "app/appactions/HostMenuAccessibility.h"
#include "platform/Host.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

namespace ApplicationMenuShortcutScannerDetail {
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}
}  // namespace ApplicationMenuShortcutScannerDetail

struct ApplicationMenuShortcutScanner::Walk {
  ApplicationMenuShortcutScanner& scanner;
  int32_t pid;
  int64_t generation;
  double start;
  AppActionScanBudget budget;
  int64_t nodes = 0;
  std::vector<AppMenuShortcutCandidate> candidates;

  double elapsed() const { return scanner.host_.clock().uptime() - start; }
  // What one request may wait: the messaging time-out, cut to what is left of the budget.
  double timeout() const {
    return std::max(0.0, std::min(static_cast<double>(scanner.limits_.messagingTimeout), budget.totalTimeout - elapsed()));
  }

  std::optional<Failure> visit(MenuAccessibilityPort::Element element, const std::vector<std::string>& path) {
    using ApplicationMenuShortcutScannerDetail::trimmed;
    if (!scanner.isCurrent(generation)) return Failure::superseded;
    ++nodes;
    // A budget spent to the end leaves no time for any request: requests would all fail at
    // once and the walk would go on with empty answers.
    if (!budget.permits(nodes, elapsed()) || elapsed() >= budget.totalTimeout) return Failure::budgetExhausted;
    const auto& port = scanner.port_;
    auto str = [&](const char* attribute) -> std::optional<std::string> {
      return port.stringAttribute ? port.stringAttribute(pid, element, attribute, timeout()) : std::nullopt;
    };
    auto integer = [&](const char* attribute) -> std::optional<int64_t> {
      return port.integerAttribute ? port.integerAttribute(pid, element, attribute, timeout()) : std::nullopt;
    };
    const auto role = str("AXRole");
    const std::string title = trimmed(str("AXTitle").value_or(""));
    if (role == "AXMenuItem" && !title.empty()) {
      AppMenuShortcutCandidate candidate;
      candidate.title = title;
      candidate.menuPath = path;
      candidate.commandCharacter = str("AXMenuItemCmdChar");
      candidate.virtualKey = integer("AXMenuItemCmdVirtualKey");
      candidate.glyph = integer("AXMenuItemCmdGlyph");
      candidate.modifierMask = static_cast<uint32_t>(integer("AXMenuItemCmdModifiers").value_or(0));
      if (AppActionDiscoveryRules::resolve(candidate)) candidates.push_back(std::move(candidate));
    }
    std::vector<std::string> childPath = path;
    if ((role == "AXMenuItem" || role == "AXMenu" || role == "AXMenuBarItem") && !title.empty() &&
        !(!path.empty() && AppActionDiscoveryRules::normalizedComponent(path.back()) ==
                               AppActionDiscoveryRules::normalizedComponent(title)))
      childPath.push_back(title);
    const auto kids = port.children ? port.children(pid, element, timeout()) : std::vector<MenuAccessibilityPort::Element>{};
    for (auto child : kids)
      if (auto failure = visit(child, childPath)) return failure;
    return std::nullopt;
  }
};

ApplicationMenuShortcutScanner::ApplicationMenuShortcutScanner(platform::Host& host, MenuAccessibilityPort port,
                                                               Limits limits)
    : host_(host), port_(std::move(port)), limits_(limits) {
  if (!port_.menuBar && !port_.stringAttribute && !port_.integerAttribute && !port_.children)
    port_ = HostMenuAccessibility::makePort(host);
  queue_ = host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) + ".app-action-menu-scan");
}

ApplicationMenuShortcutScanner::~ApplicationMenuShortcutScanner() {
  // A walk in progress stops at its next element; it is waited for before the scanner goes.
  alive_.reset();
  cancel();
  queue_->sync([] {});
}

bool ApplicationMenuShortcutScanner::isCurrent(int64_t generation) {
  std::scoped_lock guard(lock);
  return generation_.accepts(generation);
}

void ApplicationMenuShortcutScanner::cancel() {
  std::scoped_lock guard(lock);
  generation_.cancel();
}

int64_t ApplicationMenuShortcutScanner::scan(int32_t pid, std::function<void(const Result&)> completion) {
  int64_t g = 0;
  {
    std::scoped_lock guard(lock);
    g = generation_.begin();
  }
  std::weak_ptr<bool> weak = alive_;
  queue_->async([this, weak, pid, g, completion = std::move(completion)] {
    if (weak.expired()) return;
    auto result = scanMenuBar(pid, g);
    host_.dispatch().mainQueue().async([this, weak, g, completion, result = std::move(result)] {
      if (weak.expired() || !isCurrent(g)) return;
      completion(result);
    });
  });
  return g;
}

ApplicationMenuShortcutScanner::Result ApplicationMenuShortcutScanner::scanMenuBar(int32_t pid, int64_t generation) {
  if (pid < 1) return Failure::invalidProcess;
  if (!host_.permissions().isProcessTrusted()) return Failure::accessibilityNotTrusted;
  Walk walk{*this, pid, generation, host_.clock().uptime(), AppActionScanBudget(limits_.totalTimeout, limits_.maximumNodes), 0, {}};
  const auto bar = port_.menuBar ? port_.menuBar(pid, static_cast<double>(limits_.messagingTimeout)) : std::nullopt;
  if (!bar) return Failure::menuBarUnavailable;
  walk.start = host_.clock().uptime();
  if (auto failure = walk.visit(*bar, {})) return *failure;
  return AppActionDiscoveryRules::sanitized(walk.candidates);
}

}  // namespace corvane
