#include "core/config/MappingAction.h"

#include <algorithm>
#include <charconv>

namespace corvane {

// ----- ActionLoopSpec -----

namespace {

std::vector<MappingAction> loopEntries(std::vector<MappingAction> actions) {
  std::erase_if(actions, [](const MappingAction& a) { return !a.isActionLoopEntry(); });
  return actions;
}

// How deep action loops are nested in the value being decoded on this thread.
thread_local int loopDecodingDepth = 0;

struct LoopDepthGuard {
  explicit LoopDepthGuard(const JsonIn& at) {
    if (loopDecodingDepth >= ActionLoopSpec::kMaxDecodingDepth) {
      at.fail(DecodingError::Kind::dataCorrupted, "Action loops are nested more than " +
                                                      std::to_string(ActionLoopSpec::kMaxDecodingDepth) +
                                                      " levels deep.");
    }
    ++loopDecodingDepth;
  }
  ~LoopDepthGuard() { --loopDecodingDepth; }
  LoopDepthGuard(const LoopDepthGuard&) = delete;
  LoopDepthGuard& operator=(const LoopDepthGuard&) = delete;
};

}  // namespace

ActionLoopSpec::ActionLoopSpec(std::vector<MappingAction> actions) : storedActions_(loopEntries(std::move(actions))) {}

void ActionLoopSpec::setActions(std::vector<MappingAction> actions) { storedActions_ = loopEntries(std::move(actions)); }

bool ActionLoopSpec::operator==(const ActionLoopSpec& other) const { return storedActions_ == other.storedActions_; }

ActionLoopSpec ActionLoopSpec::fromJson(const JsonIn& in) {
  LoopDepthGuard guard(in);
  return ActionLoopSpec(in.decode<std::vector<MappingAction>>());
}

Json ActionLoopSpec::toJson() const { return corvane::toJson(storedActions_); }

// ----- MappingAction: JSON -----

namespace {

using A = MappingAction;

template <class C, class P>
A single(const JsonIn& payload) {
  return C{payload.required<P>("_0")};
}

}  // namespace

MappingAction MappingAction::fromJson(const JsonIn& in) {
  auto [name, payload] = in.singleCase(kCaseNames);
  // The payload is always an object, also for the cases without payload.
  payload.requireObject();
  const size_t position = static_cast<size_t>(std::find(kCaseNames.begin(), kCaseNames.end(), name) - kCaseNames.begin());
  switch (position) {
    case 0: return single<KeyboardShortcut, ShortcutSpec>(payload);
    case 1: return single<ActionSequence, std::vector<ActionSequenceStep>>(payload);
    case 2: return single<RepeatedActionSequence, ActionSequenceSpec>(payload);
    case 3: return single<AppShortcut, AppShortcutAction>(payload);
    case 4: return single<System, SystemAction>(payload);
    case 5: return single<SystemControl, SystemControlAction>(payload);
    case 6: return single<Zoom, ZoomAction>(payload);
    case 7: return single<MissionControl, MissionControlAction>(payload);
    case 8: return single<MusicControl, MusicControlAction>(payload);
    case 9: return single<ApplicationSwitcher, ApplicationSwitcherAction>(payload);
    case 10:
      return SwitchToApplication{payload.required<std::string>("bundleIdentifier"),
                                 payload.optional<std::string>("path"), payload.required<std::string>("name")};
    case 11: return single<CursorSnapping, CursorSnappingAction>(payload);
    case 12: return single<DeviceControl, DeviceControlAction>(payload);
    case 13:
      return OpenApplication{payload.required<std::string>("bundleIdentifier"), payload.optional<std::string>("path")};
    case 14: return single<OpenURL, std::string>(payload);
    case 15: return OpenFile{payload.required<Data>("bookmark"), payload.required<std::string>("displayName")};
    case 16: return single<OpenTargets, std::vector<OpenTarget>>(payload);
    case 17: return single<Mouse, MouseOutputAction>(payload);
    case 18: return single<MouseClick, MouseClickSpec>(payload);
    case 19: return single<Scroll, ScrollDirection>(payload);
    case 20: return single<ConfiguredScroll, ScrollSpec>(payload);
    case 21: return single<ActionLoop, ActionLoopSpec>(payload);
    case 22: return CanvasPan{};
    case 23: return WindowManagement{};
    case 24: return WindowDrag{};
    case 25: return WindowResize{};
    case 26: return single<WindowTiling, WindowLayout>(payload);
    case 27: return single<WindowArrangementAction, WindowArrangement>(payload);
    default: return NoAction{};
  }
}

Json MappingAction::toJson() const {
  Json payload = std::visit(
      [](const auto& c) -> Json {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, SwitchToApplication>) {
          Json p{{"bundleIdentifier", c.bundleIdentifier}, {"name", c.name}};
          putOptional(p, "path", c.path);
          return p;
        } else if constexpr (std::is_same_v<C, OpenApplication>) {
          Json p{{"bundleIdentifier", c.bundleIdentifier}};
          putOptional(p, "path", c.path);
          return p;
        } else if constexpr (std::is_same_v<C, OpenFile>) {
          return Json{{"bookmark", corvane::toJson(c.bookmark)}, {"displayName", c.displayName}};
        } else if constexpr (requires { c.value; }) {
          return unlabelled(corvane::toJson(c.value));
        } else {
          return Json::object();
        }
      },
      value);
  return caseObject(caseName(), std::move(payload));
}

