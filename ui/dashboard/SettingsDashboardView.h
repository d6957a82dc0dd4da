#pragma once
// The settings dashboard, 370 by 368: the general switches, the appearance and language
// pickers, the configuration row with its more menu, the footer buttons and the version line,
// on one card. Decisions are `SettingsDashboardModel`'s; dialogs open with open(), menus with
// popup(), so tests drive them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dashboard/SettingsDashboardModel.h"

#include <QWidget>

class QAbstractButton;
class QFileDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace corvane::ui {

class RightAccessoryPopup;
template <class Value>
class RightAccessoryPicker;

class SettingsDashboardView final : public QWidget {
 public:
  // Shows the vendor utility's import and calls `done` with the imported count (none when
  // cancelled). Until that sheet exists, the program passes none and the menu item does nothing.
  using VendorImportPresenter = std::function<void(QWidget* parent, std::function<void(std::optional<int64_t>)> done)>;

  SettingsDashboardView(AppModel& model, platform::UserDefaults& defaults, SettingsDashboardModel::Services services,
                        QWidget* parent = nullptr);
  ~SettingsDashboardView() override;

  void setVendorImportPresenter(VendorImportPresenter presenter) { vendorImport_ = std::move(presenter); }
  // What the general header's "All Settings" button opens: the general settings window, with
  // the updates, crash reports, permissions and about. None: the button is hidden.
  void setGeneralSettingsOpener(std::function<void()> open);
  void refresh();
  SettingsDashboardModel& model() { return model_; }

  QAbstractButton* switchControl(SettingsDashboardModel::Switch kind) const;
  RightAccessoryPopup* appearancePicker() const;
  RightAccessoryPopup* languagePicker() const;
  QPushButton* importButton() const { return import_; }
  QPushButton* exportButton() const { return export_; }
  QToolButton* moreButton() const { return more_; }
  QMenu* moreMenu() const { return moreMenu_; }
  QPushButton* generalSettingsButton() const { return generalSettings_; }
  QPushButton* footerButton(SettingsDashboardModel::FooterButton kind) const;
  QPushButton* versionButton() const { return version_; }
  // The dialog or alert shown now, if any.
  QMessageBox* currentAlert() const { return alert_; }
  QFileDialog* currentFileDialog() const { return fileDialog_; }

  // What the buttons and menu items do (also reached by tests).
  void chooseExportLocation();
  void chooseImportFile();
  void importFileChosen(const QString& file);
  void chooseReset();
  void chooseVendorImport();
  void chooseFeedback();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The page's parts, built once in this order by the constructor.
  void addSwitchRows(QVBoxLayout* column);
  QWidget* buildConfigurationGroup();
  void addFooter(QVBoxLayout* column);
  void observeSettings(AppModel& model);
  QWidget* makeRow(QWidget* parent, const QString& label, QWidget* control);
  void showAlert(QMessageBox* alert);
  void showPendingAlerts();
  void scheduleRefresh();

  SettingsDashboardModel model_;
  platform::UserDefaults& defaults_;
  VendorImportPresenter vendorImport_;
  std::function<void()> openGeneralSettings_;
  QPushButton* generalSettings_ = nullptr;
  std::array<QAbstractButton*, 4> switches_{};
  std::unique_ptr<RightAccessoryPicker<std::string>> appearance_;
  std::unique_ptr<RightAccessoryPicker<std::string>> language_;
  QPushButton* import_ = nullptr;
  QPushButton* export_ = nullptr;
  QToolButton* more_ = nullptr;
  QMenu* moreMenu_ = nullptr;
  std::array<QPushButton*, 4> footer_{};
  QPushButton* version_ = nullptr;
  QMessageBox* alert_ = nullptr;
  QFileDialog* fileDialog_ = nullptr;
  bool refreshQueued_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane::ui
