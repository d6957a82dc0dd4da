#pragma once
// The displays: the screen list of the windowing toolkit, the window server's display queries
// and the screen-parameters notification.
//
// Two coordinate spaces, both global and in points:
//  - top-left: origin at the top-left corner of the main display, y growing downwards. The
//    window server's display bounds, input events, Accessibility frames and the pointer.
//  - bottom-left: origin at the bottom-left corner of the main display, y growing upwards.
//    Screen frames and visible frames, windows of the toolkit, panels.
// A point converts by y' = M - y and a rectangle by (minX, M - maxY, width, height), where M is
// the maximum y of the main display's bounds, read afresh at each conversion. The conversion is
// its own inverse; every caller goes through DisplayCoordinates or the Displays helpers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"
#include "core/foundation/Uuid.h"

namespace corvane::platform {

using DisplayID = uint32_t;

// One screen of the toolkit's screen list. Frames in the bottom-left space.
struct Screen {
  // The display number of the screen's device description ("NSScreenNumber"); a screen may lack it.
  std::optional<DisplayID> number;
  Rect frame;
  // The frame without the menu bar and the Dock.
  Rect visibleFrame;
  std::string localizedName;
  double backingScaleFactor = 1.0;
  // The screen's refresh rate in frames per second; absent when the screen reports none.
  std::optional<double> maximumFramesPerSecond;

  bool operator==(const Screen&) const = default;
};

// The flip between the top-left and the bottom-left spaces, given M.
struct DisplayCoordinates {
  static Point flip(Point p, double mainMaxY) { return {p.x, mainMaxY - p.y}; }
  static Rect flip(const Rect& r, double mainMaxY) {
    const Rect s = r.standardized();
    return {s.x, mainMaxY - s.maxY(), s.width, s.height};
  }
};

class Displays {
 public:
  using Observer = std::function<void()>;

  virtual ~Displays() = default;

  // The toolkit's screens (bottom-left space), the main display first; empty without displays.
  virtual std::vector<Screen> screens() const = 0;
  // The screen of the program's key window, else the main display's; none without displays.
  virtual std::optional<Screen> mainScreen() const = 0;

  // The window server's view (top-left space). The active displays, main first; none when the
  // query fails.
  virtual std::optional<std::vector<DisplayID>> activeDisplayList() const = 0;
  // The main display (the one holding the origin); 0 without displays.
  virtual DisplayID mainDisplayID() const = 0;
  // A display's bounds in the top-left space; an empty rectangle for an unknown display.
  virtual Rect displayBounds(DisplayID display) const = 0;
  virtual bool displayIsBuiltin(DisplayID display) const = 0;
  // The display's persistent identifier; none for an unknown display.
  virtual std::optional<Uuid> displayUUID(DisplayID display) const = 0;

  // The application's did-change-screen-parameters notification: displays added, removed,
  // moved, resized or rescaled, the main display changed, a visible frame changed (menu bar or
  // Dock). Delivered on the main thread.
  [[nodiscard]] virtual Subscription addScreenParametersObserver(Observer observer) = 0;

  // M: the maximum y of the main display's bounds (0 without displays).
  double mainDisplayMaxY() const { return displayBounds(mainDisplayID()).maxY(); }
  Point toBottomLeft(Point topLeft) const { return DisplayCoordinates::flip(topLeft, mainDisplayMaxY()); }
  Rect toBottomLeft(const Rect& topLeft) const { return DisplayCoordinates::flip(topLeft, mainDisplayMaxY()); }
  Point toTopLeft(Point bottomLeft) const { return DisplayCoordinates::flip(bottomLeft, mainDisplayMaxY()); }
  Rect toTopLeft(const Rect& bottomLeft) const { return DisplayCoordinates::flip(bottomLeft, mainDisplayMaxY()); }
};

}  // namespace corvane::platform