// ----- titles -----

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The shortest text that reads back to the same number, always with a fractional part.
std::string shortestDecimal(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".eni") == std::string::npos) text += ".0";
  return text;
}

std::string stepsText(const std::vector<ActionSequenceStep>& steps) {
  std::vector<std::string> parts;
  for (const auto& s : steps) parts.push_back(sequenceStepText(s));
  return joined(parts, " \u2192 ");
}

// The last path component without its extension ("/Applications/Mail.app" gives "Mail").
std::string applicationNameFromPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = last.rfind('.');
  if (dot != std::string::npos && dot > 0) last.erase(dot);
  return last;
}

}  // namespace

std::string sequenceStepText(const ActionSequenceStep& step) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, ShortcutSpec>) {
          return s.display;
        } else if constexpr (std::is_same_v<S, MouseClickSpec>) {
          return std::string(rawValue(s.action));
        } else if constexpr (std::is_same_v<S, ActionSequenceStep::Wait>) {
          return shortestDecimal(s.seconds) + "s";
        } else if constexpr (std::is_same_v<S, ActionSequenceKeyEvent>) {
          return std::string(s.isDown ? "\u2193" : "\u2191") + " " + s.display;
        } else {
          return std::string(s.isDown ? "\u2193" : "\u2191") + " Mouse " + std::to_string(s.button);
        }
      },
      step.value);
}

std::string MappingAction::title() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, KeyboardShortcut>) {
          return c.value.display;
        } else if constexpr (std::is_same_v<C, ActionSequence>) {
          return stepsText(c.value);
        } else if constexpr (std::is_same_v<C, RepeatedActionSequence>) {
          std::string suffix;
          switch (c.value.executionMode) {
            case ActionSequenceExecutionMode::count: suffix = " \u00D7 " + std::to_string(c.value.repeatCount); break;
            case ActionSequenceExecutionMode::whileHeld: suffix = " \u21BB"; break;
            case ActionSequenceExecutionMode::toggle: suffix = " \u21BB\u21B9"; break;
          }
          return stepsText(c.value.steps) + suffix;
        } else if constexpr (std::is_same_v<C, AppShortcut>) {
          return c.value.appName + " \u2192 " + c.value.actionName;
        } else if constexpr (std::is_same_v<C, System> || std::is_same_v<C, SystemControl> || std::is_same_v<C, Zoom> ||
                             std::is_same_v<C, MissionControl> || std::is_same_v<C, MusicControl> ||
                             std::is_same_v<C, ApplicationSwitcher> || std::is_same_v<C, DeviceControl> ||
                             std::is_same_v<C, Mouse>) {
          return std::string(rawValue(c.value));
        } else if constexpr (std::is_same_v<C, SwitchToApplication>) {
          return c.name;
        } else if constexpr (std::is_same_v<C, CursorSnapping>) {
          return std::string(rawValue(c.value.target));
        } else if constexpr (std::is_same_v<C, OpenApplication>) {
          return c.path ? applicationNameFromPath(*c.path) : "Application";
        } else if constexpr (std::is_same_v<C, OpenURL>) {
          return c.value;
        } else if constexpr (std::is_same_v<C, OpenFile>) {
          return c.displayName;
        } else if constexpr (std::is_same_v<C, OpenTargets>) {
          std::vector<std::string> names;
          for (const auto& t : c.value) names.push_back(t.displayName());
          return joined(names, ", ");
        } else if constexpr (std::is_same_v<C, MouseClick>) {
          return std::string(rawValue(c.value.action));
        } else if constexpr (std::is_same_v<C, Scroll>) {
          return "scroll." + std::string(rawValue(c.value));
        } else if constexpr (std::is_same_v<C, ConfiguredScroll>) {
          return "scroll." + std::string(rawValue(c.value.direction));
        } else if constexpr (std::is_same_v<C, ActionLoop>) {
          return "actionLoop." + std::to_string(c.value.actions().size());
        } else if constexpr (std::is_same_v<C, WindowTiling>) {
          return "windowLayout." + std::string(rawValue(c.value));
        } else if constexpr (std::is_same_v<C, WindowArrangementAction>) {
          return titleKey(c.value);
        } else if constexpr (std::is_same_v<C, CanvasPan>) {
          return "canvasPan";
        } else if constexpr (std::is_same_v<C, WindowManagement>) {
          return "windowManagement";
        } else if constexpr (std::is_same_v<C, WindowDrag>) {
          return "windowDrag.title";
        } else if constexpr (std::is_same_v<C, WindowResize>) {
          return "windowResize.title";
        } else {
          return "noAction";
        }
      },
      value);
}

