#pragma once
// The scroll-wheel settings block of the wheel page (518 × 368): a header with the title, the
// scope options of an application profile and the ratchet entry; a card with smoothness,
// trackpad-like scrolling and reverse direction; a card with scroll speed and automatic
// precision; and a card with the four modifier-wheel functions in two columns. Decisions are
// the app's WheelSettingsPanel. The ratchet entry is the options popover button with its title
// and chevron; the page's factory makes the popover's content each time it opens, and the
// popover owns it. The advanced-speed content is the page's widget, shown in a popover
// (a Qt::Popup window) of the panel's own.

#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QLineF>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "app/settingscontrols/WheelSettingsPanel.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/RightAccessoryPicker.h"

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane::ui {

class TrackpadOptionsPopoverButton;

// A rounded card filled with the label colour at 3 %, rows divided by hairlines.
class SettingsCard : public QFrame {
  Q_OBJECT

 public:
  SettingsCard(double cornerRadius, QWidget* parent = nullptr);
  void setDividers(std::vector<QLineF> lines) { dividers_ = std::move(lines); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double radius_;
  std::vector<QLineF> dividers_;
};

class WheelSettingsPanelView : public QWidget {
  Q_OBJECT

 public:
  // Makes the ratchet popover's content, a child of the given popover, each time it opens.
  using ContentFactory = std::function<QWidget*(QWidget* popover)>;

  // The ratchet popover follows its content's size reports on `mainQueue`.
  WheelSettingsPanelView(settings::WheelSettingsPanel::Inputs inputs, ContentFactory ratchetContent,
                         QWidget* advancedContent, platform::DispatchQueue& mainQueue, QWidget* parent = nullptr);
  ~WheelSettingsPanelView() override;
  // A new render from the page: re-reads every binding.
  void update(settings::WheelSettingsPanel::Inputs inputs);

  const settings::WheelSettingsPanel& model() const { return *model_; }
  RightAccessoryPopup* smoothnessPopup() const { return smoothness_->widget(); }
  RightAccessoryPopup* speedPopup() const { return speed_->widget(); }
  RightAccessoryPopup* reversalPopup() const { return reversal_->widget(); }
  RightAccessoryPopup* modifierPopup(ModifierWheelPresetKind kind) const;
  SwitchControl* trackpadSwitch() const { return trackpadSwitch_; }
  SwitchControl* precisionSwitch() const { return precisionSwitch_; }
  QWidget* switchRow(settings::WheelSettingsPanel::SwitchRowID id) const;
  MacRadioButton* scopeRadio(bool custom) const { return custom ? customRadio_ : globalRadio_; }
  TrackpadOptionsPopoverButton* ratchetEntry() const { return ratchetEntry_; }
  QWidget* advancedPopover() const { return advancedPopover_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SwitchParts {
    QWidget* row = nullptr;
    QLabel* title = nullptr;
    QLabel* detail = nullptr;
    SwitchControl* control = nullptr;
  };
  // The panel's parts, built once in this order by the constructor.
  QWidget* buildUpperSection(ContentFactory ratchetContent, platform::DispatchQueue& mainQueue);
  QWidget* buildHeader(QWidget* upper, ContentFactory ratchetContent, platform::DispatchQueue& mainQueue);
  QWidget* buildModifierSection();
  void buildAdvancedPopover(QWidget* advancedContent);
  void connectControls();
  QWidget* popUpRow(const std::string& titleKey, QWidget* control, QLabel** title, double height);
  SwitchParts makeSwitchRow();
  void refresh();
  void refreshSwitch(SwitchParts& parts, settings::WheelSettingsPanel::SwitchRowID id);
  void showPopover(QWidget* popover, QWidget* anchor);
  void styleTitle(QLabel* label, bool active);

  std::unique_ptr<settings::WheelSettingsPanel> model_;
  std::unique_ptr<RightAccessoryPicker<WheelSmoothness>> smoothness_;
  std::unique_ptr<RightAccessoryPicker<settings::WheelReversalSelection>> reversal_;
  std::unique_ptr<RightAccessoryPicker<settings::WheelSpeedSelection>> speed_;
  std::map<ModifierWheelPresetKind, std::unique_ptr<RightAccessoryPicker<ModifierWheelPresetTrigger>>> modifiers_;
  std::map<ModifierWheelPresetKind, QLabel*> modifierTitles_;
  QLabel* title_ = nullptr;
  QLabel* modifierTitle_ = nullptr;
  QLabel* smoothnessTitle_ = nullptr;
  QLabel* reversalTitle_ = nullptr;
  QLabel* speedTitle_ = nullptr;
  QWidget* smoothnessRow_ = nullptr;
  QWidget* reversalRow_ = nullptr;
  QWidget* speedRow_ = nullptr;
  std::map<ModifierWheelPresetKind, QWidget*> modifierRows_;
  SwitchParts trackpad_;
  SwitchParts precision_;
  SwitchControl* trackpadSwitch_ = nullptr;
  SwitchControl* precisionSwitch_ = nullptr;
  QWidget* scopeOptions_ = nullptr;
  MacRadioButton* globalRadio_ = nullptr;
  MacRadioButton* customRadio_ = nullptr;
  QLabel* globalLabel_ = nullptr;
  QLabel* customLabel_ = nullptr;
  TrackpadOptionsPopoverButton* ratchetEntry_ = nullptr;
  QWidget* advancedPopover_ = nullptr;
  QLabel* divider_ = nullptr;
};

}  // namespace corvane::ui
