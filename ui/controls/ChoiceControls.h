#pragma once
// The small choice controls of the settings pages: the featured/all scope switch (an exclusive
// button group of two checkable segments), a title-less radio button that only reports the
// click, a title-less checkbox bound to a Boolean, a checkbox row whose whole area toggles, an
// on/off switch, and the integer field with a stepper and a unit suffix. Updates from the owner
// never write back.

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "app/settingscontrols/NativeAppActionScopeControl.h"
#include "app/settingscontrols/NativeThresholdStepper.h"

namespace corvane::ui {

class AppActionScopeControl : public QWidget {
  Q_OBJECT

 public:
  explicit AppActionScopeControl(QWidget* parent = nullptr);
  void update(settings::NativeAppActionScopeControl::Inputs inputs);
  QPushButton* segment(int index) const { return segments_[index]; }
  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void layoutSegments();
  QString titles(int index) const;

  settings::NativeAppActionScopeControl::Inputs inputs_;
  QButtonGroup group_;
  QPushButton* segments_[2];
  double fittingWidth_ = 0;
};

// One segment of a segmented control: a checkable push button drawn in the accent while it is
// checked (the look of `applySegmentLook`, taken from the palette in force at each paint, so a
// change of appearance or a programmatic check needs no further call).
class SegmentButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A radio button without a title. It decides nothing: a click runs the action, and the
// owner's next update turns it on or off.
class MacRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit MacRadioButton(QWidget* parent = nullptr);
  void update(bool isSelected, bool isEnabled, std::function<void()> action);

 private:
  bool selected_ = false;
  std::function<void()> action_;
};

class MacCheckbox : public QCheckBox {
  Q_OBJECT

 public:
  explicit MacCheckbox(QWidget* parent = nullptr);
  void update(settings::SettingBinding<bool> isOn, bool isEnabled);

 private:
  settings::SettingBinding<bool> isOn_;
};

// A checkbox with the caller's label beside it; a click anywhere on the row toggles.
class LabeledCheckbox : public QWidget {
  Q_OBJECT

 public:
  LabeledCheckbox(QWidget* label, double checkboxSize, double spacing, QWidget* parent = nullptr);
  void update(settings::SettingBinding<bool> isOn, bool isEnabled);
  MacCheckbox* checkbox() const { return checkbox_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  settings::SettingBinding<bool> isOn_;
  MacCheckbox* checkbox_;
  QWidget* label_;
};

// An on/off switch drawn as a 36 × 16 pill; a click writes the opposite value.
class SwitchControl : public QAbstractButton {
  Q_OBJECT

 public:
  explicit SwitchControl(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(36, 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ThresholdStepper : public QWidget {
  Q_OBJECT

 public:
  explicit ThresholdStepper(QWidget* parent = nullptr);
  void update(settings::NativeThresholdStepper::Inputs inputs);
  QLineEdit* field() const { return field_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
  QSize sizeHint() const override { return QSize(72, 24); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void step(int direction);

  settings::NativeThresholdStepper::Inputs inputs_;
  QLineEdit* field_;
  QToolButton* up_;
  QToolButton* down_;
  int64_t stepperValue_ = 0;
  bool didClearInitialFocus_ = false;
  bool awaitingInitialFocus_ = false;
};

}  // namespace corvane::ui
