#pragma once
// The content of the main settings window: the permission onboarding until both permissions are
// granted without a pending restart, then the main settings view. `MainSettingsContent` is what
// the settings window host builds it through.

#include <functional>
#include <memory>

#include "app/diagnostics/SupportBundleController.h"
#include "app/settings/GeneralSettingsModel.h"
#include "app/settings/MainSettingsModel.h"
#include "app/settings/PermissionOnboardingModel.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/shell/SettingsWindowHost.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace corvane::ui {

// One permission: symbol tile, title and detail (two lines at most: the texts are written to
// fit), status dot and request button, 620 by 76.
class PermissionCard final : public QWidget {
 public:
  PermissionCard(const PermissionCardState& state, QWidget* parent);
  void display(const PermissionCardState& state);
  QPushButton* button() const { return button_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* detailLabel() const { return detail_; }
  std::function<void(PermissionKind)> onRequest;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  // The title in the palette's primary text, the detail in its secondary text.
  void refreshColours();
  PermissionCardState state_;
  QPushButton* button_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* detail_ = nullptr;
};

class PermissionOnboardingView final : public QWidget {
 public:
  static constexpr int kHeight = 523;
  // `pasteboard`: where the instructions copy their command (none: they offer no copy).
  explicit PermissionOnboardingView(PermissionOnboardingModel& model, QWidget* parent = nullptr,
                                    platform::Pasteboard* pasteboard = nullptr);
  void refresh();
  PermissionCard* card(int index) const { return cards_[static_cast<size_t>(index)]; }
  QPushButton* finishButton() const { return finish_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  // The instructions "Allow" (or "Finish Setup" that could not start anything) opened, while
  // they are shown.
  QDialog* instructions() const { return instructions_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void showInstructions();
  // The title in the palette's primary text, the subtitle in its secondary text.
  void refreshColours();
  PermissionOnboardingModel& model_;
  platform::Pasteboard* pasteboard_ = nullptr;
  std::array<PermissionCard*, 2> cards_{};
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QPushButton* finish_ = nullptr;
  QPointer<QDialog> instructions_;
};

class SettingsRootView final : public QWidget {
 public:
  SettingsRootView(AppModel& model, std::function<void()> relaunch, QWidget* parent = nullptr,
                   MainSettingsModel::FeedbackScopeSink feedbackScope = {}, MainSettingsPages pages = {});
  ~SettingsRootView() override;

  SettingsRootContent shown() const { return shown_; }
  MainSettingsView* mainView() const { return main_; }
  PermissionOnboardingView* onboarding() const { return onboarding_; }
  MainSettingsModel& model() { return *model_; }
  void refresh();

 private:
  std::unique_ptr<MainSettingsModel> model_;
  std::unique_ptr<PermissionOnboardingModel> onboardingModel_;
  MainSettingsPages pages_;
  SettingsRootContent shown_ = SettingsRootContent::onboarding;
  MainSettingsView* main_ = nullptr;
  PermissionOnboardingView* onboarding_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> subscriptions_;
};

// The settings window's pages for the host. It also applies the stored appearance
// ("appearance.mode") to the whole application, now and whenever any writer changes it.
class MainSettingsContent final : public SettingsContent {
 public:
  MainSettingsContent(platform::Host& host, AppModel& model, std::function<void()> relaunch,
                      GeneralSettingsModel::Services generalServices = GeneralSettingsModel::Services());
  ~MainSettingsContent() override;
  QWidget* makePage(QWidget* parent) override;

  // The general settings window (the preferences scene of its own).
  void showGeneralSettings();
  QWidget* generalSettingsWindow() const { return general_; }
  // The pages the main view hosts; the owner plugs in factories before the window opens.
  MainSettingsPages& pages() { return pages_; }
  // The general settings' services with the program's defaults filled in (the feedback mail
  // over the application model); the dashboard shares them.
  const GeneralSettingsModel::Services& generalServices() const { return generalServices_; }
  // Brings up the main settings window (the general settings window's close button).
  std::function<void()> openSettingsWindow;

 private:
  void applyStoredAppearance();
  // The locale of the stored interface language (the system's for "system").
  void applyInterfaceLocale(QWidget& content);

  GeneralSettingsModel::Services generalServices_;
  MainSettingsPages pages_;
  std::unique_ptr<SupportModel> supportModel_;
  QPointer<QWidget> general_;
  QPointer<QWidget> root_;  // the settings window's content while it is loaded
  // The general settings window was centred on the main settings window (once).
  bool generalPositioned_ = false;

  platform::Host& host_;
  AppModel& model_;
  std::function<void()> relaunch_;
  Subscription appearanceObserver_;
  Subscription languageObserver_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::ui
