#include "ui/editor/EditorOptionViews.h"

#include "app/editor/MappingEditorFrame.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/editor/EditorViewSupport.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QStandardItemModel>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace corvane::ui {

namespace editor_option_views {

// A state's fill and outline colours: the accent, or the secondary label colour, at the state's
// opacities.
std::pair<QColor, QColor> optionColours(const editor::OptionColors& colors, const QPalette& palette) {
  if (!colors.accentFill) return {secondaryLabelAt(palette, colors.fillAlpha), secondaryLabelAt(palette, colors.outlineAlpha)};
  const QColor accent = palette.color(QPalette::Highlight);
  return {withAlpha(accent, colors.fillAlpha), withAlpha(accent, colors.outlineAlpha)};
}

QColor mixed(const QColor& from, const QColor& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())), static_cast<float>(mix(from.greenF(), to.greenF())),
                          static_cast<float>(mix(from.blueF(), to.blueF())), static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

// The rounded background and outline of a tile or option button, `hover` of the way (0 to 1)
// from the colours of `from` to those of `to` while the hover fades.
void drawOptionBackground(QPainter& painter, const QRectF& rect, double radius, const editor::OptionColors& from,
                          const editor::OptionColors& to, double hover, const QPalette& palette) {
  const auto [fromFill, fromOutline] = optionColours(from, palette);
  const auto [toFill, toOutline] = optionColours(to, palette);
  QPainterPath path;
  path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(path, mixed(fromFill, toFill, hover));
  painter.setPen(QPen(mixed(fromOutline, toOutline, hover), 1));
  painter.drawPath(path);
}

// A soft shadow under a rounded rectangle: its shape in `colour`, moved by `offset` and
// blurred over `blurRadius` points (three box blurs, close to a Gaussian).
void drawBoxShadow(QPainter& painter, const QRectF& box, double cornerRadius, const QColor& colour, double blurRadius,
                   QPointF offset) {
  const double scale = std::max(1.0, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
  const int margin = static_cast<int>(std::ceil(2 * blurRadius)) + 1;
  const QRectF area = box.translated(offset).adjusted(-margin, -margin, margin, margin);
  const QSize pixels(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale)));
  // The shape's coverage, blurred, then the colour at that coverage.
  std::vector<float> coverage(static_cast<size_t>(pixels.width() * pixels.height()));
  {
    QImage shape(pixels, QImage::Format_Alpha8);
    shape.fill(0);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(margin, margin, box.width(), box.height()), cornerRadius, cornerRadius);
    p.end();
    for (int y = 0; y < pixels.height(); ++y) {
      const uchar* line = shape.constScanLine(y);
      for (int x = 0; x < pixels.width(); ++x) coverage[static_cast<size_t>(y * pixels.width() + x)] = line[x] / 255.0f;
    }
  }
  const int reach = std::max(1, static_cast<int>(std::lround(blurRadius * scale / 2)));
  const auto blurPass = [&](bool horizontal) {
    const int length = horizontal ? pixels.width() : pixels.height();
    const int lines = horizontal ? pixels.height() : pixels.width();
    std::vector<float> row(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
      const auto at = [&](int i) -> float& {
        return coverage[static_cast<size_t>(horizontal ? l * pixels.width() + i : i * pixels.width() + l)];
      };
      for (int i = 0; i < length; ++i) {
        float sum = 0;
        for (int k = -reach; k <= reach; ++k) {
          const int j = i + k;
          if (j >= 0 && j < length) sum += at(j);
        }
        row[static_cast<size_t>(i)] = sum / static_cast<float>(2 * reach + 1);
      }
      for (int i = 0; i < length; ++i) at(i) = row[static_cast<size_t>(i)];
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    blurPass(true);
    blurPass(false);
  }
  QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
  shadow.setDevicePixelRatio(scale);
  for (int y = 0; y < pixels.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const double a = colour.alphaF() * coverage[static_cast<size_t>(y * pixels.width() + x)];
      line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), static_cast<int>(std::lround(a * 255))));
    }
  }
  painter.drawImage(area.topLeft(), shadow);
}

