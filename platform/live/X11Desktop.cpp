#include "platform/live/X11Desktop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "platform/ObserverList.h"
#include "platform/live/X11Native.h"

namespace corvane::live {

using platform::AXError;
using platform::AXResult;
using platform::AXUIElementRef;
using platform::AXValue;

namespace x11_desktop {

// Element ids: the kind in the top byte, a button's kind next, the process or window below.
enum class ElementKind : uint64_t { systemWide = 1, application = 2, window = 3, button = 4 };
enum class ButtonKind : uint64_t { close = 1, minimize = 2, zoom = 3, fullScreen = 4 };

constexpr uint64_t element(ElementKind kind, uint64_t low, uint64_t button = 0) {
  return (static_cast<uint64_t>(kind) << 56) | (button << 32) | (low & 0xFFFFFFFFu);
}
constexpr ElementKind kindOf(uint64_t e) { return static_cast<ElementKind>(e >> 56); }
constexpr uint32_t lowOf(uint64_t e) { return static_cast<uint32_t>(e & 0xFFFFFFFFu); }
constexpr ButtonKind buttonOf(uint64_t e) { return static_cast<ButtonKind>((e >> 32) & 0xFF); }

const char* buttonSubrole(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::close: return "AXCloseButton";
    case ButtonKind::minimize: return "AXMinimizeButton";
    case ButtonKind::zoom: return "AXZoomButton";
    case ButtonKind::fullScreen: return "AXFullScreenButton";
  }
  return "AXButton";
}

// The buttons sit at the right end of the title-bar strip: minimise, zoom, close.
Rect buttonFrame(const X11Window& w, ButtonKind kind) {
  const double strip = std::max(w.extentTop, 0.0);
  const double side = std::max(strip - 4, 1.0);
  const double y = w.frame.y + (strip - side) / 2;
  const double closeX = w.frame.maxX() - w.extentRight - side - 2;
  switch (kind) {
    case ButtonKind::close: return {closeX, y, side, side};
    case ButtonKind::zoom:
    case ButtonKind::fullScreen: return {closeX - side - 2, y, side, side};
    case ButtonKind::minimize: return {closeX - 2 * (side + 2), y, side, side};
  }
  return {};
}

bool sameFrame(const Rect& a, const Rect& b) {
  return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.width - b.width) < 0.5 &&
         std::abs(a.height - b.height) < 0.5;
}

class Observer;

}  // namespace x11_desktop

struct X11Desktop::State {
  std::mutex lock;
  std::map<uint32_t, X11Window> known;  // the last reading, for telling what changed
  std::optional<uint32_t> active;
  std::vector<std::weak_ptr<x11_desktop::Observer>> observers;
  platform::ObserverList<X11DesktopChange> changes;
};

namespace x11_desktop {

class Observer final : public platform::AXObserver {
 public:
  Observer(const void* owner, int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback)
      : owner_(owner), pid_(pid), queue_(queue), callback_(std::move(callback)) {}

  AXError addNotification(const AXUIElementRef& e, const std::string& notification) override {
    if (!e || e->owner() != owner_) return AXError::illegalArgument;
    std::scoped_lock guard(lock_);
    for (const auto& [id, name] : registrations_)
      if (id == e->element() && name == notification) return AXError::notificationAlreadyRegistered;
    registrations_.emplace_back(e->element(), notification);
    return AXError::success;
  }
  AXError removeNotification(const AXUIElementRef& e, const std::string& notification) override {
    if (!e || e->owner() != owner_) return AXError::illegalArgument;
    std::scoped_lock guard(lock_);
    auto it = std::find(registrations_.begin(), registrations_.end(), std::pair{e->element(), notification});
    if (it == registrations_.end()) return AXError::notificationNotRegistered;
    registrations_.erase(it);
    return AXError::success;
  }

  // Delivers when registered on the element itself or on its application.
  void deliver(const std::shared_ptr<Observer>& self, int32_t pid, uint64_t target, const std::string& notification) {
    if (pid != pid_) return;
    bool wanted = false;
    {
      std::scoped_lock guard(lock_);
      for (const auto& [id, name] : registrations_)
        if (name == notification && (id == target || id == element(ElementKind::application, static_cast<uint32_t>(pid))))
          wanted = true;
    }
    if (!wanted) return;
    queue_.async([self, target, notification] {
      auto ref = std::make_shared<platform::AXUIElement>(target, self->owner_);
      self->callback_(*self, ref, notification);
    });
  }

