#include "ui/editor/SequenceStepListView.h"

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/editor/SequenceGlyphs.h"
#include "ui/editor/SequenceWaitField.h"
#include "ui/titles/SymbolImages.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>

#include <utility>

namespace corvane::ui {

namespace sequence_step_list_view {

QString text(const std::string& s) { return QString::fromStdString(s); }

QFont rowFont(const QFont& base, int pixels, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

double waitSeconds(const ActionSequenceStep& step) {
  const auto* wait = std::get_if<ActionSequenceStep::Wait>(&step.value);
  return wait ? wait->seconds : 0;
}

// The wait a row edits in place: a delay row, or a raw row holding a wait step.
std::optional<double> rowWait(const ActionSequenceDisplayAction& action) {
  if (const auto* delay = std::get_if<ActionSequenceDisplayAction::Delay>(&action.kind)) return delay->seconds;
  if (const auto* raw = std::get_if<ActionSequenceDisplayAction::Raw>(&action.kind)) {
    if (raw->step.is<ActionSequenceStep::Wait>()) return waitSeconds(raw->step);
  }
  return std::nullopt;
}

}  // namespace sequence_step_list_view

namespace view = sequence_step_list_view;

SequenceStepListView::SequenceStepListView(editor::MappingEditorModel& model, std::function<void()> changed,
                                           QWidget* parent)
    : QScrollArea(parent), model_(model) {
  const bool compact = model.inputs().editsRadialSlot;
  setFrameShape(QFrame::NoFrame);
  setFixedSize(compact ? 323 : 386, compact ? 152 : 242);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(false);
  content_ = new SequenceStepListContent(model, std::move(changed), compact, this);
  setWidget(content_);
  // The list stands on the editor's surface: neither the viewport nor the content paints a fill.
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  refresh();
}

void SequenceStepListView::refresh() { content_->rebuild(); }

QPushButton* SequenceStepListView::waitButton(const Uuid& id) const {
  auto found = content_->waitButtons.find(id);
  return found == content_->waitButtons.end() ? nullptr : found->second;
}

QWidget* SequenceStepListView::waitEditor() const { return content_->waitEditor; }

QToolButton* SequenceStepListView::rowMenuButton(size_t row) const {
  return row < content_->menuButtons.size() ? content_->menuButtons[row] : nullptr;
}

QToolButton* SequenceStepListView::expandButton(size_t row) const {
  return row < content_->expandButtons.size() ? content_->expandButtons[row] : nullptr;
}

SequenceStepListContent::SequenceStepListContent(editor::MappingEditorModel& model, std::function<void()> changed,
                                                 bool compact, QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)), compact_(compact) {
  setAcceptDrops(true);
  setToolTip(view::text(localizedString("sequence.dragToReorder")));
}

void SequenceStepListContent::notify(ListRowPlacement placement) {
  rebuild(placement);
  if (changed_) changed_();
}

QWidget* SequenceStepListContent::makeValueWidget(const Uuid& id, double seconds, QRect frame, bool detail) {
  const auto& draft = model_.draft();
  if (draft.editingSequenceWaitID == id) {
    SequenceWaitField::Callbacks callbacks{
        [](const std::string& typed) { return editor::sequence_step_list::filteredWaitDraft(typed); },
        [this](const std::string& kept) { model_.setSequenceWaitEditingDraft(kept); },
        [this, id] {
          model_.finishSequenceWaitEditing(id, true);
          notify();
        },
        [this, id] {
          model_.finishSequenceWaitEditing(id, false);
          notify();
        }};
    auto* field = new SequenceWaitField(view::text(draft.sequenceWaitEditingDraft),
                                        view::text(localizedString("sequence.millisecondsUnit")), callbacks, this);
    field->setGeometry(frame.x(), frame.y() + (frame.height() - (detail ? 21 : 24)) / 2,
                       detail ? 130 : columnWidth(142, 74), detail ? 21 : 24);
    waitEditor = field;
    return field;
  }
  auto* button = new QPushButton(view::text(editor::sequence_step_list::waitText(seconds)), this);
  button->setFlat(true);
  button->setFont(view::rowFont(font(), detail ? 11 : 13, detail ? QFont::Normal : QFont::Medium));
  button->setAccessibleName(view::text(localizedString("sequence.wait")));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QString("QPushButton { border: none; text-align: left; padding: 0; color: %1; }")
          .arg(palette().color(QPalette::PlaceholderText).name(QColor::HexArgb)));
  button->setGeometry(frame);
  connect(button, &QPushButton::clicked, this, [this, id, seconds] {
    model_.beginSequenceWaitEditing(id, seconds);
    notify();
  });
  waitButtons[id] = button;
  return button;
}

