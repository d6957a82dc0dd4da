#include "platform/live/AtSpiAccessibility.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/Dispatch.h"
#include "platform/live/AtSpiBus.h"
#include "platform/live/AtSpiMapping.h"
#include "platform/live/X11Desktop.h"

namespace corvane::live {

using platform::AXError;
using platform::AXResult;
using platform::AXUIElementRef;
using platform::AXValue;

namespace atspi_accessibility {

// Element ids: the window manager's ids pass through (their kinds sit in the top byte, 1 to 4);
// bus elements carry this kind and their index in the element table.
constexpr uint64_t kBusKind = 0x20;
constexpr uint64_t kWindowKind = 3;
constexpr uint64_t kApplicationKind = 2;
constexpr uint64_t kSystemWideKind = 1;
constexpr uint64_t kindOf(uint64_t e) { return e >> 56; }
constexpr uint32_t lowOf(uint64_t e) { return static_cast<uint32_t>(e & 0xFFFFFFFFu); }
constexpr uint64_t busElement(uint64_t index) { return (kBusKind << 56) | index; }
constexpr uint64_t windowElement(uint32_t window) { return (kWindowKind << 56) | window; }
constexpr uint64_t applicationElement(int32_t pid) { return (kApplicationKind << 56) | static_cast<uint32_t>(pid); }

// Limits of the searches one request makes.
constexpr size_t kMaxSearchNodes = 256;
constexpr int kMaxSearchDepth = 10;
constexpr int kMaxHitDepth = 32;
constexpr int kMaxParentWalk = 48;
constexpr size_t kMaxFrames = 64;
// How long a menu item's key binding is trusted before it is read again (seconds).
constexpr double kKeyBindingLife = 2.0;

constexpr const char* kFocusedUIElementChanged = "AXFocusedUIElementChanged";
bool isBusEvent(const std::string& name) {
  return name == kFocusedUIElementChanged || name == platform::kAXUIElementDestroyedNotification;
}

class Deadline {
 public:
  explicit Deadline(double seconds)
      : end_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::duration<double>(seconds))) {}
  double left() const { return std::chrono::duration<double>(end_ - std::chrono::steady_clock::now()).count(); }
  bool passed() const { return left() <= 0; }

 private:
  std::chrono::steady_clock::time_point end_;
};

AXError errorOf(AtSpiStatus status) {
  switch (status) {
    case AtSpiStatus::ok: return AXError::success;
    case AtSpiStatus::timedOut: return AXError::cannotComplete;
    case AtSpiStatus::gone:
    case AtSpiStatus::unreachable: return AXError::invalidUIElement;
    case AtSpiStatus::unsupported: return AXError::attributeUnsupported;
    case AtSpiStatus::malformed: return AXError::failure;
  }
  return AXError::failure;
}

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Toolkits' names of the actions that press (Qt "Press", GTK "click"/"activate"/"press").
bool isPressAction(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "press" || name == "click" || name == "activate" || name == "toggle" || name == "jump";
}
bool isShowMenuAction(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "showmenu" || name == "show menu" || name == "popup";
}

class Observer;

}  // namespace atspi_accessibility


struct AtSpiAccessibility::State {
  struct Entry {
    AtSpiObject object;
    int32_t pid = 0;
    bool inMenuBar = false;
    std::optional<uint32_t> role;
    double keyReadAt = -1;
    std::optional<atspi::MenuKeyEquivalent> key;
    uint64_t lastUse = 0;
  };

  std::mutex lock;
  // The bus elements handed out, by the serial number in their element id (never reused, so an
  // element that was dropped answers as gone rather than as another).
  std::unordered_map<uint64_t, Entry> entries;
  std::map<AtSpiObject, uint64_t> ids;
  uint64_t nextSerial = 0;
  uint64_t uses = 0;
  std::map<uint32_t, AtSpiObject> frames;           // window → its frame on the bus
  std::map<AtSpiObject, uint32_t> windowsOfFrames;  // and back
  std::map<int32_t, AtSpiObject> focused;           // the last focus per process
  std::vector<std::weak_ptr<atspi_accessibility::Observer>> observers;
  std::atomic<double> systemWideTimeout{0};
  const void* x11Owner = nullptr;

