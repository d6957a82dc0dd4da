#include "platform/live/X11Displays.h"

#include <cstdlib>

#include "platform/live/LiveDisplays.h"
#include "platform/live/X11Desktop.h"
#include "platform/live/X11Native.h"

namespace corvane::live {

X11Displays::X11Displays(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

X11Displays::~X11Displays() = default;

void X11Displays::attach(X11Desktop& desktop) {
  desktopSubscription_ = desktop.addChangeObserver([this](const X11DesktopChange& change) {
    if (change.kind == X11DesktopChange::Kind::workAreaChanged ||
        change.kind == X11DesktopChange::Kind::currentDesktopChanged)
      observers_.notify();
  });
}

Rect X11Displays::rootBounds() const {
  auto& n = connection_->native();
  auto g = xcb_get_geometry_reply(n.connection, xcb_get_geometry(n.connection, n.root), nullptr);
  if (!g) return {0, 0, static_cast<double>(n.rootWidth), static_cast<double>(n.rootHeight)};
  Rect bounds{0, 0, static_cast<double>(g->width), static_cast<double>(g->height)};
  std::free(g);
  return bounds;
}

std::vector<platform::Screen> X11Displays::screens() const {
  auto& n = connection_->native();
  const Rect bounds = rootBounds();
  Rect visible = bounds;
  const auto areas = n.items(n.root, n.ewmh._NET_WORKAREA);
  const size_t index = static_cast<size_t>(n.item(n.root, n.ewmh._NET_CURRENT_DESKTOP).value_or(0)) * 4;
  const size_t at = areas.size() >= index + 4 ? index : 0;
  if (areas.size() >= at + 4) {
    const Rect area{static_cast<double>(areas[at]), static_cast<double>(areas[at + 1]),
                    static_cast<double>(areas[at + 2]), static_cast<double>(areas[at + 3])};
    if (auto inside = area.intersection(bounds)) visible = *inside;
  }
  platform::Screen screen;
  screen.number = kDisplayID;
  screen.frame = platform::DisplayCoordinates::flip(bounds, bounds.maxY());
  screen.visibleFrame = platform::DisplayCoordinates::flip(visible, bounds.maxY());
  screen.localizedName = "X display " + connection_->displayName();
  return {screen};
}

std::optional<platform::Screen> X11Displays::mainScreen() const { return screens().front(); }

std::optional<std::vector<platform::DisplayID>> X11Displays::activeDisplayList() const {
  return std::vector<platform::DisplayID>{kDisplayID};
}

Rect X11Displays::displayBounds(platform::DisplayID display) const {
  return display == kDisplayID ? rootBounds() : Rect{};
}

std::optional<Uuid> X11Displays::displayUUID(platform::DisplayID display) const {
  if (display != kDisplayID) return std::nullopt;
  return LiveDisplays::uuidForScreen("X11", "", "", connection_->displayName());
}

Subscription X11Displays::addScreenParametersObserver(Observer observer) {
  return observers_.add([observer = std::move(observer)] { observer(); });
}

}  // namespace corvane::live
