#include "ui/settings/MainSettingsView.h"

#include "core/foundation/Localization.h"
#include "ui/settings/MainSettingsBars.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/titles/SymbolImages.h"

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
  title->setFont(settingsFont(17, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  auto* hint = new QLabel(localizedQt("device.connectHint"), this);
  hint->setFont(settingsFont(13));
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
  heading->setFont(settingsFont(17, QFont::Bold));
  heading->setAlignment(Qt::AlignCenter);
  auto* note = new QLabel(localizedQt("settings.page.placeholder"), this);
  note->setFont(settingsFont(13));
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

MainSettingsView::MainSettingsView(MainSettingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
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
  // The device center belongs to the device pages; until then the settings page stands in.
  topBar_->onOpenDeviceCenter = [this] {
    model_.openSettings();
    refresh();
  };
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
  refresh();
}

MainSettingsView::~MainSettingsView() {
  *alive_ = false;
  subscriptions_.clear();
}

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

void MainSettingsView::refresh() {
  state_ = model_.state();
  topBar_->display(state_);
  tabBar_->display(state_.selection);
  statusBar_->display(state_.statusBar);
  rebuildPage();
  adjustSize();
}

void MainSettingsView::rebuildPage() {
  const auto& page = state_.page;
  const auto identity = std::make_tuple(page.kind, page.tab,
                                        page.profile ? std::optional<Uuid>(page.profile->id) : std::nullopt);
  if (page_ && pageIdentity_ == identity) return;
  pageIdentity_ = identity;
  delete page_;
  switch (page.kind) {
    case MainSettingsPageKind::dashboard:
      // The dashboard is drawn 818 by 385; the slot keeps the window's 368 and the page fills it.
      page_ = new PlaceholderPageView(pageSlot_, QSize(kMainSettingsWidth - 40, kPageSlotHeight),
                                      localizedQt("settings.title"));
      break;
    case MainSettingsPageKind::emptyDevice: page_ = new EmptyDeviceView(pageSlot_); break;
    case MainSettingsPageKind::profile:
      page_ = new PlaceholderPageView(pageSlot_, QSize(kProfilePageWidth, kPageSlotHeight),
                                      localizedQt(SettingsTabs::titleKey(page.tab)));
      break;
  }
  pageSlot_->layout()->addWidget(page_);
  pageSlot_->layout()->setAlignment(page_, Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace corvane::ui