  // The element id of a bus object, made when new. Under the lock.
  uint64_t idFor(const AtSpiObject& object, int32_t pid) {
    if (auto it = ids.find(object); it != ids.end()) {
      touch(it->second);
      return it->second;
    }
    const uint64_t id = atspi_accessibility::busElement(nextSerial++);
    Entry e;
    e.object = object;
    e.pid = pid;
    e.lastUse = ++uses;
    ids.emplace(object, id);
    entries.emplace(id, std::move(e));
    boundEntries();  // the newest stays
    return id;
  }
  Entry* find(uint64_t id) {
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
  }
  void touch(uint64_t id) {
    if (auto* e = find(id)) e->lastUse = ++uses;
  }
  // An element gone from its application takes its entry with it.
  void forget(const AtSpiObject& object) {
    if (auto it = ids.find(object); it != ids.end()) {
      entries.erase(it->second);
      ids.erase(it);
    }
  }
  // Elements no event ever says are gone (a busy page's focus moving over thousands) are
  // bounded: past kMaxElements the quarter used longest ago goes.
  void boundEntries() {
    if (entries.size() <= kMaxElements) return;
    std::vector<std::pair<uint64_t, uint64_t>> byUse;
    byUse.reserve(entries.size());
    for (const auto& [id, e] : entries) byUse.emplace_back(e.lastUse, id);
    const size_t drop = entries.size() - kMaxElements * 3 / 4;
    std::nth_element(byUse.begin(), byUse.begin() + static_cast<std::ptrdiff_t>(drop), byUse.end());
    for (size_t i = 0; i < drop; ++i) {
      auto it = entries.find(byUse[i].second);
      ids.erase(it->second.object);
      entries.erase(it);
    }
  }
};

namespace atspi_accessibility {

// One observer: the window manager's observer for its notifications, plus the registrations for
// the bus's events.
class Observer final : public platform::AXObserver {
 public:
  Observer(const void* owner, int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback)
      : owner_(owner), pid_(pid), queue_(queue), callback_(std::move(callback)) {}

  void setInner(std::shared_ptr<platform::AXObserver> inner, const void* innerOwner) {
    inner_ = std::move(inner);
    innerOwner_ = innerOwner;
  }

  AXError addNotification(const AXUIElementRef& e, const std::string& notification) override {
    if (!e || e->owner() != owner_) return AXError::illegalArgument;
    const bool busEvent = isBusEvent(notification);
    if (kindOf(e->element()) != kBusKind) {
      const AXError inner = inner_->addNotification(innerRef(e), notification);
      if (!busEvent || (inner != AXError::success && inner != AXError::notificationAlreadyRegistered)) return inner;
    } else if (!busEvent) {
      return AXError::notificationUnsupported;
    }
    std::scoped_lock guard(lock_);
    const std::pair entry{e->element(), notification};
    if (std::find(registrations_.begin(), registrations_.end(), entry) != registrations_.end())
      return AXError::notificationAlreadyRegistered;
    registrations_.push_back(entry);
    return AXError::success;
  }

  AXError removeNotification(const AXUIElementRef& e, const std::string& notification) override {
    if (!e || e->owner() != owner_) return AXError::illegalArgument;
    bool had = false;
    {
      std::scoped_lock guard(lock_);
      auto it = std::find(registrations_.begin(), registrations_.end(), std::pair{e->element(), notification});
      if (it != registrations_.end()) {
        registrations_.erase(it);
        had = true;
      }
    }
    if (kindOf(e->element()) == kBusKind) return had ? AXError::success : AXError::notificationNotRegistered;
    const AXError inner = inner_->removeNotification(innerRef(e), notification);
    return had ? AXError::success : inner;
  }

  // A bus event of this observer's process: delivered when registered on the element or on the
  // application.
  void deliver(const std::shared_ptr<Observer>& self, int32_t pid, uint64_t target, const std::string& notification) {
    if (pid != pid_) return;
    bool wanted = false;
    {
      std::scoped_lock guard(lock_);
      for (const auto& [id, name] : registrations_)
        if (name == notification && (id == target || id == applicationElement(pid))) wanted = true;
    }
    if (wanted) forward(self, target, notification);
  }

  void forward(const std::shared_ptr<Observer>& self, uint64_t target, const std::string& notification) {
    queue_.async([self, target, notification] { self->call(target, notification); });
  }
  // On the observer's queue already (the window manager's notifications).
  void call(uint64_t target, const std::string& notification) {
    auto ref = std::make_shared<platform::AXUIElement>(target, owner_);
    callback_(*this, ref, notification);
  }

 private:
  AXUIElementRef innerRef(const AXUIElementRef& e) const {
    auto r = std::make_shared<platform::AXUIElement>(e->element(), innerOwner_);
    r->setMessagingTimeoutValue(e->messagingTimeout());
    return r;
  }

  const void* owner_;
  int32_t pid_;
  platform::DispatchQueue& queue_;
  platform::AXObserverCallback callback_;
  std::shared_ptr<platform::AXObserver> inner_;
  const void* innerOwner_ = nullptr;
  std::mutex lock_;
  std::vector<std::pair<uint64_t, std::string>> registrations_;
};

// The work of one request: the bus, the state and the request's deadline.
class Request {
 public:
  Request(AtSpiAccessibility::State& state, AtSpiBus& bus, X11Desktop& windows, double timeout)
      : state_(state), bus_(bus), windows_(windows), deadline_(timeout) {}

  double left() const { return deadline_.left(); }
  bool passed() const { return deadline_.passed(); }

  AXUIElementRef ref(uint64_t id) const { return std::make_shared<platform::AXUIElement>(id, &state_); }