void SequenceStepListContent::rebuild(ListRowPlacement placement) {
  for (const Child& child : children_) {
    child.widget->hide();
    child.widget->deleteLater();
  }
  children_.clear();
  waitButtons.clear();
  waitEditor = nullptr;
  menuButtons.clear();
  expandButtons.clear();
  lines_.clear();
  rows_ = model_.sequenceDisplaySteps();

  const auto& draft = model_.draft();
  const ButtonNameKeys names = model_.inputs().outputButtonNameKeys.value_or(model_.inputs().buttonNameKeys);
  const int width = rowWidth();
  const int trailing = columnWidth(148, 98);
  int y = 0;
  std::map<Uuid, Placed> placed;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const auto& row = rows_[i];
    Placed& place = placed[row.id];
    place.top = place.drawnTop = y;
    if (auto kept = placed_.find(row.id); kept != placed_.end()) {
      // A row shown before comes from where it is drawn.
      place.drawnTop = kept->second.drawnTop;
      place.slide = std::exchange(kept->second.slide, nullptr);
    }
    auto keep = [&](QWidget* child) { children_.push_back({child, i, child->pos()}); };
    Line line{QRect(0, y, width, SequenceStepListView::kRowHeight), false, i, std::nullopt, row.id, {}, {}, {}};
    if (!view::rowWait(row.action)) {
      setLineValue(line, QRect(width - 8 - trailing, y, trailing - 44, SequenceStepListView::kRowHeight),
                   view::rowFont(font(), 13, QFont::Medium),
                   editor::sequence_step_list::displayStepValueText(row.action, names),
                   editor::sequence_step_list::displayStepValueText(row.action, names, ModifierNaming::glyphs));
    }
    lines_.push_back(line);
    const int trailingX = width - 8 - trailing;
    int valueRight = width - 8;

    // Trailing cells, right to left: the row menu, the expand button, the value.
    auto* menuButton = new QToolButton(this);
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet("QToolButton::menu-indicator { image: none; }");
    menuButton->setIcon(QIcon(QPixmap::fromImage(sequenceGlyphImage(SequenceGlyph::ellipsis, QSize(26, 26),
                                                                    palette().color(QPalette::WindowText), 0.5))));
    menuButton->setIconSize(QSize(13, 13));  // the ellipsis at 13 points
    menuButton->setGeometry(valueRight - 22, y + 4, 22, 22);
    // Its picture is an ellipsis: the name says what it is for, and for which row.
    menuButton->setAccessibleName(
        view::text(formatLocalized(localizedString("sequence.stepMenuFormat"), {static_cast<int64_t>(i + 1)})));
    auto* menu = new QMenu(menuButton);
    QAction* up = menu->addAction(view::text(localizedString("sequence.moveUp")));
    QAction* down = menu->addAction(view::text(localizedString("sequence.moveDown")));
    menu->addSeparator();
    QAction* remove = menu->addAction(view::text(localizedString("sequence.delete")));
    up->setEnabled(i > 0);
    down->setEnabled(i + 1 < rows_.size());
    connect(up, &QAction::triggered, this, [this, i] {
      model_.moveSequenceDisplayStep(i, -1);
      notify();
    });
    connect(down, &QAction::triggered, this, [this, i] {
      model_.moveSequenceDisplayStep(i, +1);
      notify();
    });
    connect(remove, &QAction::triggered, this, [this, row] {
      model_.deleteSequenceDisplayStep(row);
      notify();
    });
    menuButton->setMenu(menu);
    menuButtons.push_back(menuButton);
    keep(menuButton);
    valueRight -= 22;

    QToolButton* expand = nullptr;
    if (editor::sequence_step_list::isExpandable(row.action)) {
      expand = new QToolButton(this);
      expand->setAutoRaise(true);
      const bool expanded = model_.isSequenceStepExpanded(row.id);
      QColor tint = palette().color(QPalette::WindowText);
      tint.setAlphaF(0.58);
      expand->setIcon(QIcon(QPixmap::fromImage(sequenceGlyphImage(
          expanded ? SequenceGlyph::chevronDown : SequenceGlyph::chevronRight, QSize(20, 20), tint, 1))));
      expand->setAccessibleName(
          view::text(localizedString(expanded ? "sequence.collapseDetails" : "sequence.expandDetails")));
      expand->setIconSize(QSize(10, 10));  // the chevron at 10 points
      expand->setGeometry(valueRight - 20, y + 4, 20, 22);
      connect(expand, &QToolButton::clicked, this, [this, id = row.id] {
        model_.toggleSequenceStepExpansion(id);
        notify();
      });
      keep(expand);
      valueRight -= 20;
    }
    expandButtons.push_back(expand);

    if (const auto wait = view::rowWait(row.action)) {
      keep(makeValueWidget(row.id, *wait, QRect(trailingX, y + 3, valueRight - trailingX, 24), false));
    }

    y += SequenceStepListView::kRowHeight;
    const auto& range = row.action.sourceStepRange;
    if (model_.isSequenceStepExpanded(row.id) && range.upperBound <= draft.sequenceSteps.size()) {
      for (size_t s = range.lowerBound; s < range.upperBound; ++s) {
        const auto& step = draft.sequenceSteps[s];
        Line detail{QRect(0, y, width, SequenceStepListView::kDetailRowHeight), true, i, s, step.id, {}, {}, {}};
        if (!step.action.is<ActionSequenceStep::Wait>()) {
          setLineValue(detail, QRect(42 + 112 + 5, y, width - 30 - 159, SequenceStepListView::kDetailRowHeight),
                       view::rowFont(font(), 11, QFont::Normal),
                       editor::sequence_step_list::stepDetailText(step.action, names),
                       editor::sequence_step_list::stepDetailText(step.action, names, ModifierNaming::glyphs));
        }
        lines_.push_back(detail);
        if (step.action.is<ActionSequenceStep::Wait>()) {
          keep(makeValueWidget(step.id, view::waitSeconds(step.action),
                               QRect(42 + 112 + 5, y, width - 30 - 159, 21), true));
        }
        y += SequenceStepListView::kDetailRowHeight;
      }
    }
  }
  if (rows_.empty()) y = SequenceStepListView::kRowHeight;
  resize(width, y);
  for (auto& [id, gone] : placed_) delete gone.slide;
  placed_ = std::move(placed);
  for (auto& [id, place] : placed_) {
    placeListRow(place.slide, this, QPoint(0, place.drawnTop), QPoint(0, place.top), placement,
                 [this, id = id](QPoint at) { drawRowAt(id, at.y()); });
    drawRowAt(id, place.drawnTop);  // the new controls too, where a slide on its way is
  }
  for (const Child& child : children_) child.widget->show();
  update();
}

