#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>

#include "platform/sim/SimEventSystem.h"
#include "platform/sim/SimWorkspace.h"

namespace corvane::sim {

namespace SimDesktopDetail {

using platform::AXError;
using platform::AXUIElementRef;
using platform::AXValue;
using platform::SpaceID;
using platform::WindowID;

constexpr uint64_t kSystemWideNode = 1;
constexpr uint16_t kLeftArrowKey = 123;
constexpr uint16_t kRightArrowKey = 124;

struct Node {
  uint64_t id = 0;
  int32_t pid = 0;
  uint64_t parent = 0;  // 0: none (applications, the system-wide element)
  std::vector<uint64_t> children;
  std::string name;
  std::map<std::string, AXValue, std::less<>> attributes;
  std::map<std::string, std::string, std::less<>> elementNames;
  std::vector<std::string> actions;
  std::optional<Rect> frame;  // relative to the window when `window` is set and this is not it
  uint64_t window = 0;        // the window node this element lies in
  bool hasEnabled = false;
  bool enabled = true;
  bool destroyed = false;
  std::string togglesWindow;
  WindowID windowNumber = 0;  // windows only
  bool isApplication = false;
};

struct Win {
  WindowID number = 0;
  int32_t pid = 0;
  uint64_t node = 0;
  std::string name;
  std::string title;
  Rect frame;
  int32_t layer = 0;
  double alpha = 1;
  Size minimumSize;
  std::optional<Size> maximumSize;
  bool resizable = true;
  bool movable = true;
  bool fullScreen = false;
  bool minimized = false;
  bool modal = false;
  bool visible = true;
  bool listed = true;
  bool closed = false;
  double titleBarHeight = 28;
  SpaceID space = 0;
  Rect savedFrame;
  SpaceID savedSpace = 0;
  uint64_t closeButton = 0;
  uint64_t minimizeButton = 0;
  uint64_t zoomButton = 0;
  uint64_t titleElement = 0;
};

struct App {
  int32_t pid = 0;
  std::string bundleIdentifier;
  std::string name;
  platform::ActivationPolicy policy = platform::ActivationPolicy::regular;
  uint64_t node = 0;
  uint64_t menuBar = 0;
  uint64_t extrasMenuBar = 0;
  bool running = true;
  bool hidden = false;
  bool notResponding = false;
  bool refusesActivation = false;
  bool enhancedUserInterface = false;
  double latency = 0;
  std::vector<WindowID> windows;  // creation order
};

struct DisplaySpaces {
  std::vector<SpaceID> desktops;
  std::vector<SpaceID> fullScreen;
  SpaceID current = 0;
  std::vector<SpaceID> all() const {
    auto v = desktops;
    v.insert(v.end(), fullScreen.begin(), fullScreen.end());
    return v;
  }
};

class Observer;

enum class DragKind { none, move, resize, press };

const std::set<std::string, std::less<>>& supportedNotifications() {
  static const std::set<std::string, std::less<>> names = {
      platform::kAXWindowCreatedNotification,       platform::kAXUIElementDestroyedNotification,
      platform::kAXWindowMovedNotification,         platform::kAXWindowResizedNotification,
      platform::kAXWindowMiniaturizedNotification,  platform::kAXWindowDeminiaturizedNotification,
      platform::kAXFocusedWindowChangedNotification, platform::kAXMainWindowChangedNotification,
      platform::kAXSheetCreatedNotification,        platform::kAXLayoutChangedNotification,
      platform::kAXApplicationActivatedNotification, platform::kAXTitleChangedNotification};
  return names;
}

}  // namespace SimDesktopDetail

struct SimDesktop::State {
  using Node = SimDesktopDetail::Node;
  using Win = SimDesktopDetail::Win;
  using App = SimDesktopDetail::App;

  mutable std::mutex lock;
  uint64_t nextNode = 2;
  std::map<uint64_t, Node> nodes;
  std::map<std::string, uint64_t, std::less<>> names;
  std::map<int32_t, App> apps;
  std::map<platform::WindowID, Win> windows;
  std::vector<platform::WindowID> order;  // front to back, closed windows removed
  platform::WindowID nextWindow = 100;
  double systemTimeout = 0;
  std::map<platform::DisplayID, SimDesktopDetail::DisplaySpaces> spaces;
  platform::SpaceID nextSpace = 1;
  // Every active display had its desktops when the display list was last read for an event,
  // and the displays have not changed since: followed input need not read the list again.
  // Written under the lock; read without it by a delivery that has nothing else to do.
  std::atomic<bool> spacesCurrent{false};
  std::optional<int32_t> frontmost;
  std::map<std::pair<uint64_t, std::string>, std::deque<platform::AXError>> failures;
  std::vector<std::weak_ptr<SimDesktopDetail::Observer>> observers;
  bool listFails = false;
  std::vector<std::string> presses;
  Point pointer;

  SimDesktopDetail::DragKind drag = SimDesktopDetail::DragKind::none;
  platform::WindowID dragWindow = 0;
  Point dragStart;
  Rect dragStartFrame;
  bool dragLeft = false;
  bool dragTop = false;
  uint64_t pressNode = 0;

  // Work for after the lock is released: notifications, workspace updates.
  std::vector<std::function<void()>> outbox;
};

namespace SimDesktopDetail {

using State = SimDesktop::State;

class Observer final : public platform::AXObserver, public std::enable_shared_from_this<Observer> {
 public:
  Observer(std::weak_ptr<State> state, int32_t pid, platform::DispatchQueue& queue,
           platform::AXObserverCallback callback)
      : state_(std::move(state)), pid_(pid), queue_(queue), callback_(std::move(callback)) {}

  AXError addNotification(const AXUIElementRef& element, const std::string& notification) override {
    auto state = state_.lock();
    if (!state || !element || element->owner() != state.get()) return AXError::illegalArgument;
    if (!supportedNotifications().contains(notification)) return AXError::notificationUnsupported;
    std::scoped_lock guard(state->lock);
    auto it = state->nodes.find(element->element());
    if (it == state->nodes.end() || it->second.destroyed) return AXError::invalidUIElement;
    if (it->second.pid != pid_) return AXError::illegalArgument;
    if (!registrations_.insert({element->element(), notification}).second)
      return AXError::notificationAlreadyRegistered;
    return AXError::success;
  }

  AXError removeNotification(const AXUIElementRef& element, const std::string& notification) override {
    auto state = state_.lock();
    if (!state || !element) return AXError::illegalArgument;
    std::scoped_lock guard(state->lock);
    return registrations_.erase({element->element(), notification}) ? AXError::success
                                                                      : AXError::notificationNotRegistered;
  }

  // Under the desktop's lock.
  bool wants(const State& s, uint64_t node, const std::string& notification) const {
    for (uint64_t n = node; n != 0;) {
      if (registrations_.contains({n, notification})) return true;
      auto it = s.nodes.find(n);
      if (it == s.nodes.end()) break;
      n = it->second.parent;
    }
    return false;
  }
  int32_t pid() const { return pid_; }
  platform::DispatchQueue& queue() { return queue_; }
  void deliver(const AXUIElementRef& element, const std::string& notification) {
    callback_(*this, element, notification);
  }