  // The element of a bus object: the window's own element when it is a known frame.
  AXUIElementRef refFor(const AtSpiObject& object, int32_t pid, bool inMenuBar = false) {
    std::scoped_lock guard(state_.lock);
    if (auto w = state_.windowsOfFrames.find(object); w != state_.windowsOfFrames.end())
      return ref(windowElement(w->second));
    const uint64_t id = state_.idFor(object, pid);
    if (inMenuBar) state_.find(id)->inMenuBar = true;
    return ref(id);
  }

  std::optional<AtSpiAccessibility::State::Entry> entry(uint64_t id) {
    std::scoped_lock guard(state_.lock);
    auto* e = kindOf(id) == kBusKind ? state_.find(id) : nullptr;
    if (!e) return std::nullopt;
    e->lastUse = ++state_.uses;
    return *e;
  }

  AtSpiReply<uint32_t> freshRole(const AtSpiObject& object) {
    auto answer = bus_.role(object, left());
    if (answer.ok()) rememberRole(object, answer.value);
    return answer;
  }

  // Roles do not change: asked for once per element.
  AtSpiReply<uint32_t> role(const AtSpiObject& object) {
    {
      std::scoped_lock guard(state_.lock);
      if (auto it = state_.ids.find(object); it != state_.ids.end())
        if (auto r = state_.find(it->second)->role) return {AtSpiStatus::ok, *r};
    }
    auto answer = bus_.role(object, left());
    if (answer.ok()) rememberRole(object, answer.value);
    return answer;
  }

  void rememberRole(const AtSpiObject& object, uint32_t role) {
    std::scoped_lock guard(state_.lock);
    if (auto it = state_.ids.find(object); it != state_.ids.end()) state_.find(it->second)->role = role;
  }

  // The application of a process on the bus.
  std::optional<AtSpiObject> application(int32_t pid) {
    if (pid <= 0) return std::nullopt;
    auto apps = bus_.applications(left());
    if (!apps.ok()) return std::nullopt;
    for (const auto& app : apps.value) {
      if (passed()) return std::nullopt;
      auto owner = bus_.processId(app.service, left());
      if (owner.ok() && owner.value == pid) return app;
    }
    return std::nullopt;
  }

  // The frame on the bus of a window, found by process id and client area or title.
  std::optional<AtSpiObject> frameOf(uint32_t windowId) {
    {
      std::scoped_lock guard(state_.lock);
      if (auto it = state_.frames.find(windowId); it != state_.frames.end()) return it->second;
    }
    // Only this machine's processes publish on this accessibility bus.
    auto w = windows_.window(windowId);
    if (!w || !w->localProcess) return std::nullopt;
    auto app = application(w->pid);
    if (!app) return std::nullopt;
    auto frames = bus_.children(*app, left());
    if (!frames.ok()) return std::nullopt;
    std::optional<AtSpiObject> best;
    int bestScore = 0;
    for (size_t i = 0; i < frames.value.size() && i < kMaxFrames && !passed(); ++i) {
      const auto& frame = frames.value[i];
      {
        std::scoped_lock guard(state_.lock);
        if (auto other = state_.windowsOfFrames.find(frame);
            other != state_.windowsOfFrames.end() && other->second != windowId)
          continue;
      }
      int score = 0;
      if (auto r = bus_.extents(frame, left()); r.ok() && r.value.width > 0) {
        const Rect& e = r.value;
        const Rect& c = w->client;
        if (std::abs(e.x - c.x) <= 3 && std::abs(e.y - c.y) <= 3 && std::abs(e.width - c.width) <= 3 &&
            std::abs(e.height - c.height) <= 3)
          score += 4;
        else if (w->frame.insetBy(-3, -3).containsRect(e))
          score += 1;
      }
      if (auto n = bus_.name(frame, left()); n.ok() && !n.value.empty() && n.value == w->title) score += 2;
      if (score > bestScore) {
        bestScore = score;
        best = frame;
      }
    }
    if (!best || bestScore < 2) return std::nullopt;
    // Matches of windows that closed go before they pile up.
    const auto open = windows_.clientsFrontToBack();
    std::scoped_lock guard(state_.lock);
    if (state_.frames.size() >= kMaxFrames)
      for (auto it = state_.frames.begin(); it != state_.frames.end();) {
        if (std::find(open.begin(), open.end(), it->first) != open.end()) {
          ++it;
          continue;
        }
        state_.windowsOfFrames.erase(it->second);
        it = state_.frames.erase(it);
      }
    state_.frames[windowId] = *best;
    state_.windowsOfFrames[*best] = windowId;
    return best;
  }

  void forgetFrame(uint32_t windowId) {
    std::scoped_lock guard(state_.lock);
    if (auto it = state_.frames.find(windowId); it != state_.frames.end()) {
      state_.windowsOfFrames.erase(it->second);
      state_.frames.erase(it);
    }
  }

