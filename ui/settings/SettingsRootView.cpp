#include "ui/settings/SettingsRootView.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "app/diagnostics/CrashReportingController.h"
#include "app/settings/AppModelSupportModel.h"
#include "app/shell/ShellVocabulary.h"
#include "platform/Host.h"
#include "ui/common/ResourceBundle.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/PermissionInstructionsDialog.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/titles/SymbolImages.h"
#include "core/vocabulary/StoredSettingKeys.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QIcon>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace corvane::ui {

// ----- onboarding -----

namespace settings_root_view {

// The onboarding's icon, fitted into 96 by 96: the program's icon for the appearance
// ("CorvaneIconDark" or "CorvaneIcon" in the resources), else the application's own icon (the
// one its windows show); with neither, the mouse symbol in the accent colour.
class OnboardingIcon final : public QWidget {
 public:
  explicit OnboardingIcon(QWidget* parent) : QWidget(parent) {
    setObjectName("onboarding.icon");
    setFixedSize(96, 96);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage image = picture();
    if (!image.isNull()) {
      const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted),
                        image);
      return;
    }
    if (auto symbol = tintedSymbolImage("computermouse", QSize(64, 64), palette().color(QPalette::Highlight))) {
      painter.drawImage(QPointF((width() - 64) / 2.0, (height() - 64) / 2.0), *symbol);
    }
  }

 private:
  QImage picture() const {
    const char* name = appearance(*this).dark ? "CorvaneIconDark" : "CorvaneIcon";
    for (const char* extension : {".png", ".svg"}) {
      const QImage own(QString::fromStdString((resourceBundle() / (std::string(name) + extension)).string()));
      if (!own.isNull()) return own;
    }
    const QIcon application = QGuiApplication::windowIcon();
    if (!application.isNull()) return application.pixmap(size()).toImage();
    return {};
  }
};

// Draws a label's text in one colour of the settings palette.
void drawTextIn(QLabel* label, const SettingsColour& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, toQColor(colour));
  label->setPalette(palette);
}

}  // namespace settings_root_view


PermissionCard::PermissionCard(const PermissionCardState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setFixedSize(620, 76);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16 + 48 + 16, 0, 16, 0);  // the tile is painted at the left
  row->setSpacing(16);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  title_ = new QLabel(localizedQt(state.titleKey), this);
  title_->setFont(controlFont(16, QFont::DemiBold));
  detail_ = new QLabel(localizedQt(state.detailKey), this);
  detail_->setFont(controlFont(13, QFont::Medium));
  detail_->setWordWrap(true);
  texts->addStretch(1);
  texts->addWidget(title_);
  texts->addWidget(detail_);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  row->addSpacing(12 + 16);  // the status dot is painted here
  button_ = new QPushButton(this);
  button_->setFixedWidth(86);
  row->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, [this] {
    if (onRequest) onRequest(state_.kind);
  });
  refreshColours();
  display(state);
}

void PermissionCard::refreshColours() {
  const SettingsPalette p = settingsPalette(*this);
  settings_root_view::drawTextIn(title_, p.primaryText);
  settings_root_view::drawTextIn(detail_, p.secondaryText);
}

void PermissionCard::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshColours();
}

void PermissionCard::display(const PermissionCardState& state) {
  state_ = state;
  button_->setText(localizedQt(state.buttonKey));
  button_->setEnabled(state.buttonEnabled);
  update();
}