 private:
  const void* owner_;
  int32_t pid_;
  platform::DispatchQueue& queue_;
  platform::AXObserverCallback callback_;
  std::mutex lock_;
  std::vector<std::pair<uint64_t, std::string>> registrations_;
};

// Whether a WM_CLIENT_MACHINE names this machine: its name, or its name and the domain's.
bool namesThisMachine(const std::string& machine, const std::string& host) {
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string a = lower(machine), b = lower(host);
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  // "host" and "host.example.org" are the same machine.
  const auto& shorter = a.size() < b.size() ? a : b;
  const auto& longer = a.size() < b.size() ? b : a;
  return shorter.find('.') == std::string::npos && longer.compare(0, shorter.size(), shorter) == 0 &&
         longer[shorter.size()] == '.';
}

// The requests that read one window, sent without waiting, so that many windows' readings (and
// the client list) cost the one round trip: `askWindow` sends them all, `takeWindow` takes the
// replies in order.
struct WindowRequest {
  uint32_t id = 0;
  xcb_get_geometry_cookie_t geometry{};
  xcb_translate_coordinates_cookie_t origin{};
  static constexpr size_t kProperties = 11;
  xcb_get_property_cookie_t properties[kProperties]{};
  std::optional<xcb_res_query_client_ids_cookie_t> process;
};

WindowRequest askWindow(const X11Connection::Native& n, uint32_t id) {
  xcb_connection_t* c = n.connection;
  const xcb_ewmh_connection_t& e = n.ewmh;
  WindowRequest r;
  r.id = id;
  r.geometry = xcb_get_geometry(c, id);
  r.origin = xcb_translate_coordinates(c, id, n.root, 0, 0);
  const xcb_atom_t atoms[WindowRequest::kProperties] = {
      e._NET_WM_PID,         e._NET_WM_NAME,    XCB_ATOM_WM_NAME,           e._NET_WM_STATE,
      e._NET_WM_DESKTOP,     e._NET_FRAME_EXTENTS, e._NET_WM_WINDOW_TYPE,   XCB_ATOM_WM_CLASS,
      XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_WM_HINTS, n.wmProtocols};
  for (size_t i = 0; i < WindowRequest::kProperties; ++i)
    r.properties[i] = xcb_get_property(c, 0, id, atoms[i], XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  if (n.serverKnowsPids) r.process = n.askClientProcess(id);
  return r;
}

std::optional<X11Window> takeWindow(const X11Connection::Native& n, const WindowRequest& request) {
  xcb_connection_t* c = n.connection;
  const xcb_ewmh_connection_t& e = n.ewmh;
  const uint32_t id = request.id;
  struct Reply {
    xcb_get_property_reply_t* reply = nullptr;
    ~Reply() { std::free(reply); }
    std::vector<uint32_t> items() const {
      if (!reply || reply->format != 32) return {};
      const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      return {d, d + xcb_get_property_value_length(reply) / 4};
    }
    std::optional<std::string> text() const {
      if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
      return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
  } replies[WindowRequest::kProperties];
  for (size_t i = 0; i < WindowRequest::kProperties; ++i)
    replies[i].reply = xcb_get_property_reply(c, request.properties[i], nullptr);
  const std::optional<int32_t> serverPid = request.process ? n.clientProcess(*request.process) : std::nullopt;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, request.geometry, nullptr);
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(c, request.origin, nullptr);
  if (!g || !t) {
    std::free(g);
    std::free(t);
    return std::nullopt;
  }
  X11Window w;
  w.id = id;
  w.client = {static_cast<double>(t->dst_x), static_cast<double>(t->dst_y), static_cast<double>(g->width),
              static_cast<double>(g->height)};
  std::free(g);
  std::free(t);
  // The process counts only for a client of this machine, and then the server's word first.
  // The server tells the process of a local client only, so a window that names no machine is
  // this machine's when the server knows its process; one naming another machine is that
  // machine's whatever the server says (a client forwarded over ssh connects from this
  // machine's ssh daemon).
  std::optional<int32_t> claimed;
  if (auto pid = replies[0].items(); !pid.empty() && pid.front() > 0 && pid.front() < 0x7FFFFFFF)
    claimed = static_cast<int32_t>(pid.front());
  const auto machine = replies[8].text();
  std::optional<int32_t> process;
  if (!machine) {
    process = serverPid;
  } else if (namesThisMachine(machine->substr(0, machine->find('\0')), n.hostName)) {
    process = n.serverKnowsPids ? serverPid : claimed;
  }
  if (process && *process < X11Desktop::kForeignClientBase) {
    w.pid = *process;
    w.localProcess = true;
  }
  if (!w.localProcess)
    w.pid = X11Desktop::kForeignClientBase + static_cast<int32_t>((id >> n.clientShift) & 0x0FFFFFFF);
  w.title = replies[1].text().value_or(replies[2].text().value_or(""));
  for (uint32_t atom : replies[3].items()) {
    if (atom == e._NET_WM_STATE_HIDDEN) w.minimized = true;
    if (atom == e._NET_WM_STATE_FULLSCREEN) w.fullScreen = true;
    if (atom == e._NET_WM_STATE_MODAL) w.modal = true;
    if (atom == e._NET_WM_STATE_ABOVE) w.keptAbove = true;
    if (atom == e._NET_WM_STATE_MAXIMIZED_VERT || atom == e._NET_WM_STATE_MAXIMIZED_HORZ) w.maximized = true;
  }
  if (auto d = replies[4].items(); !d.empty()) w.desktop = d.front();
  if (auto x = replies[5].items(); x.size() >= 4) {
    w.extentLeft = x[0];
    w.extentRight = x[1];
    w.extentTop = x[2];
    w.extentBottom = x[3];
  }
  for (uint32_t type : replies[6].items()) {
    if (type == e._NET_WM_WINDOW_TYPE_DIALOG) w.dialog = true;
    if (type == e._NET_WM_WINDOW_TYPE_DOCK || type == e._NET_WM_WINDOW_TYPE_DESKTOP) w.desktopElement = true;
  }
  if (auto cls = replies[7].text()) {
    const auto split = cls->find('\0');
    w.instanceName = cls->substr(0, split);
    if (split != std::string::npos) {
      std::string rest = cls->substr(split + 1);
      w.className = rest.substr(0, rest.find('\0'));
    }
  }
  const auto protocols = replies[10].items();
  const auto offers = [&](xcb_atom_t atom) { return std::find(protocols.begin(), protocols.end(), atom) != protocols.end(); };
  w.asksBeforeClosing = offers(n.wmDeleteWindow);
  // WM_HINTS: flags, then the input field; without the input flag a window takes focus.
  if (auto hints = replies[9].items(); hints.size() >= 2 && (hints[0] & 1) && hints[1] == 0)
    w.takesFocus = offers(n.wmTakeFocus);
  w.frame = {w.client.x - w.extentLeft, w.client.y - w.extentTop, w.client.width + w.extentLeft + w.extentRight,
             w.client.height + w.extentTop + w.extentBottom};
  return w;
}

std::optional<X11Window> readWindow(const X11Connection::Native& n, uint32_t id) { return takeWindow(n, askWindow(n, id)); }

// The windows' readings, asked all at once: one round trip whatever their number.
std::vector<X11Window> readWindows(const X11Connection::Native& n, const std::vector<uint32_t>& ids) {
  std::vector<WindowRequest> requests;
  requests.reserve(ids.size());
  for (uint32_t id : ids) requests.push_back(askWindow(n, id));
  std::vector<X11Window> out;
  out.reserve(ids.size());
  for (const auto& request : requests)
    if (auto w = takeWindow(n, request)) out.push_back(std::move(*w));
  return out;
}

// The managed windows front to back: the stacking list, or where the window manager keeps none,
// the client list. Both are asked together, so the list costs one round trip.
struct ClientListRequest {
  xcb_get_property_cookie_t stacking{};
  xcb_get_property_cookie_t clients{};
};

ClientListRequest askClientList(const X11Connection::Native& n) {
  return {xcb_get_property(n.connection, 0, n.root, n.ewmh._NET_CLIENT_LIST_STACKING, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
          xcb_get_property(n.connection, 0, n.root, n.ewmh._NET_CLIENT_LIST, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096)};
}

std::vector<uint32_t> takeClientList(const X11Connection::Native& n, const ClientListRequest& request) {
  const auto take = [&](xcb_get_property_cookie_t cookie) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(n.connection, cookie, nullptr);
    if (!reply) return out;
    if (reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      out.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
  };
  auto list = take(request.stacking);  // bottom to top
  auto clients = take(request.clients);
  if (list.empty()) list = std::move(clients);
  std::reverse(list.begin(), list.end());
  return list;
}

// Waits a bounded while for `done`; true when it held.
bool settle(const std::function<bool()>& done, double seconds = X11Desktop::kRequestSettleTime) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool processExists(int32_t pid) {
  std::error_code ec;
  return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid), ec);
}

}  // namespace x11_desktop

using namespace x11_desktop;

