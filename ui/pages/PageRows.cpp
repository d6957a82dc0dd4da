#include "ui/pages/PageRows.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/HoverHint.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace page_rows {
constexpr int kTitleWidth = 108;
constexpr int kFieldWidth = 58;
constexpr int kFieldHeight = 22;
constexpr int kGap = 18;
}  // namespace page_rows


QLabel* pageLabel(const QString& text, double points, PageWeight weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(controlFont(points, weight));
  return label;
}

void fitPageLabel(QLabel* label, const QString& text, double points, PageWeight weight, int width,
                  double minimumScale) {
  const int largest = static_cast<int>(std::lround(points));
  const int smallest = static_cast<int>(std::ceil(points * minimumScale - 1e-9));
  QFont font = controlFont(largest, weight);
  for (int pixels = largest; pixels >= smallest; --pixels) {
    font = controlFont(pixels, weight);
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) break;
  }
  label->setFont(font);
  label->setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
}

namespace page_rows {
constexpr const char* kOpacityProperty = "corvanePageTextOpacity";

// Re-applies the text colours once the new palette has reached every child.
class PageAppearanceFollower final : public QObject {
 public:
  explicit PageAppearanceFollower(QWidget* root) : QObject(root), root_(root) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) {
      QMetaObject::invokeMethod(this, [this] { reapply(); }, Qt::QueuedConnection);
    }
    return false;
  }
  void reapply() {
    for (QWidget* w : root_->findChildren<QWidget*>()) {
      const QVariant v = w->property(kOpacityProperty);
      if (!v.isValid()) continue;
      const double value = v.toDouble();
      setPageTextOpacity(w, std::abs(value), value < 0);
    }
  }

 private:
  QWidget* root_;
};
}  // namespace page_rows

void followPageAppearance(QWidget* root) { root->installEventFilter(new page_rows::PageAppearanceFollower(root)); }

void setPageTextOpacity(QWidget* widget, double opacity, bool secondary) {
  widget->setProperty(page_rows::kOpacityProperty, secondary ? -opacity : opacity);
  QPalette p = widget->palette();
  // The appearance is the parent's (this widget's own Window role may be stale).
  const QPalette& appearanceSource = widget->parentWidget() ? widget->parentWidget()->palette() : p;
  QColor c = primaryColor(appearanceSource, secondary ? 0.5 * opacity : opacity);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  widget->setPalette(p);
}

