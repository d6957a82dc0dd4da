#include "ui/editor/EditorOptionViews.h"

#include "app/settings/NativeTrackingSlider.h"
#include "ui/controls/SettingsSliders.h"

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/common/Appearance.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/profile/ProfileControls.h"
#include "ui/titles/SymbolImages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace corvane::ui {

namespace editor_option_views {

// The rounded background and outline of a tile or option button.
void drawOptionBackground(QPainter& painter, const QRectF& rect, double radius, const editor::OptionColors& colors,
                          const QPalette& palette) {
  const QColor accent = palette.color(QPalette::Highlight);
  const QColor secondary = palette.color(QPalette::WindowText);
  const QColor base = colors.accentFill ? accent : secondary;
  QPainterPath path;
  path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(path, withAlpha(base, colors.fillAlpha));
  painter.setPen(QPen(withAlpha(base, colors.outlineAlpha), 1));
  painter.drawPath(path);
}

void drawCheckBox(QPainter& painter, const QRectF& box, double radius, bool on, int checkmarkPixels,
                  const QPalette& palette, double offOutlineAlpha) {
  const QColor accent = palette.color(QPalette::Highlight);
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  painter.fillPath(path, on ? accent : palette.color(QPalette::Base));
  painter.setPen(QPen(on ? accent : withAlpha(palette.color(QPalette::WindowText), offOutlineAlpha), 1));
  painter.drawPath(path);
  if (on) {
    // The check mark, drawn at the mark's size in white.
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
}

}  // namespace editor_option_views

// ----- option tile -----

OptionTile::OptionTile(std::string symbolName, std::optional<QImage> image, const QString& title, bool compact,
                       QWidget* parent)
    : QAbstractButton(parent), symbolName_(std::move(symbolName)), image_(std::move(image)), compact_(compact) {
  setText(title);
  setAccessibleName(title);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(editor::optionTileMetrics(compact).minimumHeight);
}

void OptionTile::setSelected(bool selected) {
  selected_ = selected;
  update();
}

QSize OptionTile::sizeHint() const {
  const auto m = editor::optionTileMetrics(compact_);
  return QSize(150, m.minimumHeight);
}

void OptionTile::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void OptionTile::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void OptionTile::paintEvent(QPaintEvent*) {
  namespace v = editor_option_views;
  const auto m = editor::optionTileMetrics(compact_);
  const auto colors = editor::optionTileColors(selected_, hovered_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  v::drawOptionBackground(painter, rect(), m.radius, colors, palette());
  const QColor content = colors.accentContent ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
  double x = m.padding;
  const double cy = height() / 2.0;
  v::drawCheckBox(painter, QRectF(x, cy - m.checkbox / 2.0, m.checkbox, m.checkbox), 5, selected_, m.checkmarkPixels,
                  palette(), 0.35);
  x += m.checkbox + m.spacing;
  const QRectF icon(x, cy - m.iconFrame / 2.0, m.iconFrame, m.iconFrame);
  if (image_) {
    painter.drawImage(icon, *image_);
  } else if (auto symbol = tintedSymbolImage(symbolName_, QSize(m.iconFrame * 2, m.iconFrame * 2), content)) {
    painter.drawImage(icon.adjusted(1, 1, -1, -1), *symbol);
  }
  x += m.iconFrame + m.spacing;
  painter.setFont(editorFont(m.fontPixels, QFont::Medium));
  painter.setPen(content);
  painter.drawText(QRectF(x, 0, width() - x - m.padding, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                   text());
}

// ----- switch row -----

ToggleLine::ToggleLine(const QString& text, bool compact, QWidget* parent) : QAbstractButton(parent), compact_(compact) {
  setText(text);
  setAccessibleName(text);
  setCheckable(true);
  setMouseTracking(true);
  setFixedHeight(editor::toggleLineMetrics(compact).height);
}

QSize ToggleLine::sizeHint() const {
  const auto m = editor::toggleLineMetrics(compact_);
  QFontMetrics metrics(editorFont(13, QFont::Normal));
  return QSize(2 * m.padding + m.checkbox + m.spacing + metrics.horizontalAdvance(text()) + 2, m.height);
}

void ToggleLine::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ToggleLine::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void ToggleLine::paintEvent(QPaintEvent*) {
  namespace v = editor_option_views;
  const auto m = editor::toggleLineMetrics(compact_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hovered_) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(path, withAlpha(palette().color(QPalette::Highlight), 0.07));
  }
  const double cy = height() / 2.0;
  v::drawCheckBox(painter, QRectF(m.padding, cy - m.checkbox / 2.0, m.checkbox, m.checkbox), 6, isChecked(),
                  m.checkmarkPixels, palette(), 0.28);
  painter.setFont(editorFont(13, QFont::Normal));
  painter.setPen(palette().color(QPalette::WindowText));
  const double x = m.padding + m.checkbox + m.spacing;
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ----- summary icon -----

SummaryIcon::SummaryIcon(std::string symbolName, std::optional<QImage> image, bool imageIsTemplate, QColor tint,
                         QWidget* parent)
    : QWidget(parent), symbolName_(std::move(symbolName)), image_(std::move(image)), template_(imageIsTemplate),
      tint_(tint) {
  setFixedSize(24, 24);
}

void SummaryIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (image_) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(clip);
    if (template_) {
      // A template image takes the tint.
      painter.drawImage(QRectF(rect()), editorTemplateImage(*image_, tint_));
    } else {
      painter.drawImage(QRectF(rect()), *image_);
    }
    return;
  }
  if (auto symbol = tintedSymbolImage(symbolName_, QSize(40, 40), tint_)) {
    painter.drawImage(QRectF(2, 2, 20, 20), *symbol);
  }
}

// ----- rows and panels -----

namespace editor_option_views {

// One restore-policy button, painted by its state.
class RestorePolicyButton : public QAbstractButton {
 public:
  RestorePolicyButton(ScreenZoomRestorePolicy policy, const QString& title,
                      editor::HoverTracker<ScreenZoomRestorePolicy>& hover, std::function<bool()> selected,
                      QWidget* parent)
      : QAbstractButton(parent), policy_(policy), hover_(hover), selected_(std::move(selected)) {
    setText(title);
    setAccessibleName(title);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void enterEvent(QEnterEvent*) override {
    hover_.enter(policy_);
    parentWidget()->update();
  }
  void leaveEvent(QEvent*) override {
    hover_.leave(policy_);
    parentWidget()->update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = selected_();
    const auto colors = editor::restorePolicyButtonColors(selected, hover_.hovered == policy_);
    drawOptionBackground(painter, rect(), 8, colors, palette());
    painter.setFont(editorFont(10, QFont::Medium));
    painter.setPen(colors.accentContent ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    painter.drawText(QRectF(rect()).adjusted(4, 0, -4, 0), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8));
  }

 private:
  ScreenZoomRestorePolicy policy_;
  editor::HoverTracker<ScreenZoomRestorePolicy>& hover_;
  std::function<bool()> selected_;
};

// Holds the row's hover state for its buttons.
class RestorePolicyRow : public QWidget {
 public:
  using QWidget::QWidget;
  editor::HoverTracker<ScreenZoomRestorePolicy> hover;
};

}  // namespace editor_option_views

QWidget* makeZoomRestorePolicyRow(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent) {
  namespace v = editor_option_views;
  auto* row = new v::RestorePolicyRow(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  auto* title = new QLabel(QString::fromStdString(localizedString("zoom.restorePolicy.title")), row);
  title->setFont(editorFont(10, QFont::DemiBold));
  auto* hint = new QLabel(QString::fromStdString(localizedString("zoom.restorePolicy.hint")), row);
  hint->setFont(editorFont(9, QFont::Normal));
  QPalette hp = hint->palette();
  hp.setColor(QPalette::WindowText, withAlpha(hp.color(QPalette::WindowText), 0.6));
  hint->setPalette(hp);
  header->addWidget(title);
  header->addStretch(1);
  header->addWidget(hint);
  column->addLayout(header);
  auto* options = new QHBoxLayout;
  options->setSpacing(6);
  for (const auto& [policy, text] : editor::restorePolicyOptions()) {
    auto* button = new v::RestorePolicyButton(
        policy, QString::fromStdString(text), row->hover,
        [&model, p = policy] { return model.draft().screenZoomRestorePolicy == p; }, row);
    QObject::connect(button, &QAbstractButton::clicked, row, [&model, row, changed, p = policy] {
      model.edit([&](editor::MappingEditorDraft& d) { d.screenZoomRestorePolicy = p; });
      row->update();
      for (auto* child : row->findChildren<QAbstractButton*>()) child->update();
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
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  std::vector<std::pair<MusicControlAction, OptionTile*>> tiles;
  int index = 0;
  for (const auto& option : editor::mediaOptions()) {
    auto* tile = new OptionTile(std::string(option.symbolName), std::nullopt,
                                QString::fromStdString(musicControlActionTitle(option.action)), false, grid);
    tile->setSelected(model.draft().musicAction == option.action);
    layout->addWidget(tile, index / columns, index % columns);
    ++index;
    QObject::connect(tile, &QAbstractButton::clicked, grid, [&model, grid, changed, action = option.action] {
      model.edit([&](editor::MappingEditorDraft& d) { d.musicAction = action; });
      for (auto* t : grid->findChildren<OptionTile*>()) {
        t->setSelected(t->accessibleName() == QString::fromStdString(musicControlActionTitle(action)));
      }
      if (changed) changed();
    });
  }
  return grid;
}

QWidget* makeCursorSnappingOptions(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* picker = new QComboBox(box);
  picker->setFixedWidth(210);
  auto* items = new QStandardItemModel(picker);
  for (const auto& option : editor::cursorSnappingTargetOptions()) {
    auto* item = new QStandardItem(QString::fromStdString(option.title));
    item->setEnabled(option.isEnabled);
    item->setData(static_cast<int>(option.target));
    items->appendRow(item);
    if (model.draft().cursorSnappingAction.target == option.target) picker->setCurrentIndex(items->rowCount() - 1);
  }
  picker->setModel(items);
  picker->setCurrentIndex(static_cast<int>(model.draft().cursorSnappingAction.target));
  QObject::connect(picker, &QComboBox::activated, box, [&model, items, changed](int index) {
    const auto target = static_cast<CursorSnappingAction::Target>(items->item(index)->data().toInt());
    model.edit([&](editor::MappingEditorDraft& d) { d.cursorSnappingAction.target = target; });
    if (changed) changed();
  });
  column->addWidget(picker, 0, Qt::AlignLeft);
  for (auto which : {editor::CursorSnappingSwitch::clickAfterMove, editor::CursorSnappingSwitch::returnAfterClick,
                     editor::CursorSnappingSwitch::moveInstantly}) {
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

QWidget* makeNoActionPanel(QWidget* parent) {
  namespace v = editor_option_views;
  auto* panel = new QWidget(parent);
  auto* column = new QVBoxLayout(panel);
  column->setSpacing(6);
  column->addStretch(1);
  auto* icon = new QLabel(panel);
  const QColor secondary = withAlpha(panel->palette().color(QPalette::WindowText), 0.65 * 0.6);
  if (auto image = tintedSymbolImage("nosign", QSize(68, 68), secondary)) icon->setPixmap(QPixmap::fromImage(*image).scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* title = new QLabel(QString::fromStdString(localizedString("action.noActionDescription")), panel);
  title->setFont(editorFont(15, QFont::Medium));
  auto* detail = new QLabel(QString::fromStdString(localizedString("action.noActionDetail")), panel);
  detail->setFont(editorFont(11, QFont::Normal));
  detail->setWordWrap(true);
  detail->setAlignment(Qt::AlignCenter);
  detail->setFixedWidth(300);
  detail->setMinimumHeight(detail->heightForWidth(300));
  for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title), static_cast<QWidget*>(detail)}) {
    column->addWidget(w, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return panel;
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
