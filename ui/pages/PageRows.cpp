#include "ui/pages/PageRows.h"

#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVariant>

#include <cmath>

#include "core/foundation/Localization.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace page_rows {
constexpr int kTitleWidth = 108;
constexpr int kFieldWidth = 58;
constexpr int kFieldHeight = 22;
constexpr int kGap = 18;
}  // namespace page_rows


QString pageText(const char* key) { return QString::fromStdString(localizedString(key)); }

QLabel* pageLabel(const QString& text, double points, PageWeight weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(controlFont(points, weight));
  return label;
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

SystemButtonHoverEmphasis::SystemButtonHoverEmphasis(QWidget* button) : QWidget(button) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(button->rect());
  button->installEventFilter(this);
}

bool SystemButtonHoverEmphasis::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter: hovered_ = true; update(); break;
    case QEvent::Leave: hovered_ = false; update(); break;
    case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
    default: break;
  }
  return false;
}

void SystemButtonHoverEmphasis::paintEvent(QPaintEvent*) {
  if (!hovered_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(primaryColor(palette(), kOpacity));
  p.drawRoundedRect(QRectF(rect()), 6, 6);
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
  title_ = pageLabel(pageString(localizedString(model_.inputs().titleKey)), 13, PageWeight::medium, this);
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
    if (field_->text().toStdString() != model_.draft()) field_->setText(pageString(model_.draft()));
  }
  field_->setEnabled(enabled);
  slider_->update(sliderInputs());
  const auto [low, high] = model_.caption();
  low_->setText(pageString(low));
  high_->setText(pageString(high));
  for (QLabel* l : {title_, low_, high_}) setPageTextOpacity(l, 1, !enabled);
  setPageOpacity(this, model_.opacity());
}

// ----- HardwareDPITuningRowView -----

HardwareDPITuningRowView::HardwareDPITuningRowView(CursorPageModelPort& model, HardwareDPIState state, double width,
                                                   QWidget* parent)
    : QWidget(parent), model_(model, std::move(state)) {
  setFixedSize(int(width), 48);
  auto* title = pageLabel(pageString(localizedString("cursor.hardwareDPI")), 13, PageWeight::medium, nullptr);
  checkbox_ = new LabeledCheckbox(title, 16, 6, this);
  checkbox_->setGeometry(0, 9, 80, 22);
  help_ = new QLabel(this);
  help_->setGeometry(82, 12, 16, 16);
  help_->setAlignment(Qt::AlignCenter);
  help_->setToolTip(pageString(localizedString("cursor.hardwareDPI.help")));
  help_->setAccessibleName(pageString(localizedString("cursor.hardwareDPI.helpLabel")));
  field_ = new PageNumberField(this);
  field_->move(page_rows::kTitleWidth, 9);
  const int sliderX = page_rows::kTitleWidth + page_rows::kFieldWidth + page_rows::kGap;
  const int sliderW = int(width) - sliderX;
  slider_ = new TrackingSlider(sliderInputs(), this);
  page_rows::placeSliderColumn(this, slider_, &low_, &high_, sliderX, sliderW, 35);
  page_rows::connectNumberField(field_, model_, [this] { refresh(); });
  refresh();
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
    if (field_->text().toStdString() != model_.draft()) field_->setText(pageString(model_.draft()));
  }
  field_->setReadOnly(!model_.usable());
  slider_->update(sliderInputs());
  const auto [low, high] = model_.caption();
  low_->setText(pageString(low));
  high_->setText(pageString(high));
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