  // The X11 window an element belongs to: up its parents to a known frame, or to the top of the
  // application's tree, whose frame is then matched among the process's windows. A walk cut
  // short by a parent that could not be read (a time-out, a peer gone) clears `complete`: its
  // "no window" is not an answer.
  std::optional<uint32_t> windowOf(const AtSpiObject& object, int32_t pid, bool& complete) {
    complete = true;
    AtSpiObject current = object;
    AtSpiObject top = object;
    for (int i = 0; i < kMaxParentWalk && !passed(); ++i) {
      {
        std::scoped_lock guard(state_.lock);
        if (auto w = state_.windowsOfFrames.find(current); w != state_.windowsOfFrames.end()) return w->second;
      }
      if (current.isApplicationRoot()) break;
      top = current;
      auto parent = bus_.parent(current, left());
      if (!parent.ok()) {
        complete = false;
        return std::nullopt;
      }
      if (parent.value.isNull()) break;
      current = parent.value;
    }
    for (const auto& w : windows_.windowsOf(pid)) {
      if (passed()) continue;
      if (auto frame = frameOf(w.id); frame && *frame == top) return w.id;
    }
    return std::nullopt;
  }

  // Breadth-first through a subtree for the first element `match` accepts.
  template <class Match>
  std::optional<AtSpiObject> search(const AtSpiObject& root, Match match, int maxDepth = kMaxSearchDepth) {
    std::deque<std::pair<AtSpiObject, int>> queue{{root, 0}};
    std::set<AtSpiObject> seen;
    while (!queue.empty() && seen.size() < kMaxSearchNodes && !passed()) {
      auto [object, depth] = queue.front();
      queue.pop_front();
      if (!seen.insert(object).second) continue;
      if (depth > 0 && match(object)) return object;
      if (depth >= maxDepth) continue;
      auto kids = bus_.children(object, left());
      if (!kids.ok()) continue;
      for (auto& kid : kids.value) queue.emplace_back(std::move(kid), depth + 1);
    }
    return std::nullopt;
  }

  std::optional<AtSpiObject> defaultButton(const AtSpiObject& root) {
    return search(root, [&](const AtSpiObject& o) {
      auto r = role(o);
      if (!r.ok() || !atspi::isButtonRole(r.value)) return false;
      auto s = bus_.states(o, left());
      return s.ok() && s.value.has(atspi::kStateIsDefault);
    });
  }

  std::optional<AtSpiObject> menuBar(const AtSpiObject& root) {
    return search(
        root,
        [&](const AtSpiObject& o) {
          auto r = role(o);
          return r.ok() && r.value == atspi::kRoleMenuBar;
        },
        3);
  }

  std::optional<atspi::MenuKeyEquivalent> keyEquivalent(uint64_t id, const AtSpiObject& object, AXError& error) {
    {
      std::scoped_lock guard(state_.lock);
      const auto* e = state_.find(id);
      if (e && e->keyReadAt >= 0 && secondsNow() - e->keyReadAt < kKeyBindingLife) return e->key;
    }
    auto binding = bus_.keyBinding(object, 0, left());
    // A menu item without actions has no binding: not an error of the request.
    if (!binding.ok() && binding.status != AtSpiStatus::unsupported) {
      error = errorOf(binding.status);
      return std::nullopt;
    }
    auto key = binding.ok() ? atspi::parseKeyBinding(binding.value) : std::nullopt;
    std::scoped_lock guard(state_.lock);
    if (auto* e = state_.find(id)) {
      e->keyReadAt = secondsNow();
      e->key = key;
    }
    return key;
  }

  AtSpiBus& bus() { return bus_; }
  X11Desktop& windows() { return windows_; }

 private:
  AtSpiAccessibility::State& state_;
  AtSpiBus& bus_;
  X11Desktop& windows_;
  Deadline deadline_;
};

AXResult<AXValue> answer(AXValue v) {
  return v.isEmpty() ? AXResult<AXValue>{AXError::noValue, {}} : AXResult<AXValue>{AXError::success, std::move(v)};
}

bool isMenuItemRole(uint32_t role) {
  return role == atspi::kRoleMenuItem || role == atspi::kRoleCheckMenuItem || role == atspi::kRoleRadioMenuItem ||
         role == atspi::kRoleMenu || role == atspi::kRoleTearoffMenuItem;
}

}  // namespace atspi_accessibility