namespace x11_desktop {

// The features that rest on the window manager's hints, each with the hints it needs.
struct Feature {
  const char* name;
  std::vector<xcb_atom_t> hints;
};

// Whether an EWMH window manager runs (a `_NET_SUPPORTING_WM_CHECK` window that names itself),
// and the features its hints leave off (every one without it).
std::pair<bool, std::vector<std::string>> missingFeatures(const X11Connection::Native& n) {
  const xcb_ewmh_connection_t& e = n.ewmh;
  const Feature features[] = {
      {"the window list", {e._NET_CLIENT_LIST}},
      {"bringing windows forward", {e._NET_ACTIVE_WINDOW}},
      {"moving and resizing windows", {e._NET_MOVERESIZE_WINDOW}},
      {"window frames", {e._NET_FRAME_EXTENTS}},
      {"zooming and full screen", {e._NET_WM_STATE, e._NET_WM_STATE_MAXIMIZED_VERT, e._NET_WM_STATE_FULLSCREEN}},
      {"closing windows", {e._NET_CLOSE_WINDOW}},
      {"workspaces", {e._NET_NUMBER_OF_DESKTOPS, e._NET_CURRENT_DESKTOP, e._NET_WM_DESKTOP}},
      {"the work area", {e._NET_WORKAREA}},
  };
  const auto check = n.item(n.root, e._NET_SUPPORTING_WM_CHECK);
  const bool managed = check && *check != XCB_WINDOW_NONE && n.item(*check, e._NET_SUPPORTING_WM_CHECK) == check;
  const auto supported = managed ? n.items(n.root, e._NET_SUPPORTED) : std::vector<uint32_t>{};
  std::vector<std::string> out;
  for (const auto& f : features) {
    const bool offered = std::all_of(f.hints.begin(), f.hints.end(), [&](xcb_atom_t hint) {
      return std::find(supported.begin(), supported.end(), hint) != supported.end();
    });
    if (!offered) out.emplace_back(f.name);
  }
  return {managed, out};
}

}  // namespace x11_desktop

X11Desktop::X11Desktop(std::shared_ptr<X11Connection> connection, platform::Dispatch& dispatch,
                       platform::Displays& displays, platform::Logger logger)
    : connection_(std::move(connection)), dispatch_(dispatch), displays_(displays), state_(std::make_shared<State>()) {
  auto& n = connection_->native();
  bool managed = false;
  std::tie(managed, missingFeatures_) = x11_desktop::missingFeatures(n);
  if (!missingFeatures_.empty()) {
    std::string list;
    for (size_t i = 0; i < missingFeatures_.size(); ++i)
      list += (i == 0 ? "" : i + 1 == missingFeatures_.size() ? " and " : ", ") + missingFeatures_[i];
    logger.notice("The window manager of X display " + connection_->displayName() +
                  (managed ? " lacks some EWMH hints" : " does not support EWMH (or none runs)") +
                  ", so these are off: " + list);
  }
  {
    std::scoped_lock guard(state_->lock);
    for (uint32_t id : clientsFrontToBack()) {
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(n.connection, id, XCB_CW_EVENT_MASK, &mask);
      if (auto w = readWindow(n, id)) state_->known.emplace(id, *w);
    }
    state_->active = activeWindow();
  }
  n.flush();
  connection_->startEvents([this](const void* event) { handleEvent(event); });
}

X11Desktop::~X11Desktop() { connection_->stopEvents(); }

// ------------------------------------------------------------------------------------------------
// The desktop as the window manager reports it

std::vector<uint32_t> X11Desktop::clientsFrontToBack() const {
  auto& n = connection_->native();
  return takeClientList(n, askClientList(n));
}

std::optional<X11Window> X11Desktop::window(uint32_t id) const {
  // The list and the window asked together: one round trip.
  auto& n = connection_->native();
  const auto listRequest = askClientList(n);
  const auto windowRequest = askWindow(n, id);
  const auto list = takeClientList(n, listRequest);
  auto w = takeWindow(n, windowRequest);
  if (std::find(list.begin(), list.end(), id) == list.end()) return std::nullopt;
  return w;
}

std::vector<X11Window> X11Desktop::windowsFrontToBack() const {
  return readWindows(connection_->native(), clientsFrontToBack());
}

std::vector<X11Window> X11Desktop::windowsOf(int32_t pid) const {
  // A window's process is known from the reading kept current by the window's notifications;
  // only those of the process, and any the notifications have not brought yet, are read again.
  const auto list = clientsFrontToBack();
  std::vector<uint32_t> wanted;
  {
    std::scoped_lock guard(state_->lock);
    for (uint32_t id : list) {
      auto it = state_->known.find(id);
      if (it == state_->known.end() || it->second.pid == pid) wanted.push_back(id);
    }
  }
  auto windows = readWindows(connection_->native(), wanted);
  std::erase_if(windows, [&](const X11Window& w) { return w.pid != pid; });
  return windows;
}

std::optional<uint32_t> X11Desktop::activeWindow() const {
  auto& n = connection_->native();
  auto active = n.item(n.root, n.ewmh._NET_ACTIVE_WINDOW);
  if (!active || *active == XCB_WINDOW_NONE) return std::nullopt;
  return active;
}