 private:
  std::weak_ptr<State> state_;
  int32_t pid_;
  platform::DispatchQueue& queue_;
  platform::AXObserverCallback callback_;
  std::set<std::pair<uint64_t, std::string>> registrations_;  // guarded by the desktop's lock
};

AXUIElementRef makeRef(const State& s, uint64_t node) { return std::make_shared<platform::AXUIElement>(node, &s); }

// Under the lock: queues the notification for every observer registered on the node or above it.
void notify(State& s, uint64_t node, const std::string& notification) {
  auto it = s.nodes.find(node);
  if (it == s.nodes.end()) return;
  const int32_t pid = it->second.pid;
  for (const auto& weak : s.observers) {
    auto observer = weak.lock();
    if (!observer || observer->pid() != pid || !observer->wants(s, node, notification)) continue;
    std::weak_ptr<Observer> target = observer;
    auto ref = makeRef(s, node);
    s.outbox.push_back([target, ref, notification] {
      auto o = target.lock();
      if (!o) return;
      o->queue().async([target, ref, notification] {
        if (auto live = target.lock()) live->deliver(ref, notification);
      });
    });
  }
}

Rect absoluteFrame(const State& s, const Node& n) {
  if (n.windowNumber != 0) return s.windows.at(n.windowNumber).frame;
  if (!n.frame) return {};
  if (n.window == 0) return *n.frame;
  const Rect& w = s.windows.at(s.nodes.at(n.window).windowNumber).frame;
  return n.frame->offsetBy(w.x, w.y);
}

bool onScreen(const State& s, const Win& w) {
  if (w.closed || !w.visible || w.minimized) return false;
  const App& app = s.apps.at(w.pid);
  if (!app.running || app.hidden) return false;
  if (w.space == 0) return true;
  for (const auto& [display, sp] : s.spaces)
    if (sp.current == w.space) return true;
  return false;
}

// The windows of an application, front to back, that count for "AXWindows".
std::vector<WindowID> appWindows(const State& s, int32_t pid) {
  std::vector<WindowID> out;
  for (WindowID number : s.order) {
    const Win& w = s.windows.at(number);
    if (w.pid == pid && w.listed && !w.closed) out.push_back(number);
  }
  for (WindowID number : s.apps.at(pid).windows) {  // minimised and hidden ones keep their place after
    const Win& w = s.windows.at(number);
    if (w.listed && !w.closed && std::find(out.begin(), out.end(), number) == out.end()) out.push_back(number);
  }
  return out;
}

std::optional<WindowID> mainWindow(const State& s, int32_t pid) {
  for (WindowID number : appWindows(s, pid)) {
    const Win& w = s.windows.at(number);
    if (!w.minimized && w.visible) return number;
  }
  return std::nullopt;
}

uint64_t newNode(State& s, int32_t pid, uint64_t parent, std::string name) {
  Node n;
  n.id = s.nextNode++;
  n.pid = pid;
  n.parent = parent;
  n.name = std::move(name);
  if (!n.name.empty()) s.names[n.name] = n.id;
  if (parent != 0) s.nodes.at(parent).children.push_back(n.id);
  const uint64_t id = n.id;
  s.nodes.emplace(id, std::move(n));
  return id;
}

void putText(Node& n, const char* attribute, const std::string& text) {
  if (!text.empty()) n.attributes[attribute] = AXValue(text);
}

uint64_t addElement(State& s, int32_t pid, uint64_t parent, uint64_t window, const SimElementSpec& spec) {
  const uint64_t id = newNode(s, pid, parent, spec.name);
  Node& n = s.nodes.at(id);
  n.window = window;
  putText(n, platform::kAXRoleAttribute, spec.role);
  putText(n, platform::kAXSubroleAttribute, spec.subrole);
  putText(n, platform::kAXTitleAttribute, spec.title);
  putText(n, platform::kAXIdentifierAttribute, spec.identifier);
  putText(n, platform::kAXDescriptionAttribute, spec.description);
  putText(n, platform::kAXHelpAttribute, spec.help);
  for (const auto& [k, v] : spec.attributes) n.attributes[k] = v;
  for (const auto& [k, v] : spec.elementAttributes) n.elementNames[k] = v;
  n.frame = spec.frame;
  n.actions = spec.actions;
  const bool control = spec.role == "AXButton" || spec.role == "AXMenuItem" || spec.role == "AXMenuBarItem" ||
                       spec.role == "AXRadioButton" || spec.role == "AXCheckBox" || spec.role == "AXDockItem" ||
                       spec.role == "AXPopUpButton";
  if (control) {
    n.hasEnabled = true;
    n.enabled = spec.enabled;
    if (n.actions.empty()) n.actions.push_back(platform::kAXPressAction);
  }
  n.togglesWindow = spec.togglesWindow;
  for (const auto& child : spec.children) addElement(s, pid, id, window, child);
  return id;
}

uint64_t addButton(State& s, int32_t pid, uint64_t window, const char* subrole, Rect frame, std::string name) {
  SimElementSpec spec;
  spec.role = "AXButton";
  spec.subrole = subrole;
  spec.frame = frame;
  spec.name = std::move(name);
  return addElement(s, pid, window, window, spec);
}

// Keeps windows ordered by layer (higher in front); within a layer the newest raise is first.
void placeInFront(State& s, WindowID number) {
  std::erase(s.order, number);
  const int32_t layer = s.windows.at(number).layer;
  auto at = std::find_if(s.order.begin(), s.order.end(), [&](WindowID other) { return s.windows.at(other).layer <= layer; });
  s.order.insert(at, number);
}

}  // namespace SimDesktopDetail

// ------------------------------------------------------------------------------------------------

SimDesktop::SimDesktop(platform::Dispatch& dispatch, platform::Displays& displays,
                       platform::Permissions& permissions, SimWorkspace* workspace)
    : dispatch_(dispatch), displays_(displays), permissions_(permissions), workspace_(workspace),
      state_(std::make_shared<State>()) {
  using namespace SimDesktopDetail;
  Node system;
  system.id = kSystemWideNode;
  system.name = "systemWide";
  system.attributes[platform::kAXRoleAttribute] = AXValue("AXSystemWide");
  state_->nodes.emplace(kSystemWideNode, std::move(system));
  state_->names["systemWide"] = kSystemWideNode;
  if (workspace_) {
    std::weak_ptr<State> weak = state_;
    workspaceSubscription_ = workspace_->addObserver(
        platform::WorkspaceNotification::didActivateApplication, [weak](const platform::WorkspaceEvent& event) {
          auto s = weak.lock();
          if (!s || !event.application) return;
          std::scoped_lock guard(s->lock);
          const int32_t pid = event.application->processIdentifier;
          if (auto it = s->apps.find(pid); it != s->apps.end() && it->second.running) s->frontmost = pid;
        });
  }
}

SimDesktop::~SimDesktop() = default;

namespace SimDesktopDetail {

// The desktops of every active display, made on first use; false when the list is unknown.
bool ensureSpaces(State& s, const platform::Displays& displays) {
  auto list = displays.activeDisplayList();
  if (!list) return false;
  for (platform::DisplayID d : *list) {
    auto& sp = s.spaces[d];
    if (sp.desktops.empty()) {
      sp.desktops.push_back(s.nextSpace++);
      sp.current = sp.desktops.front();
    }
  }
  return true;
}

platform::DisplayID displayAt(const platform::Displays& displays, Point p) {
  if (auto list = displays.activeDisplayList())
    for (platform::DisplayID d : *list)
      if (displays.displayBounds(d).contains(p)) return d;
  return displays.mainDisplayID();
}

platform::DisplayID displayOfWindow(const State& s, const platform::Displays& displays, const Win& w) {
  if (w.space != 0)
    for (const auto& [d, sp] : s.spaces) {
      auto all = sp.all();
      if (std::find(all.begin(), all.end(), w.space) != all.end()) return d;
    }
  return displayAt(displays, w.frame.center());
}

// The top of the usable area (below the menu bar) of the display at a point, top-left space.
double usableTop(const platform::Displays& displays, Point p) {
  const platform::DisplayID d = displayAt(displays, p);
  const Rect bounds = displays.displayBounds(d);
  double top = bounds.minY();
  for (const auto& screen : displays.screens())
    if (screen.number == d) top = std::max(top, displays.toTopLeft(screen.visibleFrame).minY());
  return top;
}

Rect clampedFrame(const Win& w, const platform::Displays& displays, Rect frame) {
  frame.width = std::max(frame.width, w.minimumSize.width);
  frame.height = std::max(frame.height, w.minimumSize.height);
  if (w.maximumSize) {
    frame.width = std::min(frame.width, w.maximumSize->width);
    frame.height = std::min(frame.height, w.maximumSize->height);
  }
  frame.y = std::max(frame.y, usableTop(displays, {frame.midX(), frame.y}));
  return frame;
}

// Under the lock: moves and resizes, posting the notifications of what changed.
void setFrame(State& s, Win& w, const Rect& frame) {
  const Rect old = w.frame;
  w.frame = frame;
  if (old.x != frame.x || old.y != frame.y) notify(s, w.node, platform::kAXWindowMovedNotification);
  if (old.width != frame.width || old.height != frame.height) notify(s, w.node, platform::kAXWindowResizedNotification);
}

void mainWindowMayHaveChanged(State& s, int32_t pid, std::optional<WindowID> before) {
  const auto after = mainWindow(s, pid);
  if (after == before) return;
  const uint64_t node = after ? s.windows.at(*after).node : s.apps.at(pid).node;
  notify(s, node, platform::kAXMainWindowChangedNotification);
  notify(s, node, platform::kAXFocusedWindowChangedNotification);
}

void switchSpace(State& s, platform::DisplayID display, SpaceID to, SimWorkspace* workspace) {
  auto& sp = s.spaces[display];
  if (sp.current == to) return;
  sp.current = to;
  if (workspace)
    s.outbox.push_back([workspace] { workspace->post(platform::WorkspaceNotification::activeSpaceDidChange); });
}

void activate(State& s, int32_t pid, SimWorkspace* workspace) {
  auto it = s.apps.find(pid);
  if (it == s.apps.end() || it->second.refusesActivation || !it->second.running) return;
  if (s.frontmost == pid) return;
  s.frontmost = pid;
  it->second.hidden = false;
  notify(s, it->second.node, platform::kAXApplicationActivatedNotification);
  if (workspace) s.outbox.push_back([workspace, pid] { workspace->activate(pid); });
}

void enterFullScreen(State& s, Win& w, const platform::Displays& displays, SimWorkspace* workspace, bool switchTo) {
  if (w.fullScreen) return;
  const platform::DisplayID d = displayOfWindow(s, displays, w);
  w.fullScreen = true;
  w.savedFrame = w.frame;
  w.savedSpace = w.space;
  const SpaceID fs = s.nextSpace++;
  s.spaces[d].fullScreen.push_back(fs);
  w.space = fs;
  setFrame(s, w, displays.displayBounds(d));
  if (switchTo) switchSpace(s, d, fs, workspace);
}

void exitFullScreen(State& s, Win& w, const platform::Displays& displays, SimWorkspace* workspace) {
  if (!w.fullScreen) return;
  const platform::DisplayID d = displayOfWindow(s, displays, w);
  auto& sp = s.spaces[d];
  const bool wasCurrent = sp.current == w.space;
  std::erase(sp.fullScreen, w.space);
  w.fullScreen = false;
  w.space = w.savedSpace;
  if (wasCurrent) switchSpace(s, d, w.space != 0 ? w.space : sp.desktops.front(), workspace);
  setFrame(s, w, w.savedFrame);
}

void destroyTree(State& s, uint64_t node) {
  Node& n = s.nodes.at(node);
  if (n.destroyed) return;
  n.destroyed = true;
  for (uint64_t child : n.children) destroyTree(s, child);
}

void closeWin(State& s, Win& w, const platform::Displays& displays, SimWorkspace* workspace) {
  if (w.closed) return;
  const auto before = mainWindow(s, w.pid);
  if (w.fullScreen) exitFullScreen(s, w, displays, workspace);
  notify(s, w.node, platform::kAXUIElementDestroyedNotification);
  w.closed = true;
  std::erase(s.order, w.number);
  destroyTree(s, w.node);
  mainWindowMayHaveChanged(s, w.pid, before);
}

void minimize(State& s, Win& w, bool minimized) {
  if (w.minimized == minimized) return;
  const auto before = mainWindow(s, w.pid);
  w.minimized = minimized;
  notify(s, w.node, minimized ? platform::kAXWindowMiniaturizedNotification
                              : platform::kAXWindowDeminiaturizedNotification);
  mainWindowMayHaveChanged(s, w.pid, before);
}

void raise(State& s, Win& w) {
  const auto before = mainWindow(s, w.pid);
  placeInFront(s, w.number);
  mainWindowMayHaveChanged(s, w.pid, before);
}

// The deepest element at `p` below `node` (absolute point), or `node`.
uint64_t deepest(const State& s, uint64_t node, Point p) {
  const Node& n = s.nodes.at(node);
  for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
    const Node& child = s.nodes.at(*it);
    if (child.destroyed) continue;
    if (child.frame) {
      if (absoluteFrame(s, child).contains(p)) return deepest(s, *it, p);
    } else if (uint64_t inner = deepest(s, *it, p); inner != *it) {
      return inner;
    }
  }
  return node;
}

// The element at a point: menu bar items first, then the windows front to back. 0: nothing.
uint64_t hitTest(const State& s, Point p, std::optional<int32_t> onlyPid) {
  for (const auto& [pid, app] : s.apps) {
    if (!app.running || (onlyPid && pid != *onlyPid)) continue;
    for (uint64_t bar : {app.extrasMenuBar, s.frontmost == pid ? app.menuBar : uint64_t{0}}) {
      if (bar == 0) continue;
      if (uint64_t hit = deepest(s, bar, p); hit != bar) return hit;
    }
  }
  for (WindowID number : s.order) {
    const Win& w = s.windows.at(number);
    if (!onScreen(s, w) || (onlyPid && w.pid != *onlyPid) || !w.frame.contains(p)) continue;
    return deepest(s, w.node, p);
  }
  return 0;
}

std::optional<WindowID> windowAt(const State& s, Point p) {
  for (WindowID number : s.order) {
    const Win& w = s.windows.at(number);
    if (onScreen(s, w) && w.frame.contains(p)) return number;
  }
  return std::nullopt;
}

AXValue elementList(const State& s, const std::vector<uint64_t>& nodes) {
  AXValue::Array out;
  for (uint64_t n : nodes)
    if (!s.nodes.at(n).destroyed) out.emplace_back(makeRef(s, n));
  return AXValue(std::move(out));
}

AXValue windowList(const State& s, const std::vector<WindowID>& numbers) {
  std::vector<uint64_t> nodes;
  for (WindowID w : numbers) nodes.push_back(s.windows.at(w).node);
  return elementList(s, nodes);
}

// Reads one attribute under the lock. `names`: when set, collects the attribute names instead.
AXError readAttribute(const State& s, const Node& n, std::string_view a, AXValue& out,
                      std::vector<std::string>* names = nullptr) {
  std::vector<std::pair<std::string, std::function<AXValue()>>> table;
  auto add = [&](std::string name, std::function<AXValue()> read) { table.emplace_back(std::move(name), std::move(read)); };
  auto noValue = [] { return AXValue(); };
  // Looked up here so that the readers below outlive no reference they use.
  const App* appOf = n.isApplication ? &s.apps.at(n.pid) : nullptr;
  const Win* winOf = n.windowNumber != 0 ? &s.windows.at(n.windowNumber) : nullptr;

  if (n.id == kSystemWideNode) {
    add(platform::kAXFocusedApplicationAttribute,
        [&] { return s.frontmost ? AXValue(makeRef(s, s.apps.at(*s.frontmost).node)) : noValue(); });
  } else if (n.isApplication) {
    const App& app = *appOf;
    add(platform::kAXWindowsAttribute, [&] { return windowList(s, appWindows(s, n.pid)); });
    add(platform::kAXChildrenAttribute, [&] {
      AXValue::Array out = *windowList(s, appWindows(s, n.pid)).arrayValue();
      for (uint64_t c : n.children) {
        const Node& child = s.nodes.at(c);
        if (child.destroyed || (child.windowNumber != 0 && s.windows.at(child.windowNumber).listed)) continue;
        out.emplace_back(makeRef(s, c));
      }
      return AXValue(std::move(out));
    });
    add(platform::kAXFocusedWindowAttribute,
        [&] { auto m = mainWindow(s, n.pid); return m ? AXValue(makeRef(s, s.windows.at(*m).node)) : noValue(); });
    add(platform::kAXMainWindowAttribute,
        [&] { auto m = mainWindow(s, n.pid); return m ? AXValue(makeRef(s, s.windows.at(*m).node)) : noValue(); });
    add(platform::kAXHiddenAttribute, [&] { return AXValue(app.hidden); });
    add(platform::kAXFrontmostAttribute, [&] { return AXValue(s.frontmost == n.pid); });
    add(platform::kAXEnhancedUserInterfaceAttribute, [&] { return AXValue(app.enhancedUserInterface); });
    if (app.menuBar) add(platform::kAXMenuBarAttribute, [&] { return AXValue(makeRef(s, app.menuBar)); });
    if (app.extrasMenuBar)
      add(platform::kAXExtrasMenuBarAttribute, [&] { return AXValue(makeRef(s, app.extrasMenuBar)); });
  } else {
    if (n.parent) add(platform::kAXParentAttribute, [&] { return AXValue(makeRef(s, n.parent)); });
    add(platform::kAXChildrenAttribute, [&] { return elementList(s, n.children); });
    if (n.windowNumber != 0 || n.frame) {
      add(platform::kAXPositionAttribute, [&] { return AXValue(absoluteFrame(s, n).origin()); });
      add(platform::kAXSizeAttribute, [&] { return AXValue(absoluteFrame(s, n).size()); });
      add(platform::kAXFrameAttribute, [&] { return AXValue(absoluteFrame(s, n)); });
    }
    if (n.hasEnabled) add(platform::kAXEnabledAttribute, [&] { return AXValue(n.enabled); });
    if (n.window != 0 && n.windowNumber == 0)
      add(platform::kAXWindowAttribute, [&] { return AXValue(makeRef(s, n.window)); });
    if (winOf) {
      const Win& w = *winOf;
      add(platform::kAXTitleAttribute, [&] { return AXValue(w.title); });
      add(platform::kAXMinimizedAttribute, [&] { return AXValue(w.minimized); });
      add(platform::kAXFullScreenAttribute, [&] { return AXValue(w.fullScreen); });
      add(platform::kAXMainAttribute, [&] { return AXValue(mainWindow(s, w.pid) == w.number); });
      add(platform::kAXFocusedAttribute,
          [&] { return AXValue(mainWindow(s, w.pid) == w.number && s.frontmost == w.pid); });
      add(platform::kAXModalAttribute, [&] { return AXValue(w.modal); });
      auto button = [&](const char* name, uint64_t node) {
        add(name, [&, node] { return node ? AXValue(makeRef(s, node)) : noValue(); });
      };
      button(platform::kAXCloseButtonAttribute, w.closeButton);
      button(platform::kAXMinimizeButtonAttribute, w.minimizeButton);
      button(platform::kAXZoomButtonAttribute, w.zoomButton);
      button(platform::kAXFullScreenButtonAttribute, w.resizable ? w.zoomButton : 0);
      button(platform::kAXTitleUIElementAttribute, w.titleElement);
      add(platform::kAXSheetsAttribute, [&] {
        std::vector<uint64_t> sheets;
        for (uint64_t c : n.children)
          if (auto r = s.nodes.at(c).attributes.find(platform::kAXRoleAttribute);
              r != s.nodes.at(c).attributes.end() && r->second.stringValue() == "AXSheet")
            sheets.push_back(c);
        return elementList(s, sheets);
      });
    }
  }
  for (const auto& [k, v] : n.attributes) add(k, [&v = v] { return v; });
  for (const auto& [k, target] : n.elementNames)
    add(k, [&s, target = target] {
      auto it = s.names.find(target);
      return it == s.names.end() || s.nodes.at(it->second).destroyed ? AXValue() : AXValue(makeRef(s, it->second));
    });

  if (names) {
    for (const auto& entry : table)
      if (std::find(names->begin(), names->end(), entry.first) == names->end()) names->push_back(entry.first);
    return AXError::success;
  }
  for (const auto& entry : table)
    if (entry.first == a) {
      out = entry.second();
      return out.isEmpty() ? AXError::noValue : AXError::success;
    }
  return AXError::attributeUnsupported;
}

bool isSettable(const State& s, const Node& n, std::string_view a) {
  if (n.isApplication)
    return a == platform::kAXFrontmostAttribute || a == platform::kAXHiddenAttribute ||
           a == platform::kAXEnhancedUserInterfaceAttribute;
  if (n.windowNumber != 0) {
    const Win& w = s.windows.at(n.windowNumber);
    if (a == platform::kAXPositionAttribute) return w.movable;
    if (a == platform::kAXSizeAttribute) return w.resizable;
    if (a == platform::kAXFullScreenAttribute) return w.resizable;
    return a == platform::kAXMinimizedAttribute || a == platform::kAXMainAttribute || a == platform::kAXFocusedAttribute;
  }
  return a == platform::kAXValueAttribute && n.attributes.contains(a);
}

}  // namespace SimDesktopDetail

