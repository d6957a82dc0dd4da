#pragma once
// The hardware wheel settings sheet (480 wide, its height from the model): the title, the mode
// strip, the section with SmartShift and its threshold, the physical hint and the status line,
// and Cancel and Save. `SmartWheelSettingsSheetPresenter` is the invisible view a page would
// place; it owns the sheet window and shows it as a window-modal sheet of the page's window.
// The decisions are app/pages' HardwareWheelSheet and its coordinator.

#include <array>
#include <memory>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "app/pages/HardwareWheelSheet.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SettingsSliders.h"

namespace corvane::ui {

class HoverFade;

// The hint about the mouse's own mode button: the symbol and the text, wrapping, at least
// 16 high.
class HardwareWheelPhysicalHintView : public QWidget {
 public:
  HardwareWheelPhysicalHintView(const pages::HardwareWheelPhysicalHint& hint, QWidget* parent = nullptr);
  QLabel* textLabel() const { return text_; }
  QLabel* iconLabel() const { return icon_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshIcon();
  QLabel* icon_;
  QLabel* text_;
};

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

// The sheet's content over the model of one presentation.
class SmartWheelSettingsSheet : public QWidget {
  Q_OBJECT

 public:
  explicit SmartWheelSettingsSheet(pages::HardwareWheelSheet& model, QWidget* parent = nullptr);
  ~SmartWheelSettingsSheet() override;
  void refresh();
  pages::HardwareWheelSheet& model() const { return model_; }
  HardwareWheelModeSegment* modeSegment(HardwareWheelModePreference mode) const;
  QWidget* modeStrip() const { return strip_; }
  QWidget* section() const { return section_; }
  LabeledCheckbox* smartShiftCheckbox() const { return smartShift_; }
  ThresholdStepper* thresholdStepper() const { return stepper_; }
  TrackingSlider* thresholdSlider() const { return slider_; }
  QLabel* thresholdWarning() const { return warning_; }
  QPushButton* adjustButton() const { return adjust_; }
  HardwareWheelPhysicalHintView* physicalHint() const { return hint_; }
  QLabel* statusLabel() const { return status_; }
  QPushButton* retryButton() const { return retry_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshIcons();

  pages::HardwareWheelSheet& model_;
  QLabel* headerIcon_;
  QLabel* headerTitle_;
  QWidget* strip_;
  std::array<HardwareWheelModeSegment*, 3> segments_{};
  QWidget* section_;
  QWidget* ratchet_;
  LabeledCheckbox* smartShift_;
  ThresholdStepper* stepper_;
  QWidget* aid_;
  TrackingSlider* slider_;
  QWidget* sliderEnds_;
  QLabel* warning_;
  QPushButton* adjust_;
  HardwareWheelPhysicalHintView* hint_;
  QLabel* statusIcon_;
  QLabel* status_;
  QPushButton* retry_;
  QPushButton* cancel_;
  QPushButton* save_;
};

// The window the sheet lives in: window-modal over the page's window, its surface the window
// material; the close button and Escape ask the coordinator instead of closing at once.
class HardwareWheelSheetWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HardwareWheelSheetWindow(QWidget* parent);
  QWidget* surface() const { return surface_; }
  std::function<bool()> shouldClose;
  std::function<void()> onCancel;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QWidget* surface_;
};

class SmartWheelSettingsSheetPresenter final : public QWidget, public pages::HardwareWheelSheetWindowHost {
  Q_OBJECT

 public:
  SmartWheelSettingsSheetPresenter(ConfigStore& store, WheelPageModelPort& monitor,
                                      platform::DispatchQueue& mainQueue, Uuid presenterID,
                                      QWidget* parent = nullptr);
  ~SmartWheelSettingsSheetPresenter() override;

  // The page's redraw: its binding, the profile it shows and the mouse.
  void update(settings::SettingBinding<bool> isPresented, Profile profile, DeviceIdentity device);

  pages::HardwareWheelSheetCoordinator& coordinator() { return *coordinator_; }
  HardwareWheelSheetWindow* sheetWindow() const { return window_; }
  SmartWheelSettingsSheet* sheet() const { return content_; }

  bool hasAnchorWindow() const override;
  bool anchorHasOtherSheet() const override;
  settings::NativeSheetSizeSync::Window makeSheetWindow(pages::HardwareWheelSheet& content, double width,
                                                        double height) override;
  void setContent(pages::HardwareWheelSheet& content) override;
  void beginSheet() override;
  void endSheet() override;
  void releaseSheetWindow() override;

 private:
  std::shared_ptr<pages::HardwareWheelSheetCoordinator> coordinator_;
  QPointer<HardwareWheelSheetWindow> window_;
  QPointer<SmartWheelSettingsSheet> content_;
};

}  // namespace corvane::ui