namespace x11_desktop {

// The desktop count and the current desktop, asked together (one round trip).
std::pair<uint32_t, uint32_t> readDesktops(const X11Connection::Native& n) {
  const auto ask = [&](xcb_atom_t property) {
    return xcb_get_property(n.connection, 0, n.root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
  };
  const auto take = [&](xcb_get_property_cookie_t cookie) -> std::optional<uint32_t> {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(n.connection, cookie, nullptr);
    std::optional<uint32_t> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
      value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
  };
  const auto countCookie = ask(n.ewmh._NET_NUMBER_OF_DESKTOPS);
  const auto currentCookie = ask(n.ewmh._NET_CURRENT_DESKTOP);
  const uint32_t count = std::clamp<uint32_t>(take(countCookie).value_or(1), 1, X11Desktop::kMaxDesktops);
  const uint32_t current = take(currentCookie).value_or(0);
  return {count, current < count ? current : 0};
}

}  // namespace x11_desktop

int X11Desktop::desktopCount() const { return static_cast<int>(readDesktops(connection_->native()).first); }

int X11Desktop::currentDesktop() const { return static_cast<int>(readDesktops(connection_->native()).second); }

std::optional<Rect> X11Desktop::workArea() const {
  auto& n = connection_->native();
  const auto areas = n.items(n.root, n.ewmh._NET_WORKAREA);
  const size_t index = static_cast<size_t>(currentDesktop()) * 4;
  if (areas.size() < index + 4) {
    if (areas.size() < 4) return std::nullopt;
    return Rect{static_cast<double>(areas[0]), static_cast<double>(areas[1]), static_cast<double>(areas[2]),
                static_cast<double>(areas[3])};
  }
  return Rect{static_cast<double>(areas[index]), static_cast<double>(areas[index + 1]),
              static_cast<double>(areas[index + 2]), static_cast<double>(areas[index + 3])};
}

Size X11Desktop::rootSize() const {
  auto& n = connection_->native();
  auto g = xcb_get_geometry_reply(n.connection, xcb_get_geometry(n.connection, n.root), nullptr);
  if (!g) return {static_cast<double>(n.rootWidth), static_cast<double>(n.rootHeight)};
  Size size{static_cast<double>(g->width), static_cast<double>(g->height)};
  std::free(g);
  return size;
}

// ------------------------------------------------------------------------------------------------
// Requests

namespace {
constexpr uint32_t kSourcePager = 2;  // requests on the user's behalf
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kNorthWestGravity = 1;
}  // namespace

bool X11Desktop::activate(uint32_t id) {
  auto& n = connection_->native();
  auto before = window(id);
  if (!before) return false;
  // The window manager activates windows on the current desktop only.
  if (before->desktop != kAllDesktops && before->desktop != static_cast<uint32_t>(currentDesktop()) &&
      before->desktop < static_cast<uint32_t>(desktopCount()))
    switchToDesktop(static_cast<int>(before->desktop));
  n.sendToRoot(id, n.ewmh._NET_ACTIVE_WINDOW, kSourcePager, XCB_CURRENT_TIME, activeWindow().value_or(0));
  // A window that takes no focus is raised but never becomes the active one.
  const bool focus = before->takesFocus;
  return settle([&] {
    auto w = window(id);
    if (!w || w->minimized) return false;
    if (focus) return activeWindow() == id;
    const uint32_t current = static_cast<uint32_t>(currentDesktop());
    for (const auto& other : windowsFrontToBack())
      if (!other.minimized && !other.desktopElement && (other.desktop == current || other.desktop == kAllDesktops))
        return other.id == id;
    return false;
  });
}

bool X11Desktop::minimize(uint32_t id) {
  auto& n = connection_->native();
  n.sendToRoot(id, n.wmChangeState, kIconicState);
  bool gone = false;
  return settle([&] {
    auto w = window(id);
    gone = !w;
    return gone || w->minimized;
  }) && !gone;
}

namespace x11_desktop {

// A state change that moves the window: the window manager sets the state first and the frame
// after it, so the answer waits for the frame to leave `before` and to hold still.
bool settleStateAndFrame(const X11Desktop& desktop, uint32_t id, const Rect& before,
                         const std::function<bool(const X11Window&)>& stateReached) {
  std::optional<Rect> last;
  bool gone = false;
  const bool settled = settle([&] {
    auto w = desktop.window(id);
    if (!w) return gone = true;
    if (!stateReached(*w) || sameFrame(w->frame, before)) return false;
    const bool still = last && sameFrame(*last, w->frame);
    last = w->frame;
    return still;
  });
  return settled && !gone && desktop.window(id).has_value();
}

}  // namespace x11_desktop

bool X11Desktop::setFullScreen(uint32_t id, bool fullScreen) {
  auto& n = connection_->native();
  auto before = window(id);
  if (!before) return false;
  if (before->fullScreen == fullScreen) return true;
  n.sendToRoot(id, n.ewmh._NET_WM_STATE, fullScreen ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
               n.ewmh._NET_WM_STATE_FULLSCREEN, 0, kSourcePager);
  return settleStateAndFrame(*this, id, before->frame,
                             [&](const X11Window& w) { return w.fullScreen == fullScreen; });
}

bool X11Desktop::toggleMaximized(uint32_t id) {
  auto& n = connection_->native();
  auto before = window(id);
  if (!before) return false;
  n.sendToRoot(id, n.ewmh._NET_WM_STATE, XCB_EWMH_WM_STATE_TOGGLE, n.ewmh._NET_WM_STATE_MAXIMIZED_VERT,
               n.ewmh._NET_WM_STATE_MAXIMIZED_HORZ, kSourcePager);
  return settleStateAndFrame(*this, id, before->frame,
                             [&](const X11Window& w) { return w.maximized != before->maximized; });
}

bool X11Desktop::close(uint32_t id) {
  auto& n = connection_->native();
  n.sendToRoot(id, n.ewmh._NET_CLOSE_WINDOW, XCB_CURRENT_TIME, kSourcePager);
  return settle([&] { return !window(id).has_value(); });
}

bool X11Desktop::askToClose(uint32_t id) {
  auto w = window(id);
  if (!w || !w->asksBeforeClosing) return false;
  auto& n = connection_->native();
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = n.wmProtocols;
  event.data.data32[0] = n.wmDeleteWindow;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(n.connection, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  n.flush();
  return true;
}

bool X11Desktop::setFrame(uint32_t id, std::optional<Point> origin, std::optional<Size> size) {
  auto& n = connection_->native();
  auto before = window(id);
  if (!before) return false;
  if (before->maximized) {
    // A maximised window keeps its size until it is one no more.
    n.sendToRoot(id, n.ewmh._NET_WM_STATE, XCB_EWMH_WM_STATE_REMOVE, n.ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                 n.ewmh._NET_WM_STATE_MAXIMIZED_HORZ, kSourcePager);
    settleStateAndFrame(*this, id, before->frame, [](const X11Window& w) { return !w.maximized; });
    if (auto now = window(id)) before = now;
  }
  Rect target = before->frame;
  if (origin) {
    target.x = origin->x;
    target.y = origin->y;
  }
  if (size) {
    target.width = size->width;
    target.height = size->height;
  }
  // North-west gravity: the position is the frame's outer corner, the size the client area's.
  uint32_t flags = kNorthWestGravity | (kSourcePager << 12);
  const auto x = static_cast<uint32_t>(static_cast<int32_t>(std::lround(target.x)));
  const auto y = static_cast<uint32_t>(static_cast<int32_t>(std::lround(target.y)));
  const auto width = static_cast<uint32_t>(
      std::max<long>(1, std::lround(target.width - before->extentLeft - before->extentRight)));
  const auto height = static_cast<uint32_t>(
      std::max<long>(1, std::lround(target.height - before->extentTop - before->extentBottom)));
  if (origin) flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
  if (size) flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
  n.sendToRoot(id, n.ewmh._NET_MOVERESIZE_WINDOW, flags, x, y, width, height);
  if (sameFrame(before->frame, target)) return true;
  // The window manager may adjust the request: done once it matches, or shortly after it moved.
  int afterChange = -1;
  bool gone = false;
  const bool settled = settle([&] {
    auto w = window(id);
    if (!w) return gone = true;
    if (sameFrame(w->frame, target)) return true;
    if (!sameFrame(w->frame, before->frame) && ++afterChange >= 6) return true;
    return false;
  });
  return settled && !gone && window(id).has_value();
}

bool X11Desktop::moveToDesktop(uint32_t id, int desktop) {
  if (desktop < 0 || desktop >= desktopCount()) return false;
  auto& n = connection_->native();
  n.sendToRoot(id, n.ewmh._NET_WM_DESKTOP, static_cast<uint32_t>(desktop), kSourcePager);
  return settle([&] {
    auto w = window(id);
    return w && w->desktop == static_cast<uint32_t>(desktop);
  });
}

bool X11Desktop::switchToDesktop(int desktop) {
  if (desktop < 0 || desktop >= desktopCount()) return false;
  auto& n = connection_->native();
  n.sendToRoot(n.root, n.ewmh._NET_CURRENT_DESKTOP, static_cast<uint32_t>(desktop), XCB_CURRENT_TIME);
  return settle([&] { return currentDesktop() == desktop; });
}

Subscription X11Desktop::addChangeObserver(std::function<void(const X11DesktopChange&)> observer) {
  return state_->changes.add(std::move(observer));
}

// ------------------------------------------------------------------------------------------------
// Change notifications (on the event thread)

void X11Desktop::handleEvent(const void* raw) {
  const auto* event = static_cast<const xcb_generic_event_t*>(raw);
  auto& n = connection_->native();
  const uint8_t type = event->response_type & 0x7F;
  std::vector<std::tuple<int32_t, uint64_t, std::string>> notes;
  std::vector<X11DesktopChange> changes;
  auto windowChanged = [&](uint32_t id) {
    auto now = readWindow(n, id);
    std::scoped_lock guard(state_->lock);
    auto it = state_->known.find(id);
    if (!now || it == state_->known.end()) return;
    const X11Window before = it->second;
    it->second = *now;
    const uint64_t e = element(ElementKind::window, id);
    if (before.frame.x != now->frame.x || before.frame.y != now->frame.y)
      notes.emplace_back(now->pid, e, platform::kAXWindowMovedNotification);
    if (before.frame.width != now->frame.width || before.frame.height != now->frame.height)
      notes.emplace_back(now->pid, e, platform::kAXWindowResizedNotification);
    if (before.minimized != now->minimized)
      notes.emplace_back(now->pid, e,
                         now->minimized ? platform::kAXWindowMiniaturizedNotification
                                        : platform::kAXWindowDeminiaturizedNotification);
    if (before.title != now->title) notes.emplace_back(now->pid, e, platform::kAXTitleChangedNotification);
  };

  if (type == XCB_PROPERTY_NOTIFY) {
    const auto* p = static_cast<const xcb_property_notify_event_t*>(raw);
    if (p->window == n.root) {
      if (p->atom == n.ewmh._NET_CLIENT_LIST || p->atom == n.ewmh._NET_CLIENT_LIST_STACKING) {
        const auto list = clientsFrontToBack();
        std::vector<uint32_t> added;
        std::vector<X11Window> gone;
        {
          std::scoped_lock guard(state_->lock);
          for (uint32_t id : list)
            if (!state_->known.contains(id)) added.push_back(id);
          for (auto it = state_->known.begin(); it != state_->known.end();) {
            if (std::find(list.begin(), list.end(), it->first) == list.end()) {
              gone.push_back(it->second);
              it = state_->known.erase(it);
            } else {
              ++it;
            }
          }
        }
        for (uint32_t id : added) {
          const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
          xcb_change_window_attributes(n.connection, id, XCB_CW_EVENT_MASK, &mask);
          if (auto w = readWindow(n, id)) {
            notes.emplace_back(w->pid, element(ElementKind::window, id), platform::kAXWindowCreatedNotification);
            std::scoped_lock guard(state_->lock);
            state_->known.emplace(id, *w);
          }
        }
        n.flush();
        for (const auto& w : gone)
          notes.emplace_back(w.pid, element(ElementKind::window, w.id), platform::kAXUIElementDestroyedNotification);
        changes.push_back({X11DesktopChange::Kind::windowsChanged});
      } else if (p->atom == n.ewmh._NET_ACTIVE_WINDOW) {
        const auto active = activeWindow();
        std::optional<X11Window> w;
        {
          std::scoped_lock guard(state_->lock);
          state_->active = active;
          if (active)
            if (auto it = state_->known.find(*active); it != state_->known.end()) w = it->second;
        }
        if (w) {
          notes.emplace_back(w->pid, element(ElementKind::window, w->id), platform::kAXFocusedWindowChangedNotification);
          notes.emplace_back(w->pid, element(ElementKind::window, w->id), platform::kAXMainWindowChangedNotification);
        }
        changes.push_back({X11DesktopChange::Kind::activeWindowChanged});
      } else if (p->atom == n.ewmh._NET_CURRENT_DESKTOP || p->atom == n.ewmh._NET_NUMBER_OF_DESKTOPS) {
        changes.push_back({X11DesktopChange::Kind::currentDesktopChanged});
      } else if (p->atom == n.ewmh._NET_WORKAREA) {
        changes.push_back({X11DesktopChange::Kind::workAreaChanged});
      }
    } else {
      windowChanged(p->window);
    }
  } else if (type == XCB_CONFIGURE_NOTIFY) {
    const auto* c = static_cast<const xcb_configure_notify_event_t*>(raw);
    if (c->window == n.root) {
      changes.push_back({X11DesktopChange::Kind::workAreaChanged});
    } else {
      windowChanged(c->window);
    }
  }

  if (!notes.empty()) {
    std::vector<std::shared_ptr<Observer>> observers;
    {
      std::scoped_lock guard(state_->lock);
      std::erase_if(state_->observers, [](const auto& o) { return o.expired(); });
      for (const auto& o : state_->observers)
        if (auto strong = o.lock()) observers.push_back(std::move(strong));
    }
    for (const auto& [pid, target, name] : notes)
      for (const auto& o : observers) o->deliver(o, pid, target, name);
  }
  if (!changes.empty()) {
    std::weak_ptr<State> weak = state_;
    dispatch_.mainQueue().async([weak, changes] {
      if (auto state = weak.lock())
        for (const auto& change : changes) state->changes.notify(change);
    });
  }
}

// ------------------------------------------------------------------------------------------------
// Accessibility

AXUIElementRef X11Desktop::ref(uint64_t e) { return std::make_shared<platform::AXUIElement>(e, state_.get()); }

AXUIElementRef X11Desktop::createSystemWide() { return ref(element(ElementKind::systemWide, 0)); }

AXUIElementRef X11Desktop::createApplication(int32_t pid) {
  return ref(element(ElementKind::application, static_cast<uint32_t>(pid)));
}

namespace x11_desktop {

// The windows of a process, front to back (not the desktop's own windows).
std::vector<X11Window> applicationWindows(const std::vector<X11Window>& all, int32_t pid) {
  std::vector<X11Window> out;
  for (const auto& w : all)
    if (w.pid == pid && !w.desktopElement) out.push_back(w);
  return out;
}

// The window an application works in: the active one when it is the application's, else its
// frontmost window that is not minimised.
std::optional<X11Window> mainWindow(const std::vector<X11Window>& windows, std::optional<uint32_t> active) {
  for (const auto& w : windows)
    if (active && w.id == *active) return w;
  for (const auto& w : windows)
    if (!w.minimized) return w;
  return std::nullopt;
}

}  // namespace x11_desktop

AXResult<AXValue> X11Desktop::copyAttributeValue(const AXUIElementRef& ref, std::string_view a) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  const uint64_t e = ref->element();
  auto answer = [](AXValue v) {
    return v.isEmpty() ? AXResult<AXValue>{AXError::noValue, {}} : AXResult<AXValue>{AXError::success, std::move(v)};
  };
  auto elementList = [&](const std::vector<X11Window>& windows) {
    AXValue::Array out;
    for (const auto& w : windows) out.emplace_back(this->ref(element(ElementKind::window, w.id)));
    return AXValue(std::move(out));
  };
  switch (kindOf(e)) {
    case ElementKind::systemWide: {
      if (a == platform::kAXRoleAttribute) return answer("AXSystemWide");
      if (a == platform::kAXFocusedApplicationAttribute) {
        auto active = activeWindow();
        auto w = active ? window(*active) : std::nullopt;
        if (!w || w->pid == 0) return {AXError::noValue, {}};
        return answer(createApplication(w->pid));
      }
      return {AXError::attributeUnsupported, {}};
    }
    case ElementKind::application: {
      const auto pid = static_cast<int32_t>(lowOf(e));
      const auto windows = applicationWindows(windowsOf(pid), pid);
      if (windows.empty() && !processExists(pid)) return {AXError::invalidUIElement, {}};
      if (a == platform::kAXRoleAttribute) return answer("AXApplication");
      if (a == platform::kAXTitleAttribute)
        return windows.empty() ? AXResult<AXValue>{AXError::noValue, {}} : answer(windows.front().className);
      if (a == platform::kAXWindowsAttribute || a == platform::kAXChildrenAttribute) return answer(elementList(windows));
      if (a == platform::kAXFocusedWindowAttribute || a == platform::kAXMainWindowAttribute) {
        auto main = mainWindow(windows, activeWindow());
        if (!main) return {AXError::noValue, {}};
        return answer(this->ref(element(ElementKind::window, main->id)));
      }
      if (a == platform::kAXFrontmostAttribute) {
        auto active = activeWindow();
        return answer(std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return active == w.id; }));
      }
      if (a == platform::kAXHiddenAttribute)
        return answer(!windows.empty() &&
                      std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.minimized; }));
      return {AXError::attributeUnsupported, {}};
    }
    case ElementKind::window: {
      auto w = window(lowOf(e));
      if (!w) return {AXError::invalidUIElement, {}};
      if (a == platform::kAXRoleAttribute) return answer("AXWindow");
      if (a == platform::kAXSubroleAttribute) return answer(w->dialog ? "AXDialog" : "AXStandardWindow");
      if (a == platform::kAXTitleAttribute) return answer(w->title);
      if (a == platform::kAXPositionAttribute) return answer(w->frame.origin());
      if (a == platform::kAXSizeAttribute) return answer(w->frame.size());
      if (a == platform::kAXFrameAttribute) return answer(w->frame);
      if (a == platform::kAXMinimizedAttribute) return answer(w->minimized);
      if (a == platform::kAXFullScreenAttribute) return answer(w->fullScreen);
      if (a == platform::kAXModalAttribute) return answer(w->modal);
      if (a == platform::kAXEnabledAttribute) return answer(true);
      if (a == platform::kAXMainAttribute) {
        auto main = mainWindow(applicationWindows(windowsOf(w->pid), w->pid), activeWindow());
        return answer(main && main->id == w->id);
      }
      if (a == platform::kAXFocusedAttribute) return answer(activeWindow() == w->id);
      if (a == platform::kAXParentAttribute) return answer(createApplication(w->pid));
      auto button = [&](ButtonKind kind) { return answer(this->ref(element(ElementKind::button, w->id, static_cast<uint64_t>(kind)))); };
      if (a == platform::kAXCloseButtonAttribute) return button(ButtonKind::close);
      if (a == platform::kAXMinimizeButtonAttribute) return button(ButtonKind::minimize);
      if (a == platform::kAXZoomButtonAttribute) return button(ButtonKind::zoom);
      if (a == platform::kAXFullScreenButtonAttribute) return button(ButtonKind::fullScreen);
      if (a == platform::kAXChildrenAttribute) {
        AXValue::Array out;
        for (auto kind : {ButtonKind::close, ButtonKind::minimize, ButtonKind::zoom})
          out.emplace_back(this->ref(element(ElementKind::button, w->id, static_cast<uint64_t>(kind))));
        return answer(AXValue(std::move(out)));
      }
      return {AXError::attributeUnsupported, {}};
    }
    case ElementKind::button: {
      auto w = window(lowOf(e));
      if (!w) return {AXError::invalidUIElement, {}};
      const Rect frame = buttonFrame(*w, buttonOf(e));
      if (a == platform::kAXRoleAttribute) return answer("AXButton");
      if (a == platform::kAXSubroleAttribute) return answer(buttonSubrole(buttonOf(e)));
      if (a == platform::kAXEnabledAttribute) return answer(true);
      if (a == platform::kAXPositionAttribute) return answer(frame.origin());
      if (a == platform::kAXSizeAttribute) return answer(frame.size());
      if (a == platform::kAXFrameAttribute) return answer(frame);
      if (a == platform::kAXParentAttribute || a == platform::kAXWindowAttribute)
        return answer(this->ref(element(ElementKind::window, w->id)));
      return {AXError::attributeUnsupported, {}};
    }
  }
  return {AXError::invalidUIElement, {}};
}

