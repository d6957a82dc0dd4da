#include "ui/editor/MappingEditorSidebar.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/titles/SymbolImages.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

ShrunkTitle shrunkTitle(const QString& title, const QFontMetricsF& metrics, double width, double minimumScale) {
  const double natural = metrics.horizontalAdvance(title);
  if (natural <= width || natural <= 0) return {1, title};
  const double scale = width / natural;
  if (scale >= minimumScale) return {scale, title};
  return {minimumScale, metrics.elidedText(title, Qt::ElideRight, width / minimumScale)};
}

std::map<editor::ActionKind, QIcon> makeActionKindSidebarImages() {
  std::map<editor::ActionKind, QIcon> images;
  for (auto kind : editor::kAllActionKinds) {
    const auto name = editor::actionKindSidebarImageName(kind);
    if (!name) continue;
    if (auto image = scalableBundleTemplateImage(*name)) images.emplace(kind, *image);
  }
  return images;
}

const std::map<editor::ActionKind, QIcon>& actionKindSidebarImages() {
  static const std::map<editor::ActionKind, QIcon> images = makeActionKindSidebarImages();
  return images;
}

std::optional<QImage> actionKindIconImage(editor::ActionKind kind, QSize pixelSize, const QColor& tint,
                                          const std::map<editor::ActionKind, QIcon>& images) {
  if (pixelSize.isEmpty()) return std::nullopt;
  if (auto found = images.find(kind); found != images.end()) {
    // A template: only the drawing's shape counts, filled with the tint.
    const QPixmap drawn = found->second.pixmap(pixelSize);
    if (!drawn.isNull()) return tintedDrawing(drawn.toImage(), tint);
  }
  return tintedSymbolImage(editor::actionKindSymbolName(kind), pixelSize, tint);
}

ThumbWheelPresetsSidebarButton::ThumbWheelPresetsSidebarButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName("thumbWheel.presets.sidebar");
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void ThumbWheelPresetsSidebarButton::setEntry(editor::ThumbWheelPresetsEntry* entry) {
  entry_ = entry;
  update();
}

QFont ThumbWheelPresetsSidebarButton::titleFont() const {
  QFont f = font();
  f.setPixelSize(13);
  f.setWeight(QFont::Medium);
  return f;
}

// The label: 168 × 30 centred in the 188-wide row, 8 leading and 10 trailing inside; a 16-point
// icon, 6 points, then the title.
QRectF ThumbWheelPresetsSidebarButton::pillRect() const { return QRectF(rect()).adjusted(10, 0, -10, 0); }

QRectF ThumbWheelPresetsSidebarButton::titleRect() const {
  const QRectF pill = pillRect();
  const double left = pill.left() + 8 + 16 + 6;
  return QRectF(left, pill.top(), pill.right() - 10 - left, pill.height());
}

ShrunkTitle ThumbWheelPresetsSidebarButton::shownTitle() const {
  return shrunkTitle(text(), QFontMetricsF(titleFont()), titleRect().width(), kMinimumTitleScale);
}

