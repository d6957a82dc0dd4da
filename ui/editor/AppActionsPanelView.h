#pragma once
// The application actions panel: the header row (label, application pop-up, the application
// management controls, featured/all control) above the list of the application's operations, and the
// confirmation shown, as a sheet of the panel's window, before an application that is not
// running is opened for a scan. Decisions are editor::AppActionsPanelModel's.

#include <filesystem>
#include <functional>
#include <vector>

#include "app/editor/AppActionsPanelModel.h"
#include "app/profile/ApplicationStrip.h"
#include "app/settingscontrols/HoverHint.h"
#include "platform/Workspace.h"
#include "ui/controls/ApplicationChooserDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace corvane::platform {
class DispatchQueue;
}


namespace corvane::ui {

class AppActionScopeControl;
class InlineApplicationManagementControls;
class MacRadioButton;

class AppActionsPanelView : public QWidget {
 public:
  struct Choosers {
    // The running applications the add button's menu offers, by name.
    std::function<std::vector<RunningApplicationEntry>()> runningApplications;
    // Bundle URLs chosen in an open panel; empty when cancelled. Used when no installed
    // applications are given.
    std::function<std::vector<std::filesystem::path>()> chooseApplications;
    // The installed applications (desktop entries) the add button offers in the application
    // chooser, with their icons.
    std::function<std::vector<platform::InstalledApplication>()> installedApplications;
    std::function<std::optional<platform::Image>(const std::filesystem::path&)> icon;
  };

  AppActionsPanelView(editor::AppActionsPanelModel& panel, Choosers choosers, std::function<void()> changed,
                      QWidget* parent = nullptr);

  void refresh();
  QComboBox* applicationPicker() const { return picker_; }
  // Add running, add manually and More (Delete; Clear after its confirmation).
  InlineApplicationManagementControls* applicationControls() const { return controls_; }
  // The management controls show their hover hints at `placement`.
  void useHoverHints(platform::DispatchQueue& mainQueue, HoverHintPlacement placement);
  QToolButton* addApplicationButton() const;
  // Opens the menu of running applications.
  QToolButton* runningApplicationsButton() const;
  // The application chooser while it is open.
  ApplicationChooserDialog* applicationChooser() const { return chooser_; }
  // The symbol over the text of an empty list; none while operations are listed.
  QLabel* emptyStateSymbol() const { return emptySymbol_; }
  // The alert that says why an application was not added or not read, while the panel's model
  // holds a failure: window-modal, titled with the failure's text, with one OK button.
  QMessageBox* failureAlert() const { return failureAlert_; }
  // The operation rows' select buttons, in list order.
  const std::vector<QPushButton*>& operationButtons() const { return operationButtons_; }
  // The operations' shortcut texts, in the same order.
  const std::vector<QPushButton*>& shortcutButtons() const { return shortcutButtons_; }
  // The open-and-scan confirmation while the panel's model asks for one: a window-modal sheet
  // that closes when the model's question is answered; any other dismissal cancels.
  QDialog* openScanSheet() const { return openScanSheet_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWidget* buildHeader(int width);
  void connectControls();
  int listHeight() const;
  void addApplicationsManually();
  void syncOpenScanSheet();
  void syncFailureAlert();
  // Whether the operations are the ones the rows show (their choice aside).
  bool sameOperations(const std::vector<editor::AppActionsPanelModel::OperationRow>& operations) const;
  // What a row's buttons do: choose its operation.
  std::function<void()> chooseAction(const editor::AppActionsPanelModel::OperationRow& op);
  // A row's choice: its radio button and its icon's tint.
  void showChoice(size_t index, const editor::AppActionsPanelModel::OperationRow& op, const QColor& accent,
                  const QColor& faded);
  editor::AppActionsPanelModel& panel_;
  Choosers choosers_;
  std::function<void()> changed_;
  QLabel* label_;
  QComboBox* picker_;
  InlineApplicationManagementControls* controls_;
  AppActionScopeControl* scope_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  std::vector<QPushButton*> operationButtons_;
  std::vector<QPushButton*> shortcutButtons_;
  std::vector<MacRadioButton*> radios_;
  // What the rows show, so that a refresh keeps them while the operations stay.
  std::vector<editor::AppActionsPanelModel::OperationRow> shownOperations_;
  QLabel* emptySymbol_ = nullptr;
  QPointer<QMessageBox> failureAlert_;
  QPointer<ApplicationChooserDialog> chooser_;
  QPointer<QDialog> openScanSheet_;
};

// The open-and-scan confirmation: the icon, the title and message, Cancel and Open and Scan.
class AppActionOpenScanConfirmation : public QWidget, public FollowsInterfaceLanguage {
 public:
  AppActionOpenScanConfirmation(editor::AppActionsPanelModel& panel, std::function<void()> changed,
                                QWidget* parent = nullptr);
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }
  // Its title, message and buttons in the language now in force.
  void relocalize() override;

 private:
  editor::AppActionsPanelModel& panel_;
  QLabel* title_;
  class HalfStepParagraph* message_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace corvane::ui
