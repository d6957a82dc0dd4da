#include "app/windows/WindowDragController.h"

#include <utility>

#include "platform/Host.h"

namespace corvane {

using platform::EventFlag::control;
using platform::EventType;

double WindowDragController::defaultTitleInset(int systemMajorVersion) { return systemMajorVersion < 27 ? 3 : 4; }

WindowDragController::WindowDragController(Environment environment, platform::Host* host)
    : WindowSyntheticDragControl(host), environment_(std::move(environment)) {}

WindowDragController::~WindowDragController() {
  finishDrag();
  detach();
}

void WindowDragController::report(Failure failure) {
  if (onFailure) onFailure(failure);
}

void WindowDragController::beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) {
  finishDrag();
  if (!acceptsButtons(buttons)) return report(Failure::targetUnavailable);
  const auto target = environment_.capture(location);
  if (!target) return report(Failure::targetUnavailable);
  // This system has no major version of its own; the older, smaller inset fits its title bars.
  const auto translation = WindowDragTranslation::make(location, target->frame, defaultTitleInset(0));
  if (!translation) return report(Failure::targetUnavailable);
  Session fresh;
  fresh.target = *target;
  fresh.buttons = buttons;
  fresh.deviceID = deviceID;
  fresh.translation = *translation;
  fresh.lastPointer = location;
  const auto id = start(std::move(fresh));
  if (!id) return;
  std::weak_ptr<WindowDragController*> weak = weakSelf();
  auto completion = [weak, id = *id](std::optional<WindowDragTranslation> prepared) {
    auto self = weak.lock();
    if (!self) return;
    WindowDragController& controller = **self;
    {
      std::scoped_lock guard(controller.lock);
      if (!controller.session || controller.session->id != id) return;
      if (prepared) {
        controller.session->translation = *prepared;
        controller.session->prepared = true;
      }
    }
    if (!prepared) {
      controller.finishDrag();
      controller.report(Failure::preparationFailed);
      return;
    }
    if (controller.onReady) controller.onReady();
  };
  environment_.prepare(*target, location, isCurrent(*id), completion);
}

std::optional<bool> WindowDragController::handleEvent(EventType type, platform::Event& event) {
  if (!session.runs()) return std::nullopt;
  std::unique_lock guard(lock);
  if (!session) return std::nullopt;
  const platform::EventFlags userFlags = event.flags();
  switch (step(type, event, session->prepared, session->translation.titlePoint, control, environment_.ready,
               environment_.makeClosingUp)) {
    case Step::notPointer:
      return std::nullopt;
    case Step::pressEnds:
      guard.unlock();
      finishDrag();
      return std::nullopt;
    case Step::lostLocation:
    case Step::noClosingUp:
      guard.unlock();
      finishDrag();
      return true;
    case Step::notReady:
      guard.unlock();
      finishDrag();
      report(Failure::titleBarCovered);
      return true;
    case Step::waiting:
      return true;
    case Step::dragged:
      return false;
    case Step::pressed:
      break;
  }
  // Started under the lock, before the down is handed on: whatever ends the drag finishes or
  // cancels a scrub that is already running.
  environment_.beginFlagScrub(userFlags & control);
  return false;
}

bool WindowDragController::finishSession(std::optional<Point> location) {
  const auto ended = take();
  if (!ended) return false;
  if (const auto up = closingUp(*ended, location, control)) {
    environment_.finishFlagScrub();
    environment_.post(*up);
  } else {
    environment_.cancelFlagScrub();
  }
  if (onTrackingChange) onTrackingChange();
  return true;
}

}  // namespace corvane
