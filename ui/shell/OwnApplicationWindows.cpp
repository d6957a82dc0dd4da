#include "ui/shell/OwnApplicationWindows.h"
#include "ui/shell/ApplicationQuit.h"
#include "ui/common/OverlayWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>

namespace corvane::ui {

namespace {
// Shown and not closed since (a minimised window is still open; a closed one keeps its
// minimised state, so that alone tells nothing).
bool isOpen(const QWidget* window) { return window && !window->isHidden(); }
}  // namespace

double OwnQtWindow::screenBottom() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  const QRect g = screen->geometry();
  return g.y() + g.height();
}

uint32_t OwnQtWindow::windowNumber() const {
  // The native window's identifier, which the window system also reports for it; a closed
  // window's is not made anew by asking.
  if (!window_) return 0;
  return static_cast<uint32_t>(isOpen(window_) ? window_->winId() : window_->internalWinId());
}

Rect OwnQtWindow::frame() const {
  if (!window_) return {};
  const QRect g = window_->frameGeometry();
  return Rect(g.x(), screenBottom() - (g.y() + g.height()), g.width(), g.height());
}

uint32_t OwnQtWindow::styleMask() const {
  if (!window_) return 0;
  const Qt::WindowFlags flags = window_->windowFlags();
  uint32_t mask = 0;
  if (!flags.testFlag(Qt::FramelessWindowHint)) mask |= kOwnWindowTitled | kOwnWindowClosable;
  if (!flags.testFlag(Qt::FramelessWindowHint) && window_->windowType() == Qt::Window) mask |= kOwnWindowMiniaturizable;
  if (window_->minimumSize() != window_->maximumSize()) mask |= kOwnWindowResizable;
  if (window_->windowType() == Qt::Tool) mask |= kOwnWindowUtility;
  if (window_->isFullScreen()) mask |= kOwnWindowFullScreen;
  return mask;
}

bool OwnQtWindow::isVisible() const { return window_ && window_->isVisible(); }

bool OwnQtWindow::isMiniaturized() const { return isOpen(window_) && window_->isMinimized(); }

int OwnQtWindow::level() const {
  if (!window_) return 0;
  // An overlay (HUD, panel, badge, guide) keeps the level it was made at.
  if (const OverlayWindowLevel overlay = overlayWindowLevel(*window_); static_cast<int>(overlay) != 0)
    return static_cast<int>(overlay);
  // Other floating windows and pop-ups lie above the normal windows.
  const Qt::WindowType type = window_->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip) return 101;
  if (window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || type == Qt::Tool) return 3;
  return 0;
}

bool OwnQtWindow::isSheet() const { return isOpen(window_) && window_->windowModality() == Qt::WindowModal; }

bool OwnQtWindow::hasAttachedSheet() const {
  if (!isOpen(window_)) return false;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != window_ && top->isVisible() && top->windowModality() == Qt::WindowModal && top->parentWidget() &&
        top->parentWidget()->window() == window_) {
      return true;
    }
  }
  return false;
}

bool OwnQtWindow::isControlAt(Point bottomLeftPoint) const {
  if (!isOpen(window_)) return false;
  const QPoint global(static_cast<int>(bottomLeftPoint.x), static_cast<int>(screenBottom() - bottomLeftPoint.y));
  const QWidget* child = window_->childAt(window_->mapFromGlobal(global));
  for (; child && child != window_; child = child->parentWidget()) {
    if (qobject_cast<const QAbstractButton*>(child) || qobject_cast<const QAbstractSlider*>(child) ||
        qobject_cast<const QAbstractSpinBox*>(child) || qobject_cast<const QComboBox*>(child) ||
        qobject_cast<const QLineEdit*>(child)) {
      return true;
    }
  }
  return false;
}

void OwnQtWindow::setFrame(const Rect& frame) {
  if (!window_) return;
  // The frame includes the title bar and borders; the widget's geometry is its content.
  const QRect outer = window_->frameGeometry();
  const QRect inner = window_->geometry();
  const int left = inner.x() - outer.x(), top = inner.y() - outer.y();
  const int extraWidth = outer.width() - inner.width(), extraHeight = outer.height() - inner.height();
  const double topY = screenBottom() - (frame.y + frame.height);
  window_->setGeometry(static_cast<int>(frame.x) + left, static_cast<int>(topY) + top,
                       static_cast<int>(frame.width) - extraWidth, static_cast<int>(frame.height) - extraHeight);
}

void OwnQtWindow::setFrameOrigin(Point origin) {
  if (!window_) return;
  const int height = window_->frameGeometry().height();
  window_->move(static_cast<int>(origin.x), static_cast<int>(screenBottom() - origin.y) - height);
}

void OwnQtWindow::miniaturize() {
  if (window_) window_->showMinimized();
}

void OwnQtWindow::deminiaturize() {
  if (window_) window_->showNormal();
}

void OwnQtWindow::performClose() {
  // close() sends the close event the window may ignore.
  if (window_) window_->close();
}