// ------------------------------------------------------------------------------------------------
// Requests

namespace SimDesktopDetail {

// Runs the work queued for after the lock.
void flush(State& s) {
  std::vector<std::function<void()>> work;
  {
    std::scoped_lock guard(s.lock);
    work.swap(s.outbox);
  }
  for (auto& w : work) w();
}

// Checks the reference, waits out the application's answer and takes a forced failure.
// `latencyPid`: whose latency counts (the element's when none).
AXError beginRequest(State& s, platform::Dispatch& dispatch, const platform::Permissions& permissions,
                     const AXUIElementRef& ref, std::string_view what,
                     std::optional<int32_t> latencyPid = std::nullopt) {
  if (!ref || ref->owner() != &s) return AXError::illegalArgument;
  if (!permissions.isProcessTrusted()) return AXError::apiDisabled;
  double latency = 0;
  double timeout = platform::kAXDefaultMessagingTimeout;
  bool stuck = false;
  AXError forced = AXError::success;
  {
    std::scoped_lock guard(s.lock);
    auto it = s.nodes.find(ref->element());
    if (it == s.nodes.end() || it->second.destroyed) return AXError::invalidUIElement;
    const int32_t pid = latencyPid.value_or(it->second.pid);
    if (it->second.pid != 0) {
      auto app = s.apps.find(it->second.pid);
      if (app == s.apps.end() || !app->second.running) return AXError::invalidUIElement;
    }
    if (auto app = s.apps.find(pid); app != s.apps.end()) {
      latency = app->second.latency;
      stuck = app->second.notResponding;
    }
    if (ref->messagingTimeout() > 0)
      timeout = ref->messagingTimeout();
    else if (s.systemTimeout > 0)
      timeout = s.systemTimeout;
    for (const std::string& key : {std::string(what), std::string("*")}) {
      auto f = s.failures.find({ref->element(), key});
      if (f != s.failures.end() && !f->second.empty()) {
        forced = f->second.front();
        f->second.pop_front();
        break;
      }
    }
  }
  if (stuck || latency > timeout) {
    dispatch.sleep(timeout);
    return AXError::cannotComplete;
  }
  if (latency > 0) dispatch.sleep(latency);
  return forced;
}

// Under the lock after `beginRequest`: the node, unless it went away meanwhile.
Node* liveNode(State& s, const AXUIElementRef& ref) {
  auto it = s.nodes.find(ref->element());
  if (it == s.nodes.end() || it->second.destroyed) return nullptr;
  if (it->second.pid != 0 && !s.apps.at(it->second.pid).running) return nullptr;
  return &it->second;
}

}  // namespace SimDesktopDetail

