#pragma once
// The application chooser: the installed applications (on this system their desktop entries)
// with their icons, a search field over them, Cancel and Add. It opens window-modal; Add (or a
// double click) hands the chosen application to `onChoose` once the dialog has closed. Every
// place that lets the user pick an application (open targets, application profiles, the
// application actions' library, cursor-snapping rules) uses it. Decisions:
// editor::OpenTargetApplicationPicker.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/editor/OpenTargetsModel.h"
#include "platform/Image.h"
#include "platform/Workspace.h"

#include "ui/common/LocalizedText.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane::ui {

class ApplicationChooserDialog : public QDialog, public FollowsInterfaceLanguage {
 public:
  using IconLookup = std::function<std::optional<platform::Image>(const std::filesystem::path&)>;

  ApplicationChooserDialog(std::vector<platform::InstalledApplication> applications, IconLookup icon,
                           std::function<void(const platform::InstalledApplication&)> onChoose,
                           QWidget* parent = nullptr);

  // Opens a chooser over the workspace's installed applications, window-modal over `parent`'s
  // window, deleted once it closes.
  static ApplicationChooserDialog* present(const platform::Workspace& workspace,
                                        std::function<void(const platform::InstalledApplication&)> onChoose,
                                        QWidget* parent);

  QLineEdit* searchField() const { return search_; }
  QListWidget* list() const { return list_; }
  QLabel* emptyLabel() const { return empty_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* cancelButton() const { return cancel_; }
  const editor::OpenTargetApplicationPicker& picker() const { return picker_; }
  // Its texts in the language now in force; the search and the selection stay.
  void relocalize() override;

 private:
  void setTexts();
  void refill();
  void choose();

  editor::OpenTargetApplicationPicker picker_;
  IconLookup icon_;
  std::function<void(const platform::InstalledApplication&)> onChoose_;
  QLabel* title_;
  QLineEdit* search_;
  QListWidget* list_;
  QLabel* empty_;
  QPushButton* cancel_;
  QPushButton* add_;
};

}  // namespace corvane::ui
