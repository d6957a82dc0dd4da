#pragma once
// One window panel session (a radial wheel or a grid opened by a held button or a trackpad
// gesture) and its arithmetic: on which display the panel opens, its size and place, whether
// the pointer jumps to it, which cell is under the pointer and which frames the placement
// previews outline. Pure: everything here works on the record the controller holds under its
// lock, and touches no window, panel or queue.
//
// Screen coordinates have their origin at the bottom left of the main display (y up);
// panel-local ones at the panel's top-left corner (y down).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/windows/WindowControllerPorts.h"
#include "core/config/RadialWheelConfiguration.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "core/windows/WindowManagementConfirmation.h"
#include "core/windows/WindowRadialDisplayLayout.h"

namespace corvane {

struct WindowPanelSession {
  Uuid id;
  WindowManagementConfirmation confirmation;
  std::optional<std::string> deviceID;
  double coordinateTop = 0;  // y(event) = coordinateTop − y(screen)
  Point anchor;
  std::optional<windowports::WindowTarget> target;
  std::vector<windowports::WindowDisplay> displays;
  std::optional<Rect> panelFrame;
  std::optional<WindowDisplayPanelLayout> multiLayout;
  std::optional<WindowRadialDisplayLayout> radialLayout;
  double radialScale = 1;
  double gridScale = 1;
  std::vector<WindowPanelCommand> gridCommands;
  std::optional<uint32_t> selectedDisplayID;
  std::set<WindowPanelCommand> available;
  std::optional<WindowPanelCommand> selected;
  std::optional<size_t> selectedCell;
  std::optional<size_t> lastPresentedCell;
  std::optional<Rect> sourceFrame;
  bool canResize = true;
  std::optional<Rect> workArea;
  std::vector<Rect> previewFrames;
  bool pointerMoved = false;
  Point lastPointer;
  std::optional<Size> touchOffset;
  std::optional<Point> lastTouchCursor;
  bool releasePending = false;
  std::optional<TrackpadGestureOptions> options;
  bool liveWindowLayouts = false;
  WindowLayoutPanelStyle style = WindowLayoutPanelStyle::grid;
  std::vector<WindowPanelCommand> radialCommands;
  std::optional<uint64_t> diagnosticInteractionID;
  std::optional<std::string> diagnosticCaptureID;

  bool isTouchSession() const { return std::holds_alternative<WindowManagementConfirmation::TouchRelease>(confirmation.value); }
  double previewBorderWidth() const { return options ? options->previewBorderWidth : 4; }
};

namespace window_panel_session {

inline constexpr double visibleInset = 12;
inline constexpr double movedDistance = 4;

// What the presentation places the panel with.
struct PlacementInputs {
  WindowLayoutPanelStyle style = WindowLayoutPanelStyle::grid;
  bool showsAllDisplays = false;
  std::optional<RadialWheelConfiguration> radialConfiguration;
  WindowGridConfiguration gridConfiguration;
  bool showsPanels = true;
};

struct PlacementResult {
  // The cancel line when the session cannot be placed (no display, does not fit).
  std::optional<int> failureLine;
  bool warp = false;
  bool anchorMoved = false;
  std::optional<windowports::WindowDisplay> display;
};

// Chooses the display, sizes and places the panel and corrects the anchor (session in place).
PlacementResult place(WindowPanelSession& session, const PlacementInputs& inputs);
// The cell under a screen point; clears the selection inside the 4-point dead zone, outside
// every cell and on a cell whose command is not available.
void selectCell(WindowPanelSession& session, Point point);
WindowPanelSelection cellSelection(const WindowPanelSession& session, size_t index);
std::optional<windowports::WindowDisplay> sourceDisplay(const Rect& frame,
                                                        const std::vector<windowports::WindowDisplay>& displays);
bool isLiveLayoutCommand(const WindowPanelCommand& command);
// The spacing the options ask for (gap within 0…24, 0 when not finite).
WindowLayoutSpacing spacing(const std::optional<TrackpadGestureOptions>& options);

}  // namespace window_panel_session
}  // namespace corvane