platform::AXUIElementRef SimDesktop::createSystemWide() {
  return SimDesktopDetail::makeRef(*state_, SimDesktopDetail::kSystemWideNode);
}

platform::AXUIElementRef SimDesktop::createApplication(int32_t pid) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->apps.find(pid);
  // A process nobody knows: a reference to nothing, which every request finds invalid.
  return makeRef(*state_, it == state_->apps.end() ? ~uint64_t{0} - static_cast<uint32_t>(pid) : it->second.node);
}

platform::AXResult<std::vector<std::string>> SimDesktop::copyAttributeNames(const platform::AXUIElementRef& element) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, "attributeNames"); e != AXError::success)
    return {e, {}};
  std::scoped_lock guard(state_->lock);
  Node* n = liveNode(*state_, element);
  if (!n) return {AXError::invalidUIElement, {}};
  std::vector<std::string> names;
  AXValue unused;
  readAttribute(*state_, *n, {}, unused, &names);
  return {AXError::success, std::move(names)};
}

platform::AXResult<platform::AXValue> SimDesktop::copyAttributeValue(const platform::AXUIElementRef& element,
                                                                     std::string_view attribute) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, attribute); e != AXError::success) return {e, {}};
  std::scoped_lock guard(state_->lock);
  Node* n = liveNode(*state_, element);
  if (!n) return {AXError::invalidUIElement, {}};
  AXValue out;
  const AXError e = readAttribute(*state_, *n, attribute, out);
  return {e, e == AXError::success ? std::move(out) : AXValue()};
}

platform::AXResult<bool> SimDesktop::isAttributeSettable(const platform::AXUIElementRef& element,
                                                         std::string_view attribute) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, attribute); e != AXError::success)
    return {e, false};
  std::scoped_lock guard(state_->lock);
  Node* n = liveNode(*state_, element);
  if (!n) return {AXError::invalidUIElement, false};
  AXValue unused;
  if (const AXError e = readAttribute(*state_, *n, attribute, unused);
      e != AXError::success && e != AXError::noValue)
    return {e, false};
  return {AXError::success, isSettable(*state_, *n, attribute)};
}