// A check box: the accent colour with a white check mark when on, the control background with an
// outline in the secondary label colour at `offOutlineAlpha` when off.
void drawCheckBox(QPainter& painter, const QRectF& box, double radius, bool on, int checkmarkPixels,
                  const QPalette& palette, double offOutlineAlpha) {
  const QColor accent = palette.color(QPalette::Highlight);
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  painter.fillPath(path, on ? accent : palette.color(QPalette::Base));
  painter.setPen(QPen(on ? accent : secondaryLabelAt(palette, offOutlineAlpha), 1));
  painter.drawPath(path);
  if (!on) return;
  const double m = checkmarkPixels;
  const QPointF c = box.center();
  QPainterPath mark;
  mark.moveTo(c + QPointF(-0.45 * m, 0.02 * m));
  mark.lineTo(c + QPointF(-0.12 * m, 0.34 * m));
  mark.lineTo(c + QPointF(0.45 * m, -0.34 * m));
  painter.setPen(QPen(Qt::white, std::max(1.5, m / 5.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(mark);
}

}  // namespace editor_option_views

// ----- option tile -----

OptionTile::OptionTile(std::string symbolName, std::optional<QImage> image, bool imageIsTemplate, const QString& title,
                       bool compact, QWidget* parent)
    : QAbstractButton(parent),
      symbolName_(std::move(symbolName)),
      image_(std::move(image)),
      imageIsTemplate_(imageIsTemplate),
      compact_(compact) {
  setText(title);
  setAccessibleName(title);
  setFont(editorFont(editor::optionTileMetrics(compact).fontPixels, QFont::Medium));
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMinimumHeight(editor::optionTileMetrics(compact).minimumHeight);
  hover_ = new HoverFade(this);
}

void OptionTile::setSelected(bool selected) {
  selected_ = selected;
  update();
}

QSize OptionTile::sizeHint() const {
  constexpr int width = 150;
  return QSize(width, heightForWidth(width));
}

int OptionTile::titleWidth(int width) const {
  const auto m = editor::optionTileMetrics(compact_);
  return std::max(1, width - 2 * m.padding - m.checkbox - m.iconFrame - 2 * m.spacing);
}

QStringList OptionTile::titleLines(int width) const {
  const int lineWidth = titleWidth(width);
  QTextLayout layout(text(), font());
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    if (lines.size() == 1) {
      // The second line takes the rest of the title, cut where it no longer fits.
      lines << fontMetrics().elidedText(text().mid(line.textStart()), Qt::ElideRight, lineWidth);
      break;
    }
    lines << text().mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

int OptionTile::heightForWidth(int width) const {
  const auto m = editor::optionTileMetrics(compact_);
  const int lines = std::max<int>(1, static_cast<int>(titleLines(width).size()));
  return std::max(m.minimumHeight, lines * fontMetrics().lineSpacing());
}

void OptionTile::enterEvent(QEnterEvent*) {
  hovered_ = true;
  hover_->setHovered(true);
}

void OptionTile::leaveEvent(QEvent*) {
  hovered_ = false;
  hover_->setHovered(false);
}

void OptionTile::paintEvent(QPaintEvent*) {
  namespace v = editor_option_views;
  const auto m = editor::optionTileMetrics(compact_);
  const auto colors = editor::optionTileColors(selected_, hovered_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  v::drawOptionBackground(painter, rect(), m.radius, editor::optionTileColors(selected_, false),
                          editor::optionTileColors(selected_, true), hover_->value(), palette());
  const QColor content = colors.accentContent ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
  double x = m.padding;
  const double cy = height() / 2.0;
  v::drawCheckBox(painter, QRectF(x, cy - m.checkbox / 2.0, m.checkbox, m.checkbox), 5, selected_, m.checkmarkPixels,
                  palette(), 0.35);
  x += m.checkbox + m.spacing;
  const QRectF frame(x, cy - m.iconFrame / 2.0, m.iconFrame, m.iconFrame);
  if (image_ && !image_->isNull()) {
    // Fitted into the frame, keeping its proportions.
    QSizeF fitted = QSizeF(image_->size()).scaled(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, imageIsTemplate_ ? editorTemplateImage(*image_, content) : *image_);
  } else if (auto symbol = tintedSymbolImage(symbolName_, QSize(m.iconFrame * 2, m.iconFrame * 2), content)) {
    painter.drawImage(frame.adjusted(1, 1, -1, -1), *symbol);
  }
  x += m.iconFrame + m.spacing;
  painter.setFont(font());
  painter.setPen(content);
  const QStringList lines = titleLines(width());
  const int lineHeight = fontMetrics().lineSpacing();
  double y = cy - lines.size() * lineHeight / 2.0;
  for (const QString& line : lines) {
    painter.drawText(QRectF(x, y, titleWidth(width()), lineHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
    y += lineHeight;
  }
}

// ----- switch row -----

ToggleLine::ToggleLine(const QString& text, bool compact, QWidget* parent) : QAbstractButton(parent), compact_(compact) {
  setText(text);
  setAccessibleName(text);
  setCheckable(true);
  setMouseTracking(true);
  setFont(editorFont(13, QFont::Normal));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(editor::toggleLineMetrics(compact).height);
  hover_ = new HoverFade(this);
}

QSize ToggleLine::sizeHint() const {
  const auto m = editor::toggleLineMetrics(compact_);
  return QSize(2 * m.padding + m.checkbox + m.spacing + fontMetrics().horizontalAdvance(text()) + 2, m.height);
}

void ToggleLine::enterEvent(QEnterEvent*) {
  hovered_ = true;
  hover_->setHovered(true);
}

void ToggleLine::leaveEvent(QEvent*) {
  hovered_ = false;
  hover_->setHovered(false);
}

void ToggleLine::paintEvent(QPaintEvent*) {
  namespace v = editor_option_views;
  const auto m = editor::toggleLineMetrics(compact_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hover_->value() > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(path, withAlpha(palette().color(QPalette::Highlight), 0.07 * hover_->value()));
  }
  const double cy = height() / 2.0;
  const QRectF box(m.padding, cy - m.checkbox / 2.0, m.checkbox, m.checkbox);
  // The box's shadow in the label colour, stronger when on: blur radius 2, one point down.
  v::drawBoxShadow(painter, box, 6, withAlpha(palette().color(QPalette::WindowText), isChecked() ? 0.08 : 0.04), 2,
                   QPointF(0, 1));
  v::drawCheckBox(painter, box, 6, isChecked(), m.checkmarkPixels, palette(), 0.28);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const double x = m.padding + m.checkbox + m.spacing;
  painter.drawText(QRectF(x, 0, width() - x - m.padding, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(width() - x - m.padding)));
}

// ----- half-pixel texts -----

HalfStepText::HalfStepText(double pixels, QFont::Weight weight) {
  doubled_.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * 2))));
  doubled_.setWeight(weight);
}

double HalfStepText::width(const QString& text) const { return QFontMetricsF(doubled_).horizontalAdvance(text) / 2; }

double HalfStepText::height() const { return QFontMetricsF(doubled_).height() / 2; }

QString HalfStepText::elided(const QString& text, double width) const {
  return QFontMetricsF(doubled_).elidedText(text, Qt::ElideRight, 2 * width);
}

double HalfStepText::wrappedHeight(const QString& text, double width) const {
  const QRectF room(0, 0, 2 * width, 1e6);
  return QFontMetricsF(doubled_).boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, text).height() / 2;
}

void HalfStepText::draw(QPainter& painter, const QRectF& rect, int flags, const QString& text) const {
  painter.save();
  painter.setFont(doubled_);
  painter.scale(0.5, 0.5);
  painter.drawText(QRectF(2 * rect.x(), 2 * rect.y(), 2 * rect.width(), 2 * rect.height()), flags, text);
  painter.restore();
}

HalfStepLabel::HalfStepLabel(const QString& text, double pixels, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), text_(text), style_(pixels, weight) {
  setAccessibleName(text);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HalfStepLabel::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(style_.width(text_))), static_cast<int>(std::ceil(style_.height())));
}

void HalfStepLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(palette().color(QPalette::WindowText));
  style_.draw(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

HalfStepParagraph::HalfStepParagraph(const QString& text, double pixels, QFont::Weight weight, int wrapWidth,
                                     QWidget* parent)
    : QWidget(parent), text_(text), style_(pixels, weight), wrapWidth_(wrapWidth) {
  setAccessibleName(text);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void HalfStepParagraph::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

int HalfStepParagraph::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(style_.wrappedHeight(text_, width)));
}

QSize HalfStepParagraph::sizeHint() const {
  const int width = std::min(wrapWidth_, static_cast<int>(std::ceil(style_.width(text_))));
  return QSize(width, heightForWidth(width));
}

QSize HalfStepParagraph::minimumSizeHint() const { return QSize(0, static_cast<int>(std::ceil(style_.height()))); }

void HalfStepParagraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(palette().color(QPalette::WindowText));
  style_.draw(painter, QRectF(rect()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
}

// ----- rows -----

namespace editor_option_views {

// The row's hover, shared by its buttons.
class RestorePolicyRow : public QWidget {
 public:
  using QWidget::QWidget;
  editor::HoverTracker<ScreenZoomRestorePolicy> hover;
};

// One restore-policy button, painted by its state.
class RestorePolicyButton : public QAbstractButton {
 public:
  RestorePolicyButton(ScreenZoomRestorePolicy policy, const QString& title, RestorePolicyRow& row,
                      std::function<bool()> selected)
      : QAbstractButton(&row), policy_(policy), row_(row), selected_(std::move(selected)) {
    setText(title);
    setAccessibleName(title);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hover_ = new HoverFade(this);
  }
  ScreenZoomRestorePolicy policy() const { return policy_; }
  HoverFade* hoverFade() const { return hover_; }
  // Every button of the row: the selection or the hover moved; a change of the hovered policy
  // fades.
  void repaintRow() {
    for (auto* button : row_.findChildren<RestorePolicyButton*>()) {
      button->hover_->setHovered(row_.hover.hovered == button->policy_);
      button->update();
    }
  }

 protected:
  void enterEvent(QEnterEvent*) override {
    row_.hover.enter(policy_);
    repaintRow();
  }
  void leaveEvent(QEvent*) override {
    row_.hover.leave(policy_);
    repaintRow();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = selected_();
    const auto colors = editor::restorePolicyButtonColors(selected, row_.hover.hovered == policy_);
    drawOptionBackground(painter, rect(), 8, editor::restorePolicyButtonColors(selected, false),
                         editor::restorePolicyButtonColors(selected, true), hover_->value(), palette());
    painter.setPen(colors.accentContent ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    textStyle_.draw(painter, QRectF(rect()).adjusted(4, 0, -4, 0), Qt::AlignCenter, textStyle_.elided(text(), width() - 8));
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractButton::resizeEvent(event);
    // The title stays on one line; cut short, it is shown whole on hover.
    setToolTip(textStyle_.width(text()) <= width() - 8 ? QString() : text());
  }

 private:
  ScreenZoomRestorePolicy policy_;
  RestorePolicyRow& row_;
  std::function<bool()> selected_;
  HoverFade* hover_ = nullptr;
  HalfStepText textStyle_{10.5, QFont::Medium};
};

}  // namespace editor_option_views

QWidget* makeZoomRestorePolicyRow(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent) {
  namespace v = editor_option_views;
  auto* row = new v::RestorePolicyRow(parent);
  row->setObjectName("zoom.restorePolicy.row");
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  auto* title =
      new HalfStepLabel(QString::fromStdString(localizedString("zoom.restorePolicy.title")), 10.5, QFont::DemiBold, row);
  // At its natural size: the hint is never cut.
  auto* hint = new HalfStepLabel(QString::fromStdString(localizedString("zoom.restorePolicy.hint")), 9.5, QFont::Normal, row);
  QPalette secondary = hint->palette();
  secondary.setColor(QPalette::WindowText, appearance(secondary).secondaryLabel);
  hint->setPalette(secondary);
  header->addWidget(title);
  header->addStretch(1);
  header->addWidget(hint);
  column->addLayout(header);
  auto* options = new QHBoxLayout;
  options->setSpacing(6);
  for (const auto& [policy, text] : editor::screenZoomRestorePolicyChoices()) {
    auto* button = new v::RestorePolicyButton(policy, QString::fromStdString(text), *row,
                                              [&model, p = policy] { return model.draft().screenZoomRestorePolicy == p; });
    QObject::connect(button, &QAbstractButton::clicked, row, [&model, button, changed, p = policy] {
      model.edit([&](editor::MappingEditorDraft& d) { d.screenZoomRestorePolicy = p; });
      button->repaintRow();
      if (changed) changed();
    });
    options->addWidget(button);
  }
  column->addLayout(options);
  return row;
}

QWidget* makeMediaOptionGrid(editor::MappingEditorModel& model, int columns, std::function<void()> changed,
                             QWidget* parent) {
  auto* grid = new QWidget(parent);
  grid->setObjectName("media.options");
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto tiles = std::make_shared<std::vector<std::pair<MusicControlAction, OptionTile*>>>();
  int index = 0;
  for (const auto& option : editor::mediaOptions()) {
    auto* tile = new OptionTile(std::string(option.symbolName), std::nullopt, false,
                                QString::fromStdString(musicControlActionTitle(option.action)), false, grid);
    tile->setSelected(model.draft().musicAction == option.action);
    layout->addWidget(tile, index / columns, index % columns);
    tiles->emplace_back(option.action, tile);
    ++index;
    QObject::connect(tile, &QAbstractButton::clicked, grid, [&model, tiles, changed, action = option.action] {
      model.edit([&](editor::MappingEditorDraft& d) { d.musicAction = action; });
      for (const auto& [a, t] : *tiles) t->setSelected(model.draft().musicAction == a);
      if (changed) changed();
    });
  }
  return grid;
}

QWidget* makeCursorSnappingOptions(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("cursorSnapping.options");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* picker = new QComboBox(box);
  picker->setObjectName("cursorSnapping.target");
  picker->setFixedWidth(210);
  auto* items = new QStandardItemModel(picker);
  int current = -1;
  for (const auto& option : editor::cursorSnappingTargetOptions()) {
    auto* item = new QStandardItem(QString::fromStdString(option.title));
    item->setEnabled(option.isEnabled);
    item->setData(static_cast<int>(option.target));
    if (model.draft().cursorSnappingAction.target == option.target) current = items->rowCount();
    items->appendRow(item);
  }
  picker->setModel(items);
  picker->setCurrentIndex(current);
  QObject::connect(picker, &QComboBox::activated, box, [&model, items, changed](int index) {
    const QStandardItem* item = items->item(index);
    if (!item || !item->isEnabled()) return;
    const auto target = static_cast<CursorSnappingAction::Target>(item->data().toInt());
    model.edit([&](editor::MappingEditorDraft& d) { d.cursorSnappingAction.target = target; });
    if (changed) changed();
  });
  column->addWidget(picker, 0, Qt::AlignLeft);
  for (auto which : editor::kCursorSnappingSwitches) {
    auto* line = new ToggleLine(QString::fromStdString(localizedString(editor::cursorSnappingSwitchTitleKey(which))),
                                false, box);
    line->setChecked(editor::cursorSnappingSwitchValue(model.draft().cursorSnappingAction, which));
    QObject::connect(line, &QAbstractButton::clicked, box, [&model, changed, which](bool on) {
      model.edit([&](editor::MappingEditorDraft& d) { editor::setCursorSnappingSwitch(d.cursorSnappingAction, which, on); });
      if (changed) changed();
    });
    column->addWidget(line);
  }
  return box;
}

void configureMappingEditorWindow(QWidget& window, std::optional<QSize> fixedContentSize,
                                  settings::NativeSheetSizeSync* sizeSync) {
  if (!window.isWindow()) return;
  const bool dark = appearance(window.palette()).dark;
  std::optional<std::pair<int, int>> fixed;
  if (fixedContentSize) fixed = std::pair{fixedContentSize->width(), fixedContentSize->height()};
  const auto c = editor::editorWindowConfiguration(dark, fixed, {window.width(), window.height()});
  // Titled and closable, its content under the title bar; setting the same flags again changes
  // nothing.
  const Qt::WindowFlags wanted = window.windowFlags() | Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (wanted != window.windowFlags()) window.setWindowFlags(wanted);
  window.setAttribute(Qt::WA_TranslucentBackground, c.clearBackground);
  window.setAutoFillBackground(c.opaque);
  if (c.opaque) {
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
  }
  if (c.fixedContentSize) {
    const QSize size(c.fixedContentSize->first, c.fixedContentSize->second);
    if (c.resizeNeeded && sizeSync) {
      // Qt resizes a window as soon as its limits change, so the limits wait with the size.
      auto pinned = sheetSizeSyncWindow(&window);
      pinned.setContentSize = [guarded = QPointer<QWidget>(&window)](double width, double height) {
        if (!guarded) return;
        const QSize fixed(static_cast<int>(width), static_cast<int>(height));
        guarded->setMinimumSize(fixed);
        guarded->setMaximumSize(fixed);
        guarded->resize(fixed);
      };
      sizeSync->setWindow(std::move(pinned));
      sizeSync->requestContentSize(size.width(), size.height());
    } else {
      window.setMinimumSize(size);
      window.setMaximumSize(size);
      if (c.resizeNeeded) window.resize(size);
    }
  }
}

}  // namespace corvane::ui
