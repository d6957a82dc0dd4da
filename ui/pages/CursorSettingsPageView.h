#pragma once
// The cursor tab (748 × 368): the pointer section (custom speed, acceleration, sensitivity,
// hardware DPI, restore) over the snapping section, and the high-speed alert. Decisions are
// app/pages' CursorSettingsPage and CursorSnappingSection; this view lays out and forwards.

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "app/pages/CursorSettingsPage.h"
#include "app/pages/CursorSnappingSection.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/NativeComboBox.h"
#include "ui/pages/PageRows.h"

namespace corvane::platform {
class Host;
}

namespace corvane::ui {

class InlineApplicationManagementControls;

class CursorSettingsPageView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 748;
  static constexpr int kHeight = 368;

  CursorSettingsPageView(platform::Host& host, CursorPageModelPort& model,
                         pages::CursorSnappingSection::BundleInfo bundleInfo, QWidget* parent = nullptr);
  ~CursorSettingsPageView() override;

  pages::CursorSettingsPage& page() { return *page_; }
  pages::CursorSnappingSection& snapping() { return *snapping_; }
  SwitchControl* speedSwitch() const { return speedSwitch_; }
  TuningSliderRowView* accelerationRow() const { return acceleration_; }
  TuningSliderRowView* sensitivityRow() const { return sensitivity_; }
  HardwareDPITuningRowView* dpiRow() const { return dpi_; }
  QPushButton* restoreButton() const { return restore_; }
  QDialog* warningDialog() const { return warning_; }
  QPushButton* keepButton() const { return keep_; }
  QPushButton* restoreNowButton() const { return restoreNow_; }
  QComboBox* ruleMenu() const { return rule_; }
  QComboBox* destinationMenu() const { return destination_->widget(); }
  LabeledCheckbox* moveInstantlyCheckbox() const { return moveInstantly_; }
  LabeledCheckbox* returnAfterDismissCheckbox() const { return returnAfter_; }
  QLabel* saveErrorLabel() const { return saveError_; }
  // Add running, add manually and More (Delete, Clear after its confirmation) beside the rule menu.
  InlineApplicationManagementControls* applicationControls() const { return applicationControls_; }
  QToolButton* addApplicationButton() const;
  // The application chooser while it is open.
  ApplicationChooserDialog* applicationChooser() const { return chooser_; }

  // Reads the models again (queued after every change they report).
  void refresh();

 private:
  void buildPointerSection();
  void buildSnappingSection();
  // The frame 92 high with 46-point rows, or 88 with 42-point rows beside the hardware DPI row.
  void layoutSnappingRows(bool compact);
  void refreshSnapping();
  void refreshWarning();
  void scheduleRefresh();

  platform::Host& host_;
  CursorPageModelPort& model_;
  std::unique_ptr<pages::CursorSettingsPage> page_;
  std::unique_ptr<pages::CursorSnappingSection> snapping_;
  Subscription subscription_;
  bool refreshQueued_ = false;
  std::optional<std::string> builtFor_;
  bool builtWithDPI_ = false;

  QWidget* pointer_ = nullptr;
  SwitchControl* speedSwitch_ = nullptr;
  TuningSliderRowView* acceleration_ = nullptr;
  TuningSliderRowView* sensitivity_ = nullptr;
  HardwareDPITuningRowView* dpi_ = nullptr;
  QPushButton* restore_ = nullptr;
  QWidget* snappingSection_ = nullptr;
  // The snapping frame and what it holds, laid out by `layoutSnappingRows`.
  QWidget* snappingFrame_ = nullptr;
  std::vector<QWidget*> snappingRows_;
  std::vector<QWidget*> snappingRowLabels_;
  std::vector<QWidget*> snappingDividers_;
  QComboBox* rule_ = nullptr;
  std::unique_ptr<NativeComboBox<std::string>> destination_;
  InlineApplicationManagementControls* applicationControls_ = nullptr;
  // The running applications the last menu offered, by the path it hands back.
  std::map<std::filesystem::path, platform::InstalledApplication> offeredRunning_;
  LabeledCheckbox* moveInstantly_ = nullptr;
  LabeledCheckbox* returnAfter_ = nullptr;
  QLabel* saveError_ = nullptr;
  QPointer<ApplicationChooserDialog> chooser_;
  QDialog* warning_ = nullptr;
  QLabel* warningMessage_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPushButton* restoreNow_ = nullptr;
};

}  // namespace corvane::ui