platform::AXError SimDesktop::setAttributeValue(const platform::AXUIElementRef& element, std::string_view attribute,
                                                const platform::AXValue& value) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, attribute); e != AXError::success) return e;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    Node* n = liveNode(s, element);
    if (!n) return AXError::invalidUIElement;
    AXValue unused;
    if (const AXError e = readAttribute(s, *n, attribute, unused); e != AXError::success && e != AXError::noValue)
      return e;
    if (!isSettable(s, *n, attribute)) {
      // A window that refuses to move or resize answers as if it had, and stays put.
      const bool refusal = n->windowNumber != 0 && (attribute == platform::kAXPositionAttribute ||
                                                    attribute == platform::kAXSizeAttribute);
      if (!refusal) return AXError::failure;
      const bool rightKind = attribute == platform::kAXPositionAttribute ? value.pointValue().has_value()
                                                                         : value.sizeValue().has_value();
      return rightKind ? AXError::success : AXError::illegalArgument;
    }
    if (n->isApplication) {
      App& app = s.apps.at(n->pid);
      auto flag = value.boolValue();
      if (!flag) return AXError::illegalArgument;
      if (attribute == platform::kAXFrontmostAttribute) {
        if (*flag) activate(s, n->pid, workspace_);
      } else if (attribute == platform::kAXHiddenAttribute) {
        app.hidden = *flag;
        if (*flag && s.frontmost == n->pid) s.frontmost.reset();
      } else {
        app.enhancedUserInterface = *flag;
      }
    } else if (n->windowNumber != 0) {
      Win& w = s.windows.at(n->windowNumber);
      if (attribute == platform::kAXPositionAttribute) {
        auto p = value.pointValue();
        if (!p) return AXError::illegalArgument;
        if (!w.fullScreen) setFrame(s, w, clampedFrame(w, displays_, Rect(*p, w.frame.size())));
      } else if (attribute == platform::kAXSizeAttribute) {
        auto size = value.sizeValue();
        if (!size) return AXError::illegalArgument;
        if (!w.fullScreen) setFrame(s, w, clampedFrame(w, displays_, Rect(w.frame.origin(), *size)));
      } else {
        auto flag = value.boolValue();
        if (!flag) return AXError::illegalArgument;
        if (attribute == platform::kAXMinimizedAttribute) {
          minimize(s, w, *flag);
        } else if (attribute == platform::kAXFullScreenAttribute) {
          if (*flag)
            enterFullScreen(s, w, displays_, workspace_, true);
          else
            exitFullScreen(s, w, displays_, workspace_);
        } else if (*flag) {  // AXMain, AXFocused
          raise(s, w);
        }
      }
    } else {
      n->attributes[std::string(attribute)] = value;
    }
  }
  flush(*state_);
  return AXError::success;
}

platform::AXResult<std::vector<std::string>> SimDesktop::copyActionNames(const platform::AXUIElementRef& element) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, "actionNames"); e != AXError::success)
    return {e, {}};
  std::scoped_lock guard(state_->lock);
  Node* n = liveNode(*state_, element);
  if (!n) return {AXError::invalidUIElement, {}};
  std::vector<std::string> actions = n->actions;
  if (n->windowNumber != 0) actions.insert(actions.begin(), platform::kAXRaiseAction);
  return {AXError::success, std::move(actions)};
}

namespace SimDesktopDetail {

// Carries out a press under the lock: the title-bar buttons, sheet buttons, window toggles.
void press(State& s, Node& n, const platform::Displays& displays, SimWorkspace* workspace) {
  if (n.hasEnabled && !n.enabled) return;
  s.presses.push_back(n.name);
  if (!n.togglesWindow.empty()) {
    if (auto it = s.names.find(n.togglesWindow); it != s.names.end()) {
      if (WindowID number = s.nodes.at(it->second).windowNumber; number != 0) {
        Win& w = s.windows.at(number);
        w.visible = !w.visible;
        if (w.visible) placeInFront(s, number);
      }
    }
    return;
  }
  if (n.window == 0) return;
  Win& w = s.windows.at(s.nodes.at(n.window).windowNumber);
  if (n.id == w.closeButton) return closeWin(s, w, displays, workspace);
  if (n.id == w.minimizeButton) return minimize(s, w, true);
  if (n.id == w.zoomButton && w.resizable) {
    if (w.fullScreen)
      exitFullScreen(s, w, displays, workspace);
    else
      enterFullScreen(s, w, displays, workspace, true);
    return;
  }
  // A button of a sheet dismisses the sheet.
  for (uint64_t p = n.parent; p != 0 && p != n.window; p = s.nodes.at(p).parent) {
    auto role = s.nodes.at(p).attributes.find(platform::kAXRoleAttribute);
    if (role != s.nodes.at(p).attributes.end() && role->second.stringValue() == "AXSheet") {
      notify(s, p, platform::kAXUIElementDestroyedNotification);
      destroyTree(s, p);
      return;
    }
  }
}

}  // namespace SimDesktopDetail

platform::AXError SimDesktop::performAction(const platform::AXUIElementRef& element, std::string_view action) {
  using namespace SimDesktopDetail;
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, action); e != AXError::success) return e;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    Node* n = liveNode(s, element);
    if (!n) return AXError::invalidUIElement;
    if (n->windowNumber != 0 && action == platform::kAXRaiseAction) {
      raise(s, s.windows.at(n->windowNumber));
    } else if (std::find(n->actions.begin(), n->actions.end(), action) == n->actions.end()) {
      return AXError::actionUnsupported;
    } else if (action == platform::kAXPressAction) {
      press(s, *n, displays_, workspace_);
    } else if (action == platform::kAXCancelAction) {
      s.presses.push_back(n->name);
      auto role = n->attributes.find(platform::kAXRoleAttribute);
      if (role != n->attributes.end() && role->second.stringValue() == "AXSheet") {
        notify(s, n->id, platform::kAXUIElementDestroyedNotification);
        destroyTree(s, n->id);
      }
    } else {
      s.presses.push_back(n->name);
    }
  }
  flush(*state_);
  return AXError::success;
}

platform::AXResult<platform::AXUIElementRef> SimDesktop::copyElementAtPosition(const platform::AXUIElementRef& element,
                                                                               float x, float y) {
  using namespace SimDesktopDetail;
  if (!element || element->owner() != state_.get()) return {AXError::illegalArgument, nullptr};
  const Point p{x, y};
  if (!p.isFinite()) return {AXError::illegalArgument, nullptr};
  std::optional<int32_t> onlyPid;
  uint64_t hit = 0;
  {
    std::scoped_lock guard(state_->lock);
    auto it = state_->nodes.find(element->element());
    if (it != state_->nodes.end() && element->element() != kSystemWideNode) {
      if (!it->second.isApplication) return {AXError::illegalArgument, nullptr};
      onlyPid = it->second.pid;
    }
    hit = hitTest(*state_, p, onlyPid);
  }
  // The answer comes from the application under the point.
  std::optional<int32_t> answering = onlyPid;
  if (!answering && hit != 0) {
    std::scoped_lock guard(state_->lock);
    answering = state_->nodes.at(hit).pid;
  }
  if (auto e = beginRequest(*state_, dispatch_, permissions_, element, "hitTest", answering); e != AXError::success)
    return {e, nullptr};
  std::scoped_lock guard(state_->lock);
  hit = hitTest(*state_, p, onlyPid);  // again: the desktop may have changed meanwhile
  if (hit == 0) return {AXError::noValue, nullptr};
  return {AXError::success, makeRef(*state_, hit)};
}

platform::AXError SimDesktop::setMessagingTimeout(const platform::AXUIElementRef& element, float seconds) {
  using namespace SimDesktopDetail;
  if (!element || element->owner() != state_.get() || !(seconds >= 0)) return AXError::illegalArgument;
  if (element->element() == kSystemWideNode) {
    std::scoped_lock guard(state_->lock);
    state_->systemTimeout = seconds;
  }
  element->setMessagingTimeoutValue(seconds);
  return AXError::success;
}

platform::AXResult<int32_t> SimDesktop::getPid(const platform::AXUIElementRef& element) {
  using namespace SimDesktopDetail;
  if (!element || element->owner() != state_.get()) return {AXError::illegalArgument, 0};
  std::scoped_lock guard(state_->lock);
  auto it = state_->nodes.find(element->element());
  if (it == state_->nodes.end()) return {AXError::invalidUIElement, 0};
  return {AXError::success, it->second.pid};
}

platform::AXResult<uint32_t> SimDesktop::getWindow(const platform::AXUIElementRef& element) {
  using namespace SimDesktopDetail;
  if (!element || element->owner() != state_.get()) return {AXError::illegalArgument, 0};
  if (!permissions_.isProcessTrusted()) return {AXError::apiDisabled, 0};
  std::scoped_lock guard(state_->lock);
  Node* n = liveNode(*state_, element);
  if (!n) return {AXError::invalidUIElement, 0};
  if (n->windowNumber == 0) return {AXError::failure, 0};
  return {AXError::success, n->windowNumber};
}

platform::AXResult<std::shared_ptr<platform::AXObserver>> SimDesktop::createObserver(
    int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback) {
  using namespace SimDesktopDetail;
  if (!permissions_.isProcessTrusted()) return {AXError::apiDisabled, nullptr};
  if (!callback) return {AXError::illegalArgument, nullptr};
  std::scoped_lock guard(state_->lock);
  if (!state_->apps.contains(pid)) return {AXError::illegalArgument, nullptr};
  auto observer = std::make_shared<Observer>(state_, pid, queue, std::move(callback));
  std::erase_if(state_->observers, [](const auto& w) { return w.expired(); });
  state_->observers.push_back(observer);
  return {AXError::success, observer};
}