void setPageOpacity(QWidget* widget, double opacity) {
  if (opacity >= 1) {
    widget->setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

SystemButtonHoverEmphasis::SystemButtonHoverEmphasis(QWidget* button)
    : QWidget(button), fade_(new HoverFade(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(button->rect());
  button->installEventFilter(this);
}

bool SystemButtonHoverEmphasis::isHovered() const { return fade_->isHovered(); }

bool SystemButtonHoverEmphasis::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter: fade_->setHovered(true); break;
    case QEvent::Leave: fade_->setHovered(false); break;
    case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
    default: break;
  }
  return false;
}

void SystemButtonHoverEmphasis::paintEvent(QPaintEvent*) {
  if (fade_->value() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(primaryColor(palette(), kOpacity * fade_->value()));
  p.drawRoundedRect(QRectF(rect()), 6, 6);
}

// ----- PageHintBubble -----

namespace page_rows {
constexpr int kBubbleShadowRoom = 12;
constexpr double kBubbleRadius = 8;
constexpr double kBubbleHorizontalInset = 10;
constexpr double kBubbleVerticalInset = 8;
}  // namespace page_rows

PageHintBubble::PageHintBubble(QWidget* window, QString text, double wrapWidth)
    : QWidget(window), text_(std::move(text)), wrapWidth_(wrapWidth), fade_(new HoverFade(this)) {
  setObjectName("pageHintBubble");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(controlFont(11));
  setAccessibleName(text_);
  hide();
  connect(fade_->animation(), &QVariantAnimation::finished, this, [this] {
    if (!fade_->isHovered()) hide();
  });
}

QSize PageHintBubble::panelSize() const {
  const QFontMetricsF metrics(font());
  const QRectF text = wrapWidth_ > 0 ? metrics.boundingRect(QRectF(0, 0, wrapWidth_, 10000),
                                                             Qt::AlignLeft | Qt::TextWordWrap, text_)
                                     : QRectF(0, 0, metrics.horizontalAdvance(text_), metrics.height());
  const double width = (wrapWidth_ > 0 ? wrapWidth_ : std::ceil(text.width())) + 2 * page_rows::kBubbleHorizontalInset;
  return QSize(int(std::ceil(width)), int(std::ceil(text.height() + 2 * page_rows::kBubbleVerticalInset)));
}

void PageHintBubble::present(const QRect& panel, bool shown) {
  const int room = page_rows::kBubbleShadowRoom;
  // Kept inside the window, so that a control near an edge never has its bubble cut off.
  QRect placed = panel;
  if (QWidget* window = parentWidget()) {
    const QRect bounds = window->rect().adjusted(4, 4, -4, -4);
    if (placed.right() > bounds.right()) placed.moveRight(bounds.right());
    if (placed.left() < bounds.left()) placed.moveLeft(bounds.left());
    if (placed.top() < bounds.top()) placed.moveTop(bounds.top());
  }
  setGeometry(placed.adjusted(-room, -room, room, room));
  fade_->setHovered(shown);
  if (shown) {
    show();
    raise();
  }
}

bool PageHintBubble::isShown() const { return fade_->isHovered(); }

void PageHintBubble::paintEvent(QPaintEvent*) {
  const double progress = fade_->value();
  if (progress <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(progress);
  const int room = page_rows::kBubbleShadowRoom;
  const QRectF panel = QRectF(rect()).adjusted(room, room, -room, -room);
  // Grows from 0.96 towards its bottom edge's centre.
  const double scale = 0.96 + 0.04 * progress;
  const QPointF anchor(panel.center().x(), panel.bottom());
  painter.translate(anchor);
  painter.scale(scale, scale);
  painter.translate(-anchor);
  const Appearance look = appearance(*this);
  // A soft shadow 3 points below: rings of falling strength out to a radius of 8.
  for (int ring = 8; ring >= 1; --ring) {
    QPainterPath shadow;
    shadow.addRoundedRect(panel.translated(0, 3).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0),
                          page_rows::kBubbleRadius + ring / 2.0, page_rows::kBubbleRadius + ring / 2.0);
    painter.fillPath(shadow, QColor(0, 0, 0, look.dark ? 10 : 5));
  }
  QPainterPath shape;
  shape.addRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), page_rows::kBubbleRadius, page_rows::kBubbleRadius);
  painter.fillPath(shape, look.dark ? QColor(52, 52, 54) : QColor(255, 255, 255));
  QColor outline = look.label;
  outline.setAlphaF(0.12f);
  painter.setPen(QPen(outline, 0.5));
  painter.drawPath(shape);
  painter.setPen(look.label);
  painter.setFont(font());
  const QRectF text = panel.adjusted(page_rows::kBubbleHorizontalInset, page_rows::kBubbleVerticalInset,
                                     -page_rows::kBubbleHorizontalInset, -page_rows::kBubbleVerticalInset);
  painter.drawText(text, (wrapWidth_ > 0 ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop, text_);
}

PageNumberField::PageNumberField(QWidget* parent) : QLineEdit(parent) {
  setFixedSize(page_rows::kFieldWidth, page_rows::kFieldHeight);
  setAlignment(Qt::AlignCenter);
  setFont(controlFont(13));
}

void PageNumberField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (onFocusChange) onFocusChange(true);
}

void PageNumberField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (onFocusChange) onFocusChange(false);
}

void PageNumberField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (onReturn) onReturn();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