AtSpiAccessibility::AtSpiAccessibility(X11Desktop& windows, AtSpiBus& bus)
    : windows_(windows), bus_(bus), state_(std::make_shared<State>()) {
  using namespace atspi_accessibility;
  state_->x11Owner = windows_.createSystemWide()->owner();
  std::weak_ptr<State> weak = state_;
  events_ = bus_.addEventObserver([weak](const AtSpiEvent& event) {
    auto state = weak.lock();
    if (!state || event.pid <= 0) return;
    uint64_t target = 0;
    std::vector<std::shared_ptr<Observer>> observers;
    {
      std::scoped_lock guard(state->lock);
      if (auto w = state->windowsOfFrames.find(event.object); w != state->windowsOfFrames.end()) {
        target = windowElement(w->second);
        // A frame that goes takes its match with it; the window manager reports the window.
        if (event.kind == AtSpiEvent::Kind::destroyed) {
          state->frames.erase(w->second);
          state->windowsOfFrames.erase(w);
          return;
        }
      } else if (event.kind == AtSpiEvent::Kind::focused) {
        target = state->idFor(event.object, event.pid);
      } else {
        // Told with the id it had (or a fresh one that names nothing), then forgotten.
        auto it = state->ids.find(event.object);
        target = it != state->ids.end() ? it->second : busElement(state->nextSerial++);
        state->forget(event.object);
      }
      if (event.kind == AtSpiEvent::Kind::focused) state->focused[event.pid] = event.object;
      else if (auto f = state->focused.find(event.pid); f != state->focused.end() && f->second == event.object)
        state->focused.erase(f);
      std::erase_if(state->observers, [](const auto& o) { return o.expired(); });
      for (const auto& o : state->observers)
        if (auto strong = o.lock()) observers.push_back(std::move(strong));
    }
    const std::string name = event.kind == AtSpiEvent::Kind::focused
                                 ? std::string(kFocusedUIElementChanged)
                                 : std::string(platform::kAXUIElementDestroyedNotification);
    for (const auto& o : observers) o->deliver(o, event.pid, target, name);
  });
}

AtSpiAccessibility::~AtSpiAccessibility() = default;

size_t AtSpiAccessibility::elementCount() const {
  std::scoped_lock guard(state_->lock);
  return state_->entries.size();
}

namespace {

AXUIElementRef innerRef(const AXUIElementRef& ref, const void* owner) {
  auto r = std::make_shared<platform::AXUIElement>(ref->element(), owner);
  r->setMessagingTimeoutValue(ref->messagingTimeout());
  return r;
}

// The window manager's answer with its elements made this service's.
AXValue outerValue(const AXValue& value, const void* owner) {
  if (auto e = value.elementValue()) return AXValue(std::make_shared<platform::AXUIElement>(e->element(), owner));
  if (auto array = value.arrayValue()) {
    AXValue::Array out;
    for (const auto& v : *array) out.push_back(outerValue(v, owner));
    return AXValue(std::move(out));
  }
  return value;
}

double timeoutOf(const AXUIElementRef& ref, double systemWide) {
  if (ref->messagingTimeout() > 0) return ref->messagingTimeout();
  if (systemWide > 0) return systemWide;
  return platform::kAXDefaultMessagingTimeout;
}

}  // namespace

AXUIElementRef AtSpiAccessibility::createSystemWide() {
  using namespace atspi_accessibility;
  return std::make_shared<platform::AXUIElement>(kSystemWideKind << 56, state_.get());
}

AXUIElementRef AtSpiAccessibility::createApplication(int32_t pid) {
  using namespace atspi_accessibility;
  return std::make_shared<platform::AXUIElement>(applicationElement(pid), state_.get());
}

AXResult<std::vector<std::string>> AtSpiAccessibility::copyAttributeNames(const AXUIElementRef& ref) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  const uint64_t e = ref->element();
  if (kindOf(e) != kBusKind) {
    auto names = windows_.copyAttributeNames(innerRef(ref, state_->x11Owner));
    if (!names.ok()) return names;
    if (kindOf(e) == kApplicationKind) {
      names.value.push_back(platform::kAXMenuBarAttribute);
      names.value.push_back(platform::kAXFocusedUIElementAttribute);
    }
    if (kindOf(e) == kWindowKind) names.value.push_back(platform::kAXDefaultButtonAttribute);
    return names;
  }
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));
  auto entry = request.entry(e);
  if (!entry) return {AXError::invalidUIElement, {}};
  std::vector<std::string> names{"AXRole",    "AXSubrole",  "AXTitle",  "AXDescription", "AXPosition",
                                 "AXSize",    "AXFrame",    "AXEnabled", "AXFocused",    "AXHidden",
                                 "AXSelected", "AXChildren", "AXParent", "AXWindow"};
  auto role = request.role(entry->object);
  if (!role.ok()) return {errorOf(role.status), {}};
  if (isMenuItemRole(role.value))
    for (const char* n : {"AXMenuItemCmdChar", "AXMenuItemCmdVirtualKey", "AXMenuItemCmdGlyph", "AXMenuItemCmdModifiers"})
      names.emplace_back(n);
  if (atspi::isWindowRole(role.value)) names.emplace_back(platform::kAXDefaultButtonAttribute);
  return {AXError::success, std::move(names)};
}