// ------------------------------------------------------------------------------------------------
// Window server

std::optional<std::vector<platform::WindowInfo>> SimDesktop::copyWindowInfo(uint32_t options,
                                                                            platform::WindowID relative) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  const State& s = *state_;
  if (s.listFails) return std::nullopt;
  const bool onScreenOnly = options & (platform::kWindowListOptionOnScreenOnly |
                                       platform::kWindowListOptionOnScreenAboveWindow |
                                       platform::kWindowListOptionOnScreenBelowWindow);
  const bool above = options & platform::kWindowListOptionOnScreenAboveWindow;
  const bool below = options & platform::kWindowListOptionOnScreenBelowWindow;
  const bool including = options & platform::kWindowListOptionIncludingWindow;
  auto rel = std::find(s.order.begin(), s.order.end(), relative);
  std::vector<platform::WindowInfo> out;
  for (auto it = s.order.begin(); it != s.order.end(); ++it) {
    const Win& w = s.windows.at(*it);
    const bool isRelative = it == rel;
    if ((above || below || including) && relative != platform::kNullWindowID) {
      if (rel == s.order.end()) return out;
      const bool wanted = (including && isRelative) || (above && it < rel) || (below && it > rel);
      if (!wanted) continue;
    } else if (including) {
      continue;  // including no window: nothing
    }
    const bool visible = onScreen(s, w);
    if (onScreenOnly && !visible && !(including && isRelative)) continue;
    if ((options & platform::kWindowListExcludeDesktopElements) && w.layer < 0) continue;
    out.push_back({.number = w.number,
                   .ownerPID = w.pid,
                   .ownerName = s.apps.at(w.pid).name,
                   .bounds = w.frame,
                   .layer = w.layer,
                   .alpha = w.alpha,
                   .isOnScreen = visible,
                   .name = w.title.empty() ? std::nullopt : std::optional<std::string>(w.title)});
  }
  return out;
}

std::optional<std::vector<platform::ManagedDisplaySpaces>> SimDesktop::copyManagedDisplaySpaces() const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  ensureSpaces(*state_, displays_);
  auto list = displays_.activeDisplayList();
  if (!list) return std::nullopt;
  std::vector<platform::ManagedDisplaySpaces> out;
  for (platform::DisplayID d : *list) {
    const auto& sp = state_->spaces.at(d);
    platform::ManagedDisplaySpaces entry;
    entry.display = d;
    entry.currentSpace = sp.current;
    if (auto uuid = displays_.displayUUID(d)) entry.displayIdentifier = uuid->uuidString();
    for (auto id : sp.desktops) entry.spaces.push_back({id, platform::kSpaceTypeDesktop});
    for (auto id : sp.fullScreen) entry.spaces.push_back({id, platform::kSpaceTypeFullScreen});
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::vector<platform::SpaceID>> SimDesktop::copySpacesForWindows(
    uint32_t mask, const std::vector<platform::WindowID>& windows) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  ensureSpaces(*state_, displays_);
  const State& s = *state_;
  std::vector<platform::SpaceID> out;
  auto isCurrent = [&](SpaceID id) {
    for (const auto& [d, sp] : s.spaces)
      if (sp.current == id) return true;
    return false;
  };
  auto put = [&](SpaceID id) {
    const bool current = isCurrent(id);
    const bool wanted = (mask & platform::kSpaceMaskAll) == platform::kSpaceMaskAll ||
                        (mask == platform::kSpaceMaskCurrent && current) || (mask == platform::kSpaceMaskOther && !current);
    if (wanted && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  };
  for (WindowID number : windows) {
    auto it = s.windows.find(number);
    if (it == s.windows.end() || it->second.closed) continue;
    if (it->second.space != 0) {
      put(it->second.space);
    } else {
      for (const auto& [d, sp] : s.spaces)
        for (SpaceID id : sp.all()) put(id);
    }
  }
  return out;
}

platform::SpaceID SimDesktop::activeSpace() const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  ensureSpaces(*state_, displays_);
  auto it = state_->spaces.find(displayAt(displays_, state_->pointer));
  return it == state_->spaces.end() ? 0 : it->second.current;
}

void SimDesktop::publishOwnWindows(int32_t pid, const std::vector<platform::OwnWindowRecord>& records) {
  using namespace SimDesktopDetail;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    ensureSpaces(s, displays_);
    if (!s.apps.contains(pid)) {
      App app;
      app.pid = pid;
      app.policy = platform::ActivationPolicy::accessory;
      if (workspace_) {
        const auto current = workspace_->currentApplication();
        app.name = current.localizedName.value_or("");
        app.bundleIdentifier = current.bundleIdentifier.value_or("");
      }
      app.node = newNode(s, pid, 0, "");
      s.nodes.at(app.node).isApplication = true;
      s.nodes.at(app.node).attributes[platform::kAXRoleAttribute] = AXValue("AXApplication");
      s.apps.emplace(pid, std::move(app));
    }
    App& app = s.apps.at(pid);
    for (WindowID number : app.windows) {
      Win& w = s.windows.at(number);
      const bool kept = std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.number == number; });
      if (!kept && !w.closed) closeWin(s, w, displays_, workspace_);
    }
    for (const auto& r : records) {
      auto it = s.windows.find(r.number);
      if (it == s.windows.end() || it->second.closed) {
        if (it != s.windows.end()) s.windows.erase(it);
        Win w;
        w.number = r.number;
        w.pid = pid;
        w.node = newNode(s, pid, app.node, "");
        Node& n = s.nodes.at(w.node);
        n.window = w.node;
        n.windowNumber = r.number;
        n.attributes[platform::kAXRoleAttribute] = AXValue("AXWindow");
        n.attributes[platform::kAXSubroleAttribute] = AXValue("AXStandardWindow");
        w.frame = r.frame;
        app.windows.push_back(r.number);
        s.windows[r.number] = w;
        placeInFront(s, r.number);
        notify(s, w.node, platform::kAXWindowCreatedNotification);
      }
      Win& w = s.windows.at(r.number);
      w.title = r.title;
      w.minimumSize = r.minimumSize;
      w.maximumSize = r.maximumSize;
      w.resizable = r.resizable;
      w.visible = r.visible;
      if (w.minimized != r.minimized) minimize(s, w, r.minimized);
      setFrame(s, w, r.frame);
    }
  }
  flush(*state_);
}

// ------------------------------------------------------------------------------------------------
// Building

void SimDesktop::setDesktopCount(platform::DisplayID display, int count) {
  using namespace SimDesktopDetail;
  State& s = *state_;
  std::scoped_lock guard(s.lock);
  ensureSpaces(s, displays_);
  auto& sp = s.spaces[display];
  count = std::max(count, 1);
  while (static_cast<int>(sp.desktops.size()) < count) sp.desktops.push_back(s.nextSpace++);
  while (static_cast<int>(sp.desktops.size()) > count) sp.desktops.pop_back();
  if (sp.current == 0 || std::find(sp.desktops.begin(), sp.desktops.end(), sp.current) == sp.desktops.end())
    sp.current = sp.desktops.front();
}