void SequenceStepListContent::drawRowAt(const Uuid& rowID, int top) {
  auto placed = placed_.find(rowID);
  if (placed == placed_.end()) return;
  placed->second.drawnTop = top;
  for (const Child& child : children_) {
    if (rows_[child.rowIndex].id == rowID) child.widget->move(child.place + QPoint(0, top - placed->second.top));
  }
  update();
}

int SequenceStepListContent::rowOffset(size_t rowIndex) const {
  auto placed = placed_.find(rows_[rowIndex].id);
  return placed == placed_.end() ? 0 : placed->second.drawnTop - placed->second.top;
}

std::optional<int> SequenceStepListContent::drawnTop(const Uuid& rowID) const {
  auto placed = placed_.find(rowID);
  if (placed == placed_.end()) return std::nullopt;
  return placed->second.drawnTop;
}

QVariantAnimation* SequenceStepListContent::slide(const Uuid& rowID) const {
  auto placed = placed_.find(rowID);
  return placed == placed_.end() ? nullptr : placed->second.slide;
}

void SequenceStepListContent::setLineValue(Line& line, QRect rect, const QFont& font, const std::string& named,
                                           const std::string& glyphs) const {
  // To the fraction of a pixel: a width rounded down would pass a text the drawing then cuts.
  const QFontMetricsF metrics(font);
  const auto fitted = fittedModifierText(named, glyphs, [&](const std::string& t) {
    return metrics.horizontalAdvance(view::text(t)) <= rect.width();
  });
  line.valueRect = rect;
  line.valueText = view::text(fitted.text);
  line.valueToolTip = view::text(fitted.toolTip);
  // A value cut short even so (a long button's name) is shown whole on hover.
  if (line.valueToolTip.isEmpty() && metrics.horizontalAdvance(line.valueText) > rect.width()) {
    line.valueToolTip = line.valueText;
  }
}

