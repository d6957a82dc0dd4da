#pragma once
// The advanced button settings sheet as a window-modal dialog over the settings window, and its
// presenter, which a page embeds and which opens the sheet when asked (directly or through the
// presenter registry by its id). The decisions live in `AdvancedButtonSettingsSheetModel`.

#include <memory>

#include "app/settings/AdvancedButtonSettingsSheetModel.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace corvane::ui {

class AdvancedButtonSettingsSheet final : public QDialog {
 public:
  AdvancedButtonSettingsSheet(const BackgroundWindowClickSettings& settings, QWidget* parent);
  const BackgroundWindowClickSettings& editedSettings() const { return settings_; }
  QAbstractButton* leftSwitch() const { return left_; }
  QAbstractButton* rightSwitch() const { return right_; }
  QPushButton* doneButton() const { return done_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* warningLabel() const { return warning_; }

  std::function<void(const BackgroundWindowClickSettings&)> onDone;
  std::function<void()> onCancel;

  // The content size for the settings, the texts measured in the sheet's 11-point font.
  static AdvancedButtonSheetSize contentSize(const BackgroundWindowClickSettings& settings);

 private:
  void update(const BackgroundWindowClickSettings& settings);

  BackgroundWindowClickSettings settings_;
  QAbstractButton* left_ = nullptr;
  QAbstractButton* right_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* warning_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* done_ = nullptr;
};

class AdvancedButtonSettingsSheetWindowPresenter final : public AdvancedButtonSheetHost {
 public:
  // `anchor` is a widget of the window the sheet attaches to.
  AdvancedButtonSettingsSheetWindowPresenter(ConfigStore& store, Uuid presenterID, QWidget* anchor);
  ~AdvancedButtonSettingsSheetWindowPresenter() override;

  AdvancedButtonSettingsSheetModel& model() { return *model_; }
  AdvancedButtonSettingsSheet* sheet() const { return sheet_; }

  void showSheet(const BackgroundWindowClickSettings& settings) override;
  void closeSheet() override;

 private:
  QPointer<QWidget> anchor_;
  QPointer<AdvancedButtonSettingsSheet> sheet_;
  std::shared_ptr<AdvancedButtonSettingsSheetModel> model_;
};

}  // namespace corvane::ui
