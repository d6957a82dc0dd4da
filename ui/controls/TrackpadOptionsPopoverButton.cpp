#include "ui/controls/TrackpadOptionsPopoverButton.h"

#include "app/trackpadpages/TrackpadOptionsPopover.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/SettingsContentSizeObserver.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

namespace corvane::ui {

namespace trackpad_options_popover_button {

constexpr std::string_view kTrackpadOptionsSymbol = "slider.horizontal.3";
// The disclosure chevron: 10 points in the tertiary label colour (the label colour at 26 %).
constexpr int kChevronPoints = 10;
constexpr double kTertiaryLabelOpacity = 0.26;

// The symbol button's symbol, 13 points in the button text colour of its surroundings.
void setOptionsSymbolIcon(QToolButton& button) {
  const QWidget& surroundings = button.parentWidget() ? *button.parentWidget() : button;
  const auto icon = tintedSymbolIcon(kTrackpadOptionsSymbol, 13, surroundings.palette().color(QPalette::ButtonText));
  button.setIcon(icon ? *icon : QIcon());
  button.setIconSize(QSize(13, 13));
}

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
                                                           std::function<QWidget*(QWidget*)> content,
                                                           platform::DispatchQueue& mainQueue, QWidget* parent)
    : QToolButton(parent), titleKey_(std::move(titleKey)), showsDisclosure_(showsDisclosure),
      makeContent_(std::move(content)), mainQueue_(mainQueue) {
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
    trackpad_options_popover_button::setOptionsSymbolIcon(*this);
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
  // The text button: its label and, in a 16-point box, a chevron that points down while the
  // popover is shown.
  namespace b = trackpad_options_popover_button;
  QPainter p(this);
  p.setFont(font());
  p.setPen(primaryColor(palette()));
  p.drawText(QRect(8, 4, std::max(width() - 42, 0), 16), Qt::AlignLeft | Qt::AlignVCenter, text());
  const QRect box(std::max(width() - 24, 0), 4, 16, 16);
  const int inset = (box.width() - b::kChevronPoints) / 2;
  const QRect chevron = box.adjusted(inset, inset, -inset, -inset);
  if (auto image = tintedSymbolImage(isShown() ? "chevron.down" : "chevron.right", chevron.size() * 2,
                                     primaryColor(palette(), b::kTertiaryLabelOpacity))) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(chevron, *image);
  }
}

void TrackpadOptionsPopoverButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  const bool recolour = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
  if (recolour && !titleKey_) trackpad_options_popover_button::setOptionsSymbolIcon(*this);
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
  // The content at the size it asks for, inside the frame at the top. No layout sizes the
  // popover: it follows the content's size reports while it is shown, each measured as at the
  // opening, and what is taller than the popover is cut at the bottom.
  content_ = makeContent_ ? makeContent_(popover_) : new QWidget(popover_);
  content_->move(popover_->frameWidth(), popover_->frameWidth());
  const QSize fitting = SettingsContentSizeObserver::fittingSize(*content_);
  content_->resize(fitting);
  QPointer<TrackpadOptionsPopoverButton> self(this);
  new SettingsContentSizeObserver(
      *content_, mainQueue_,
      [self](Size size) {
        if (self) self->contentSizeChanged(size);
      },
      [](const QWidget& content) -> std::optional<QSize> { return SettingsContentSizeObserver::fittingSize(content); });
  // Measured before it shows: the height the content reported last, else the one it fits.
  resizePopover(fitting.width(), lastContentHeight_.value_or(fitting.height()), true);
  popover_->show();
  observedWindow_ = window();
  observedWindow_->installEventFilter(this);
  update();
  if (onPresentationChange) onPresentationChange(true);
}

void TrackpadOptionsPopoverButton::contentSizeChanged(Size size) {
  lastContentHeight_ = size.height;
  if (!isShown()) return;
  if (content_) content_->resize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
  resizePopover(size.width, size.height, false);
}

void TrackpadOptionsPopoverButton::resizePopover(double width, double height, bool force) {
  if (!popover_ || !window() || window() == this) return;
  QWidget* host = window();
  const QScreen* screen = host->screen();
  const Rect bounds = screen ? toPlacement(screen->availableGeometry()) : toPlacement(host->frameGeometry());
  // The content inside the popover's frame.
  const int border = 2 * popover_->frameWidth();
  const auto size = TrackpadOptionsPopover::viewportSize(width + border, height + border, bounds);
  if (!size || (!force && *size == viewportSize_)) return;
  viewportSize_ = *size;
  keepOnScreen();
}

void TrackpadOptionsPopoverButton::keepOnScreen() {
  if (!popover_ || viewportSize_.width <= 0) return;
  QWidget* host = window();
  const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
  const QScreen* screen = host->screen();
  std::optional<Rect> visible;
  if (screen) visible = toPlacement(screen->availableGeometry());
  const Rect frame = TrackpadOptionsPopover::popoverFrame(viewportSize_, toPlacement(anchor),
                                                          toPlacement(host->frameGeometry()), visible);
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
  if (watched == observedWindow_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Close)) {
    close();
  }
  return QToolButton::eventFilter(watched, event);
}

}  // namespace corvane::ui
