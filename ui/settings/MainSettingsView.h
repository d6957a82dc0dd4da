#pragma once
// The main settings view: top bar, tab bar, the page of the selected tab in its 368-point slot
// and the status bar, 788 points wide. It redraws from `MainSettingsModel::state()` whenever the
// model's published state changes, always on the GUI thread.

#include <memory>
#include <vector>

#include "app/settings/MainSettingsModel.h"

#include <QWidget>

namespace corvane::ui {

class AppStatusBar;
class MainTabBar;
class MainWindowTopActionBar;

// The page shown when no profile is selected: a mouse symbol, "device.none" and a hint.
class EmptyDeviceView final : public QWidget {
 public:
  explicit EmptyDeviceView(QWidget* parent);
};

// A neutral stand-in for a page that a later part of the window provides (the profile page, the
// settings dashboard): the page's size and a short note.
class PlaceholderPageView final : public QWidget {
 public:
  PlaceholderPageView(QWidget* parent, QSize size, const QString& title);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class MainSettingsView final : public QWidget {
 public:
  // Heights of the stack, top to bottom.
  static constexpr int kTopInset = 16;
  static constexpr int kGapAfterTopBar = 18;
  static constexpr int kGapAfterTabBar = 18;

  explicit MainSettingsView(MainSettingsModel& model, QWidget* parent = nullptr);
  ~MainSettingsView() override;

  // Reads the model's state and updates every part (what a queued change delivery runs).
  void refresh();

  MainWindowTopActionBar* topBar() const { return topBar_; }
  MainTabBar* tabBar() const { return tabBar_; }
  QWidget* pageSlot() const { return pageSlot_; }
  QWidget* page() const { return page_; }
  AppStatusBar* statusBar() const { return statusBar_; }
  const MainSettingsState& shownState() const { return state_; }

 protected:
  void showEvent(QShowEvent*) override;

 private:
  void scheduleRefresh();
  void rebuildPage();

  MainSettingsModel& model_;
  MainSettingsState state_;
  MainWindowTopActionBar* topBar_ = nullptr;
  MainTabBar* tabBar_ = nullptr;
  QWidget* pageSlot_ = nullptr;
  QWidget* page_ = nullptr;
  AppStatusBar* statusBar_ = nullptr;
  // What the page was built for; another profile or tab builds it anew.
  std::optional<std::tuple<MainSettingsPageKind, SettingsTab, std::optional<Uuid>>> pageIdentity_;
  bool refreshPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane::ui