AXResult<std::vector<std::string>> X11Desktop::copyAttributeNames(const AXUIElementRef& ref) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  switch (kindOf(ref->element())) {
    case ElementKind::systemWide: return {AXError::success, {"AXRole", "AXFocusedApplication"}};
    case ElementKind::application:
      return {AXError::success,
              {"AXRole", "AXTitle", "AXWindows", "AXChildren", "AXFocusedWindow", "AXMainWindow", "AXFrontmost", "AXHidden"}};
    case ElementKind::window:
      return {AXError::success,
              {"AXRole", "AXSubrole", "AXTitle", "AXPosition", "AXSize", "AXFrame", "AXMinimized", "AXFullScreen", "AXModal",
               "AXEnabled", "AXMain", "AXFocused", "AXParent", "AXChildren", "AXCloseButton", "AXMinimizeButton",
               "AXZoomButton", "AXFullScreenButton"}};
    case ElementKind::button:
      return {AXError::success, {"AXRole", "AXSubrole", "AXEnabled", "AXPosition", "AXSize", "AXFrame", "AXParent", "AXWindow"}};
  }
  return {AXError::invalidUIElement, {}};
}

AXResult<bool> X11Desktop::isAttributeSettable(const AXUIElementRef& ref, std::string_view a) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, false};
  switch (kindOf(ref->element())) {
    case ElementKind::application:
      return {AXError::success, a == platform::kAXFrontmostAttribute || a == platform::kAXHiddenAttribute};
    case ElementKind::window:
      return {AXError::success, a == platform::kAXPositionAttribute || a == platform::kAXSizeAttribute ||
                                    a == platform::kAXMinimizedAttribute || a == platform::kAXFullScreenAttribute ||
                                    a == platform::kAXMainAttribute || a == platform::kAXFocusedAttribute};
    default: return {AXError::success, false};
  }
}

