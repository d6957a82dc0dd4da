#include "ui/panels/WindowPanelSessionPresenter.h"

#include <cmath>
#include <utility>

#include "core/titles/RadialSlotPresentation.h"
#include "ui/panels/WindowManagementPanel.h"
#include "ui/panels/WindowPlacementPreviewWindow.h"
#include "ui/panels/WindowRadialPanel.h"

#include <QWidget>

namespace corvane::ui {

WindowPanelSessionPresenter::WindowPanelSessionPresenter(const platform::Displays& displays,
                                                         std::function<bool()> reduceMotion)
    : displays_(displays), reduceMotion_(std::move(reduceMotion)) {}

WindowPanelSessionPresenter::~WindowPanelSessionPresenter() {
  discardPanel();
  discardFading();
  previews_.reset();
}

void WindowPanelSessionPresenter::discardPanel() {
  radial_ = nullptr;
  multiRadial_ = nullptr;
  grid_ = nullptr;
  multiGrid_ = nullptr;
  panel_.reset();
}

void WindowPanelSessionPresenter::discardFading() { fading_.reset(); }

void WindowPanelSessionPresenter::present(const Panel& panel) {
  discardFading();
  discardPanel();
  if (previews_) previews_->show({}, panels::kPlacementPreviewDefaultBorder);

  const bool radial = panel.style == WindowLayoutPanelStyle::radial;
  std::optional<std::vector<RadialSlotPresentation>> current;
  std::optional<std::vector<RadialSlotPresentation>> other;
  if (radial && panel.radialConfiguration) {
    current = RadialSlotPresentation::forWheel(panel.radialConfiguration);
    other = RadialSlotPresentation::forSecondaryWheel(panel.radialConfiguration);
  } else if (!radial) {
    current = RadialSlotPresentation::forGrid(panel.gridConfiguration, false);
    other = RadialSlotPresentation::forGrid(panel.gridConfiguration, true);
  }
  std::vector<WindowRadialView*> wheels;
  if (radial && panel.radialLayout) {
    auto* made = new MultiDisplayWindowRadialPanel(*panel.radialLayout, panel.available, current, other, reduceMotion_);
    multiRadial_ = made;
    wheels = made->radialViews();
    panel_.reset(made);
  } else if (radial) {
    auto* made = new WindowRadialPanel(panel.available, current, panel.fittedSize, reduceMotion_);
    radial_ = made;
    wheels = {made->radialView()};
    panel_.reset(made);
  } else if (panel.multiLayout) {
    auto* made =
        new MultiDisplayWindowManagementPanel(*panel.multiLayout, panel.available, current, other, panel.showsLabels);
    multiGrid_ = made;
    panel_.reset(made);
  } else {
    auto* made = new WindowManagementPanel(panel.available, current, panel.fittedSize, panel.showsLabels);
    grid_ = made;
    panel_.reset(made);
  }

  // Screen frames are bottom-left; the widget goes to the same place in the top-left space.
  const double top = displays_.displayBounds(displays_.mainDisplayID()).maxY();
  const Rect& f = panel.frame;
  panel_->setGeometry(static_cast<int>(std::lround(f.minX())), static_cast<int>(std::lround(top - f.maxY())),
                      static_cast<int>(std::lround(f.absWidth())), static_cast<int>(std::lround(f.absHeight())));
  select(panel.selectedCell);
  if (auto* material = dynamic_cast<WindowRadialMaterialPanel*>(panel_.get())) {
    material->present(wheels, panel.entranceAnimation);
  } else {
    panel_->show();
    panel_->raise();
  }
}

void WindowPanelSessionPresenter::select(std::optional<size_t> cell) {
  const std::optional<int> index = cell ? std::optional<int>(static_cast<int>(*cell)) : std::nullopt;
  if (radial_) radial_->radialView()->setSelectedCell(index);
  if (multiRadial_) multiRadial_->setSelectedCell(cell);
  if (grid_) grid_->model().setSelectedCell(index);
  if (multiGrid_) multiGrid_->model().setSelectedCell(index);
  if ((grid_ || multiGrid_) && panel_) {
    panel_->update();
    for (QWidget* child : panel_->findChildren<QWidget*>()) child->update();
  }
}

void WindowPanelSessionPresenter::showPreviews(const std::vector<Rect>& frames, double borderWidth) {
  if (!previews_) {
    if (frames.empty()) return;
    previews_ = makeWindowPlacementPreviews(reduceMotion_);
  }
  previews_->show(frames, borderWidth);
}

void WindowPanelSessionPresenter::hide(bool animated) {
  previews_.reset();
  if (!panel_) return;
  auto* material = dynamic_cast<WindowRadialMaterialPanel*>(panel_.get());
  if (material && animated) {
    material->dismiss();
    discardFading();
    fading_ = std::move(panel_);
    discardPanel();
    return;
  }
  panel_->hide();
  discardPanel();
}

}  // namespace corvane::ui