void PermissionCard::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  const Appearance a = appearance(*this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = a.controlBackground;
  fill.setAlphaF(0.72f);
  QColor stroke = toQColor(p.separator);
  stroke.setAlphaF(stroke.alphaF() * 0.72f);
  painter.setPen(QPen(stroke, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  // The symbol tile.
  QColor tile = toQColor(p.iconAccent);
  tile.setAlphaF(0.08f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  const QRectF tileRect(16, 14, 48, 48);
  painter.drawRoundedRect(tileRect, 11, 11);
  // The permission's own symbol; should its drawing be missing, the nearest one stands in.
  const char* standIn = state_.kind == PermissionKind::accessibility ? "cursorarrow" : "keyboard";
  for (const char* name : {state_.symbol.c_str(), standIn}) {
    if (auto image = tintedSymbolImage(name, QSize(26, 26), toQColor(p.iconAccent))) {
      painter.drawImage(tileRect.center() - QPointF(13, 13), *image);
      break;
    }
  }
  // The status dot, left of the button.
  const QRectF dot(button_->geometry().left() - 16 - 12, (height() - 12) / 2.0, 12, 12);
  if (state_.granted) {
    const QColor green(52, 199, 89);
    // The glow: green at 0.68 at the ring, fading out over the shadow's 4-point radius.
    QRadialGradient glow(dot.center(), 6 + 4);
    QColor strong = green;
    strong.setAlphaF(0.68f);
    QColor clear = green;
    clear.setAlphaF(0);
    glow.setColorAt(0, strong);
    glow.setColorAt(6.0 / 10.0, strong);
    glow.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(dot.center(), 6 + 4, 6 + 4);
    painter.setBrush(green);
    painter.setPen(QPen(QColor(255, 255, 255, 184), 1));
  } else {
    // The quaternary label colour (the label at 0.1) at 0.38.
    QColor empty = a.label;
    empty.setAlphaF(0.1f * 0.38f);
    QColor ring = a.label;
    ring.setAlphaF(0.26f * 0.52f);
    painter.setBrush(empty);
    painter.setPen(QPen(ring, 1));
  }
  painter.drawEllipse(dot);
}

PermissionOnboardingView::PermissionOnboardingView(PermissionOnboardingModel& model, QWidget* parent,
                                                   platform::Pasteboard* pasteboard)
    : QWidget(parent), model_(model), pasteboard_(pasteboard) {
  setObjectName("main.onboarding");
  setFixedSize(kMainSettingsWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 34, 0, 0);
  column->setSpacing(0);
  auto* icon = new settings_root_view::OnboardingIcon(this);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addSpacing(12);
  title_ = new QLabel(localizedQt("onboarding.title"), this);
  title_->setFont(controlFont(28, QFont::Bold));
  column->addWidget(title_, 0, Qt::AlignHCenter);
  column->addSpacing(5);
  subtitle_ = new QLabel(localizedQt("onboarding.subtitle"), this);
  subtitle_->setFont(controlFont(16, QFont::Medium));
  subtitle_->setAlignment(Qt::AlignCenter);
  column->addWidget(subtitle_, 0, Qt::AlignHCenter);
  refreshColours();
  column->addSpacing(22);
  const auto state = model_.state();
  for (size_t i = 0; i < cards_.size(); ++i) {
    if (i > 0) column->addSpacing(10);
    cards_[i] = new PermissionCard(state.cards[i], this);
    cards_[i]->onRequest = [this](PermissionKind kind) {
      const bool instruct = model_.request(kind);
      refresh();
      if (instruct) showInstructions();
    };
    column->addWidget(cards_[i], 0, Qt::AlignHCenter);
  }
  column->addSpacing(20);
  finish_ = new QPushButton(localizedQt("permission.finishSetup"), this);
  finish_->setObjectName("onboarding.finish");
  finish_->setFont(controlFont(16, QFont::DemiBold));
  finish_->setFixedSize(136, 30);
  finish_->setDefault(true);
  column->addWidget(finish_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  connect(finish_, &QPushButton::clicked, this, [this] {
    const bool instruct = model_.finishSetup();
    refresh();
    // Nothing can start yet: the same instructions say why (no input devices on this machine, or
    // no access to them) and what to do.
    if (instruct) showInstructions();
  });
  refresh();
}

void PermissionOnboardingView::showInstructions() {
  // No settings pane grants it here: say how, with the rule's path and its command.
  if (instructions_) return;
  instructions_ =
      PermissionInstructionsDialog::present(model_.grantInstructions(inputDeviceRuleFile().string()), pasteboard_, this);
}

void PermissionOnboardingView::refresh() {
  const auto state = model_.state();
  for (size_t i = 0; i < cards_.size(); ++i) cards_[i]->display(state.cards[i]);
  finish_->setToolTip(localizedQt(state.finishHintKey));
  finish_->setAccessibleDescription(finish_->toolTip());
}

void PermissionOnboardingView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_.appeared();
}

void PermissionOnboardingView::refreshColours() {
  const SettingsPalette p = settingsPalette(*this);
  settings_root_view::drawTextIn(title_, p.primaryText);
  settings_root_view::drawTextIn(subtitle_, p.secondaryText);
}

void PermissionOnboardingView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshColours();
}

void PermissionOnboardingView::paintEvent(QPaintEvent*) {
  const Appearance a = appearance(*this);
  QPainter painter(this);
  painter.fillRect(rect(), a.dark ? a.windowBackground : QColor(Qt::white));
}

// ----- root -----

SettingsRootView::SettingsRootView(AppModel& model, std::function<void()> relaunch, QWidget* parent,
                                   MainSettingsModel::FeedbackScopeSink feedbackScope, MainSettingsPages pages)
    : QWidget(parent),
      model_(std::make_unique<MainSettingsModel>(model, MainSettingsNavigation::shared(), std::move(feedbackScope))),
      onboardingModel_(std::make_unique<PermissionOnboardingModel>(model, std::move(relaunch))),
      pages_(std::move(pages)) {
  setObjectName("settings.root");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  std::weak_ptr<bool> alive = alive_;
  QPointer<SettingsRootView> self(this);
  auto schedule = [alive, self] {
    if (alive.expired() || !self) return;
    QMetaObject::invokeMethod(
        self.data(), [self] {
          if (self) self->refresh();
        },
        Qt::QueuedConnection);
  };
  subscriptions_.push_back(model.permissions().accessibilityStatus.subscribe([schedule](const auto&) { schedule(); }));
  subscriptions_.push_back(model.permissions().inputMonitoringStatus.subscribe([schedule](const auto&) { schedule(); }));
  shown_ = model_->state().root == SettingsRootContent::mainSettings ? SettingsRootContent::onboarding
                                                                      : SettingsRootContent::mainSettings;
  refresh();
}

SettingsRootView::~SettingsRootView() {
  *alive_ = false;
  subscriptions_.clear();
  // The views hold references to the models: they go first.
  delete main_;
  delete onboarding_;
}

void SettingsRootView::refresh() {
  const SettingsRootContent wanted = model_->state().root;
  if (wanted == shown_) {
    if (onboarding_) onboarding_->refresh();
    return;
  }
  shown_ = wanted;
  delete main_;
  delete onboarding_;
  main_ = nullptr;
  onboarding_ = nullptr;
  if (wanted == SettingsRootContent::mainSettings) {
    main_ = new MainSettingsView(*model_, this, pages_);
    layout()->addWidget(main_);
  } else {
    onboarding_ = new PermissionOnboardingView(*onboardingModel_, this,
                                               pages_.host ? &pages_.host->pasteboard() : nullptr);
    layout()->addWidget(onboarding_);
  }
}

MainSettingsContent::MainSettingsContent(platform::Host& host, AppModel& model, std::function<void()> relaunch,
                                         GeneralSettingsModel::Services generalServices)
    : generalServices_(std::move(generalServices)), host_(host), model_(model), relaunch_(std::move(relaunch)) {
  pages_.host = &host;
  // The dashboard's way to the settings it does not show itself.
  pages_.generalSettings = [this] { showGeneralSettings(); };
  if (!generalServices_.mainQueue) generalServices_.mainQueue = &host_.dispatch().mainQueue();
  if (!generalServices_.workspace) generalServices_.workspace = &host_.workspace();
  if (!generalServices_.clock) generalServices_.clock = &host_.clock();
  if (!generalServices_.sendFeedback) {
    // The feedback mail builds its bundle over the application model and the diagnostics.
    supportModel_ = std::make_unique<AppModelSupportModel>(model_, generalServices_.build);
    generalServices_.sendFeedback = [this](SupportFeedbackCategory category) {
      SupportBundleContext context{host_, model_.diagnostics(), *supportModel_, std::nullopt,
                                   generalServices_.supportAddress};
      if (generalServices_.crashReporting) context.lastCrashEventID = generalServices_.crashReporting->lastEventID().value();
      return SupportBundleController::sendFeedback(category, context);
    };
  }
  std::weak_ptr<bool> alive = alive_;
  appearanceObserver_ = host_.defaults().standard().observe(StoredSettingKeys::kAppearanceMode, [this, alive](const auto&) {
    if (alive.expired()) return;
    QMetaObject::invokeMethod(
        qApp, [this, alive] {
          if (!alive.expired()) applyStoredAppearance();
        },
        Qt::QueuedConnection);
  });
  applyStoredAppearance();
  // Both windows' content speaks the interface language's locale, also after it changes.
  languageObserver_ = host_.defaults().standard().observe(
      StoredSettingKeys::kLanguage, [this, alive](const auto&) {
        if (alive.expired()) return;
        QMetaObject::invokeMethod(
            qApp, [this, alive] {
              if (alive.expired()) return;
              if (root_) applyInterfaceLocale(*root_);
              if (general_) applyInterfaceLocale(*general_);
            },
            Qt::QueuedConnection);
      });
}

void MainSettingsContent::applyStoredAppearance() {
  applyAppearanceMode(host_.defaults().standard().string(StoredSettingKeys::kAppearanceMode).value_or("system"));
}

void MainSettingsContent::applyInterfaceLocale(QWidget& content) {
  const auto stored = host_.defaults().standard().string(StoredSettingKeys::kLanguage);
  applyLocaleIdentifier(content, ShellVocabulary::interfaceLocale(stored.value_or("system")));
}

MainSettingsContent::~MainSettingsContent() { delete general_.data(); }

namespace {

// Keeps a settings window opaque in the settings background of the application's appearance
// (white in light, the window background in dark), and follows the appearance as it changes.
class SettingsWindowBackground final : public QObject {
 public:
  static constexpr const char* kName = "corvane.settingsWindowBackground";

  static void install(QWidget& window) {
    if (window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
    new SettingsWindowBackground(window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::ApplicationPaletteChange) apply();
    return false;
  }

 private:
  explicit SettingsWindowBackground(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(kName);
    window.installEventFilter(this);
    apply();
  }

  void apply() {
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, settingsWindowBackgroundColor(QApplication::palette()));
    window_.setPalette(palette);
    window_.setAutoFillBackground(true);
  }

  QWidget& window_;
};

}  // namespace

// The settings command's keys (Control-comma) open this window on its device tab, where the
// dashboard holds the general preferences and leads to the rest (the general settings window);
// the application delegate handles them.
QWidget* MainSettingsContent::makePage(QWidget* parent) {
  if (parent) SettingsWindowBackground::install(*parent->window());
  auto* root = new SettingsRootView(model_, relaunch_, parent, {}, pages_);
  applyInterfaceLocale(*root);
  root_ = root;
  return root;
}

void MainSettingsContent::showGeneralSettings() {
  if (!general_) {
    auto* general = new GeneralSettingsView(model_, host_.defaults().standard(), generalServices_, nullptr);
    general->presentVendorImport = pages_.vendorImport;
    general_ = general;
    // No frame of the window manager's: the page has its own title row with its window buttons.
    general_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    general_->setWindowTitle(localizedQt("settings.title"));
    general_->setObjectName(ShellVocabulary::kPreferencesWindowIdentifier);
    SettingsWindowBackground::install(*general_);
    applyInterfaceLocale(*general_);
    static_cast<GeneralSettingsView*>(general_.data())->openSettingsWindow = [this] {
      if (openSettingsWindow) openSettingsWindow();
    };
  }
  // Centred once on the main settings window; until there is one, the next opening tries again.
  if (!generalPositioned_) {
    if (QWidget* main = settingsWindow()) {
      const QRect frame = main->frameGeometry();
      general_->move(frame.x() + (frame.width() - general_->width()) / 2,
                     frame.y() + (frame.height() - general_->height()) / 2);
      generalPositioned_ = true;
    }
  }
  general_->show();
  general_->raise();
  general_->activateWindow();
}

}  // namespace corvane::ui
