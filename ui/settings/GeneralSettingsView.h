#pragma once
// The general settings window's page, 500 by 640: a title row, a grouped form of the appearance,
// general and configuration sections, and the page's one status line. The sections of the
// updates, diagnostics, permissions and about parts come with their own pages.

#include <array>
#include <functional>
#include <memory>

#include "app/settings/GeneralSettingsModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QGridLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

class RightAccessoryPopup;
class WindowControlsRow;
class ContentListDividerOverlay;
template <class Value>
class RightAccessoryPicker;

class GeneralSettingsView final : public QWidget {
 public:
  GeneralSettingsView(AppModel& model, platform::UserDefaults& defaults, GeneralSettingsModel::Services services,
                      QWidget* parent = nullptr);
  ~GeneralSettingsView() override;

  void refresh();
  GeneralSettingsModel& model() { return model_; }
  // Brings up the main settings window (the close button runs it after hiding this window).
  std::function<void()> openSettingsWindow;
  QButtonGroup* appearanceControl() const { return appearance_; }
  QAbstractButton* menuBarSwitch() const { return menuBar_; }
  QAbstractButton* dockIconSwitch() const { return dockIcon_; }
  QAbstractButton* launchAtLoginSwitch() const { return launchAtLogin_; }
  RightAccessoryPopup* languagePicker() const;
  QAbstractButton* automaticChecksSwitch() const { return automaticChecks_; }
  QButtonGroup* channelControl() const { return channel_; }
  QPushButton* versionButton() const { return version_; }
  QAbstractButton* crashReportingSwitch() const { return crashReporting_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* vendorImportButton() const { return vendorImport_; }
  QLabel* lastCheckAge() const { return lastCheckAge_; }
  // Presents the vendor utility's import sheet; `done` gets the number imported (none: nothing
  // was). None: the entry does nothing.
  std::function<void(QWidget* parent, std::function<void(std::optional<int64_t>)> done)> presentVendorImport;
  QLabel* transferMessage() const { return transferMessage_; }
  QLabel* crashCaption() const { return crashCaption_; }
  QMessageBox* entryPointAlert() const { return alert_; }
  QPushButton* websiteButton() const { return website_; }
  QPushButton* feedbackButton() const { return feedback_; }
  // The support disclosure while it is shown.
  QMessageBox* feedbackDisclosure() const { return disclosure_; }
  WindowControlsRow* windowControls() const { return windowControls_; }
  ContentListDividerOverlay* rowDividers() const { return dividers_; }
  QPushButton* checkForUpdatesButton() const { return check_; }
  QPushButton* quitButton() const { return quit_; }
  QWidget* permissionRow(int index) const { return permissionRows_[static_cast<size_t>(index)]; }
  QPushButton* permissionButton(int index) const { return permissionOpen_[static_cast<size_t>(index)]; }
  // The granted mark: the filled check mark and "Granted", in green.
  QWidget* permissionGrantedLabel(int index) const { return permissionGranted_[static_cast<size_t>(index)]; }
  QLabel* permissionHint(int index) const { return permissionHint_[static_cast<size_t>(index)]; }
  // The instructions a permission button opened where no pane grants it, while shown.
  QDialog* permissionInstructions() const { return instructions_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The page's parts, built once in this order by the constructor.
  QWidget* buildTitleRow();
  QWidget* buildForm();
  QGridLayout* buildFooter();
  void connectSettingControls();
  void connectTransferButtons();
  void observeSettings(AppModel& model, platform::UserDefaults& defaults);
  // The form's sections, each under its header, in the order of `generalSettingsSections()`.
  using FormSections = std::array<void (GeneralSettingsView::*)(QWidget* form, QVBoxLayout* rows), 7>;
  void addAppearanceSection(QWidget* form, QVBoxLayout* rows);
  void addGeneralSection(QWidget* form, QVBoxLayout* rows);
  void addUpdatesSection(QWidget* form, QVBoxLayout* rows);
  void addDiagnosticsSection(QWidget* form, QVBoxLayout* rows);
  void addConfigurationSection(QWidget* form, QVBoxLayout* rows);
  void addPermissionsSection(QWidget* form, QVBoxLayout* rows);
  void addAboutSection(QWidget* form, QVBoxLayout* rows);
  QAbstractButton* addSwitchRow(const char* key, QWidget* form, QVBoxLayout* rows);
  void publishRowDividers(QWidget* form, QVBoxLayout* rows);

  void showEntryPointAlertIfNeeded();
  void showFeedbackDisclosure();

  GeneralSettingsModel model_;
  QButtonGroup* appearance_ = nullptr;
  QAbstractButton* menuBar_ = nullptr;
  QAbstractButton* dockIcon_ = nullptr;
  QAbstractButton* launchAtLogin_ = nullptr;
  std::unique_ptr<RightAccessoryPicker<std::string>> language_;
  QAbstractButton* automaticChecks_ = nullptr;
  QButtonGroup* channel_ = nullptr;
  QPushButton* version_ = nullptr;
  QLabel* lastResult_ = nullptr;
  QLabel* lastCheckAge_ = nullptr;
  QAbstractButton* crashReporting_ = nullptr;
  QLabel* crashCaption_ = nullptr;
  std::array<QWidget*, 2> permissionRows_{};
  std::array<QWidget*, 2> permissionGranted_{};
  std::array<QPushButton*, 2> permissionOpen_{};
  std::array<QLabel*, 2> permissionHint_{};  // only where no settings pane grants the permission
  QPushButton* website_ = nullptr;
  QPushButton* feedback_ = nullptr;
  QPointer<QMessageBox> disclosure_;
  QPointer<QDialog> instructions_;
  WindowControlsRow* windowControls_ = nullptr;
  ContentListDividerOverlay* dividers_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* quit_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* vendorImport_ = nullptr;
  QLabel* transferMessage_ = nullptr;
  QMessageBox* alert_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane::ui