AXError X11Desktop::setAttributeValue(const AXUIElementRef& ref, std::string_view a, const AXValue& value) {
  if (!ref || ref->owner() != state_.get()) return AXError::illegalArgument;
  const uint64_t e = ref->element();
  if (kindOf(e) == ElementKind::application) {
    const auto pid = static_cast<int32_t>(lowOf(e));
    const auto windows = applicationWindows(windowsOf(pid), pid);
    if (windows.empty()) return processExists(pid) ? AXError::cannotComplete : AXError::invalidUIElement;
    auto flag = value.boolValue();
    if (!flag) return AXError::illegalArgument;
    if (a == platform::kAXFrontmostAttribute) {
      if (!*flag) return AXError::success;
      auto main = mainWindow(windows, activeWindow());
      return activate(main ? main->id : windows.front().id) ? AXError::success : AXError::cannotComplete;
    }
    if (a == platform::kAXHiddenAttribute) {
      bool ok = true;
      for (const auto& w : windows)
        if (w.minimized != *flag) ok = (*flag ? minimize(w.id) : activate(w.id)) && ok;
      return ok ? AXError::success : AXError::cannotComplete;
    }
    return AXError::attributeUnsupported;
  }
  if (kindOf(e) != ElementKind::window) return AXError::attributeUnsupported;
  const uint32_t id = lowOf(e);
  auto w = window(id);
  if (!w) return AXError::invalidUIElement;
  // A window manager that is slow or adjusts the frame is no failure; a window that went is.
  if (a == platform::kAXPositionAttribute) {
    auto p = value.pointValue();
    if (!p || !p->isFinite()) return AXError::illegalArgument;
    setFrame(id, *p, std::nullopt);
    return window(id) ? AXError::success : AXError::invalidUIElement;
  }
  if (a == platform::kAXSizeAttribute) {
    auto s = value.sizeValue();
    if (!s || !(s->width > 0) || !(s->height > 0)) return AXError::illegalArgument;
    setFrame(id, std::nullopt, *s);
    return window(id) ? AXError::success : AXError::invalidUIElement;
  }
  auto flag = value.boolValue();
  if (!flag) return AXError::illegalArgument;
  if (a == platform::kAXMinimizedAttribute) {
    if (w->minimized == *flag) return AXError::success;
    return (*flag ? minimize(id) : activate(id)) ? AXError::success : AXError::cannotComplete;
  }
  if (a == platform::kAXFullScreenAttribute)
    return setFullScreen(id, *flag) ? AXError::success : AXError::cannotComplete;
  if (a == platform::kAXMainAttribute || a == platform::kAXFocusedAttribute) {
    if (!*flag) return AXError::success;
    return activate(id) ? AXError::success : AXError::cannotComplete;
  }
  return AXError::attributeUnsupported;
}