namespace SimDesktopDetail {

WindowID buildWindow(State& s, App& app, const SimWindowSpec& spec, const platform::Displays& displays) {
  Win w;
  w.number = spec.number != 0 ? spec.number : s.nextWindow;
  while (s.windows.contains(w.number)) ++w.number;
  s.nextWindow = std::max(s.nextWindow, w.number + 1);
  w.pid = app.pid;
  w.name = spec.name;
  w.title = spec.title;
  w.frame = spec.frame;
  w.layer = spec.layer;
  w.alpha = spec.alpha;
  w.minimumSize = spec.minimumSize;
  w.maximumSize = spec.maximumSize;
  w.resizable = spec.resizable;
  w.movable = spec.movable;
  w.minimized = spec.minimized;
  w.modal = spec.modal;
  w.visible = spec.visible;
  w.listed = spec.listedInWindows;
  w.titleBarHeight = spec.titleBarHeight;
  w.node = newNode(s, app.pid, app.node, spec.name);
  {
    Node& n = s.nodes.at(w.node);
    n.window = w.node;
    n.windowNumber = w.number;
    putText(n, platform::kAXRoleAttribute, spec.role);
    putText(n, platform::kAXSubroleAttribute, spec.subrole);
    for (const auto& [k, v] : spec.attributes) n.attributes[k] = v;
  }
  if (spec.space >= 0) {
    const auto& sp = s.spaces.at(displayAt(displays, spec.frame.center()));
    w.space = sp.desktops.at(std::min<size_t>(static_cast<size_t>(spec.space), sp.desktops.size() - 1));
  }
  if (spec.standardButtons) {
    const std::string prefix = spec.name.empty() ? std::string() : spec.name + ".";
    auto named = [&](const char* what) { return prefix.empty() ? std::string() : prefix + what; };
    const double cy = (spec.titleBarHeight - 14) / 2;
    w.closeButton = addButton(s, app.pid, w.node, "AXCloseButton", {8, cy, 14, 14}, named("close"));
    w.minimizeButton = addButton(s, app.pid, w.node, "AXMinimizeButton", {28, cy, 14, 14}, named("minimize"));
    w.zoomButton = addButton(s, app.pid, w.node, w.resizable ? "AXFullScreenButton" : "AXZoomButton",
                             {48, cy, 14, 14}, named("zoom"));
    if (!w.resizable) s.nodes.at(w.zoomButton).enabled = false;
    if (!spec.title.empty()) {
      SimElementSpec title;
      title.role = "AXStaticText";
      title.name = named("title");
      title.attributes[platform::kAXValueAttribute] = AXValue(spec.title);
      const double width = std::min(spec.frame.width / 3, 7.0 * static_cast<double>(spec.title.size()));
      title.frame = Rect{(spec.frame.width - width) / 2, cy, width, 14};
      w.titleElement = addElement(s, app.pid, w.node, w.node, title);
    }
  }
  for (const auto& child : spec.children) addElement(s, app.pid, w.node, w.node, child);
  app.windows.push_back(w.number);
  const WindowID number = w.number;
  s.windows[number] = std::move(w);
  // Windows are given front to back: each new one goes behind those of its layer.
  const int32_t layer = spec.layer;
  auto at = std::find_if(s.order.begin(), s.order.end(), [&](WindowID other) { return s.windows.at(other).layer < layer; });
  s.order.insert(at, number);
  if (spec.fullScreen) enterFullScreen(s, s.windows.at(number), displays, nullptr, false);
  return number;
}

}  // namespace SimDesktopDetail

void SimDesktop::addApplication(const SimApplicationSpec& spec) {
  using namespace SimDesktopDetail;
  std::optional<platform::RunningApplication> launched;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    ensureSpaces(s, displays_);
    App app;
    app.pid = spec.pid;
    app.bundleIdentifier = spec.bundleIdentifier;
    app.name = spec.name;
    app.policy = spec.activationPolicy;
    app.hidden = spec.hidden;
    app.latency = spec.latency;
    app.refusesActivation = spec.refusesActivation;
    app.node = newNode(s, spec.pid, 0, s.names.contains(spec.bundleIdentifier) ? "" : spec.bundleIdentifier);
    Node& n = s.nodes.at(app.node);
    n.isApplication = true;
    n.attributes[platform::kAXRoleAttribute] = AXValue("AXApplication");
    putText(n, platform::kAXTitleAttribute, spec.name);
    if (!spec.menuBar.empty()) {
      SimElementSpec bar;
      bar.role = "AXMenuBar";
      bar.children = spec.menuBar;
      app.menuBar = addElement(s, spec.pid, app.node, 0, bar);
    }
    if (!spec.extrasMenuBar.empty()) {
      SimElementSpec bar;
      bar.role = "AXMenuBar";
      bar.children = spec.extrasMenuBar;
      app.extrasMenuBar = addElement(s, spec.pid, app.node, 0, bar);
    }
    auto& stored = s.apps[spec.pid] = std::move(app);
    for (const auto& window : spec.windows) buildWindow(s, stored, window, displays_);
    platform::RunningApplication running;
    running.processIdentifier = spec.pid;
    running.bundleIdentifier = spec.bundleIdentifier;
    running.localizedName = spec.name;
    running.launchDate = spec.launchDate;
    running.activationPolicy = spec.activationPolicy;
    launched = running;
  }
  if (workspace_) workspace_->launch(*launched);
}

platform::WindowID SimDesktop::addWindow(int32_t pid, const SimWindowSpec& spec) {
  using namespace SimDesktopDetail;
  WindowID number = 0;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    ensureSpaces(s, displays_);
    auto it = s.apps.find(pid);
    if (it == s.apps.end() || !it->second.running) throw std::invalid_argument("no running application with that pid");
    const auto before = mainWindow(s, pid);
    number = buildWindow(s, it->second, spec, displays_);
    placeInFront(s, number);
    notify(s, s.windows.at(number).node, platform::kAXWindowCreatedNotification);
    mainWindowMayHaveChanged(s, pid, before);
  }
  flush(*state_);
  return number;
}

void SimDesktop::addSheet(platform::WindowID window, const SimElementSpec& sheet) {
  using namespace SimDesktopDetail;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || it->second.closed) throw std::invalid_argument("no open window with that number");
    SimElementSpec spec = sheet;
    if (spec.role.empty()) spec.role = "AXSheet";
    const uint64_t id = addElement(s, it->second.pid, it->second.node, it->second.node, spec);
    notify(s, id, platform::kAXSheetCreatedNotification);
  }
  flush(*state_);
}

void SimDesktop::quitApplication(int32_t pid) {
  using namespace SimDesktopDetail;
  bool quit = false;
  {
    State& s = *state_;
    std::scoped_lock guard(s.lock);
    auto it = s.apps.find(pid);
    if (it == s.apps.end() || !it->second.running) return;
    for (WindowID number : it->second.windows) {
      Win& w = s.windows.at(number);
      if (!w.closed) closeWin(s, w, displays_, workspace_);
    }
    it->second.running = false;
    destroyTree(s, it->second.node);
    if (s.frontmost == pid) s.frontmost.reset();
    quit = true;
  }
  flush(*state_);
  if (quit && workspace_) workspace_->quit(pid);
}

void SimDesktop::setLatency(int32_t pid, double seconds) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  if (auto it = state_->apps.find(pid); it != state_->apps.end()) it->second.latency = seconds;
}

void SimDesktop::setNotResponding(int32_t pid, bool notResponding) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  if (auto it = state_->apps.find(pid); it != state_->apps.end()) it->second.notResponding = notResponding;
}

void SimDesktop::failNext(const std::string& elementName, const std::string& attributeOrAction,
                          platform::AXError error, int count) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->names.find(elementName);
  if (it == state_->names.end()) throw std::invalid_argument("no element named " + elementName);
  auto& queue = state_->failures[{it->second, attributeOrAction}];
  for (int i = 0; i < count; ++i) queue.push_back(error);
}

void SimDesktop::closeWindow(platform::WindowID window) {
  using namespace SimDesktopDetail;
  {
    std::scoped_lock guard(state_->lock);
    auto it = state_->windows.find(window);
    if (it == state_->windows.end()) return;
    closeWin(*state_, it->second, displays_, workspace_);
  }
  flush(*state_);
}

void SimDesktop::postNotification(const std::string& elementName, const std::string& notification) {
  {
    std::scoped_lock guard(state_->lock);
    auto it = state_->names.find(elementName);
    if (it == state_->names.end()) throw std::invalid_argument("no element named " + elementName);
    SimDesktopDetail::notify(*state_, it->second, notification);
  }
  SimDesktopDetail::flush(*state_);
}

void SimDesktop::setCurrentSpace(platform::DisplayID display, int index) {
  using namespace SimDesktopDetail;
  {
    std::scoped_lock guard(state_->lock);
    ensureSpaces(*state_, displays_);
    auto all = state_->spaces[display].all();
    if (index < 0 || index >= static_cast<int>(all.size())) throw std::out_of_range("no such Space");
    switchSpace(*state_, display, all[static_cast<size_t>(index)], workspace_);
  }
  flush(*state_);
}

void SimDesktop::setWindowListFails(bool fails) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  state_->listFails = fails;
}

// ------------------------------------------------------------------------------------------------
// Inspection

platform::AXUIElementRef SimDesktop::element(const std::string& name) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->names.find(name);
  return it == state_->names.end() ? nullptr : makeRef(*state_, it->second);
}

std::string SimDesktop::nameOf(const platform::AXUIElementRef& element) const {
  if (!element || element->owner() != state_.get()) return {};
  std::scoped_lock guard(state_->lock);
  auto it = state_->nodes.find(element->element());
  return it == state_->nodes.end() ? std::string() : it->second.name;
}

platform::AXUIElementRef SimDesktop::windowElement(platform::WindowID window) {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->windows.find(window);
  return it == state_->windows.end() ? nullptr : makeRef(*state_, it->second.node);
}

std::optional<platform::WindowID> SimDesktop::windowNumber(const std::string& windowName) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->names.find(windowName);
  if (it == state_->names.end() || state_->nodes.at(it->second).windowNumber == 0) return std::nullopt;
  return state_->nodes.at(it->second).windowNumber;
}

