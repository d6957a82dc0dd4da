#pragma once
// The main settings view: top bar, tab bar, the page of the selected tab in its 368-point slot
// (the device tab's dashboard stands centred in a frame of 818 by 385 laid centred over it) and
// the status bar, 788 points wide. It redraws from `MainSettingsModel::state()` whenever the
// model's published state changes, always on the GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "app/settings/MainSettingsModel.h"
#include "platform/Host.h"

#include <QWidget>

namespace corvane {
class ProfilePageModelPort;
}

namespace corvane::ui {

class AdvancedButtonSettingsSheetWindowPresenter;
class ApplicationProfileScopeTab;
class ApplicationStripView;
class ProfilePageView;
class AppStatusBar;
class MainTabBar;
class MainWindowTopActionBar;
class MappingEditorPageFactory;
class ProfileTabPageFactory;

// Where the pages of the page slot come from. The owner plugs in the pages other parts of the
// window provide; what it leaves empty shows a neutral placeholder.
struct MainSettingsPages {
  // The profile page needs the host (its clock and main queue); without it the profile tabs
  // show placeholders.
  platform::Host* host = nullptr;
  // The wheel, cursor and trackpad tabs of the profile page.
  ProfileTabPageFactory* profileTabs = nullptr;
  // The mapping editor the profile page opens.
  MappingEditorPageFactory* editors = nullptr;
  // The diagnostics tools the profile page shows below its buttons (the detailed style); none:
  // the page has no diagnostics section.
  std::function<QWidget*(QWidget* parent)> diagnosticsTools;
  // The device tab's page (the settings dashboard), centred in its frame over the page slot.
  std::function<QWidget*(QWidget* parent)> dashboard;
  // Opens the device center (the top bar's device information); none: the device tab stands in.
  std::function<void()> deviceCenter;
  // Presents the vendor utility's import sheet (the general settings' entry); `done` gets the
  // number imported, none when nothing was.
  std::function<void(QWidget* parent, std::function<void(std::optional<int64_t>)> done)> vendorImport;
  // Opens the general settings window (updates, crash reports, permissions, about); none: the
  // dashboard offers no way there.
  std::function<void()> generalSettings;
};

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

  explicit MainSettingsView(MainSettingsModel& model, QWidget* parent = nullptr, MainSettingsPages pages = {});
  ~MainSettingsView() override;

  // Reads the model's state and updates every part (what a queued change delivery runs).
  void refresh();

  MainWindowTopActionBar* topBar() const { return topBar_; }
  MainTabBar* tabBar() const { return tabBar_; }
  QWidget* pageSlot() const { return pageSlot_; }
  QWidget* page() const { return page_; }
  // The frame the device tab's page stands centred in; none for the other tabs.
  QWidget* pageFrame() const { return pageFrame_; }
  // The profile page while a profile tab is shown.
  ProfilePageView* profilePage() const;
  AdvancedButtonSettingsSheetWindowPresenter* advancedButtonSheet() const { return advancedButtonSheet_.get(); }
  // The application profile strip in the top bar, shown with the profile pages.
  ApplicationStripView* applicationStrip() const { return strip_; }
  // The tab naming the application above an application profile's page.
  ApplicationProfileScopeTab* applicationScopeTab() const { return scopeTab_; }
  AppStatusBar* statusBar() const { return statusBar_; }
  const MainSettingsState& shownState() const { return state_; }

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void scheduleRefresh();
  void rebuildPage();

  void hostProfilePage(const MainSettingsPage& page);

  MainSettingsModel& model_;
  MainSettingsPages pages_;
  std::unique_ptr<ProfilePageModelPort> profilePort_;
  std::unique_ptr<AdvancedButtonSettingsSheetWindowPresenter> advancedButtonSheet_;
  ApplicationStripView* strip_ = nullptr;
  ApplicationProfileScopeTab* scopeTab_ = nullptr;
  // What the strip was drawn for: the selected profile and whether the program is on.
  std::optional<std::pair<std::optional<Uuid>, bool>> stripIdentity_;
  MainSettingsState state_;
  MainWindowTopActionBar* topBar_ = nullptr;
  MainTabBar* tabBar_ = nullptr;
  QWidget* pageSlot_ = nullptr;
  QWidget* page_ = nullptr;
  QWidget* pageFrame_ = nullptr;
  AppStatusBar* statusBar_ = nullptr;
  // What the page was built for; another profile or tab builds it anew.
  // The profile page serves all its tabs (only a tab change rebuilds nothing but its content).
  std::optional<std::tuple<MainSettingsPageKind, std::optional<SettingsTab>, std::optional<Uuid>, std::string>>
      pageIdentity_;
  bool refreshPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane::ui