AXResult<AXValue> AtSpiAccessibility::copyAttributeValue(const AXUIElementRef& ref, std::string_view a) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  const uint64_t e = ref->element();
  const void* x11 = state_->x11Owner;
  auto fromWindows = [&] {
    auto r = windows_.copyAttributeValue(innerRef(ref, x11), a);
    if (r.ok()) r.value = outerValue(r.value, state_.get());
    return r;
  };
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));

  if (kindOf(e) == kApplicationKind) {
    const auto pid = static_cast<int32_t>(lowOf(e));
    if (a == platform::kAXMenuBarAttribute) {
      // The main window's frame first, then the other windows, then any top-level element.
      std::vector<uint32_t> order;
      if (auto main = windows_.copyAttributeValue(innerRef(ref, x11), platform::kAXMainWindowAttribute); main.ok())
        if (auto w = main.value.elementValue()) order.push_back(lowOf(w->element()));
      for (const auto& w : windows_.windowsOf(pid))
        if (std::find(order.begin(), order.end(), w.id) == order.end()) order.push_back(w.id);
      if (order.empty()) return fromWindows();
      for (uint32_t id : order) {
        if (request.passed()) return {AXError::cannotComplete, {}};
        if (auto frame = request.frameOf(id))
          if (auto bar = request.menuBar(*frame)) return answer(request.refFor(*bar, pid));
      }
      if (auto app = request.application(pid))
        if (auto bar = request.menuBar(*app)) return answer(request.refFor(*bar, pid));
      return {request.passed() ? AXError::cannotComplete : AXError::noValue, {}};
    }
    if (a == platform::kAXFocusedUIElementAttribute) {
      std::optional<AtSpiObject> focused;
      {
        std::scoped_lock guard(state_->lock);
        if (auto it = state_->focused.find(pid); it != state_->focused.end()) focused = it->second;
      }
      if (!focused) return {AXError::noValue, {}};
      return answer(request.refFor(*focused, pid));
    }
    return fromWindows();
  }

  if (kindOf(e) == kWindowKind) {
    const uint32_t id = lowOf(e);
    if (a == platform::kAXChildrenAttribute) {
      auto own = fromWindows();
      if (!own.ok()) return own;
      AXValue::Array out = own.value.arrayValue().value_or(AXValue::Array{});
      auto w = windows_.window(id);
      if (auto frame = w ? request.frameOf(id) : std::nullopt) {
        auto kids = request.bus().children(*frame, request.left());
        if (kids.status == AtSpiStatus::gone) request.forgetFrame(id);
        if (kids.ok())
          for (const auto& kid : kids.value) out.emplace_back(request.refFor(kid, w->pid));
      }
      return answer(AXValue(std::move(out)));
    }
    if (a == platform::kAXDefaultButtonAttribute) {
      auto w = windows_.window(id);
      if (!w) return {AXError::invalidUIElement, {}};
      auto frame = request.frameOf(id);
      if (!frame) return {request.passed() ? AXError::cannotComplete : AXError::noValue, {}};
      if (auto button = request.defaultButton(*frame)) return answer(request.refFor(*button, w->pid));
      return {request.passed() ? AXError::cannotComplete : AXError::noValue, {}};
    }
    return fromWindows();
  }

  if (kindOf(e) != kBusKind) return fromWindows();

  auto entry = request.entry(e);
  if (!entry) return {AXError::invalidUIElement, {}};
  const AtSpiObject& object = entry->object;
  auto& bus = request.bus();
  // The role itself is always asked for: reading it tells whether the element still exists.
  const bool roleWanted = a == platform::kAXRoleAttribute || a == platform::kAXSubroleAttribute;
  auto role = roleWanted ? request.freshRole(object) : request.role(object);
  if (!role.ok()) return {errorOf(role.status), {}};
  auto states = [&]() { return bus.states(object, request.left()); };

  if (a == platform::kAXRoleAttribute || a == platform::kAXSubroleAttribute) {
    atspi::RoleContext context{.inMenuBar = entry->inMenuBar};
    if (role.value == atspi::kRoleText) {
      auto s = states();
      context.multiLine = s.ok() && s.value.has(atspi::kStateMultiLine);
    }
    const auto roles = atspi::axRoles(role.value, context);
    if (a == platform::kAXRoleAttribute) return answer(roles.role);
    return roles.subrole ? answer(*roles.subrole) : AXResult<AXValue>{AXError::noValue, {}};
  }
  if (a == platform::kAXTitleAttribute || a == platform::kAXDescriptionAttribute) {
    auto text = a == platform::kAXTitleAttribute ? bus.name(object, request.left())
                                                 : bus.description(object, request.left());
    if (!text.ok()) return {errorOf(text.status), {}};
    return {AXError::success, AXValue(std::move(text.value))};
  }
  if (a == platform::kAXPositionAttribute || a == platform::kAXSizeAttribute || a == platform::kAXFrameAttribute) {
    auto r = bus.extents(object, request.left());
    if (!r.ok()) return {errorOf(r.status), {}};
    if (a == platform::kAXPositionAttribute) return answer(r.value.origin());
    if (a == platform::kAXSizeAttribute) return answer(r.value.size());
    return answer(r.value);
  }
  if (a == platform::kAXEnabledAttribute || a == platform::kAXFocusedAttribute || a == platform::kAXHiddenAttribute ||
      a == "AXSelected" || a == platform::kAXModalAttribute || a == platform::kAXMinimizedAttribute) {
    auto s = states();
    if (!s.ok()) return {errorOf(s.status), {}};
    if (a == platform::kAXEnabledAttribute) return answer(s.value.enabled());
    if (a == platform::kAXFocusedAttribute) return answer(s.value.has(atspi::kStateFocused));
    if (a == platform::kAXHiddenAttribute) return answer(!s.value.has(atspi::kStateVisible));
    if (a == platform::kAXModalAttribute) return answer(s.value.has(atspi::kStateModal));
    if (a == platform::kAXMinimizedAttribute) return answer(s.value.has(atspi::kStateIconified));
    return answer(s.value.has(atspi::kStateSelected));
  }
  if (a == platform::kAXChildrenAttribute) {
    auto kids = bus.children(object, request.left());
    if (!kids.ok()) return {errorOf(kids.status), {}};
    const bool menuBar = role.value == atspi::kRoleMenuBar;
    AXValue::Array out;
    for (const auto& kid : kids.value) out.emplace_back(request.refFor(kid, entry->pid, menuBar));
    return answer(AXValue(std::move(out)));
  }
  if (a == platform::kAXParentAttribute) {
    auto parent = bus.parent(object, request.left());
    if (!parent.ok()) return {errorOf(parent.status), {}};
    if (parent.value.isNull()) return {AXError::noValue, {}};
    if (parent.value.isApplicationRoot()) return answer(createApplication(entry->pid));
    return answer(request.refFor(parent.value, entry->pid));
  }
  if (a == platform::kAXWindowAttribute || a == "AXTopLevelUIElement") {
    bool complete = true;
    if (auto w = request.windowOf(object, entry->pid, complete)) return answer(request.ref(windowElement(*w)));
    return {!complete || request.passed() ? AXError::cannotComplete : AXError::noValue, {}};
  }
  if (a == platform::kAXDefaultButtonAttribute) {
    if (!atspi::isWindowRole(role.value)) return {AXError::attributeUnsupported, {}};
    if (auto button = request.defaultButton(object)) return answer(request.refFor(*button, entry->pid));
    return {request.passed() ? AXError::cannotComplete : AXError::noValue, {}};
  }
  if (a == platform::kAXMenuItemCmdCharAttribute || a == platform::kAXMenuItemCmdVirtualKeyAttribute ||
      a == platform::kAXMenuItemCmdGlyphAttribute || a == platform::kAXMenuItemCmdModifiersAttribute) {
    if (!isMenuItemRole(role.value)) return {AXError::attributeUnsupported, {}};
    AXError error = AXError::success;
    auto key = request.keyEquivalent(e, object, error);
    if (error != AXError::success) return {error, {}};
    if (!key) return {AXError::noValue, {}};
    if (a == platform::kAXMenuItemCmdCharAttribute)
      return key->character ? answer(*key->character) : AXResult<AXValue>{AXError::noValue, {}};
    if (a == platform::kAXMenuItemCmdVirtualKeyAttribute)
      return key->virtualKey ? answer(*key->virtualKey) : AXResult<AXValue>{AXError::noValue, {}};
    if (a == platform::kAXMenuItemCmdGlyphAttribute)
      return key->glyph ? answer(*key->glyph) : AXResult<AXValue>{AXError::noValue, {}};
    return answer(static_cast<int64_t>(key->modifiers));
  }
  return {AXError::attributeUnsupported, {}};
}

