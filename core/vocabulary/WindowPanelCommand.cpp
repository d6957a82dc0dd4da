#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

using K = WindowPanelCommand::Kind;

std::optional<WindowLayout> WindowPanelCommand::layoutValue() const {
  if (auto* l = std::get_if<Layout>(&value)) return l->layout;
  return std::nullopt;
}

std::string WindowPanelCommand::titleKey() const {
  switch (kind()) {
    case K::moveToDisplay: return "windowManagement.moveToDisplay";
    case K::layout: return corvane::titleKey(get<Layout>().layout);
    case K::restore: return "windowManagement.restore";
    case K::minimize: return "windowManagement.minimize";
    case K::close: return "windowManagement.close";
    case K::fullScreen: return "systemControl.fullscreenWindow";
    case K::fill: return "windowManagement.fill";
    case K::nearMaximize: return "systemControl.nearMaximizeWindow";
    case K::arrange: return corvane::titleKey(get<Arrange>().arrangement);
    case K::cancel: return "windowManagement.cancel";
    case K::arrangeThree: return "trackpad.layouts." + std::string(rawValue(get<ArrangeThree>().layout));
    case K::showDesktop: return "systemControl.showDesktop";
    case K::selectionScreenshot: return "systemControl.selectionScreenshot";
    case K::radialAction: return "radial.customize";
  }
  return {};
}

std::string WindowPanelCommand::symbolName() const {
  switch (kind()) {
    case K::moveToDisplay: return "rectangle.on.rectangle";
    case K::layout: return std::string(corvane::symbolName(get<Layout>().layout));
    case K::restore: return "arrow.counterclockwise";
    case K::minimize: return "minus";
    case K::close: return "xmark";
    case K::fullScreen: return "square.arrowtriangle.4.outward";
    case K::fill: return "rectangle.fill";
    case K::nearMaximize: return "rectangle.inset.filled";
    case K::arrange: return std::string(corvane::symbolName(get<Arrange>().arrangement));
    case K::cancel: return "circle.dotted";
    case K::arrangeThree:
      return get<ArrangeThree>().layout == TrackpadTripleLayout::columns ? "rectangle.split.3x1" : "rectangle.grid.1x3";
    case K::showDesktop: return "desktopcomputer";
    case K::selectionScreenshot: return "viewfinder";
    case K::radialAction: return "keyboard";
  }
  return {};
}

bool WindowPanelCommand::supportsLiveLayout() const {
  switch (kind()) {
    case K::layout:
    case K::arrange:
    case K::arrangeThree:
    case K::moveToDisplay:
    case K::restore:
    case K::fill:
    case K::nearMaximize: return true;
    case K::minimize:
    case K::close:
    case K::fullScreen:
    case K::cancel:
    case K::showDesktop:
    case K::selectionScreenshot:
    case K::radialAction: return false;
  }
  return false;
}

WindowPanelCommand WindowPanelCommand::liveExecutionCommand() const {
  if (layoutValue() == WindowLayout::maximize) return fill();
  return *this;
}

WindowPanelCommand WindowPanelCommand::fromJson(const JsonIn& in) {
  auto [name, payload] = in.singleCase(kCaseNames);
  payload.requireObject();
  size_t index = 0;
  while (kCaseNames[index] != name) ++index;
  switch (static_cast<K>(index)) {
    case K::moveToDisplay: return moveToDisplay();
    case K::layout: return layout(payload.required<WindowLayout>("_0"));
    case K::restore: return restore();
    case K::minimize: return minimize();
    case K::close: return close();
    case K::fullScreen: return fullScreen();
    case K::fill: return fill();
    case K::nearMaximize: return nearMaximize();
    case K::arrange: return arrange(payload.required<WindowArrangement>("_0"));
    case K::cancel: return cancel();
    case K::arrangeThree: return arrangeThree(payload.required<TrackpadTripleLayout>("_0"));
    case K::showDesktop: return showDesktop();
    case K::selectionScreenshot: return selectionScreenshot();
    case K::radialAction: return radialAction(payload.required<int64_t>("_0"));
  }
  in.typeMismatch("WindowPanelCommand");
}

Json WindowPanelCommand::toJson() const {
  const std::string_view name = kCaseNames[value.index()];
  switch (kind()) {
    case K::layout: return caseObject(name, unlabelled(corvane::toJson(get<Layout>().layout)));
    case K::arrange: return caseObject(name, unlabelled(corvane::toJson(get<Arrange>().arrangement)));
    case K::arrangeThree: return caseObject(name, unlabelled(corvane::toJson(get<ArrangeThree>().layout)));
    case K::radialAction: return caseObject(name, unlabelled(get<RadialAction>().index));
    default: return caseObject(name);
  }
}

size_t hashValue(const WindowPanelCommand& command) {
  size_t payload = 0;
  switch (command.kind()) {
    case K::layout: payload = std::hash<std::string_view>{}(rawValue(command.get<WindowPanelCommand::Layout>().layout)); break;
    case K::arrange:
      payload = std::hash<std::string_view>{}(rawValue(command.get<WindowPanelCommand::Arrange>().arrangement));
      break;
    case K::arrangeThree:
      payload = std::hash<std::string_view>{}(rawValue(command.get<WindowPanelCommand::ArrangeThree>().layout));
      break;
    case K::radialAction: payload = std::hash<int64_t>{}(command.get<WindowPanelCommand::RadialAction>().index); break;
    default: break;
  }
  return command.value.index() * 0x9E3779B97F4A7C15ull ^ (payload + 0x9E3779B9u + (payload << 6));
}

}  // namespace corvane
