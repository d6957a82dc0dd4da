#pragma once
// The wheel tab (748 × 368): the shared wheel settings panel (518 wide) with the ratchet and
// wheel-speed popover contents, beside the side column of direction cards (222 wide) with the
// thumb-wheel calibration button, its alert and the mapping editor sheet. Decisions are
// app/pages' WheelSettingsPage; this view lays out and forwards.

#include <map>
#include <memory>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "app/pages/WheelSettingsPage.h"
#include "app/profile/SheetRequestQueue.h"
#include "app/profile/ThumbWheelCalibrationAlert.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/WheelSettingsPanelView.h"
#include "ui/pages/PageRows.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/profile/AssignmentCardView.h"

namespace corvane::ui {

// The ratchet popover's content (318 wide): SmartShift, its sensitivity or the manual mode, and
// the device's read status with Retry.
class RatchetSettingsPopoverView : public QWidget {
  Q_OBJECT

 public:
  RatchetSettingsPopoverView(ConfigStore& store, WheelPageModelPort& monitor, DeviceIdentity device,
                             pages::RatchetSettingsPopover::Commit commit, QWidget* parent = nullptr);
  // Over a model that outlives the view (the page's, kept from one opening to the next).
  explicit RatchetSettingsPopoverView(std::shared_ptr<pages::RatchetSettingsPopover> model, QWidget* parent = nullptr);
  void refresh();
  pages::RatchetSettingsPopover& model() { return *model_; }
  SwitchControl* smartShiftSwitch() const { return switch_; }
  QPushButton* retryButton() const { return retry_; }
  QWidget* statusRow() const { return statusRow_; }
  // The SmartShift sensitivity or, with SmartShift off, the manual mode.
  QWidget* sensitivityArea() const { return sensitivity_; }
  QWidget* manualModeArea() const { return manual_; }

 private:
  std::shared_ptr<pages::RatchetSettingsPopover> model_;
  SwitchControl* switch_;
  QWidget* statusRow_;
  QLabel* status_;
  QPushButton* retry_;
  QWidget* sensitivity_;
  ThresholdStepper* stepper_;
  TrackingSlider* slider_;
  QWidget* manual_;
  MacRadioButton* freeSpin_;
  MacRadioButton* ratchet_;
};

// The two wheel speed multipliers (340 wide), written when the knob is released.
class AdvancedWheelSpeedsView : public QWidget {
  Q_OBJECT

 public:
  AdvancedWheelSpeedsView(settings::SettingBinding<double> vertical, settings::SettingBinding<double> horizontal,
                          QWidget* parent = nullptr);
  void refresh();
  TrackingSlider* slider(bool vertical) const { return vertical ? vertical_ : horizontal_; }
  QLabel* valueLabel(bool vertical) const { return vertical ? verticalValue_ : horizontalValue_; }

 private:
  settings::NativeTrackingSlider::Inputs inputs(bool vertical);
  settings::SettingBinding<double> verticalBinding_;
  settings::SettingBinding<double> horizontalBinding_;
  TrackingSlider* vertical_;
  TrackingSlider* horizontal_;
  QLabel* verticalValue_;
  QLabel* horizontalValue_;
};

class WheelSettingsPageView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 748;
  static constexpr int kHeight = 368;

  // `sheets` is the window's sheet queue (the profile page's); without one the page keeps its
  // own. `mainQueue` is what the recalibrate button's hover hint waits on and the ratchet
  // popover follows its content's size on.
  WheelSettingsPageView(ConfigStore& store, WheelPageModelPort& monitor, Profile profile, DeviceIdentity device,
                        MappingEditorPageFactory& editors, platform::DispatchQueue& mainQueue,
                        QWidget* parent = nullptr, SheetRequestQueue* sheets = nullptr);
  ~WheelSettingsPageView() override;

  pages::WheelSettingsPage& page() { return *page_; }
  WheelSettingsPanelView* panel() const { return panel_; }
  // The ratchet popover's content while the popover has one (it is made when the popover opens).
  RatchetSettingsPopoverView* ratchet() const { return ratchet_; }
  AdvancedWheelSpeedsView* speeds() const { return speeds_; }
  AssignmentCardView* card(WheelInputDirection d) const;
  QAbstractButton* calibrationButton() const;
  QDialog* calibrationAlert() const { return alert_; }
  QDialog* editorSheet() const { return editorSheet_; }
  // The recalibrate button's bubble once it has been shown.
  PageHintBubble* calibrationHint() const { return hintBubble_; }
  void refresh();

 private:
  void refreshCalibrationHint();
  void rebuildCards();
  void scheduleRefresh();
  void refreshCalibration();
  void refreshEditor();

  std::unique_ptr<pages::WheelSettingsPage> page_;
  MappingEditorPageFactory& editors_;
  std::vector<Subscription> subscriptions_;
  bool refreshQueued_ = false;
  WheelSettingsPanelView* panel_ = nullptr;
  std::shared_ptr<pages::RatchetSettingsPopover> ratchetModel_;
  QPointer<RatchetSettingsPopoverView> ratchet_;
  AdvancedWheelSpeedsView* speeds_ = nullptr;
  QWidget* column_ = nullptr;
  QPushButton* start_ = nullptr;
  QToolButton* recalibrate_ = nullptr;
  HoverHint* recalibrateHint_ = nullptr;
  QPointer<PageHintBubble> hintBubble_;
  std::map<WheelInputDirection, AssignmentCardView*> cards_;
  std::unique_ptr<SheetRequestQueue> ownSheets_;
  SheetRequestQueue* sheets_ = nullptr;
  std::unique_ptr<ThumbWheelCalibrationAlert> calibration_;
  QDialog* alert_ = nullptr;
  QLabel* alertTitle_ = nullptr;
  QLabel* alertMessage_ = nullptr;
  QDialog* editorSheet_ = nullptr;
};

}  // namespace corvane::ui
