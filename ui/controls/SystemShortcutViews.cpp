#include "ui/controls/SystemShortcutViews.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWindow>

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace system_shortcut_views {

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// A catalogued symbol at 14 × 14 in the label colour; none when the symbol has no drawing.
std::optional<QImage> shortcutGlyph(std::string_view symbol, const QColor& color) {
  return tintedSymbolImage(symbol, QSize(14, 14), color);
}

}  // namespace system_shortcut_views

SystemShortcutRecorderView::SystemShortcutRecorderView(platform::EventSystem& events,
                                                       const platform::SymbolicHotKeys& hotKeys,
                                                       platform::DispatchQueue& mainQueue, QWidget* parent)
    : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFont(controlFont(13));
  setMinimumSize(60, 22);
  setAccessibleName(system_shortcut_views::qtext(localizedString("systemOperation.keyboardShortcut")));
  settings::SystemShortcutRecorder::View port;
  port.windowNumber = [this]() -> std::optional<uint64_t> {
    QWindow* handle = window()->windowHandle();
    if (!handle || !isVisible()) return std::nullopt;
    return static_cast<uint64_t>(handle->winId());
  };
  port.becomeFirstResponder = [this] { setFocus(Qt::OtherFocusReason); };
  port.clearFirstResponder = [this] {
    if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
  };
  port.displayChanged = [this] {
    setAccessibleDescription(system_shortcut_views::qtext(recorder_ ? recorder_->display().accessibilityValue : std::string()));
    QWidget::update();
  };
  recorder_ = settings::SystemShortcutRecorder::make(events, hotKeys, mainQueue, std::move(port));
}

SystemShortcutRecorderView::~SystemShortcutRecorderView() {
  // The recorder may outlive the view in a queued autofocus step; it must not reach back.
  recorder_->onShortcutRecorded = nullptr;
  recorder_->viewWillLeaveWindow();
}

void SystemShortcutRecorderView::update(const std::optional<ShortcutSpec>& shortcut,
                                        const std::optional<Uuid>& autofocusRequestID,
                                        std::function<void(const ShortcutSpec&)> record) {
  recorder_->onShortcutRecorded = std::move(record);
  recorder_->update(shortcut, autofocusRequestID);
}

settings::SystemShortcutRecorderLabel SystemShortcutRecorderView::label() const {
  using Kind = settings::SystemShortcutRecorderDisplay::Kind;
  const auto& d = recorder_->display();
  const QFontMetrics metrics(font());
  // A special key is drawn after the text: its glyph, or its name where there is none.
  int keyWidth = 0;
  if (d.kind == Kind::specialKey && d.key) {
    keyWidth = system_shortcut_views::shortcutGlyph(systemSymbolName(*d.key), palette().color(QPalette::Text))
                   ? 14
                   : metrics.horizontalAdvance(system_shortcut_views::qtext(std::string(display(*d.key))));
  }
  return settings::systemShortcutRecorderLabel(d, [&](const std::string& text) {
    return metrics.horizontalAdvance(system_shortcut_views::qtext(text)) + keyWidth <= width() - 8;
  });
}

QString SystemShortcutRecorderView::shownText() const {
  using Kind = settings::SystemShortcutRecorderDisplay::Kind;
  const auto& d = recorder_->display();
  switch (d.kind) {
    case Kind::empty: return QString();
    case Kind::text: return system_shortcut_views::qtext(label().text);
    case Kind::functionGlyph: return QString::fromUtf8("\U0001F310");
    case Kind::specialKey: return system_shortcut_views::qtext(label().text + std::string(display(*d.key)));
  }
  return QString();
}

