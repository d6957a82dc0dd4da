#include "app/windows/WindowPanelSession.h"

#include <cmath>

#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "core/windows/WindowLayoutSpacing.h"

namespace corvane::window_panel_session {

using C = WindowPanelCommand;
using windowports::WindowDisplay;

namespace {
double windowPanelSessionDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

std::optional<WindowDisplay> sourceDisplay(const Rect& frame, const std::vector<WindowDisplay>& displays) {
  std::vector<Rect> frames;
  for (const auto& d : displays) frames.push_back(d.frame);
  const auto index = sourceScreenIndex(frame, frames);
  if (!index || *index >= displays.size()) return std::nullopt;
  return displays[*index];
}

bool isLiveLayoutCommand(const WindowPanelCommand& command) {
  return command.supportsLiveLayout();
}

WindowLayoutSpacing spacing(const std::optional<TrackpadGestureOptions>& options) {
  if (!options) return WindowLayoutSpacing(0, false);
  return WindowLayoutSpacing(options->windowGap, options->includeScreenEdges);
}

PlacementResult place(WindowPanelSession& s, const PlacementInputs& in) {
  PlacementResult result;
  for (const auto& d : s.displays) {
    if (d.frame.contains(s.anchor)) {
      result.display = d;
      break;
    }
  }
  if (!result.display && s.sourceFrame) result.display = sourceDisplay(*s.sourceFrame, s.displays);
  if (!result.display) {
    result.failureLine = 243;
    return result;
  }
  const Rect visible = result.display->visibleFrame;
  const Rect inset = visible.insetBy(visibleInset, visibleInset);
  const double diameter = s.options ? s.options->radialDiameter : 258;
  const double width = s.options ? s.options->gridWidth : 218;
  const Size maximum{inset.absWidth(), inset.absHeight()};
  const Size radialSize = WindowRadialGeometry::fittedSize(diameter, maximum);
  const Size gridSize = WindowManagementGeometry::fittedSize(width, maximum);
  s.gridScale = gridSize.width / WindowManagementGeometry::size().width;
  s.radialScale = radialSize.width / 258;
  s.multiLayout.reset();
  s.radialLayout.reset();
  if (s.displays.size() > 1 && in.showsAllDisplays) {
    std::vector<WindowPanelDisplay> panelDisplays;
    for (const auto& d : s.displays) panelDisplays.push_back(WindowPanelDisplay{d.id, d.frame, d.visibleFrame, d.name});
    if (s.style == WindowLayoutPanelStyle::grid) {
      const auto primary = in.gridConfiguration.commands();
      const auto secondary = in.gridConfiguration.secondaryCommands();
      s.multiLayout = WindowDisplayPanelLayout::make(panelDisplays, result.display->id, maximum, primary, secondary, width);
    } else {
      std::vector<WindowPanelCommand> secondary;
      if (in.radialConfiguration) {
        secondary = in.radialConfiguration->secondaryCommands();
      } else {
        const auto& compact = WindowRadialGeometry::compactCommands();
        secondary.assign(compact.begin(), compact.end());
      }
      s.radialLayout =
          WindowRadialDisplayLayout::make(panelDisplays, result.display->id, maximum, s.radialCommands, secondary, diameter);
    }
  }
  const bool grid = s.style == WindowLayoutPanelStyle::grid;
  const Size size = grid ? (s.multiLayout ? s.multiLayout->size() : gridSize)
                         : (s.radialLayout ? s.radialLayout->size() : radialSize);
  const Rect bounds = grid ? visible : inset;
  if (size.width > bounds.absWidth() || size.height > bounds.absHeight()) {
    result.failureLine = grid ? 270 : 267;
    return result;
  }
  Point origin;
  Point safe;
  if (grid && s.multiLayout) {
    origin = s.multiLayout->origin(s.anchor, inset);
    safe = s.multiLayout->safePoint();
  } else if (grid) {
    origin = WindowManagementGeometry::origin(s.anchor, inset, gridSize.width);
    const Rect zone = WindowManagementGeometry::safeZone();
    safe = Point{zone.midX() * s.gridScale, zone.midY() * s.gridScale};
  } else if (s.radialLayout) {
    origin = s.radialLayout->origin(s.anchor, inset);
    safe = s.radialLayout->safePoint();
  } else {
    origin = WindowRadialGeometry::origin(s.anchor, inset, radialSize.width);
    safe = Point{size.width / 2, size.height / 2};
  }
  s.panelFrame = Rect(origin.x, origin.y, size.width, size.height);
  const Point safeOnScreen{s.panelFrame->minX() + safe.x, s.panelFrame->maxY() - safe.y};
  const double displacement = windowPanelSessionDistance(safeOnScreen, s.anchor);
  result.warp = in.showsPanels && !s.releasePending && displacement > 1 && !(s.multiLayout && s.pointerMoved);
  result.anchorMoved = displacement > 1;
  if (result.warp || s.touchOffset) {
    s.anchor = safeOnScreen;
    s.lastPointer = s.touchOffset ? Point{s.anchor.x + s.touchOffset->width, s.anchor.y + s.touchOffset->height} : s.anchor;
    s.pointerMoved = false;
  }
  return result;
}

WindowPanelSelection cellSelection(const WindowPanelSession& s, size_t index) {
  if (s.style == WindowLayoutPanelStyle::grid) {
    if (s.multiLayout) return s.multiLayout->cells().at(index).selection;
    return WindowPanelSelection{std::nullopt, s.gridCommands.at(index)};
  }
  if (s.radialLayout) return s.radialLayout->cells().at(index).selection;
  return WindowPanelSelection{std::nullopt, s.radialCommands.at(index)};
}

namespace {

void windowPanelSessionClear(WindowPanelSession& s) {
  s.selectedCell.reset();
  s.selected.reset();
  s.selectedDisplayID.reset();
  s.previewFrames.clear();
}

std::vector<Rect> windowPanelSessionPreviews(const WindowPanelSession& s) {
  const C& command = *s.selected;
  Rect area = *s.workArea;
  if (s.selectedDisplayID) {
    for (const auto& d : s.displays) {
      if (d.id == *s.selectedDisplayID) area = d.visibleFrame;
    }
  }
  std::vector<Rect> frames;
  if (command.is<C::MoveToDisplay>()) {
    if (auto f = WindowDisplayPanelLayout::sameSpot(*s.sourceFrame, *s.workArea, area)) frames.push_back(*f);
    return frames;
  }
  const bool maximize = command.is<C::Layout>() && command.get<C::Layout>().layout == WindowLayout::maximize;
  frames = WindowManagementGeometry::previewFrames(
      maximize && s.style == WindowLayoutPanelStyle::radial ? C::fill() : command, *s.sourceFrame, area);
  if (!s.canResize) {
    if (command.is<C::Arrange>()) {
      const auto order = layouts(command.get<C::Arrange>().arrangement);
      if (order.empty()) return frames;
      if (!frames.empty()) {
        if (auto fixed = frameForFixedWindow(order.front(), *s.sourceFrame, area)) frames.front() = *fixed;
      }
    } else if (command.is<C::Layout>()) {
      frames.clear();
      if (auto fixed = frameForFixedWindow(command.get<C::Layout>().layout, *s.sourceFrame, area)) frames.push_back(*fixed);
    }
    return frames;
  }
  const bool center = command.is<C::Layout>() && command.get<C::Layout>().layout == WindowLayout::center;
  if (!center && s.options) {
    const WindowLayoutSpacing gap = spacing(s.options);
    for (auto& f : frames) f = gap.frame(f, area);
  }
  return frames;
}

}  // namespace

void selectCell(WindowPanelSession& s, Point p) {
  s.lastPointer = p;
  if (!s.pointerMoved) s.pointerMoved = windowPanelSessionDistance(p, s.anchor) > movedDistance;
  if (!s.panelFrame || !s.pointerMoved) return windowPanelSessionClear(s);
  const Point local{p.x - s.panelFrame->minX(), s.panelFrame->maxY() - p.y};
  std::optional<size_t> index;
  if (s.style == WindowLayoutPanelStyle::grid) {
    index = s.multiLayout ? s.multiLayout->cellIndex(local)
                          : WindowManagementGeometry::cellIndex(Point{local.x / s.gridScale, local.y / s.gridScale});
    if (!s.multiLayout && index && *index >= s.gridCommands.size()) index.reset();
  } else if (s.radialLayout) {
    index = s.radialLayout->cellIndex(local);
  } else if (auto i = WindowRadialGeometry::cellIndex(Point{local.x / s.radialScale, local.y / s.radialScale})) {
    if (*i >= 0 && static_cast<size_t>(*i) < s.radialCommands.size()) index = static_cast<size_t>(*i);
  }
  if (!index) return windowPanelSessionClear(s);
  const auto selection = cellSelection(s, *index);
  if (!s.available.contains(selection.command)) return windowPanelSessionClear(s);
  s.selectedCell = index;
  s.selected = selection.command;
  s.selectedDisplayID = selection.displayID;
  s.previewFrames.clear();
  if (s.sourceFrame && s.workArea) s.previewFrames = windowPanelSessionPreviews(s);
}

}  // namespace corvane::window_panel_session
