#pragma once
// The pop-up picker of the settings pages: a flat button showing the selected option's title
// (and image) with a circular chevron accessory at its right; a click opens a QMenu of the
// options on the selected item, kept on screen. The decisions are the app's
// RightAccessoryPopupModel; `RightAccessoryPicker<Value>` connects it to a typed binding.

#include <memory>
#include <optional>
#include <vector>

#include <QIcon>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"

namespace corvane::ui {

class RightAccessoryPopup : public QPushButton {
  Q_OBJECT

 public:
  explicit RightAccessoryPopup(QWidget* parent = nullptr);

  // The options' images as images, by option index, for a picker whose options' image names
  // only say that an image shows: given, they are drawn instead of the named symbols (an
  // option without one shows none); none draws the named symbols. Set before `applyUpdate`.
  void setOptionImages(std::optional<std::vector<std::optional<QIcon>>> images);
  void applyUpdate(const settings::RightAccessoryPopupModel::Update& update);
  const settings::RightAccessoryPopupModel& model() const { return model_; }

  QMenu* menu() const { return menu_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* imageView() const { return image_; }
  QToolButton* chevronButton() const { return chevron_; }
  // The top-level action the menu opens on (none without a selection).
  QAction* positioningAction() const;
  // Where the menu opens, in global coordinates, kept on the screen horizontally.
  QPoint menuLocation() const;
  // Opens the menu (nothing while disabled); `QMenu::popup`, never `exec`.
  void showMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void optionSelected(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuildMenu();
  void refreshItems();
  void refreshColors();
  void refreshHover();
  void layoutParts();
  std::optional<double> shownImageWidth() const;
  // What the option of `index` (named `name`) draws at `pixels`, in its own colours.
  std::optional<QImage> optionDrawing(size_t index, const std::string& name, QSize pixels) const;

  settings::RightAccessoryPopupModel model_;
  QLabel* title_;
  QLabel* image_;
  QToolButton* chevron_;
  QMenu* menu_;
  bool pointerInside_ = false;
  QSizeF imageSize_;
  QImage shownImage_;
  std::optional<std::vector<std::optional<QIcon>>> optionImages_;
};

// A picker bound to a value of type `Value`: every update derives the popup's state from the
// options and the selection; a chosen option writes its value back through the binding.
template <class Value>
class RightAccessoryPicker {
 public:
  using Picker = settings::NativeRightAccessoryPicker<Value>;

  explicit RightAccessoryPicker(QWidget* parent = nullptr)
      : popup_(new RightAccessoryPopup(parent)), inputs_(std::make_shared<typename Picker::Inputs>()) {
    auto inputs = inputs_;
    QObject::connect(popup_, &RightAccessoryPopup::optionSelected, popup_,
                     [inputs](int index) { Picker::select(*inputs, index); });
  }

  // With `images`, the options' images by option index (see RightAccessoryPopup::setOptionImages).
  void update(typename Picker::Inputs inputs, std::optional<std::vector<std::optional<QIcon>>> images = std::nullopt) {
    *inputs_ = std::move(inputs);
    popup_->setOptionImages(std::move(images));
    popup_->setAccessibleName(QString::fromStdString(inputs_->accessibilityLabel));
    popup_->applyUpdate(Picker::derive(*inputs_));
  }
  RightAccessoryPopup* widget() const { return popup_; }

 private:
  RightAccessoryPopup* popup_;
  std::shared_ptr<typename Picker::Inputs> inputs_;
};

}  // namespace corvane::ui