AXResult<std::vector<std::string>> X11Desktop::copyActionNames(const AXUIElementRef& ref) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, {}};
  switch (kindOf(ref->element())) {
    case ElementKind::window: return {AXError::success, {platform::kAXRaiseAction}};
    case ElementKind::button: return {AXError::success, {platform::kAXPressAction}};
    default: return {AXError::success, {}};
  }
}

AXError X11Desktop::performAction(const AXUIElementRef& ref, std::string_view action) {
  if (!ref || ref->owner() != state_.get()) return AXError::illegalArgument;
  const uint64_t e = ref->element();
  if (kindOf(e) != ElementKind::window && kindOf(e) != ElementKind::button) return AXError::actionUnsupported;
  const uint32_t id = lowOf(e);
  auto w = window(id);
  if (!w) return AXError::invalidUIElement;
  if (kindOf(e) == ElementKind::window) {
    if (action != platform::kAXRaiseAction) return AXError::actionUnsupported;
    return activate(id) ? AXError::success : AXError::cannotComplete;
  }
  if (action != platform::kAXPressAction) return AXError::actionUnsupported;
  switch (buttonOf(e)) {
    case ButtonKind::close:
      // The client may ask first (an unsaved document): the press was delivered all the same.
      close(id);
      return AXError::success;
    case ButtonKind::minimize: minimize(id); break;
    case ButtonKind::zoom: toggleMaximized(id); break;
    case ButtonKind::fullScreen: setFullScreen(id, !w->fullScreen); break;
  }
  // A press is delivered even when the window manager answers slowly; a window that went
  // during it is no window pressed.
  return window(id) ? AXError::success : AXError::invalidUIElement;
}

AXResult<AXUIElementRef> X11Desktop::copyElementAtPosition(const AXUIElementRef& ref, float x, float y) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, nullptr};
  const Point p{x, y};
  if (!p.isFinite()) return {AXError::illegalArgument, nullptr};
  std::optional<int32_t> onlyPid;
  if (kindOf(ref->element()) == ElementKind::application) onlyPid = static_cast<int32_t>(lowOf(ref->element()));
  else if (kindOf(ref->element()) != ElementKind::systemWide) return {AXError::illegalArgument, nullptr};
  const uint32_t current = static_cast<uint32_t>(currentDesktop());
  for (const auto& w : windowsFrontToBack()) {
    if (w.minimized || w.desktopElement || (w.desktop != current && w.desktop != kAllDesktops)) continue;
    if (onlyPid && w.pid != *onlyPid) continue;
    if (!w.frame.contains(p)) continue;
    for (auto kind : {ButtonKind::close, ButtonKind::zoom, ButtonKind::minimize})
      if (w.extentTop > 0 && buttonFrame(w, kind).contains(p))
        return {AXError::success, this->ref(element(ElementKind::button, w.id, static_cast<uint64_t>(kind)))};
    return {AXError::success, this->ref(element(ElementKind::window, w.id))};
  }
  return {AXError::noValue, nullptr};
}

AXError X11Desktop::setMessagingTimeout(const AXUIElementRef& ref, float seconds) {
  if (!ref || ref->owner() != state_.get() || !(seconds >= 0)) return AXError::illegalArgument;
  ref->setMessagingTimeoutValue(seconds);
  return AXError::success;
}

AXResult<int32_t> X11Desktop::getPid(const AXUIElementRef& ref) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, 0};
  const uint64_t e = ref->element();
  switch (kindOf(e)) {
    case ElementKind::application: return {AXError::success, static_cast<int32_t>(lowOf(e))};
    case ElementKind::window:
    case ElementKind::button: {
      auto w = window(lowOf(e));
      if (!w) return {AXError::invalidUIElement, 0};
      return {AXError::success, w->pid};
    }
    default: return {AXError::illegalArgument, 0};
  }
}

