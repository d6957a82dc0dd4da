#pragma once
// The program's own top-level windows as the pointer-target runtime acts on them. The windows
// are Qt windows that only ui/ knows: it implements `OwnWindow` for each of them and
// `OwnApplication` for the program, and hands them in here. Every call is made on the main
// thread. Frames are in the window system's bottom-left space (y grows upwards), as the window
// engine's snap registry keeps them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"

namespace corvane {

// Style bits, as the window system numbers them.
enum OwnWindowStyle : uint32_t {
  kOwnWindowTitled = 1,
  kOwnWindowClosable = 2,
  kOwnWindowMiniaturizable = 4,
  kOwnWindowResizable = 8,
  kOwnWindowUtility = 16,
  kOwnWindowFullScreen = 16384,
};

class OwnWindow {
 public:
  virtual ~OwnWindow() = default;
  virtual uint32_t windowNumber() const = 0;
  virtual Rect frame() const = 0;  // bottom-left space
  virtual uint32_t styleMask() const = 0;
  virtual bool isVisible() const = 0;
  virtual bool isMiniaturized() const = 0;
  virtual int level() const = 0;  // 0: normal windows
  virtual bool isSheet() const = 0;
  virtual bool hasAttachedSheet() const = 0;
  // The frame of a standard button or of a control of the content at a bottom-left point.
  virtual bool isControlAt(Point bottomLeftPoint) const = 0;

  virtual void setFrame(const Rect& frame) = 0;  // display on, no animation
  virtual void setFrameOrigin(Point origin) = 0;
  virtual void miniaturize() = 0;
  virtual void deminiaturize() = 0;
  // The user's close: the window may veto it (an unsaved document asks first).
  virtual void performClose() = 0;
  virtual void toggleFullScreen() = 0;
  virtual void makeKeyAndOrderFront() = 0;
};

class OwnApplication {
 public:
  virtual ~OwnApplication() = default;
  // Front to back.
  virtual std::vector<std::shared_ptr<OwnWindow>> orderedWindows() const = 0;
  virtual void hide() = 0;
  virtual void terminate() = 0;
  virtual void openSettingsWindow() = 0;
  // The main menu's New Window item; false when the program has none.
  virtual bool openNewWindow() = 0;
  // Runs `closed` with a window's number each time one of the program's windows closes, until
  // the token goes (none where the windows cannot be watched).
  [[nodiscard]] virtual Subscription observeWindowClose(std::function<void(uint32_t windowNumber)> closed) {
    (void)closed;
    return Subscription();
  }
};

}  // namespace corvane
