#include "platform/sim/SimDisplays.h"

#include <algorithm>

namespace corvane::sim {

using platform::DisplayID;
using platform::Screen;

SimDisplays::SimDisplays() {
  SimDisplay builtIn;
  builtIn.uuid = Uuid::parse("37D8832A-2D66-02CA-B9F7-8F30A301B230");
  builtIn.dockEdge = SimDockEdge::bottom;
  builtIn.dockSize = 70;
  displays_.push_back(builtIn);
}

Screen SimDisplays::screenOf(const SimDisplay& d, double mainMaxY) {
  const Rect bounds = d.bounds.standardized();
  Rect visible = bounds;  // top-left space
  visible.y += d.menuBarHeight;
  visible.height -= d.menuBarHeight;
  switch (d.dockEdge) {
    case SimDockEdge::none: break;
    case SimDockEdge::bottom: visible.height -= d.dockSize; break;
    case SimDockEdge::left:
      visible.x += d.dockSize;
      visible.width -= d.dockSize;
      break;
    case SimDockEdge::right: visible.width -= d.dockSize; break;
  }
  visible.width = std::max(0.0, visible.width);
  visible.height = std::max(0.0, visible.height);
  return Screen{.number = d.hasScreenNumber ? std::optional<DisplayID>(d.id) : std::nullopt,
                .frame = platform::DisplayCoordinates::flip(bounds, mainMaxY),
                .visibleFrame = platform::DisplayCoordinates::flip(visible, mainMaxY),
                .localizedName = d.name,
                .backingScaleFactor = d.scale,
                .maximumFramesPerSecond = d.framesPerSecond};
}

std::vector<Screen> SimDisplays::screens() const {
  std::scoped_lock guard(lock);
  std::vector<Screen> out;
  if (displays_.empty()) return out;
  const double mainMaxY = displays_.front().bounds.maxY();
  for (const auto& d : displays_) out.push_back(screenOf(d, mainMaxY));
  return out;
}

std::optional<Screen> SimDisplays::mainScreen() const {
  std::scoped_lock guard(lock);
  if (displays_.empty()) return std::nullopt;
  const double mainMaxY = displays_.front().bounds.maxY();
  if (keyWindowDisplay_)
    for (const auto& d : displays_)
      if (d.id == *keyWindowDisplay_) return screenOf(d, mainMaxY);
  return screenOf(displays_.front(), mainMaxY);
}

std::optional<std::vector<DisplayID>> SimDisplays::activeDisplayList() const {
  std::scoped_lock guard(lock);
  if (listFails_) return std::nullopt;
  std::vector<DisplayID> ids;
  for (const auto& d : displays_) ids.push_back(d.id);
  return ids;
}

DisplayID SimDisplays::mainDisplayID() const {
  std::scoped_lock guard(lock);
  return displays_.empty() ? 0 : displays_.front().id;
}

Rect SimDisplays::displayBounds(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& d : displays_)
    if (d.id == display) return d.bounds.standardized();
  return {};
}

bool SimDisplays::displayIsBuiltin(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& d : displays_)
    if (d.id == display) return d.builtin;
  return false;
}

std::optional<Uuid> SimDisplays::displayUUID(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& d : displays_)
    if (d.id == display) return d.uuid ? d.uuid : Uuid::fromCounter(d.id);
  return std::nullopt;
}

Subscription SimDisplays::addScreenParametersObserver(Observer observer) {
  return observers_.add(std::move(observer));
}

void SimDisplays::changed(std::vector<SimDisplay> displays) {
  // The main display holds the origin of the top-left space.
  if (!displays.empty()) {
    const Point origin = displays.front().bounds.standardized().origin();
    for (auto& d : displays) d.bounds = d.bounds.standardized().offsetBy(-origin.x, -origin.y);
  }
  {
    std::scoped_lock guard(lock);
    displays_ = std::move(displays);
  }
  observers_.notify();
}

void SimDisplays::setDisplays(std::vector<SimDisplay> displays) { changed(std::move(displays)); }

void SimDisplays::addDisplay(SimDisplay display) {
  auto list = this->displays();
  std::erase_if(list, [&](const auto& d) { return d.id == display.id; });
  list.push_back(std::move(display));
  changed(std::move(list));
}

void SimDisplays::removeDisplay(DisplayID display) {
  auto list = displays();
  std::erase_if(list, [&](const auto& d) { return d.id == display; });
  changed(std::move(list));
}

void SimDisplays::updateDisplay(const SimDisplay& display) {
  auto list = displays();
  for (auto& d : list)
    if (d.id == display.id) d = display;
  changed(std::move(list));
}

void SimDisplays::setMainDisplay(DisplayID display) {
  auto list = displays();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d.id == display; });
  if (it == list.end()) return;
  std::rotate(list.begin(), it, it + 1);
  changed(std::move(list));
}

void SimDisplays::setKeyWindowDisplay(std::optional<DisplayID> display) {
  std::scoped_lock guard(lock);
  keyWindowDisplay_ = display;
}

void SimDisplays::setDisplayListFails(bool fails) {
  std::scoped_lock guard(lock);
  listFails_ = fails;
}

std::vector<SimDisplay> SimDisplays::displays() const {
  std::scoped_lock guard(lock);
  return displays_;
}

}  // namespace corvane::sim