AXResult<bool> AtSpiAccessibility::isAttributeSettable(const AXUIElementRef& ref, std::string_view a) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, false};
  if (kindOf(ref->element()) != kBusKind) return windows_.isAttributeSettable(innerRef(ref, state_->x11Owner), a);
  return {AXError::success, a == platform::kAXFocusedAttribute};
}

AXError AtSpiAccessibility::setAttributeValue(const AXUIElementRef& ref, std::string_view a, const AXValue& value) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return AXError::illegalArgument;
  if (kindOf(ref->element()) != kBusKind) return windows_.setAttributeValue(innerRef(ref, state_->x11Owner), a, value);
  if (a != platform::kAXFocusedAttribute) return AXError::attributeUnsupported;
  auto flag = value.boolValue();
  if (!flag) return AXError::illegalArgument;
  if (!*flag) return AXError::success;
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));
  auto entry = request.entry(ref->element());
  if (!entry) return AXError::invalidUIElement;
  auto r = bus_.grabFocus(entry->object, request.left());
  return r.ok() ? (r.value ? AXError::success : AXError::cannotComplete) : errorOf(r.status);
}

AXResult<std::vector<std::string>> AtSpiAccessibility::copyActionNames(const AXUIElementRef& ref) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  if (kindOf(ref->element()) != kBusKind) return windows_.copyActionNames(innerRef(ref, state_->x11Owner));
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));
  auto entry = request.entry(ref->element());
  if (!entry) return {AXError::invalidUIElement, {}};
  auto names = bus_.actionNames(entry->object, request.left());
  if (names.status == AtSpiStatus::unsupported) return {AXError::success, {}};
  if (!names.ok()) return {errorOf(names.status), {}};
  std::vector<std::string> out;
  for (const auto& n : names.value) {
    const char* mapped = isPressAction(n) ? platform::kAXPressAction : isShowMenuAction(n) ? platform::kAXShowMenuAction : nullptr;
    if (mapped && std::find(out.begin(), out.end(), mapped) == out.end()) out.emplace_back(mapped);
  }
  return {AXError::success, std::move(out)};
}