std::optional<SimWindowState> SimDesktop::window(platform::WindowID number) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->windows.find(number);
  if (it == state_->windows.end()) return std::nullopt;
  const Win& w = it->second;
  return SimWindowState{.number = w.number, .pid = w.pid, .name = w.name, .title = w.title, .frame = w.frame,
                        .minimized = w.minimized, .fullScreen = w.fullScreen, .visible = w.visible,
                        .closed = w.closed, .space = w.space};
}

std::optional<SimWindowState> SimDesktop::window(const std::string& windowName) const {
  using namespace SimDesktopDetail;
  auto number = windowNumber(windowName);
  return number ? window(*number) : std::nullopt;
}

std::optional<Rect> SimDesktop::frameOf(const std::string& elementName) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  auto it = state_->names.find(elementName);
  if (it == state_->names.end()) return std::nullopt;
  const Node& n = state_->nodes.at(it->second);
  if (n.windowNumber == 0 && !n.frame) return std::nullopt;
  return absoluteFrame(*state_, n);
}

std::optional<int32_t> SimDesktop::frontmostApplication() const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  return state_->frontmost;
}

std::vector<platform::WindowID> SimDesktop::windowOrder() const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  return state_->order;
}

std::vector<platform::SpaceID> SimDesktop::desktops(platform::DisplayID display) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  ensureSpaces(*state_, displays_);
  auto it = state_->spaces.find(display);
  return it == state_->spaces.end() ? std::vector<platform::SpaceID>{} : it->second.desktops;
}

platform::SpaceID SimDesktop::currentSpace(platform::DisplayID display) const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  ensureSpaces(*state_, displays_);
  auto it = state_->spaces.find(display);
  return it == state_->spaces.end() ? 0 : it->second.current;
}

std::vector<std::string> SimDesktop::presses() const {
  using namespace SimDesktopDetail;
  std::scoped_lock guard(state_->lock);
  return state_->presses;
}

// ------------------------------------------------------------------------------------------------
// Input

namespace SimDesktopDetail {

void moveToNeighbourSpace(State& s, const platform::Displays& displays, SimWorkspace* workspace, int direction) {
  const bool dragging = s.drag == DragKind::move && s.windows.contains(s.dragWindow);
  platform::DisplayID display = dragging ? displayOfWindow(s, displays, s.windows.at(s.dragWindow))
                                         : displayAt(displays, s.pointer);
  auto& sp = s.spaces[display];
  const auto all = sp.all();
  auto at = std::find(all.begin(), all.end(), sp.current);
  if (at == all.end()) return;
  const auto index = (at - all.begin()) + direction;
  if (index < 0 || index >= static_cast<long>(all.size())) return;  // the first or last Space
  const SpaceID to = all[static_cast<size_t>(index)];
  if (dragging) {
    Win& w = s.windows.at(s.dragWindow);
    // A full-screen Space takes no other window; a window on every Space has nowhere to go.
    if (w.space == 0 || w.fullScreen || std::find(sp.fullScreen.begin(), sp.fullScreen.end(), to) != sp.fullScreen.end())
      return;
    w.space = to;
  }
  switchSpace(s, display, to, workspace);
}

// Whether `handleEvent` leaves the state as it is for `e`: neither a mouse event nor a key the
// desktop acts on (Control with an arrow moves between desktops).
[[gnu::always_inline]] inline bool ignoresEvent(const platform::Event& e) {
  const platform::EventType type = e.type();
  if (platform::isMouseEventType(type)) return false;
  if (type != platform::EventType::keyDown || (e.flags() & platform::EventFlag::control) == 0) return true;
  const auto key = e.integerField(platform::EventField::keyboardEventKeycode);
  return key != kLeftArrowKey && key != kRightArrowKey;
}

void handleEvent(State& s, const platform::Displays& displays, SimWorkspace* workspace, const platform::Event& e) {
  using platform::EventType;
  const EventType type = e.type();
  if (platform::isMouseEventType(type)) s.pointer = e.location();
  const Point p = e.location();
  switch (type) {
    case EventType::leftMouseDown: {
      s.drag = DragKind::none;
      s.pressNode = 0;
      auto number = windowAt(s, p);
      if (!number) return;
      Win& w = s.windows.at(*number);
      raise(s, w);
      activate(s, w.pid, workspace);
      const Rect f = w.frame;
      const bool nearLeft = p.x < f.minX() + SimDesktop::kResizeCornerSize;
      const bool nearRight = p.x >= f.maxX() - SimDesktop::kResizeCornerSize;
      const bool nearTop = p.y < f.minY() + SimDesktop::kResizeCornerSize;
      const bool nearBottom = p.y >= f.maxY() - SimDesktop::kResizeCornerSize;
      s.dragWindow = *number;
      s.dragStart = p;
      s.dragStartFrame = f;
      if (w.resizable && !w.fullScreen && (nearLeft || nearRight) && (nearTop || nearBottom)) {
        s.drag = DragKind::resize;
        s.dragLeft = nearLeft;
        s.dragTop = nearTop;
        return;
      }
      const uint64_t hit = deepest(s, w.node, p);
      const Node& node = s.nodes.at(hit);
      if (hit != w.node && node.hasEnabled) {
        s.drag = DragKind::press;
        s.pressNode = hit;
        return;
      }
      if (p.y < f.minY() + w.titleBarHeight) s.drag = DragKind::move;
      return;
    }
    case EventType::leftMouseDragged: {
      if (!s.windows.contains(s.dragWindow)) return;
      Win& w = s.windows.at(s.dragWindow);
      if (w.closed) return;
      const double dx = p.x - s.dragStart.x;
      const double dy = p.y - s.dragStart.y;
      const Rect f0 = s.dragStartFrame;
      if (s.drag == DragKind::move && w.movable && !w.fullScreen) {
        setFrame(s, w, clampedFrame(w, displays, f0.offsetBy(dx, dy)));
      } else if (s.drag == DragKind::resize) {
        Rect f = f0;
        f.width = s.dragLeft ? f0.width - dx : f0.width + dx;
        f.height = s.dragTop ? f0.height - dy : f0.height + dy;
        f.width = std::max(f.width, w.minimumSize.width);
        f.height = std::max(f.height, w.minimumSize.height);
        if (w.maximumSize) {
          f.width = std::min(f.width, w.maximumSize->width);
          f.height = std::min(f.height, w.maximumSize->height);
        }
        // The corner opposite the dragged one stays where it was.
        if (s.dragLeft) f.x = f0.maxX() - f.width;
        if (s.dragTop) f.y = f0.maxY() - f.height;
        setFrame(s, w, f);
      }
      return;
    }
    case EventType::leftMouseUp: {
      if (s.drag == DragKind::press && s.pressNode != 0) {
        auto number = windowAt(s, p);
        if (number && deepest(s, s.windows.at(*number).node, p) == s.pressNode) {
          Node& node = s.nodes.at(s.pressNode);
          if (!node.destroyed) press(s, node, displays, workspace);
        }
      }
      s.drag = DragKind::none;
      s.pressNode = 0;
      return;
    }
    case EventType::keyDown: {
      if ((e.flags() & platform::EventFlag::control) == 0) return;
      const auto key = e.integerField(platform::EventField::keyboardEventKeycode);
      if (key == kLeftArrowKey) moveToNeighbourSpace(s, displays, workspace, -1);
      if (key == kRightArrowKey) moveToNeighbourSpace(s, displays, workspace, +1);
      return;
    }
    default:
      return;
  }
}

}  // namespace SimDesktopDetail

void SimDesktop::attach(EventSystem& events) {
  using namespace SimDesktopDetail;
  std::weak_ptr<State> weak = state_;
  displaysSubscription_ = displays_.addScreenParametersObserver([weak] {
    if (auto s = weak.lock()) {
      std::scoped_lock guard(s->lock);
      s->spacesCurrent = false;
    }
  });
  // The observer keeps the state itself (the state holds no subscription): a delivered event
  // costs no reference counting.
  eventSubscription_ = events.observeDelivered([this, s = state_](const platform::Event& e) {
    // Most keys change nothing here; with the desktops read, such an event needs no lock.
    if (ignoresEvent(e) && s->spacesCurrent.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> work;
    {
      std::scoped_lock guard(s->lock);
      // Reading the display list builds it: done once per change of the displays, not per event.
      if (!s->spacesCurrent) s->spacesCurrent = ensureSpaces(*s, displays_);
      handleEvent(*s, displays_, workspace_, e);
      // What the event queued runs once the lock is released, as `flush` would run it.
      work.swap(s->outbox);
    }
    for (auto& w : work) w();
  });
}

}  // namespace corvane::sim
