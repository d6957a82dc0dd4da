#include "ui/shell/SettingsWindowHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/profile/ApplicationIcons.h"
#include "core/foundation/Localization.h"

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

SettingsWindowController::SettingsWindowController(platform::Host& host, std::unique_ptr<SettingsContent> content)
    : host_(host), content_(std::move(content)), self_(std::make_shared<SettingsWindowController*>(this)) {}

SettingsWindowController::~SettingsWindowController() {
  *self_ = nullptr;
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
  }
  loadContent();
  if (created) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void SettingsWindowController::loadContent() {
  if (!page_) {
    page_ = content_->makePage(window_);
    window_->layout()->addWidget(page_);
  }
  // Fixed to the content: as wide as the pages are designed, as high as they ask.
  const int height = std::max(1, page_->sizeHint().height());
  window_->setFixedSize(kWidth, height);
}

void SettingsWindowController::hideSettingsWindow() {
  if (!window_) return;
  window_->hide();
  const uint64_t generation = ++hideGeneration_;
  std::weak_ptr<SettingsWindowController*> weak = self_;
  host_.dispatch().mainQueue().asyncAfter(kUnloadDelay, [weak, generation] {
    auto strong = weak.lock();
    if (!strong || *strong == nullptr) return;
    SettingsWindowController& self = **strong;
    // Shown again meanwhile: keep the pages.
    if (self.hideGeneration_ != generation || !self.page_) return;
    delete self.page_.data();
    // The application icons the pages showed go with them; pages shown later fetch them again.
    if (ApplicationIconCache* icons = ApplicationIconCache::shared()) icons->clear();
  });
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::LayoutRequest && page_) {
    // The pages changed their height (a taller status bar, onboarding and main view): follow.
    window_->setFixedSize(kWidth, std::max(1, page_->sizeHint().height()));
  }
  if (watched == window_ && event->type() == QEvent::Close) {
    // Closing hides: the window and its place are kept for the next opening.
    event->ignore();
    hideSettingsWindow();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane::ui
