#pragma once
// The hardware wheel sheet (480 wide, its height from the model): the mode strip, the ratchet
// section with SmartShift and its threshold, the physical hint and the status line, and Save
// and Cancel. The draft lives in app/pages' HardwareWheelSheet, given by its presenter.

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/pages/HardwareWheelModels.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SettingsSliders.h"

namespace corvane::ui {

class HoverFade;

// One segment of the sheet's mode strip: the selected one in the accent with white text, the
// one under the pointer in the label colour at 5 % (easing in and out over 0.1 s), the others
// bare. The sheet's model decides which is which.
class HardwareWheelModeSegment : public QAbstractButton {
 public:
  HardwareWheelModeSegment(pages::HardwareWheelSheet& model, HardwareWheelModePreference mode, QWidget* parent);
  HoverFade& hoverFade() { return *fade_; }
  // Follows the model after a change of the draft or of the pointer.
  void refresh();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  pages::HardwareWheelSheet& model_;
  HardwareWheelModePreference mode_;
  HoverFade* fade_;
};

class HardwareWheelSettingsSheet : public QDialog {
  Q_OBJECT

 public:
  HardwareWheelSettingsSheet(pages::HardwareWheelSheet& model, QWidget* parent = nullptr);
  void refresh();
  HardwareWheelModeSegment* modeSegment(HardwareWheelModePreference mode) const;
  QPushButton* saveButton() const { return save_; }
  QPushButton* adjustButton() const { return adjust_; }
  ThresholdStepper* thresholdStepper() const { return stepper_; }

 private:
  pages::HardwareWheelSheet& model_;
  Subscription monitorSubscription_;
  QWidget* strip_;
  HardwareWheelModeSegment* segments_[3];
  QWidget* section_;
  QWidget* ratchet_;
  LabeledCheckbox* smartShift_;
  ThresholdStepper* stepper_;
  QWidget* aid_;
  TrackingSlider* slider_;
  QWidget* sliderEnds_;
  QLabel* warning_;
  QPushButton* adjust_;
  QLabel* hint_;
  QLabel* status_;
  QPushButton* retry_;
  QPushButton* save_;
};

}  // namespace corvane::ui