bool SequenceStepListContent::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // Over a value drawn with glyphs, the names they stand for; elsewhere the list's own tip.
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    for (const auto& line : lines_) {
      if (line.valueToolTip.isEmpty() || !line.valueRect.contains(at)) continue;
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), line.valueToolTip, this, line.valueRect);
      return true;
    }
  }
  return QWidget::event(event);
}

int SequenceStepListContent::contentHeight() const {
  const auto& draft = model_.draft();
  int height = 0;
  for (const auto& row : rows_) {
    height += SequenceStepListView::kRowHeight;
    const auto& range = row.action.sourceStepRange;
    if (model_.isSequenceStepExpanded(row.id) && range.upperBound <= draft.sequenceSteps.size())
      height += int(range.upperBound - range.lowerBound) * SequenceStepListView::kDetailRowHeight;
  }
  return rows_.empty() ? SequenceStepListView::kRowHeight : height;
}

int SequenceStepListContent::rowWidth() const {
  const int full = columnWidth(386, 323);
  // Taller than the list: the vertical scroll bar takes its room beside the rows, which narrow
  // for it rather than scroll sideways.
  const QWidget* viewport = parentWidget();
  const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (!area || contentHeight() <= area->maximumViewportSize().height()) return full;
  return full - area->verticalScrollBar()->sizeHint().width();
}

std::optional<size_t> SequenceStepListContent::rowAt(QPoint point) const {
  for (const auto& line : lines_) {
    if (line.rect.contains(point)) return line.rowIndex;
  }
  return std::nullopt;
}

void SequenceStepListContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& p = palette();
  const QColor label = p.color(QPalette::WindowText);
  const QColor secondary = p.color(QPalette::PlaceholderText);
  const QColor accent = p.color(QPalette::Highlight);
  const QColor divider = contentListDividerColor(p);
  const auto& draft = model_.draft();
  const int leading = columnWidth(218, 205);

  if (rows_.empty()) {
    const QRect r(8, 0, width() - 16, SequenceStepListView::kRowHeight);
    if (auto image = tintedSymbolImage("keyboard", QSize(26, 26), accent)) {
      painter.drawImage(QRectF(r.left(), r.center().y() - 6.5, 13, 13), *image);
    }
    painter.setFont(view::rowFont(font(), 13, QFont::Medium));
    painter.setPen(secondary);
    painter.drawText(r.adjusted(21, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, view::text(localizedString("sequence.empty")));
    painter.fillRect(QRect(0, SequenceStepListView::kRowHeight - 1, width(), 1), divider);
    return;
  }
  for (const auto& line : lines_) {
    const QRect r = line.rect;
    // A row sliding to its place is drawn where it has got to, its detail rows with it.
    painter.save();
    painter.translate(0, rowOffset(*line.rowIndex));
    if (!line.isDetail) {
      const auto& row = rows_[*line.rowIndex];
      painter.setFont(view::rowFont(font(), 13, QFont::Medium));
      painter.setPen(secondary);
      painter.drawText(QRect(0, r.top(), 8, r.height()), Qt::AlignCenter, QString::fromUtf8("\u2261"));
      painter.setPen(label);
      painter.drawText(QRect(16, r.top(), 20, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::number(*line.rowIndex + 1));
      drawSequenceStepIcon(painter, QRectF(44, r.center().y() - 7, 14, 14),
                           editor::sequence_step_list::displayStepMode(row.action), accent, 1);
      const QRect title(64, r.top(), leading - 64, r.height());
      const QString titleText = view::text(editor::sequence_step_list::displayStepTitle(row.action));
      painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                       painter.fontMetrics().elidedText(titleText, Qt::ElideRight, title.width()));
      if (!line.valueText.isEmpty()) {
        painter.setPen(secondary);
        painter.drawText(line.valueRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(line.valueText, Qt::ElideRight, line.valueRect.width()));
      }
      painter.fillRect(QRect(0, r.bottom(), width(), 1), divider);
    } else {
      QColor band = label;
      band.setAlphaF(0.018);
      painter.fillRect(r, band);
      const auto& step = draft.sequenceSteps[*line.stepIndex].action;
      // After 42 points, the icon (14) and the title 5 apart in 112.
      drawSequenceStepIcon(painter, QRectF(42, r.center().y() - 7, 14, 14), editor::sequenceDraftMode(step), accent,
                           0.78);
      painter.setFont(view::rowFont(font(), 11, QFont::Normal));
      painter.setPen(secondary);
      const QRect title(61, r.top(), 112 - 19, r.height());
      painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                       painter.fontMetrics().elidedText(view::text(editor::sequence_step_list::stepTitle(step)),
                                                        Qt::ElideRight, title.width()));
      if (!line.valueText.isEmpty()) {
        painter.drawText(line.valueRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(line.valueText, Qt::ElideRight, line.valueRect.width()));
      }
    }
    painter.restore();
  }
}

void SequenceStepListContent::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = event->position().toPoint();
  pressRow_ = rowAt(*pressPoint_);
}

void SequenceStepListContent::mouseMoveEvent(QMouseEvent* event) {
  if (!pressPoint_ || !pressRow_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - *pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
  const Uuid id = rows_[*pressRow_].id;
  pressPoint_.reset();
  model_.beginSequenceStepDrag(id);
  runListRowDrag(*this, SequenceStepListView::kDragMimeType, id, dragRunner, dragging_);
}

void SequenceStepListContent::dragEnterEvent(QDragEnterEvent* event) {
  // Only this list's own drags: text dragged in from elsewhere is never taken.
  if (dragging_ && event->mimeData()->hasFormat(SequenceStepListView::kDragMimeType)) {
    dropRow_.reset();  // coming in, the pointer enters the row it is over
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void SequenceStepListContent::dragLeaveEvent(QDragLeaveEvent*) { dropRow_.reset(); }

std::optional<Uuid> SequenceStepListContent::rowIDAt(QPoint point) const {
  const auto row = rowAt(point);
  if (!row) return std::nullopt;
  return rows_[*row].id;
}

void SequenceStepListContent::dragMoveEvent(QDragMoveEvent* event) {
  if (!dragging_ || !event->mimeData()->hasFormat(SequenceStepListView::kDragMimeType)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The dragged row moves when the pointer enters another row, not as it moves within one: over
  // a row taller than the dragged one, each motion would send it back and forth.
  const QPoint at = event->position().toPoint();
  const auto over = rowIDAt(at);
  if (over == dropRow_) return;
  dropRow_ = over;
  if (!over) return;
  const std::string payload = event->mimeData()->data(SequenceStepListView::kDragMimeType).toStdString();
  if (!model_.sequenceDropEntered(*over, payload)) return;
  notify(ListRowPlacement::slide);
  // The row that took the place under the pointer was not entered by it.
  dropRow_ = rowIDAt(at);
}

void SequenceStepListContent::dropEvent(QDropEvent* event) {
  dropRow_.reset();
  const std::string payload = event->mimeData()->data(SequenceStepListView::kDragMimeType).toStdString();
  // Answer yes only when the drop was this list's own drag.
  if (dragging_ && model_.performSequenceDrop(payload)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace corvane::ui
