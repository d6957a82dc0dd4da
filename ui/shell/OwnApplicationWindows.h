#pragma once
// The program's own top-level Qt windows as the window commands and context actions reach them
// (`OwnApplication`, `OwnWindow`): frames in the window system's bottom-left space, measured
// from the primary screen's bottom edge. A window keeps one handle for its lifetime, so that the
// runtime's weak references stay valid between calls. They are also the list the window server
// gets of them (`OwnWindowSource`: frames in the top-left space; click-through overlays, menus
// and tooltips are left out, nothing can be hit or arranged there). Main thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/desktop/OwnWindowPublisher.h"
#include "app/pointertarget/OwnWindowPort.h"

namespace corvane::ui {

class OwnQtWindow final : public OwnWindow {
 public:
  explicit OwnQtWindow(QWidget* window) : window_(window) {}

  uint32_t windowNumber() const override;
  Rect frame() const override;
  uint32_t styleMask() const override;
  bool isVisible() const override;
  bool isMiniaturized() const override;
  int level() const override;
  bool isSheet() const override;
  bool hasAttachedSheet() const override;
  bool isControlAt(Point bottomLeftPoint) const override;

  void setFrame(const Rect& frame) override;
  void setFrameOrigin(Point origin) override;
  void miniaturize() override;
  void deminiaturize() override;
  void performClose() override;
  void toggleFullScreen() override;
  void makeKeyAndOrderFront() override;

  QWidget* widget() const { return window_.data(); }

  // The primary screen's bottom edge in Qt's top-left coordinates: where y = 0 lies below.
  static double screenBottom();

 private:
  QPointer<QWidget> window_;
};

class OwnApplicationWindows final : public OwnApplication, public OwnWindowSource {
 public:
  // `openSettings` shows the settings window.
  explicit OwnApplicationWindows(std::function<void()> openSettings) : openSettings_(std::move(openSettings)) {}

  // The active window first, then the others in the order they were made.
  std::vector<std::shared_ptr<OwnWindow>> orderedWindows() const override;
  // Linux has no application-wide hide: every window is minimised.
  void hide() override;
  void terminate() override;
  void openSettingsWindow() override;
  // There is no main menu with a New Window item.
  bool openNewWindow() override { return false; }
  // Watches the close events of every window of the application; a close the window vetoes
  // reports nothing.
  [[nodiscard]] Subscription observeWindowClose(std::function<void(uint32_t windowNumber)> closed) override;

  std::vector<platform::OwnWindowRecord> ownWindows() const override;
  // Changes are gathered and reported once, on the next turn of the event loop.
  [[nodiscard]] Subscription observeOwnWindows(std::function<void()> changed) override;

 private:
  std::shared_ptr<OwnQtWindow> handle(QWidget* window) const;
  void windowClosed(uint32_t number);

  std::function<void()> openSettings_;
  mutable std::map<QWidget*, std::shared_ptr<OwnQtWindow>> handles_;
  std::map<uint64_t, std::function<void(uint32_t)>> closeObservers_;
  uint64_t nextCloseObserver_ = 0;
  std::unique_ptr<QObject> closeWatcher_;
  std::map<uint64_t, std::function<void()>> changeObservers_;
  uint64_t nextChangeObserver_ = 0;
  std::unique_ptr<QObject> changeWatcher_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::ui
