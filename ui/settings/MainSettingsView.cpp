#include "ui/settings/MainSettingsView.h"

#include "ui/settings/AppModelProfilePort.h"
#include "app/profile/ApplicationIcons.h"
#include "app/settings/GeneralSettingsModel.h"
#include "core/foundation/Localization.h"
#include "ui/controls/ApplicationProfileScopeDecoration.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/profile/ApplicationStripView.h"
#include "ui/profile/PlaceholderMappingEditorFactory.h"
#include "ui/profile/ProfilePageView.h"
#include "ui/profile/ProfileTabPageFactory.h"
#include "ui/settings/AdvancedButtonSettingsSheet.h"
#include "ui/settings/MainSettingsBars.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/titles/SymbolImages.h"
#include "core/vocabulary/StoredSettingKeys.h"

#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace corvane::ui {

EmptyDeviceView::EmptyDeviceView(QWidget* parent) : QWidget(parent) {
  setObjectName("main.emptyDevice");
  setFixedSize(kProfilePageWidth, kPageSlotHeight);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(8);
  column->addStretch(1);
  auto* symbol = new SettingsSymbolView("computermouse", 44, kSecondaryTextRole, this);
  auto* title = new QLabel(localizedQt("device.none"), this);
  title->setFont(controlFont(17, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  auto* hint = new QLabel(localizedQt("device.connectHint"), this);
  hint->setFont(controlFont(13));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  hint->setForegroundRole(kSecondaryTextRole);
  column->addWidget(symbol, 0, Qt::AlignHCenter);
  column->addWidget(title);
  column->addWidget(hint);
  column->addStretch(1);
}

PlaceholderPageView::PlaceholderPageView(QWidget* parent, QSize size, const QString& title) : QWidget(parent) {
  setObjectName("main.placeholderPage");
  setFixedSize(size);
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  auto* heading = new QLabel(title, this);
  heading->setFont(controlFont(17, QFont::Bold));
  heading->setAlignment(Qt::AlignCenter);
  auto* note = new QLabel(localizedQt("settings.page.placeholder"), this);
  note->setFont(controlFont(13));
  note->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  column->addWidget(note);
  column->addStretch(1);
}

void PlaceholderPageView::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(toQColor(p.panelStroke), 1));
  painter.setBrush(toQColor(p.contrastOverlayFaint));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

namespace main_settings_view {

std::optional<ProfilePageTab> profilePageTab(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::buttons: return ProfilePageTab::buttons;
    case SettingsTab::wheel: return ProfilePageTab::wheel;
    case SettingsTab::chords: return ProfilePageTab::chords;
    case SettingsTab::cursor: return ProfilePageTab::cursor;
    case SettingsTab::trackpad: return ProfilePageTab::trackpad;
    case SettingsTab::device: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace main_settings_view

MainSettingsView::MainSettingsView(MainSettingsModel& model, QWidget* parent, MainSettingsPages pages)
    : QWidget(parent),
      model_(model),
      pages_(std::move(pages)),
      profilePort_(std::make_unique<AppModelProfilePort>(model.appModel())) {
  setObjectName("main.settingsView");
  setFixedWidth(kMainSettingsWidth);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  stack->addSpacing(kTopInset);
  topBar_ = new MainWindowTopActionBar(this);
  stack->addWidget(topBar_, 0, Qt::AlignHCenter);
  stack->addSpacing(kGapAfterTopBar);
  tabBar_ = new MainTabBar(this);
  stack->addWidget(tabBar_, 0, Qt::AlignHCenter);
  stack->addSpacing(kGapAfterTabBar);
  pageSlot_ = new QWidget(this);
  pageSlot_->setObjectName("main.pageSlot");
  pageSlot_->setFixedSize(kMainSettingsWidth, kPageSlotHeight);
  new QVBoxLayout(pageSlot_);
  pageSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(pageSlot_);
  statusBar_ = new AppStatusBar(this);
  stack->addWidget(statusBar_);
  scopeTab_ = new ApplicationProfileScopeTab(this);

  tabBar_->onSelect = [this](SettingsTab tab) {
    model_.selectTab(tab);
    refresh();
  };
  topBar_->onOpenSettings = [this] {
    model_.openSettings();
    refresh();
  };
  topBar_->onSetEnabled = [this](bool on) {
    model_.setEnabled(on);
    refresh();
  };
  // The device center, where the owner gave one; otherwise the device tab stands in.
  topBar_->onOpenDeviceCenter = [this] {
    if (pages_.deviceCenter) {
      pages_.deviceCenter();
      return;
    }
    model_.openSettings();
    refresh();
  };
  if (pages_.host) {
    // The application profiles of the profile pages, in the top bar.
    platform::Host& host = *pages_.host;
    strip_ = new ApplicationStripView(model_.appModel().store(), *profilePort_);
    strip_->setObjectName("main.applicationStrip");
    strip_->runningApplications = [&host] { return runningApplicationEntries(host.workspace()); };
    strip_->installedApplications = &host.workspace();
    strip_->iconFor = [](const std::string& bundleIdentifier) { return applicationIconForBundleIdentifier(bundleIdentifier); };
    topBar_->setProfileStrip(strip_);
  }
  statusBar_->onButton = [this] {
    model_.pressStatusBarButton();
    refresh();
  };

  // Deliveries come on the thread that changed the state; the widgets update on their own.
  std::weak_ptr<bool> alive = alive_;
  QPointer<MainSettingsView> self(this);
  subscriptions_ = model_.observe([alive, self] {
    if (alive.expired()) return;
    QMetaObject::invokeMethod(
        self.data(), [self] {
          if (self) self->scheduleRefresh();
        },
        Qt::QueuedConnection);
  });
  // What else of the model the profile page shows: its extra controls and the one in use.
  const auto profileModelChanged = [alive, self](const auto&) {
    if (alive.expired()) return;
    QMetaObject::invokeMethod(
        self.data(), [self] {
          if (auto* profile = self ? self->profilePage() : nullptr) profile->modelChanged();
        },
        Qt::QueuedConnection);
  };
  subscriptions_.push_back(model_.appModel().learnedPhysicalControls.subscribe(profileModelChanged));
  subscriptions_.push_back(model_.appModel().activeExtendedControlAddress.subscribe(profileModelChanged));
  if (pages_.host) {
    // A new interface language re-titles the tabs (the other texts follow with their pages).
    subscriptions_.push_back(pages_.host->defaults().standard().observe(
        StoredSettingKeys::kLanguage, [alive, self](const std::optional<platform::DefaultsValue>&) {
          if (alive.expired()) return;
          QMetaObject::invokeMethod(
              self.data(), [self] {
                if (self) self->tabBar_->refreshTexts();
              },
              Qt::QueuedConnection);
        }));
  }
  refresh();
}

MainSettingsView::~MainSettingsView() {
  *alive_ = false;
  subscriptions_.clear();
  // The page holds the port and the presenter's anchor: it goes first.
  delete (pageFrame_ ? pageFrame_ : page_);
  page_ = nullptr;
  pageFrame_ = nullptr;
}

ProfilePageView* MainSettingsView::profilePage() const { return dynamic_cast<ProfilePageView*>(page_); }

void MainSettingsView::scheduleRefresh() {
  // Several changes in one turn redraw once.
  if (refreshPending_) return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] {
        refreshPending_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

void MainSettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_.appeared();
}

void MainSettingsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  model_.disappeared();
}

void MainSettingsView::refresh() {
  state_ = model_.state();
  topBar_->display(state_);
  tabBar_->display(state_.selection);
  statusBar_->display(state_.statusBar);
  if (strip_) {
    topBar_->profileStripPlace()->setVisible(state_.page.kind == MainSettingsPageKind::profile);
    const auto stripIdentity = std::make_pair(model_.appModel().selectedProfileID.value(), state_.isEnabled);
    if (stripIdentity_ != stripIdentity) {
      stripIdentity_ = stripIdentity;
      strip_->rebuild();
    }
  }
  rebuildPage();
  adjustSize();
  // An application profile's page gets its tab above the page's top-right corner, in the gap
  // under the tab bar; a paused one gets none, as it uses the global mappings meanwhile.
  ProfilePageView* profile = profilePage();
  const std::optional<std::string> scope = profile ? profile->page().applicationProfileName() : std::nullopt;
  scopeTab_->setApplicationName(scope);
  if (scope) {
    layout()->activate();
    const QRect slot = pageSlot_->geometry();
    const int right = slot.x() + (slot.width() + kProfilePageWidth) / 2;
    scopeTab_->move(right - scopeTab_->width(), slot.y() - scopeTab_->height());
    scopeTab_->raise();
  }
}

void MainSettingsView::rebuildPage() {
  const auto& page = state_.page;
  const bool hostsProfile = page.kind == MainSettingsPageKind::profile && pages_.host && page.profile;
  // The profile page serves every profile tab; another profile or device builds it anew.
  const auto identity = std::make_tuple(page.kind, hostsProfile ? std::nullopt : std::optional<SettingsTab>(page.tab),
                                        page.profile ? std::optional<Uuid>(page.profile->id) : std::nullopt,
                                        page.kind == MainSettingsPageKind::profile ? page.device.id() : std::string());
  if (page_ && pageIdentity_ == identity) {
    if (auto* profile = profilePage()) {
      const auto tab = main_settings_view::profilePageTab(page.tab);
      if (tab && profile->page().tab() != *tab) profile->setTab(*tab);
      if (page.profile) profile->setProfile(*page.profile);
      profile->setShowsLiveInputFeedback(page.showsLiveInputFeedback);
      profile->modelChanged();
    }
    return;
  }
  pageIdentity_ = identity;
  advancedButtonSheet_.reset();
  delete (pageFrame_ ? pageFrame_ : page_);
  page_ = nullptr;
  pageFrame_ = nullptr;
  if (page.kind == MainSettingsPageKind::dashboard) {
    // The dashboard stands centred in its frame of 818 by 385, and the frame stands centred over
    // the slot, which stays 368 high as on every tab: the frame reaches 15 past the window's
    // sides and 17 past the slot's height, half above and half below, so the 370 by 368 card
    // lands on the slot.
    pageFrame_ = new QWidget(pageSlot_);
    pageFrame_->setObjectName("main.dashboardFrame");
    pageFrame_->setFixedSize(kDashboardWidth, kDashboardHeight);
    pageFrame_->move((kMainSettingsWidth - kDashboardWidth) / 2, (kPageSlotHeight - kDashboardHeight) / 2);
    auto* centred = new QVBoxLayout(pageFrame_);
    centred->setContentsMargins(0, 0, 0, 0);
    if (pages_.dashboard) page_ = pages_.dashboard(pageFrame_);
    if (!page_) {
      page_ = new PlaceholderPageView(pageFrame_, QSize(kMainSettingsWidth - 40, kPageSlotHeight),
                                      localizedQt("settings.title"));
    }
    centred->addWidget(page_, 0, Qt::AlignCenter);
    pageFrame_->show();
    return;
  }
  switch (page.kind) {
    case MainSettingsPageKind::dashboard: break;
    case MainSettingsPageKind::emptyDevice: page_ = new EmptyDeviceView(pageSlot_); break;
    case MainSettingsPageKind::profile:
      if (hostsProfile) {
        hostProfilePage(page);
      } else {
        page_ = new PlaceholderPageView(pageSlot_, QSize(kProfilePageWidth, kPageSlotHeight),
                                        localizedQt(SettingsTabs::titleKey(page.tab)));
      }
      break;
  }
  pageSlot_->layout()->addWidget(page_);
  pageSlot_->layout()->setAlignment(page_, Qt::AlignHCenter | Qt::AlignTop);
}

void MainSettingsView::hostProfilePage(const MainSettingsPage& page) {
  AppModel& app = model_.appModel();
  MappingEditorPageFactory* editors = pages_.editors;
  if (!editors) {
    static PlaceholderMappingEditorFactory placeholderEditors;
    editors = &placeholderEditors;
  }
  auto* view = new ProfilePageView(*pages_.host, app.store(), *profilePort_, *page.profile, page.device,
                                   main_settings_view::profilePageTab(page.tab).value_or(ProfilePageTab::buttons),
                                   *editors, pageSlot_, pages_.profileTabs);
  if (pages_.diagnosticsTools) view->setDiagnosticsTools(pages_.diagnosticsTools);
  view->setShowsLiveInputFeedback(page.showsLiveInputFeedback);
  HIDDeviceMonitor& monitor = app.hidMonitor();
  view->followLiveInput(monitor.lastButtonEvent, monitor.lastWheelEvent, monitor.activeWheelDirection);
  // The advanced button settings open as a sheet of this window, queued behind any other; the
  // page's button reaches the presenter through the registry by its id.
  const Uuid presenterID = Uuid::random();
  advancedButtonSheet_ = std::make_unique<AdvancedButtonSettingsSheetWindowPresenter>(app.store(), presenterID, view);
  view->openBackgroundWindowClickSettings = [presenterID] {
    AdvancedButtonSettingsSheetModel::presentRegistered(presenterID);
  };
  page_ = view;
}

}  // namespace corvane::ui
