#pragma once
// What a window panel session shows, drawn: the window controllers' `WindowPanelPresenter` over
// the radial and grid panels (single or across displays) and the placement previews. The
// session's frames are screen frames with the origin at the bottom left of the main display;
// the widgets are placed in Qt's top-left space. Main thread only.

// The controller's ports before Qt (its `slots` members).
#include "app/windows/WindowControllerPorts.h"
#include "app/panels/WindowPlacementPreviews.h"
#include "platform/Displays.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvane::ui {

class WindowRadialPanel;
class MultiDisplayWindowRadialPanel;
class WindowManagementPanel;
class MultiDisplayWindowManagementPanel;
class WindowRadialMaterialPanel;

class WindowPanelSessionPresenter final : public windowports::WindowPanelPresenter {
 public:
  // `displays` must outlive the presenter; `reduceMotion` is read at every change.
  WindowPanelSessionPresenter(const platform::Displays& displays, std::function<bool()> reduceMotion);
  ~WindowPanelSessionPresenter() override;
  WindowPanelSessionPresenter(const WindowPanelSessionPresenter&) = delete;
  WindowPanelSessionPresenter& operator=(const WindowPanelSessionPresenter&) = delete;

  void present(const Panel& panel) override;
  void select(std::optional<size_t> cell) override;
  void showPreviews(const std::vector<Rect>& frames, double borderWidth) override;
  void hide(bool animated) override;

  // What is on screen now (one of them at most), for the owner's checks and tests.
  WindowRadialPanel* radialPanel() const { return radial_; }
  MultiDisplayWindowRadialPanel* multiDisplayRadialPanel() const { return multiRadial_; }
  WindowManagementPanel* gridPanel() const { return grid_; }
  MultiDisplayWindowManagementPanel* multiDisplayGridPanel() const { return multiGrid_; }
  QWidget* panelWidget() const { return panel_.get(); }
  panels::WindowPlacementPreviews* previews() const { return previews_.get(); }

 private:
  void discardPanel();
  void discardFading();

  const platform::Displays& displays_;
  std::function<bool()> reduceMotion_;
  std::unique_ptr<QWidget> panel_;
  // A radial panel fading out after its session; removed by the next presentation.
  std::unique_ptr<QWidget> fading_;
  WindowRadialPanel* radial_ = nullptr;
  MultiDisplayWindowRadialPanel* multiRadial_ = nullptr;
  WindowManagementPanel* grid_ = nullptr;
  MultiDisplayWindowManagementPanel* multiGrid_ = nullptr;
  std::unique_ptr<panels::WindowPlacementPreviews> previews_;
};

}  // namespace corvane::ui
