#pragma once
// The one way of making a floating overlay window (HUDs, feedback panels, guides): a frameless,
// top-level tool window that stays on top, never takes focus or activates the program when
// shown, has a transparent background so it can draw its own rounded shape, and (when asked)
// lets every click pass through to what lies below (such an overlay is left to no window manager,
// whose frame around it would take the clicks).

#include <QWidget>

class QPainter;

namespace corvane::ui {

// Window levels by the window server's numbers; this toolkit can only keep such windows above
// ordinary ones, so the level is kept on the window (property "corvaneWindowLevel") for a
// back-end that can order by it.
enum class OverlayWindowLevel : int {
  floating = 3,
  statusBar = 25,
  popUpMenu = 101,
  screenSaver = 1000,
  assistiveTechHigh = 1500,
};

struct OverlayWindowOptions {
  OverlayWindowLevel level = OverlayWindowLevel::floating;
  bool clickThrough = true;
};

// Sets the flags and attributes; call before the window is first shown.
void configureOverlayWindow(QWidget& window, const OverlayWindowOptions& options);
OverlayWindowLevel overlayWindowLevel(const QWidget& window);

// Shows the window at `frame` (global, top-left origin, points) without activating it.
void showOverlayWindow(QWidget& window, const QRect& frame);

// Clears the window to transparent and fills a rounded panel of `color` over `rect`: the
// background every HUD draws first.
void paintOverlayPanel(QPainter& painter, const QRect& rect, double cornerRadius, const QColor& color);

}  // namespace corvane::ui