void SystemShortcutRecorderView::paintEvent(QPaintEvent*) {
  using Kind = settings::SystemShortcutRecorderDisplay::Kind;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(primaryColor(palette(), 0.2), 1));
  p.setBrush(palette().color(QPalette::Base));
  p.drawRoundedRect(frame, 6, 6);
  if (recorder_->isRecording() || hasFocus()) {
    // The focus ring: a rounded rectangle over the bounds.
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 6, 6);
  }
  const auto& d = recorder_->display();
  const QColor label = palette().color(QPalette::Text);
  p.setPen(label);
  QFontMetrics metrics(font());
  auto drawCentred = [&](const QString& text, const std::optional<QImage>& glyph) {
    int textWidth = metrics.horizontalAdvance(text);
    int total = textWidth + (glyph ? 14 : 0);
    int x = (width() - total) / 2;
    p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    if (glyph) p.drawImage(QPointF(x + textWidth, (height() - 14) / 2.0), *glyph);
  };
  switch (d.kind) {
    case Kind::empty: {
      p.setPen(palette().color(QPalette::PlaceholderText));
      QString placeholder = system_shortcut_views::qtext(localizedString("shortcut.inputPlaceholder"));
      p.drawText(rect(), Qt::AlignCenter, metrics.elidedText(placeholder, Qt::ElideMiddle, width() - 8));
      break;
    }
    case Kind::text:
      p.drawText(rect(), Qt::AlignCenter,
                 metrics.elidedText(system_shortcut_views::qtext(this->label().text), Qt::ElideMiddle, width() - 8));
      break;
    case Kind::functionGlyph: {
      auto glyph = system_shortcut_views::shortcutGlyph("globe", label);
      drawCentred(glyph ? QString() : QString::fromUtf8("\U0001F310"), glyph);
      break;
    }
    case Kind::specialKey: {
      auto glyph = system_shortcut_views::shortcutGlyph(systemSymbolName(*d.key), label);
      drawCentred(system_shortcut_views::qtext(this->label().text) +
                      (glyph ? QString() : system_shortcut_views::qtext(std::string(display(*d.key)))),
                  glyph);
      break;
    }
  }
}

void SystemShortcutRecorderView::mousePressEvent(QMouseEvent* event) {
  recorder_->mouseDown();
  event->accept();
}

void SystemShortcutRecorderView::keyPressEvent(QKeyEvent* event) {
  // While recording the local monitor takes every key before the view; nothing else may act
  // on one (no menu shortcut, no focus move).
  if (recorder_->isRecording()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool SystemShortcutRecorderView::event(QEvent* event) {
  // Where only the glyphs fit, the keys' names are the tip.
  if (event->type() == QEvent::ToolTip) {
    const std::string tip = label().toolTip;
    if (tip.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), system_shortcut_views::qtext(tip), this);
    }
    return true;
  }
  // While recording, a key that is some window's shortcut is the recorder's: accepting the
  // override keeps the shortcut from firing and hands the key on as a key press.
  if (event->type() == QEvent::ShortcutOverride && recorder_->isRecording()) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void SystemShortcutRecorderView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  recorder_->resignFirstResponder();
  QWidget::update();
}

void SystemShortcutRecorderView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) recorder_->windowDidResignKey();
  if (event->type() == QEvent::PaletteChange) QWidget::update();
}

void SystemShortcutRecorderView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  recorder_->viewDidMoveToWindow();
}

void SystemShortcutRecorderView::hideEvent(QHideEvent* event) {
  recorder_->viewWillLeaveWindow();
  QWidget::hideEvent(event);
}

SystemShortcutDisplayView::SystemShortcutDisplayView(const ShortcutSpec& shortcut,
                                                     const platform::SymbolicHotKeys& hotKeys, QWidget* parent)
    : QWidget(parent) {
  using Kind = settings::SystemShortcutDisplayForm::Kind;
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(3);
  const auto form = settings::systemShortcutDisplayForm(shortcut, hotKeys);
  const std::string title = settings::systemShortcutDisplayTitle(shortcut, hotKeys);
  setAccessibleName(system_shortcut_views::qtext(title));
  auto symbol = [this, line](std::string_view name) {
    auto* image = new QLabel(this);
    image->setObjectName("shortcut.symbol");
    if (auto glyph = system_shortcut_views::shortcutGlyph(name, palette().color(QPalette::WindowText))) {
      image->setPixmap(QPixmap::fromImage(*glyph));
    }
    line->addWidget(image, 0, Qt::AlignVCenter);
  };
  auto text = [this, line](const std::string& shown) {
    line->addWidget(new QLabel(system_shortcut_views::qtext(shown), this), 0, Qt::AlignVCenter);
  };
  switch (form.kind) {
    case Kind::function:
      symbol("globe");
      text(localizedString("wheel.modifier.function"));
      break;
    case Kind::specialKey: {
      const std::string modifiers = labelledModifiersText(shortcut.modifiers);
      if (!modifiers.empty()) text(modifiers + " +");
      symbol(systemSymbolName(*form.key));
      text(systemKeyTitle(*form.key));
      break;
    }
    case Kind::plain: text(title); break;
  }
  line->addStretch(1);
}

}  // namespace corvane::ui
