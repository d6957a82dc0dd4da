#include "ui/panels/RadialWheelEditorDialog.h"

#include "ui/panels/RadialWheelEditorView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::ui {

RadialWheelEditorDialog::RadialWheelEditorDialog(const std::optional<RadialWheelConfiguration>& radial,
                                               const std::optional<WindowGridConfiguration>& grid,
                                               RadialWheelEditorModel::Style style, bool showGridLabels,
                                               RadialWheelEditorModel::Callbacks callbacks,
                                               MappingEditorPageFactory& editors, QWidget* parent)
    : QDialog(parent) {
  setWindowModality(Qt::WindowModal);
  callbacks.dismiss = [this] {
    closing_ = true;
    accept();
  };
  model_ = std::make_unique<RadialWheelEditorModel>(radial, grid, style, showGridLabels, std::move(callbacks));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  view_ = new RadialWheelEditorView(*model_, editors, this);
  layout->addWidget(view_);
  // The page titles follow the attached screens.
  auto refresh = [this] { model_->refreshScreens(); };
  connect(qGuiApp, &QGuiApplication::screenAdded, this, refresh);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, refresh);
}

RadialWheelEditorDialog::~RadialWheelEditorDialog() {
  delete view_;  // before the model it draws
  view_ = nullptr;
}

void RadialWheelEditorDialog::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  model_->cancel();  // closes at once without changes, else asks
}

void RadialWheelEditorDialog::closeEvent(QCloseEvent* event) {
  if (closing_ || !model_->hasChanges()) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  model_->cancel();
}

}  // namespace corvane::ui