AXResult<uint32_t> X11Desktop::getWindow(const AXUIElementRef& ref) {
  if (!ref || ref->owner() != state_.get()) return {AXError::illegalArgument, 0};
  if (kindOf(ref->element()) != ElementKind::window) return {AXError::illegalArgument, 0};
  if (!window(lowOf(ref->element()))) return {AXError::invalidUIElement, 0};
  return {AXError::success, lowOf(ref->element())};
}

AXResult<std::shared_ptr<platform::AXObserver>> X11Desktop::createObserver(int32_t pid, platform::DispatchQueue& queue,
                                                                           platform::AXObserverCallback callback) {
  if (pid <= 0 || !callback) return {AXError::illegalArgument, nullptr};
  if (applicationWindows(windowsOf(pid), pid).empty() && !processExists(pid))
    return {AXError::illegalArgument, nullptr};
  auto observer = std::make_shared<Observer>(state_.get(), pid, queue, std::move(callback));
  std::scoped_lock guard(state_->lock);
  state_->observers.push_back(observer);
  return {AXError::success, observer};
}

// ------------------------------------------------------------------------------------------------
// Window server

namespace x11_desktop {
// The window level the list gives a window: docks and desktops at the Dock's; the program's own
// windows kept above the others (its overlays, HUDs and panels, which it makes at levels above
// the normal windows') at the floating level, so that they are never taken for the window under
// the pointer; every other window at the normal level (another application's window kept above
// is most often one the user pinned, and stays a window to act on).
int32_t layerOf(const X11Window& w) {
  if (w.desktopElement) return 20;
  static const int32_t self = static_cast<int32_t>(::getpid());
  if (w.keptAbove && w.localProcess && w.pid == self) return 3;
  return 0;
}
}  // namespace x11_desktop

std::optional<std::vector<platform::WindowInfo>> X11Desktop::copyWindowInfo(uint32_t options,
                                                                            platform::WindowID relative) const {
  const bool above = options & platform::kWindowListOptionOnScreenAboveWindow;
  const bool below = options & platform::kWindowListOptionOnScreenBelowWindow;
  const bool including = options & platform::kWindowListOptionIncludingWindow;
  const bool onScreenOnly = (options & platform::kWindowListOptionOnScreenOnly) || above || below;
  // The one window asked for alone is read alone.
  const bool onlyRelative = relative != platform::kNullWindowID && including && !above && !below;
  std::vector<X11Window> windows;
  if (!onlyRelative) {
    windows = windowsFrontToBack();
  } else if (auto w = window(relative)) {
    windows.push_back(std::move(*w));
  }
  const uint32_t current = static_cast<uint32_t>(currentDesktop());
  auto position = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.id == relative; });
  std::vector<platform::WindowInfo> out;
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    const X11Window& w = *it;
    const bool onScreen = !w.minimized && (w.desktop == current || w.desktop == kAllDesktops);
    const bool isRelative = relative != platform::kNullWindowID && w.id == relative;
    if (relative != platform::kNullWindowID && (above || below || including)) {
      bool wanted = including && isRelative;
      if (position != windows.end() && !isRelative) {
        if (above && it < position) wanted = true;
        if (below && it > position) wanted = true;
      }
      if (!wanted) continue;
      if ((above || below) && !isRelative && !onScreen) continue;
    } else if (onScreenOnly && !onScreen) {
      continue;
    }
    if ((options & platform::kWindowListExcludeDesktopElements) && w.desktopElement) continue;
    out.push_back({.number = w.id,
                   .ownerPID = w.pid,
                   .ownerName = w.className.empty() ? w.instanceName : w.className,
                   .bounds = w.frame,
                   .layer = x11_desktop::layerOf(w),
                   .alpha = 1.0,
                   .isOnScreen = onScreen,
                   .name = w.title.empty() ? std::nullopt : std::optional<std::string>(w.title)});
  }
  return out;
}

std::optional<std::vector<platform::ManagedDisplaySpaces>> X11Desktop::copyManagedDisplaySpaces() const {
  auto list = displays_.activeDisplayList();
  if (!list) return std::nullopt;
  const int count = desktopCount();
  const auto current = static_cast<platform::SpaceID>(currentDesktop()) + 1;
  std::vector<platform::ManagedDisplaySpaces> out;
  for (platform::DisplayID d : *list) {
    platform::ManagedDisplaySpaces entry;
    entry.display = d;
    entry.currentSpace = current;
    if (auto uuid = displays_.displayUUID(d)) entry.displayIdentifier = uuid->uuidString();
    for (int i = 0; i < count; ++i) entry.spaces.push_back({static_cast<platform::SpaceID>(i + 1), platform::kSpaceTypeDesktop});
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::vector<platform::SpaceID>> X11Desktop::copySpacesForWindows(
    uint32_t mask, const std::vector<platform::WindowID>& windows) const {
  const int count = desktopCount();
  const auto current = static_cast<platform::SpaceID>(currentDesktop()) + 1;
  std::vector<platform::SpaceID> out;
  std::set<platform::SpaceID> listed;
  auto put = [&](platform::SpaceID id) {
    const bool wanted = (mask & platform::kSpaceMaskAll) == platform::kSpaceMaskAll ||
                        (mask == platform::kSpaceMaskCurrent && id == current) ||
                        (mask == platform::kSpaceMaskOther && id != current);
    if (wanted && listed.insert(id).second) out.push_back(id);
  };
  for (platform::WindowID number : windows) {
    auto w = window(number);
    if (!w) continue;
    if (w->desktop == kAllDesktops) {
      for (int i = 0; i < count; ++i) put(static_cast<platform::SpaceID>(i) + 1);
    } else if (w->desktop < static_cast<uint32_t>(count)) {
      put(static_cast<platform::SpaceID>(w->desktop) + 1);
    }
  }
  return out;
}

platform::SpaceID X11Desktop::activeSpace() const { return static_cast<platform::SpaceID>(currentDesktop()) + 1; }

namespace x11_desktop {
// The desktop index of a Space id; none for an id that names no desktop.
std::optional<int> desktopOf(platform::SpaceID space, int count) {
  if (space < 1 || space > static_cast<platform::SpaceID>(count)) return std::nullopt;
  return static_cast<int>(space - 1);
}
}  // namespace x11_desktop

platform::SpaceRequest X11Desktop::moveWindowToSpace(platform::WindowID id, platform::SpaceID space) {
  auto desktop = desktopOf(space, desktopCount());
  if (!desktop || !window(id)) return platform::SpaceRequest::failed;
  return moveToDesktop(id, *desktop) ? platform::SpaceRequest::done : platform::SpaceRequest::failed;
}

platform::SpaceRequest X11Desktop::switchToSpace(platform::SpaceID space) {
  auto desktop = desktopOf(space, desktopCount());
  if (!desktop) return platform::SpaceRequest::failed;
  return switchToDesktop(*desktop) ? platform::SpaceRequest::done : platform::SpaceRequest::failed;
}

}  // namespace corvane::live