void OwnQtWindow::toggleFullScreen() {
  if (!window_) return;
  if (window_->isFullScreen()) {
    window_->showNormal();
  } else {
    window_->showFullScreen();
  }
}

void OwnQtWindow::makeKeyAndOrderFront() {
  if (!window_) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

std::shared_ptr<OwnQtWindow> OwnApplicationWindows::handle(QWidget* window) const {
  auto& slot = handles_[window];
  if (!slot) {
    slot = std::make_shared<OwnQtWindow>(window);
    QObject::connect(window, &QObject::destroyed, [this, window] { handles_.erase(window); });
  }
  return slot;
}

std::vector<std::shared_ptr<OwnWindow>> OwnApplicationWindows::orderedWindows() const {
  std::vector<std::shared_ptr<OwnWindow>> out;
  QWidget* active = QApplication::activeWindow();
  if (isOpen(active)) out.push_back(handle(active));
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == active || !top->isWindow() || !isOpen(top)) continue;
    out.push_back(handle(top));
  }
  return out;
}

void OwnApplicationWindows::hide() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowType() == Qt::Window) top->showMinimized();
  }
}

void OwnApplicationWindows::terminate() { quitApplication(); }

void OwnApplicationWindows::openSettingsWindow() {
  if (openSettings_) openSettings_();
}

namespace {

// Sees every close event of the application's windows; whether the window really closed is
// known once its own handler has run, so the check waits for the next turn of the loop.
class WindowCloseWatcher final : public QObject {
 public:
  explicit WindowCloseWatcher(std::function<void(uint32_t)> closed) : closed_(std::move(closed)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !widget->internalWinId()) return false;
    const auto number = static_cast<uint32_t>(widget->winId());
    QPointer<QWidget> window(widget);
    QMetaObject::invokeMethod(
        this,
        [this, window, number] {
          if (!window || !window->isVisible()) closed_(number);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void(uint32_t)> closed_;
};

}  // namespace

Subscription OwnApplicationWindows::observeWindowClose(std::function<void(uint32_t windowNumber)> closed) {
  if (!closeWatcher_ && QCoreApplication::instance()) {
    closeWatcher_ = std::make_unique<WindowCloseWatcher>([this](uint32_t number) { windowClosed(number); });
    QCoreApplication::instance()->installEventFilter(closeWatcher_.get());
  }
  const uint64_t key = nextCloseObserver_++;
  closeObservers_[key] = std::move(closed);
  return Subscription([this, key, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) closeObservers_.erase(key);
  });
}

void OwnApplicationWindows::windowClosed(uint32_t number) {
  // Copied: an observer may end its own subscription.
  const auto observers = closeObservers_;
  for (const auto& entry : observers) entry.second(number);
}

namespace {

// Windows the window server lists: nothing that clicks pass through, no menu, no tooltip.
bool isListed(const QWidget* window) {
  if (!window || !window->isWindow()) return false;
  const Qt::WindowType type = window->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) return false;
  return !window->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

// Hears every change of a listed window that the list shows and reports them together on the
// next turn of the loop.
class WindowChangeWatcher final : public QObject {
 public:
  explicit WindowChangeWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowTitleChange:
      case QEvent::WindowStateChange:
      case QEvent::Close:
        break;
      default:
        return false;
    }
    if (!watched->isWidgetType() || !isListed(static_cast<QWidget*>(watched)) || pending_) return false;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          changed_();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void()> changed_;
  bool pending_ = false;
};

}  // namespace

std::vector<platform::OwnWindowRecord> OwnApplicationWindows::ownWindows() const {
  std::vector<platform::OwnWindowRecord> out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!isListed(top) || !isOpen(top)) continue;
    platform::OwnWindowRecord r;
    r.number = static_cast<platform::WindowID>(top->winId());
    r.title = top->windowTitle().toStdString();
    const QRect frame = top->frameGeometry();
    r.frame = Rect(frame.x(), frame.y(), frame.width(), frame.height());
    r.minimumSize = Size{double(top->minimumWidth()), double(top->minimumHeight())};
    if (top->maximumWidth() < QWIDGETSIZE_MAX || top->maximumHeight() < QWIDGETSIZE_MAX)
      r.maximumSize = Size{double(top->maximumWidth()), double(top->maximumHeight())};
    r.resizable = top->minimumSize() != top->maximumSize();
    r.visible = top->isVisible();
    r.minimized = top->isMinimized();
    out.push_back(std::move(r));
  }
  return out;
}

Subscription OwnApplicationWindows::observeOwnWindows(std::function<void()> changed) {
  if (!changeWatcher_ && QCoreApplication::instance()) {
    changeWatcher_ = std::make_unique<WindowChangeWatcher>([this] {
      // Copied: an observer may end its own subscription.
      const auto observers = changeObservers_;
      for (const auto& entry : observers) entry.second();
    });
    QCoreApplication::instance()->installEventFilter(changeWatcher_.get());
  }
  const uint64_t key = nextChangeObserver_++;
  changeObservers_[key] = std::move(changed);
  return Subscription([this, key, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) changeObservers_.erase(key);
  });
}

}  // namespace corvane::ui
