#pragma once
// A pop-up button over typed options: a QComboBox whose items are rebuilt only when the
// options' signature changed, whose selection follows the binding (nothing selected when the
// value matches no option), disabled without options, in the medium 13-point font with the
// title cut at the tail. A programmatic update never writes back; a choice the user makes
// (`activated`) writes the option's value. The decisions are app/settingscontrols'
// `NativeComboBoxCoordinator`. Its size hint follows its items; placed by geometry rather than
// by a layout it needs a fixed width, as Qt resizes it to that hint shortly after the items change.

#include <memory>

#include <QComboBox>

#include "app/settingscontrols/NativeComboBox.h"

namespace corvane::ui {

class NativeComboBoxWidget : public QComboBox {
 public:
  explicit NativeComboBoxWidget(QWidget* parent = nullptr);

  // Applies an update under a signal blocker.
  void applyUpdate(const settings::NativeComboBoxUpdate& update);
  bool isSeparatorItem(int index) const;
  // How many times the items were rebuilt (a change of the bound value alone never rebuilds).
  int rebuildCount() const { return rebuilds_; }
  // The title as drawn, cut at the tail to the button's width.
  QString shownTitle() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refreshIcons();

  std::vector<settings::NativeComboBoxItem> items_;
  int rebuilds_ = 0;
};

template <class Value>
class NativeComboBox {
 public:
  using Coordinator = settings::NativeComboBoxCoordinator<Value>;

  explicit NativeComboBox(QWidget* parent = nullptr)
      : combo_(new NativeComboBoxWidget(parent)), coordinator_(std::make_shared<Coordinator>()) {
    auto coordinator = coordinator_;
    auto* combo = combo_;
    QObject::connect(combo_, &QComboBox::activated, combo_, [coordinator, combo](int index) {
      coordinator->selectionDidChange(index < 0 ? std::nullopt : std::optional<int>(index),
                                      combo->isSeparatorItem(index));
    });
  }

  void update(typename Coordinator::Inputs inputs) {
    coordinator_->update(std::move(inputs),
                         [this](const settings::NativeComboBoxUpdate& u) { combo_->applyUpdate(u); });
  }
  NativeComboBoxWidget* widget() const { return combo_; }
  const Coordinator& coordinator() const { return *coordinator_; }

 private:
  NativeComboBoxWidget* combo_;
  std::shared_ptr<Coordinator> coordinator_;
};

}  // namespace corvane::ui