AXError AtSpiAccessibility::performAction(const AXUIElementRef& ref, std::string_view action) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return AXError::illegalArgument;
  if (kindOf(ref->element()) != kBusKind) return windows_.performAction(innerRef(ref, state_->x11Owner), action);
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));
  auto entry = request.entry(ref->element());
  if (!entry) return AXError::invalidUIElement;
  auto names = bus_.actionNames(entry->object, request.left());
  if (names.status == AtSpiStatus::unsupported) return AXError::actionUnsupported;
  if (!names.ok()) return errorOf(names.status);
  for (size_t i = 0; i < names.value.size(); ++i) {
    const bool wanted = (action == platform::kAXPressAction && isPressAction(names.value[i])) ||
                        (action == platform::kAXShowMenuAction && isShowMenuAction(names.value[i]));
    if (!wanted) continue;
    auto done = bus_.doAction(entry->object, static_cast<int32_t>(i), request.left());
    if (!done.ok()) return errorOf(done.status) == AXError::attributeUnsupported ? AXError::actionUnsupported
                                                                                 : errorOf(done.status);
    return AXError::success;
  }
  return AXError::actionUnsupported;
}

AXResult<AXUIElementRef> AtSpiAccessibility::copyElementAtPosition(const AXUIElementRef& ref, float x, float y) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, nullptr};
  auto hit = windows_.copyElementAtPosition(innerRef(ref, state_->x11Owner), x, y);
  if (!hit.ok()) return hit;
  const uint64_t e = hit.value->element();
  AXUIElementRef outer = std::make_shared<platform::AXUIElement>(e, state_.get());
  if (kindOf(e) != kWindowKind) return {AXError::success, outer};
  // Inside the client area the toolkit knows what lies under the point.
  const Point p{x, y};
  auto w = windows_.window(lowOf(e));
  if (!w || !w->client.contains(p)) return {AXError::success, outer};
  Request request(*state_, bus_, windows_, timeoutOf(ref, state_->systemWideTimeout));
  auto frame = request.frameOf(w->id);
  if (!frame) return {AXError::success, outer};
  AtSpiObject current = *frame;
  for (int depth = 0; depth < kMaxHitDepth && !request.passed(); ++depth) {
    auto child = bus_.childAtPoint(current, p, request.left());
    if (child.status == AtSpiStatus::gone && depth == 0) request.forgetFrame(w->id);
    if (!child.ok() || child.value.isNull() || child.value == current) break;
    current = child.value;
  }
  if (current == *frame) return {AXError::success, outer};
  return {AXError::success, request.refFor(current, w->pid)};
}

AXError AtSpiAccessibility::setMessagingTimeout(const AXUIElementRef& ref, float seconds) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get() || !(seconds >= 0)) return AXError::illegalArgument;
  ref->setMessagingTimeoutValue(seconds);
  if (kindOf(ref->element()) == kSystemWideKind) state_->systemWideTimeout = seconds;
  return AXError::success;
}

AXResult<int32_t> AtSpiAccessibility::getPid(const AXUIElementRef& ref) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, 0};
  if (kindOf(ref->element()) != kBusKind) return windows_.getPid(innerRef(ref, state_->x11Owner));
  std::scoped_lock guard(state_->lock);
  const auto* e = state_->find(ref->element());
  if (!e) return {AXError::invalidUIElement, 0};
  return {AXError::success, e->pid};
}

AXResult<uint32_t> AtSpiAccessibility::getWindow(const AXUIElementRef& ref) {
  using namespace atspi_accessibility;
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, 0};
  if (kindOf(ref->element()) == kBusKind) return {AXError::illegalArgument, 0};
  return windows_.getWindow(innerRef(ref, state_->x11Owner));
}

AXResult<std::shared_ptr<platform::AXObserver>> AtSpiAccessibility::createObserver(int32_t pid,
                                                                                   platform::DispatchQueue& queue,
                                                                                   platform::AXObserverCallback callback) {
  using namespace atspi_accessibility;
  if (pid <= 0 || !callback) return {AXError::illegalArgument, nullptr};
  auto observer = std::make_shared<Observer>(state_.get(), pid, queue, std::move(callback));
  std::weak_ptr<Observer> weak = observer;
  // The window manager's notifications come with its elements: made this service's, and given
  // to the callback with this observer.
  auto inner = windows_.createObserver(pid, queue, [weak](platform::AXObserver&, const AXUIElementRef& e, const std::string& n) {
    if (auto o = weak.lock()) o->call(e->element(), n);
  });
  if (!inner.ok()) return {inner.error, nullptr};
  observer->setInner(std::move(inner.value), state_->x11Owner);
  std::scoped_lock guard(state_->lock);
  state_->observers.push_back(observer);
  return {AXError::success, observer};
}

}  // namespace corvane::live
