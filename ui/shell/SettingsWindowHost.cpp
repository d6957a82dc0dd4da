#include "ui/shell/SettingsWindowHost.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/pages/CursorSnappingSection.h"
#include "app/profile/ApplicationIcons.h"
#include "core/foundation/Localization.h"
#include "ui/controls/SettingsContentSizeObserver.h"
#include "core/vocabulary/StoredSettingKeys.h"

namespace corvane::ui {

QWidget* PlaceholderSettingsContent::makePage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(32, 48, 32, 48);
  auto* text = new QLabel(QString::fromStdString(localizedString("settings.placeholder")), page);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  return page;
}

QWidget* settingsWindow() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isWindow() && top->objectName() == SettingsWindowController::kWindowIdentifier) return top;
  return nullptr;
}

SettingsWindowController::SettingsWindowController(platform::Host& host, std::unique_ptr<SettingsContent> content,
                                                   ShellNotifications& notifications)
    : host_(host),
      content_(std::move(content)),
      notifications_(notifications),
      self_(std::make_shared<SettingsWindowController*>(this)) {
  // A new interface language is posted for what the shell builds once (the status item's menu).
  std::weak_ptr<SettingsWindowController*> weak = self_;
  languageObserver_ = host_.defaults().standard().observe(
      StoredSettingKeys::kLanguage, [this, weak](const std::optional<platform::DefaultsValue>&) {
        host_.dispatch().mainQueue().async([weak] {
          if (auto strong = weak.lock(); strong && *strong)
            (*strong)->notifications_.post(ShellNotification::languageChanged);
        });
      });
  loadObserver_ = notifications_.observe(ShellNotification::loadSettingsContent, [this] {
    if (window_) loadContent();
  });
  unloadObserver_ = notifications_.observe(ShellNotification::unloadSettingsContent, [this] { scheduleContentRelease(); });
}

SettingsWindowController::~SettingsWindowController() {
  *self_ = nullptr;
  loadObserver_ = {};
  unloadObserver_ = {};
  delete window_.data();
}

void SettingsWindowController::showSettingsWindow() {
  ++hideGeneration_;
  const bool created = window_.isNull();
  if (created) {
    window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                       Qt::WindowMinimizeButtonHint);
    window_->setObjectName(kWindowIdentifier);
    window_->setWindowTitle("Corvane");
    new QVBoxLayout(window_);
    window_->layout()->setContentsMargins(0, 0, 0, 0);
    window_->installEventFilter(this);
    // The pages change their height (a taller status bar, onboarding and main view): the window
    // follows once per turn, to the height they ask for last.
    new SettingsContentSizeObserver(
        *window_, host_.dispatch().mainQueue(), [this](Size size) { contentSizeReported(size); },
        [this](const QWidget&) -> std::optional<QSize> {
          if (!page_) return std::nullopt;
          return QSize(kWidth, std::max(1, page_->sizeHint().height()));
        });
  }
  notifications_.post(ShellNotification::loadSettingsContent);
  if (created) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
  }
  // Back from wherever the user left it: shown, no longer minimised, the program activated (on
  // X11 through the window manager, which also takes the user to the window's desktop), then
  // raised and focused.
  window_->show();
  if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  auto& workspace = host_.workspace();
  workspace.activateApplication(workspace.currentApplication().processIdentifier,
                                platform::ApplicationActivationOptions::activateIgnoringOtherApps);
  window_->raise();
  window_->activateWindow();
}

void SettingsWindowController::loadContent() {
  if (!page_) {
    page_ = content_->makePage(window_);
    window_->layout()->addWidget(page_);
  }
  // Fixed to the content: as wide as the pages are designed, as high as they ask.
  applyContentSize(kWidth, std::max(1, page_->sizeHint().height()));
}

void SettingsWindowController::applyContentSize(int width, int height) {
  if (window_) window_->setFixedSize(width, height);
}

void SettingsWindowController::contentSizeReported(Size size) {
  // Reports while the pages are gone would shrink the window to nothing.
  if (!isContentLoaded()) return;
  applyContentSize(kWidth, static_cast<int>(std::ceil(size.height)));
}

void SettingsWindowController::hideSettingsWindow() {
  if (!window_) return;
  notifications_.post(ShellNotification::unloadSettingsContent);
  window_->hide();
}

void SettingsWindowController::scheduleContentRelease() {
  if (!window_) return;
  const uint64_t generation = ++hideGeneration_;
  std::weak_ptr<SettingsWindowController*> weak = self_;
  host_.dispatch().mainQueue().asyncAfter(kUnloadDelay, [weak, generation] {
    auto strong = weak.lock();
    if (!strong || *strong == nullptr) return;
    SettingsWindowController& self = **strong;
    // Shown again meanwhile: keep the pages.
    if (self.hideGeneration_ != generation || !self.page_ || !self.window_ || self.window_->isVisible()) return;
    delete self.page_.data();
    // The application icons the pages showed go with them; pages shown later fetch them again.
    if (ApplicationIconCache* icons = ApplicationIconCache::shared()) icons->clear();
    pages::CursorApplicationIconCache::shared().clear();
  });
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) {
    // Closing hides: the window and its place are kept for the next opening.
    event->ignore();
    hideSettingsWindow();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane::ui