void ThumbWheelPresetsSidebarButton::paintEvent(QPaintEvent*) {
  if (!entry_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = appearance(palette()).dark;
  const bool shown = entry_->isShown();
  const QRectF pill = pillRect();
  if (shown || entry_->isHovered()) {
    QColor fill = palette().color(QPalette::Highlight);
    if (!shown) fill.setAlphaF(0.08f);
    QPainterPath path;
    path.addRoundedRect(pill, 8, 8);
    painter.fillPath(path, fill);
  }
  QColor foreground = shown ? QColor(Qt::white) : (dark ? QColor(Qt::white) : QColor(Qt::black));
  foreground.setAlphaF(0.85f);
  const QRectF icon(pill.left() + 8, pill.center().y() - 8, 16, 16);
  if (auto image = tintedSymbolImage(editor::actionKindSymbolName(editor::ActionKind::open), QSize(32, 32), foreground)) {
    painter.drawImage(icon, *image);
  }
  painter.setPen(foreground);
  painter.setFont(titleFont());
  const QRectF text = titleRect();
  const ShrunkTitle title = shownTitle();
  // Shrunk about the title's leading edge and vertical centre.
  painter.translate(text.left(), text.center().y());
  painter.scale(title.scale, title.scale);
  const QRectF scaled(0, -text.height() / 2 / title.scale, text.width() / title.scale, text.height() / title.scale);
  painter.drawText(scaled, Qt::AlignVCenter | Qt::AlignLeft, title.text);
}

void ThumbWheelPresetsSidebarButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void ThumbWheelPresetsSidebarButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void ThumbWheelPresetsSidebarButton::setHovered(bool hovered) {
  if (!entry_ || entry_->isHovered() == hovered) return;
  entry_->setHovered(hovered);
  update();
}

MappingEditorSidebar::MappingEditorSidebar(editor::MappingEditorModel& model, std::function<void()> changed,
                                           QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)) {
  setFixedSize(kWidth, kHeight);
  setMouseTracking(true);
  presetsButton_ = new ThumbWheelPresetsSidebarButton(this);
  presetsButton_->installEventFilter(this);
  connect(presetsButton_, &QAbstractButton::clicked, this, [this] {
    if (!presets_) return;
    presets_->open();
    refresh();
    if (changed_) changed_();
  });
  // A row that is hovered when the sidebar is built shows its tint at once.
  if (const auto hovered = model_.hoveredActionKind()) {
    HoverFade* fade = kindHoverFade(*hovered);
    fade->setHovered(true);
    fade->animation()->setCurrentTime(fade->animation()->duration());
  }
}

HoverFade* MappingEditorSidebar::kindHoverFade(editor::ActionKind kind) {
  auto found = hoverFades_.find(kind);
  if (found == hoverFades_.end()) found = hoverFades_.emplace(kind, new HoverFade(this)).first;
  return found->second;
}

std::vector<MappingEditorSidebar::Row> MappingEditorSidebar::layoutRows() const {
  const bool child = isChildSidebar();
  const auto groups = child ? editor::MappingEditorModel::actionLoopChildGroups() : model_.actionGroups();
  int rows = 0;
  for (const auto& g : groups) rows += static_cast<int>(g.items.size());
  const int listHeight = rows * kRowHeight + kGroupSpacing * std::max(0, static_cast<int>(groups.size()) - 1);
  // The list sits vertically centred in the column; in the child form between the back button
  // and the clear spacer at the bottom. The presets entry stands 18 points above the groups.
  const int top = child ? kBackHeight : 0;
  const int bottom = child ? kChildBottomSpacer : 0;
  const int entry = (!child && presets_ && presets_->hasEntry()) ? kRowHeight + kGroupSpacing : 0;
  int y = top + (kHeight - top - bottom - listHeight - entry) / 2 + entry;
  std::vector<Row> out;
  for (const auto& g : groups) {
    for (auto kind : g.items) {
      out.push_back({kind, QRect(0, y, kWidth, kRowHeight)});
      y += kRowHeight;
    }
    y += kGroupSpacing;
  }
  return out;
}

QRect MappingEditorSidebar::rowRect(editor::ActionKind kind) const {
  for (const auto& row : layoutRows()) {
    if (row.kind == kind) return row.rect;
  }
  return {};
}

std::optional<MappingEditorSidebar::Row> MappingEditorSidebar::rowAt(const QPoint& point) const {
  for (const auto& row : layoutRows()) {
    if (row.rect.contains(point)) return row;
  }
  return std::nullopt;
}

void MappingEditorSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = appearance(palette()).dark;
  const QColor label = palette().color(QPalette::WindowText);
  QColor background = dark ? label : QColor(230, 230, 230);
  if (dark) background.setAlphaF(0.03);
  painter.fillRect(rect(), background);

  const QColor accent = palette().color(QPalette::Highlight);
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  painter.setFont(font);
  if (isChildSidebar()) {
    QFont back = font;
    back.setPixelSize(15);
    painter.setFont(back);
    QColor secondary = label;
    secondary.setAlphaF(0.55f);
    painter.setPen(secondary);
    painter.drawText(backRect().adjusted(18, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("\u2039 ") + QString::fromStdString(localizedString("common.back")));
    painter.setFont(font);
  }
  for (const auto& row : layoutRows()) {
    const bool selected =
        presets_ ? presets_->isActionKindRowSelected(row.kind) : model_.isActionKindRowSelected(row.kind);
    // The hover tint eases in and out with the pointer.
    HoverFade* fade = kindHoverFade(row.kind);
    fade->setHovered(model_.hoveredActionKind() == row.kind);
    const QRectF pill = QRectF(row.rect).adjusted(10, 0, -10, 0);
    if (selected || fade->value() > 0) {
      QColor fill = accent;
      if (!selected) fill.setAlphaF(0.08 * fade->value());
      QPainterPath path;
      path.addRoundedRect(pill, 8, 8);
      painter.fillPath(path, fill);
    }
    const QColor foreground = selected ? QColor(Qt::white) : label;
    const QColor iconColor = selected ? QColor(Qt::white) : (dark ? label : QColor(51, 51, 51));
    const QRectF icon(pill.left() + 8, pill.center().y() - 8, 16, 16);
    if (auto image = actionKindIconImage(row.kind, QSize(32, 32), iconColor, actionKindSidebarImages())) {
      painter.save();
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(icon, *image);
      painter.restore();
    }
    painter.setPen(foreground);
    const QRectF text(icon.right() + 6, pill.top(), pill.right() - 10 - icon.right() - 6, pill.height());
    const QString title = QString::fromStdString(localizedString(editor::actionKindTitleKey(row.kind)));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(text.width())));
  }
}

void MappingEditorSidebar::setThumbWheelPresets(editor::ThumbWheelPresetsEntry* entry) {
  presets_ = entry;
  presetsButton_->setEntry(entry);
  refresh();
}

void MappingEditorSidebar::refresh() {
  const QRect entry = thumbWheelPresetsRect();
  presetsButton_->setText(QString::fromStdString(localizedString("thumbWheel.presets.title")));
  if (!entry.isEmpty()) presetsButton_->setGeometry(entry);
  presetsButton_->setVisible(!entry.isEmpty());
  update();
}

QRect MappingEditorSidebar::thumbWheelPresetsRect() const {
  if (isChildSidebar() || !presets_ || !presets_->hasEntry()) return {};
  const auto rows = layoutRows();
  const int firstRow = rows.empty() ? kHeight / 2 : rows.front().rect.top();
  return QRect(0, firstRow - kGroupSpacing - kRowHeight, kWidth, kRowHeight);
}

bool MappingEditorSidebar::isChildSidebar() const {
  return model_.layout() == editor::MappingEditorLayout::actionLoopChild;
}

QRect MappingEditorSidebar::backRect() const {
  return isChildSidebar() ? QRect(0, 0, kWidth, kBackHeight) : QRect();
}

void MappingEditorSidebar::mousePressEvent(QMouseEvent* event) {
  if (backRect().contains(event->position().toPoint())) {
    model_.leaveActionLoopChildMode();
    refresh();
    if (changed_) changed_();
    return;
  }
  if (const auto row = rowAt(event->position().toPoint())) {
    if (presets_) {
      presets_->selectActionKind(row->kind);
    } else {
      model_.selectActionKind(row->kind);
    }
    refresh();
    if (changed_) changed_();
  }
}

void MappingEditorSidebar::mouseMoveEvent(QMouseEvent* event) {
  const auto previous = model_.hoveredActionKind();
  const auto row = rowAt(event->position().toPoint());
  if (previous && (!row || row->kind != *previous)) model_.updateHoveredActionKind(false, *previous);
  if (row) model_.updateHoveredActionKind(true, row->kind);
  if (model_.hoveredActionKind() != previous) update();
}

void MappingEditorSidebar::leaveEvent(QEvent*) { leaveKindRows(); }

bool MappingEditorSidebar::eventFilter(QObject* watched, QEvent* event) {
  // The pointer on the presets entry is off every kind row, however fast it came from one.
  if (watched == presetsButton_ && event->type() == QEvent::Enter) leaveKindRows();
  return QWidget::eventFilter(watched, event);
}

void MappingEditorSidebar::leaveKindRows() {
  if (const auto hovered = model_.hoveredActionKind()) {
    model_.updateHoveredActionKind(false, *hovered);
    update();
  }
}

}  // namespace corvane::ui