namespace page_rows {
// The slider over its caption line (13 high, the range's ends at both edges).
void placeSliderColumn(QWidget* row, QWidget* slider, QLabel** low, QLabel** high, int x, int width, int height) {
  slider->setGeometry(x, 0, width, height - 13);
  *low = pageLabel({}, 10, PageWeight::medium, row);
  *high = pageLabel({}, 10, PageWeight::medium, row);
  (*low)->setGeometry(x, height - 13, width / 2, 13);
  (*high)->setGeometry(x + width / 2, height - 13, width - width / 2, 13);
  (*high)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Typed text goes to the draft; Return and the loss of focus commit it.
void connectNumberField(PageNumberField* field, pages::NumberFieldDraft& draft, std::function<void()> refresh) {
  QObject::connect(field, &QLineEdit::textEdited, field, [&draft](const QString& t) { draft.setDraft(t.toStdString()); });
  field->onReturn = [field, &draft, refresh] {
    draft.commitByReturn();
    field->clearFocus();
    refresh();
  };
  field->onFocusChange = [&draft, refresh](bool focused) {
    draft.setFocused(focused);
    refresh();
  };
}
}  // namespace page_rows

// ----- TuningSliderRowView -----

TuningSliderRowView::TuningSliderRowView(pages::TuningSliderRow::Inputs inputs, double width, QWidget* parent)
    : QWidget(parent), model_(std::move(inputs)) {
  const auto layout = model_.layout();
  setFixedSize(int(width), int(model_.inputs().rowHeight));
  title_ = pageLabel(localizedQt(model_.inputs().titleKey), 13, PageWeight::medium, this);
  title_->setGeometry(0, 0, page_rows::kTitleWidth, int(layout.titleCellHeight));
  field_ = new PageNumberField(this);
  field_->move(page_rows::kTitleWidth, int(layout.fieldTop));
  field_->setFont(controlFont(13, model_.inputs().boldValue ? PageWeight::semibold : PageWeight::regular));
  const int sliderX = page_rows::kTitleWidth + page_rows::kFieldWidth + page_rows::kGap;
  const int sliderW = int(width) - sliderX;
  slider_ = new TrackingSlider(sliderInputs(), this);
  page_rows::placeSliderColumn(this, slider_, &low_, &high_, sliderX, sliderW, int(layout.sliderHeight));
  page_rows::connectNumberField(field_, model_, [this] { refresh(); });
  refresh();
}

settings::NativeTrackingSlider::Inputs TuningSliderRowView::sliderInputs() {
  settings::NativeTrackingSlider::Inputs in;
  in.value = {[this] { return model_.sliderPosition(); },
              [this](const double& v) {
                model_.sliderChanged(v);
                refresh();
              }};
  in.range = {model_.inputs().lower, model_.inputs().upper};
  in.tickMarkCount = model_.inputs().tickMarkCount;
  in.isContinuous = true;
  in.isEnabled = model_.inputs().enabled;
  return in;
}

void TuningSliderRowView::update(pages::TuningSliderRow::Inputs inputs) {
  model_.update(std::move(inputs));
  refresh();
}

void TuningSliderRowView::refresh() {
  const bool enabled = model_.inputs().enabled;
  {
    QSignalBlocker block(field_);
    if (field_->text().toStdString() != model_.draft()) field_->setText(qtText(model_.draft()));
  }
  field_->setEnabled(enabled);
  slider_->update(sliderInputs());
  const auto [low, high] = model_.caption();
  low_->setText(qtText(low));
  high_->setText(qtText(high));
  // Off, the texts are the secondary label colour at 0.55, under the row's own 0.55.
  for (QLabel* l : {title_, low_, high_}) setPageTextOpacity(l, enabled ? 1 : pages::TuningSliderRow::kDisabledTextOpacity, !enabled);
  setPageOpacity(this, model_.opacity());
}

// ----- HardwareDPITuningRowView -----

HardwareDPITuningRowView::HardwareDPITuningRowView(CursorPageModelPort& model, HardwareDPIState state, double width,
                                                   platform::DispatchQueue& hintQueue, QWidget* parent)
    : QWidget(parent), model_(model, std::move(state)) {
  setFixedSize(int(width), 48);
  auto* title = pageLabel(localizedQt("cursor.hardwareDPI"), 13, PageWeight::medium, nullptr);
  checkbox_ = new LabeledCheckbox(title, 16, 6, this);
  // The help icon stands 2 points after the checkbox's title, both inside the title cell.
  const int checkboxWidth = std::min(checkbox_->sizeHint().width(), page_rows::kTitleWidth - 2 - 16);
  checkbox_->setGeometry(0, 9, checkboxWidth, 22);
  help_ = new QLabel(this);
  help_->setGeometry(checkboxWidth + 2, 12, 16, 16);
  help_->setAlignment(Qt::AlignCenter);
  help_->setAccessibleName(localizedQt(pages::HardwareDPITuningRow::kHelpLabelKey));
  // The icon has no click: resting the pointer on it shows the help bubble.
  helpHint_ = new HoverHint(help_, hintQueue, {}, HoverHintPlacement::above, false);
  helpHint_->onVisibilityChange = [this](bool visible) {
    model_.setHelpHovered(visible);
    refreshHelpBubble();
  };
  field_ = new PageNumberField(this);
  field_->move(page_rows::kTitleWidth, 9);
  const int sliderX = page_rows::kTitleWidth + page_rows::kFieldWidth + page_rows::kGap;
  const int sliderW = int(width) - sliderX;
  slider_ = new TrackingSlider(sliderInputs(), this);
  page_rows::placeSliderColumn(this, slider_, &low_, &high_, sliderX, sliderW, 35);
  page_rows::connectNumberField(field_, model_, [this] { refresh(); });
  refresh();
}

HardwareDPITuningRowView::~HardwareDPITuningRowView() {
  // The hint reports the icon's hiding while children go: not to this half-destroyed row.
  delete helpHint_;
  delete helpBubble_.data();
}

void HardwareDPITuningRowView::refreshHelpBubble() {
  const bool shown = model_.showsHelpBubble();
  if (!helpBubble_ && !shown) return;
  if (!helpBubble_) {
    helpBubble_ = new PageHintBubble(window(), localizedQt(pages::HardwareDPITuningRow::kHelpKey),
                                     pages::HardwareDPITuningRow::kHelpTextWidth);
  }
  const QPoint origin = help_->mapTo(helpBubble_->parentWidget(), QPoint(0, 0));
  const Rect icon(origin.x(), origin.y(), help_->width(), help_->height());
  const QSize size = helpBubble_->panelSize();
  const Rect frame = pages::HardwareDPITuningRow::helpBubbleFrame(
      icon, size.height() - 2 * pages::HardwareDPITuningRow::kHelpVerticalInset);
  helpBubble_->present(QRect(int(std::lround(frame.x)), int(std::lround(frame.y)), int(frame.width), int(frame.height)),
                       shown);
}

settings::NativeTrackingSlider::Inputs HardwareDPITuningRowView::sliderInputs() {
  settings::NativeTrackingSlider::Inputs in;
  const int n = model_.sliderPositionCount();
  in.value = {[this] { return model_.sliderPosition(); },
              [this](const double& v) {
                model_.sliderChanged(v);
                refresh();
              }};
  in.range = {0, double(std::max(1, n - 1))};
  in.isContinuous = true;
  in.isEnabled = model_.usable() && n > 1;
  return in;
}

void HardwareDPITuningRowView::update(HardwareDPIState state) {
  model_.update(std::move(state));
  refresh();
}

void HardwareDPITuningRowView::refresh() {
  checkbox_->update({[this] { return model_.managementOn(); },
                     [this](const bool& on) {
                       model_.setManagementEnabled(on);
                       refresh();
                     }},
                    model_.checkboxEnabled());
  {
    QSignalBlocker block(field_);
    if (field_->text().toStdString() != model_.draft()) field_->setText(qtText(model_.draft()));
  }
  field_->setReadOnly(!model_.usable());
  slider_->update(sliderInputs());
  const auto [low, high] = model_.caption();
  low_->setText(qtText(low));
  high_->setText(qtText(high));
  const double opacity = model_.opacity();
  for (QWidget* w : std::initializer_list<QWidget*>{checkbox_, low_, high_}) setPageTextOpacity(w, opacity);
  setPageOpacity(field_, opacity);
  setPageOpacity(slider_, opacity);
  if (auto image = tintedSymbolImage("info.circle", QSize(13, 13), primaryColor(palette(), 0.44))) {
    help_->setPixmap(QPixmap::fromImage(*image));
  }
}

void HardwareDPITuningRowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

}  // namespace corvane::ui