// ----- predicates -----

bool MappingAction::isActionLoopEntry() const {
  return std::visit(
      [](const auto& c) -> bool {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Scroll>) {
          return c.value != ScrollDirection::autoDirection;
        } else if constexpr (std::is_same_v<C, ConfiguredScroll>) {
          return c.value.direction != ScrollDirection::autoDirection;
        } else {
          return std::is_same_v<C, KeyboardShortcut> || std::is_same_v<C, AppShortcut> || std::is_same_v<C, System> ||
                 std::is_same_v<C, SystemControl> || std::is_same_v<C, Zoom> || std::is_same_v<C, MissionControl> ||
                 std::is_same_v<C, MusicControl> || std::is_same_v<C, ApplicationSwitcher> ||
                 std::is_same_v<C, SwitchToApplication> || std::is_same_v<C, OpenApplication> ||
                 std::is_same_v<C, OpenURL> || std::is_same_v<C, OpenFile> || std::is_same_v<C, OpenTargets> ||
                 std::is_same_v<C, Mouse> || std::is_same_v<C, MouseClick> || std::is_same_v<C, WindowTiling> ||
                 std::is_same_v<C, WindowArrangementAction>;
        }
      },
      value);
}

namespace {
template <class Pred>
bool anyInLoop(const MappingAction& a, Pred pred) {
  if (pred(a)) return true;
  if (auto* loop = a.getIf<MappingAction::ActionLoop>()) {
    for (const auto& inner : loop->value.actions()) {
      if (anyInLoop(inner, pred)) return true;
    }
  }
  return false;
}
}  // namespace

bool MappingAction::containsScreenZoomIn() const {
  return anyInLoop(*this, [](const MappingAction& a) {
    auto* z = a.getIf<Zoom>();
    return z && z->value == ZoomAction::screenZoomIn;
  });
}

bool MappingAction::containsDisplayBrightnessAdjustment() const {
  return anyInLoop(*this, [](const MappingAction& a) {
    auto* s = a.getIf<SystemControl>();
    return s && (s->value == SystemControlAction::keyboardBacklightUp ||
                 s->value == SystemControlAction::keyboardBacklightDown);
  });
}

bool MappingAction::containsDPIAdjustment() const {
  return anyInLoop(*this, [](const MappingAction& a) {
    auto* d = a.getIf<DeviceControl>();
    return d && (d->value == DeviceControlAction::increaseDPI || d->value == DeviceControlAction::decreaseDPI);
  });
}

MappingAction MappingAction::removingRetiredActions() const {
  if (is<CanvasPan>()) return NoAction{};
  if (auto* s = getIf<SystemControl>()) {
    if (s->value == SystemControlAction::stageManager || s->value == SystemControlAction::toggleMenuBar) return NoAction{};
  }
  if (auto* loop = getIf<ActionLoop>()) {
    std::vector<MappingAction> cleaned;
    for (const auto& inner : loop->value.actions()) cleaned.push_back(inner.removingRetiredActions());
    return ActionLoop{ActionLoopSpec(std::move(cleaned))};
  }
  return *this;
}

std::optional<MouseOutputAction> clickActionForMouseButton(int64_t button) {
  switch (button) {
    case 1: return MouseOutputAction::leftClick;
    case 2: return MouseOutputAction::rightClick;
    case 3: return MouseOutputAction::middleClick;
    default:
      if (button >= 4 && button <= 30) {
        return static_cast<MouseOutputAction>(static_cast<int>(MouseOutputAction::button4Click) + (button - 4));
      }
      return std::nullopt;
  }
}

// ----- loop cursors -----

std::optional<MappingAction> ActionLoopCursor::nextAction(const ActionLoopSpec& spec) {
  const auto& list = spec.actions();
  if (list.empty()) {
    actions.clear();
    nextIndex = 0;
    return std::nullopt;
  }
  int64_t i = 0;
  if (list == actions) {
    i = nextIndex;
  } else {
    actions = list;
    nextIndex = 0;
  }
  const auto count = static_cast<int64_t>(list.size());
  i = std::min(std::max<int64_t>(i, 0), count - 1);
  nextIndex = (i + 1) % count;
  return list[static_cast<size_t>(i)];
}

std::optional<MappingAction> ActionLoopState::nextAction(const ActionLoopSpec& spec, const Uuid& mappingID) {
  return cursors[mappingID].nextAction(spec);
}

}  // namespace corvane
