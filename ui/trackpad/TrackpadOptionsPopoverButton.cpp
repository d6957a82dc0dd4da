#include "ui/trackpad/TrackpadOptionsPopoverButton.h"

#include "app/trackpadpages/TrackpadOptionsPopover.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"
#include "ui/trackpad/TrackpadPageWidgets.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::ui {

namespace trackpad_options_popover_button {

constexpr std::string_view kTrackpadOptionsSymbol = "slider.horizontal.3";

// The pop-up window; it reports its own closing (a click outside closes a pop-up).
class PopoverFrame final : public QFrame {
 public:
  PopoverFrame(QWidget* parent, std::function<void()> closed)
      : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), closed_(std::move(closed)) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // A click on the button that closed the popover must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
  }

 protected:
  void hideEvent(QHideEvent* event) override {
    QFrame::hideEvent(event);
    if (auto closed = closed_) closed();
  }

 private:
  std::function<void()> closed_;
};

}  // namespace trackpad_options_popover_button

TrackpadOptionsPopoverButton::TrackpadOptionsPopoverButton(std::optional<std::string> titleKey, std::string identifier,
                                                           bool showsDisclosure, bool showsHoverBackground,
                                                           std::function<QWidget*(QWidget*)> content, QWidget* parent)
    : QToolButton(parent), titleKey_(std::move(titleKey)), showsDisclosure_(showsDisclosure),
      makeContent_(std::move(content)) {
  setObjectName(QString::fromStdString(identifier));
  setFocusPolicy(Qt::NoFocus);
  // A bezel only while the pointer is inside, when asked for.
  setAutoRaise(!titleKey_ || showsHoverBackground);
  const QString tip = QString::fromStdString(localizedString(titleKey_ ? *titleKey_ : "trackpad.options.title"));
  setToolTip(tip);
  setAccessibleName(tip);
  if (titleKey_) {
    setText(tip);
    setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  } else {
    setTrackpadSymbolIcon(*this, trackpad_options_popover_button::kTrackpadOptionsSymbol, 13);
  }
  QObject::connect(this, &QToolButton::clicked, this, [this] { toggle(); });
}

TrackpadOptionsPopoverButton::~TrackpadOptionsPopoverButton() {
  if (observedWindow_) observedWindow_->removeEventFilter(this);
  if (popover_) {
    popover_->disconnect();
    delete popover_;
  }
}

QSize TrackpadOptionsPopoverButton::sizeHint() const {
  if (!titleKey_) return QSize(20, 24);
  const int label = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
  return QSize(showsDisclosure_ ? label + 42 : label + 16, 24);
}

void TrackpadOptionsPopoverButton::paintEvent(QPaintEvent* event) {
  if (!titleKey_ || !showsDisclosure_) {
    QToolButton::paintEvent(event);
    return;
  }
  // The text button: its label and a chevron that points down while the popover is shown.
  QPainter p(this);
  p.setFont(font());
  p.setPen(primaryColor(palette()));
  p.drawText(QRect(8, 4, std::max(width() - 42, 0), 16), Qt::AlignLeft | Qt::AlignVCenter, text());
  const QRect chevron(std::max(width() - 24, 0) + 4, 8, 8, 8);
  if (auto image = tintedSymbolImage(isShown() ? "chevron.down" : "chevron.right", chevron.size() * 2,
                                     primaryColor(palette(), 0.3))) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(chevron, *image);
  }
}

void TrackpadOptionsPopoverButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  const bool recolour = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
  if (recolour && !titleKey_) setTrackpadSymbolIcon(*this, trackpad_options_popover_button::kTrackpadOptionsSymbol, 13);
}

bool TrackpadOptionsPopoverButton::isShown() const { return popover_ && popover_->isVisible(); }

void TrackpadOptionsPopoverButton::setPresented(bool presented) {
  if ((!presented || !isEnabled()) && isShown()) close();
}

Rect TrackpadOptionsPopoverButton::toPlacement(const QRect& rect) {
  return Rect(rect.x(), -(double(rect.y()) + rect.height()), rect.width(), rect.height());
}

QRect TrackpadOptionsPopoverButton::fromPlacement(const Rect& rect) {
  return QRect(int(std::lround(rect.x)), int(std::lround(-(rect.y + rect.height))), int(std::lround(rect.width)),
               int(std::lround(rect.height)));
}

void TrackpadOptionsPopoverButton::toggle() {
  namespace b = trackpad_options_popover_button;
  if (!isEnabled()) return;
  if (isShown()) {
    close();
    return;
  }
  if (!window() || window() == this) return;
  if (popover_) delete popover_;
  popover_ = new b::PopoverFrame(this, [this] { popoverClosed(); });
  popover_->setPalette(palette());
  auto* layout = new QVBoxLayout(popover_);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = makeContent_ ? makeContent_(popover_) : new QWidget(popover_);
  layout->addWidget(content_, 0, Qt::AlignTop);
  content_->adjustSize();
  // The popover follows its content's size while it is shown.
  content_->installEventFilter(this);
  popover_->adjustSize();
  keepOnScreen();
  popover_->show();
  observedWindow_ = window();
  observedWindow_->installEventFilter(this);
  update();
  if (onPresentationChange) onPresentationChange(true);
}

void TrackpadOptionsPopoverButton::keepOnScreen() {
  if (!popover_) return;
  QWidget* host = window();
  const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
  const QScreen* screen = host->screen();
  const Rect bounds = screen ? toPlacement(screen->availableGeometry()) : toPlacement(host->frameGeometry());
  // The content's own size (it sizes itself to what it shows) inside the popover's frame.
  const int border = 2 * popover_->frameWidth();
  const QSize wanted = content_ ? content_->size() + QSize(border, border) : popover_->sizeHint();
  const auto size = TrackpadOptionsPopover::viewportSize(wanted.width(), wanted.height(), bounds);
  if (!size) return;
  std::optional<Rect> visible;
  if (screen) visible = toPlacement(screen->availableGeometry());
  const Rect frame = TrackpadOptionsPopover::popoverFrame(*size, toPlacement(anchor), toPlacement(host->frameGeometry()),
                                                          visible);
  // Content taller than the popover is cut at the bottom.
  popover_->setGeometry(fromPlacement(frame));
}

void TrackpadOptionsPopoverButton::close() {
  if (popover_) popover_->hide();
}

void TrackpadOptionsPopoverButton::popoverClosed() {
  if (observedWindow_) observedWindow_->removeEventFilter(this);
  observedWindow_ = nullptr;
  update();
  if (onPresentationChange) onPresentationChange(false);
}

bool TrackpadOptionsPopoverButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize && isShown()) {
    QMetaObject::invokeMethod(this, [this] { keepOnScreen(); }, Qt::QueuedConnection);
  }
  if (watched == observedWindow_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Close)) {
    close();
  }
  return QToolButton::eventFilter(watched, event);
}

}  // namespace corvane::ui
