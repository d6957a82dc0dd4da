#include "ui/editor/MacroLibraryPopoverView.h"

#include <algorithm>

#include "core/foundation/Localization.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/profile/ProfileControls.h"
#include "ui/common/Appearance.h"
#include "ui/controls/WindowSurfaces.h"
#include "ui/titles/SymbolImages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace macro_library_view {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The header's buttons: a new document and a new folder, each with its badge.
constexpr std::string_view kNewMacroSymbol = "doc.badge.plus";
constexpr std::string_view kNewGroupSymbol = "folder.badge.plus";

void tintButton(QToolButton* button, std::string_view symbol, int iconPixels, const QColor& tint) {
  if (auto image = tintedSymbolImage(symbol, QSize(iconPixels * 2, iconPixels * 2), tint)) {
    button->setIcon(QIcon(QPixmap::fromImage(*image)));
    button->setIconSize(QSize(iconPixels, iconPixels));
  }
}

// The faint rounded box behind the library's list. It is a widget of its own, above the
// popover's surface and below the list, and follows the list's place.
class MacroLibraryBoxTint final : public QWidget {
 public:
  MacroLibraryBoxTint(QWidget* box, QWidget* parent) : QWidget(parent), box_(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    box->installEventFilter(this);
    setGeometry(box->geometry());
    stackUnder(box);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
      setGeometry(box_->geometry());
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, withAlpha(palette().color(QPalette::WindowText), 0.04));
  }

 private:
  QWidget* box_;
};

QToolButton* symbolButton(std::string_view symbol, int size, int iconPixels, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFixedSize(size, size == 16 ? 16 : 24);
  button->setFocusPolicy(Qt::NoFocus);
  tintButton(button, symbol, iconPixels, parent->palette().color(QPalette::WindowText));
  button->setStyleSheet("QToolButton { border: none; background: transparent; }");
  return button;
}

}  // namespace macro_library_view


// ----- one row -----

MacroLibraryRowView::MacroLibraryRowView(editor::MacroLibraryRowState state, bool isExpanded, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), state_(std::move(state)), isExpanded_(isExpanded), actions_(std::move(actions)) {
  setFixedHeight(kHeight);
  setMouseTracking(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 0, 12, 0);
  layout->setSpacing(6);
  title_ = new QLabel(macro_library_view::qs(state_.title), this);
  title_->setFont(editorFont(11, state_.isGroup ? QFont::Bold : QFont::Medium));
  title_->setFixedHeight(16);
  title_->setTextInteractionFlags(Qt::NoTextInteraction);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  editor_ = new QLineEdit(this);
  editor_->setFont(editorFont(11, QFont::Medium));
  editor_->setFixedHeight(22);
  editor_->hide();
  editor_->installEventFilter(this);
  QObject::connect(editor_, &QLineEdit::returnPressed, this, [this] { endRename(true, true); });
  QObject::connect(editor_, &QLineEdit::editingFinished, this, [this] { endRename(true, true); });
  layout->addWidget(title_, 1);
  layout->addWidget(editor_, 1);
  auto* actionBox = new QWidget(this);
  actionBox->setFixedSize(30, 24);
  auto* actionLayout = new QHBoxLayout(actionBox);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  actionLayout->setSpacing(4);
  copy_ = macro_library_view::symbolButton("doc.on.clipboard", 13, 12, this);
  more_ = macro_library_view::symbolButton("ellipsis", 13, 12, this);
  copy_->setFixedSize(13, 24);
  more_->setFixedSize(13, 24);
  more_->setAccessibleName(macro_library_view::qs(localizedString("common.more")));
  copy_->setAccessibleName(macro_library_view::qs(localizedString("macro.copy")));
  actionLayout->addWidget(copy_);
  actionLayout->addWidget(more_);
  layout->addWidget(actionBox);
  QObject::connect(copy_, &QToolButton::clicked, this, [this] {
    if (actions_.copy) actions_.copy();
  });
  QObject::connect(more_, &QToolButton::clicked, this, [this] { showMoreMenu(); });
  updateAppearance();
}

void MacroLibraryRowView::setSelected(bool selected) {
  state_.isSelected = selected;
  updateAppearance();
}

void MacroLibraryRowView::setHovered(bool hovered) {
  state_.isHovered = hovered;
  updateAppearance();
}

void MacroLibraryRowView::updateAppearance() {
  const bool actionsVisible = state_.actionsVisible();
  copy_->setVisible(actionsVisible);
  more_->setVisible(actionsVisible);
  title_->setVisible(!state_.isRenaming());
  editor_->setVisible(state_.isRenaming());
  QPalette p = title_->palette();
  p.setColor(QPalette::WindowText, withAlpha(palette().color(QPalette::WindowText), state_.titleAlpha()));
  title_->setPalette(p);
  update();
}

void MacroLibraryRowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) updateAppearance();
}

bool MacroLibraryRowView::beginRename() {
  if (!actions_.rename || !state_.beginRename()) return false;
  editor_->setText(macro_library_view::qs(state_.editableTitle));
  updateAppearance();
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
  return true;
}

void MacroLibraryRowView::endRename(bool commit, bool resignFocus) {
  if (!state_.isRenaming()) return;
  const auto reported = state_.endRename(commit, editor_->text().toStdString());
  title_->setText(macro_library_view::qs(state_.titleAfterRename(reported)));
  if (resignFocus) editor_->clearFocus();
  updateAppearance();
  if (reported && actions_.rename) actions_.rename(*reported);
}

bool MacroLibraryRowView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    endRename(false, true);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MacroLibraryRowView::showMoreMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (auto item : state_.moreMenu()) {
    switch (item) {
      case editor::MacroLibraryRowState::MoreItem::rename:
        menu->addAction(macro_library_view::qs(localizedString("macro.rename")), this, [this] {
          if (actions_.requestRename) actions_.requestRename();
        });
        break;
      case editor::MacroLibraryRowState::MoreItem::separator: menu->addSeparator(); break;
      case editor::MacroLibraryRowState::MoreItem::remove:
        menu->addAction(macro_library_view::qs(localizedString("macro.delete")), this, [this] {
          if (actions_.remove) actions_.remove();
        });
        break;
    }
  }
  menu->popup(more_->mapToGlobal(QPoint(0, 0)));
}

void MacroLibraryRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor label = palette().color(QPalette::WindowText);
  if (const double alpha = state_.tintAlpha(); alpha > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
    painter.fillPath(path, withAlpha(label, alpha));
  }
  if (state_.isGroup) {
    // The disclosure triangle in the first 12 points.
    QPainterPath triangle;
    const QPointF c(6, height() / 2.0);
    if (isExpanded_) {
      triangle.moveTo(c + QPointF(-3.5, -2));
      triangle.lineTo(c + QPointF(3.5, -2));
      triangle.lineTo(c + QPointF(0, 2.5));
    } else {
      triangle.moveTo(c + QPointF(-2, -3.5));
      triangle.lineTo(c + QPointF(2.5, 0));
      triangle.lineTo(c + QPointF(-2, 3.5));
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, withAlpha(label, 0.5));
  } else if (state_.dragHandleVisible()) {
    painter.setFont(editorFont(11, QFont::Medium));
    painter.setPen(withAlpha(label, 0.85));
    painter.drawText(QRectF(6, (height() - 16) / 2.0, 8, 16), Qt::AlignCenter, QString(QChar(0x283F)));
  }
}

void MacroLibraryRowView::contextMenuEvent(QContextMenuEvent* event) {
  if (actions_.contextMenu) actions_.contextMenu(event->globalPos());
}

void MacroLibraryRowView::enterEvent(QEnterEvent*) { setHovered(true); }
void MacroLibraryRowView::leaveEvent(QEvent*) { setHovered(false); }

void MacroLibraryRowView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  const auto zone = state_.hitZone(p.x(), title_->geometry().contains(p), false);
  if (zone == editor::MacroLibraryRowState::HitZone::disclosure) {
    if (actions_.toggleDisclosure) actions_.toggleDisclosure();
    return;
  }
  pressPoint_ = p;
  pressed_ = true;
  if (actions_.choose) actions_.choose();
}

void MacroLibraryRowView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->buttons() & Qt::LeftButton) && !state_.isGroup && !state_.isRenaming() &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    pressed_ = false;
    if (actions_.startDrag) actions_.startDrag();
  }
}

void MacroLibraryRowView::mouseDoubleClickEvent(QMouseEvent* event) {
  const double x = event->position().x();
  if (editor::MacroLibraryPopoverModel::doubleClickStartsRename(x, 0, width()) && actions_.requestRename) {
    actions_.requestRename();
  }
}

// ----- the popover -----

MacroLibraryPopoverView::MacroLibraryPopoverView(editor::MacroLibraryPopoverModel& model, QWidget* parent)
    : QFrame(parent), model_(model) {
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(2);

  auto* header = new QWidget(this);
  header->setFixedHeight(24);
  auto* headerLayout = new QHBoxLayout(header);
  // The title 8 points in from the left edge, the search field 8 in from the right.
  headerLayout->setContentsMargins(8, 0, 8, 0);
  headerLayout->setSpacing(0);
  header_ = new QLabel(header);
  header_->setFont(editorFont(11, QFont::Bold));
  QPalette hp = header_->palette();
  hp.setColor(QPalette::WindowText, withAlpha(palette().color(QPalette::WindowText), 0.5));
  header_->setPalette(hp);
  newMacro_ = macro_library_view::symbolButton(macro_library_view::kNewMacroSymbol, 16, 12, header);
  newGroup_ = macro_library_view::symbolButton(macro_library_view::kNewGroupSymbol, 16, 12, header);
  newMacro_->setToolTip(macro_library_view::qs(localizedString("macro.new")));
  newMacro_->setAccessibleName(newMacro_->toolTip());
  newGroup_->setToolTip(macro_library_view::qs(localizedString("macro.group.create")));
  newGroup_->setAccessibleName(newGroup_->toolTip());
  search_ = new QLineEdit(header);
  search_->setPlaceholderText(macro_library_view::qs(localizedString("macro.library.search")));
  search_->setFont(editorFont(11, QFont::Normal));
  search_->setFixedSize(78, 22);
  search_->setText(macro_library_view::qs(model_.searchQuery()));
  setHeaderText(macro_library_view::qs(localizedString("macro.library.title")));
  headerLayout->addWidget(header_);
  headerLayout->addSpacing(6);
  headerLayout->addWidget(newMacro_);
  headerLayout->addSpacing(4);
  headerLayout->addWidget(newGroup_);
  headerLayout->addStretch(1);
  headerLayout->addWidget(search_, 0, Qt::AlignTop);
  column->addWidget(header);

  auto* box = new QScrollArea(this);
  box_ = box;
  box->setFixedHeight(196);
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget(box);
  list_->setAutoFillBackground(false);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(8, 2, 8, 2);
  listLayout_->setSpacing(0);
  box->setWidget(list_);
  // The list stands on the popover's surface: neither it nor the viewport paints a fill.
  list_->setAutoFillBackground(false);
  box->viewport()->setAutoFillBackground(false);
  column->addWidget(box);
  new macro_library_view::MacroLibraryBoxTint(box, this);
  // The popover's surface, behind everything it holds.
  new UnderWindowMaterialBackdrop(this);

  QObject::connect(newMacro_, &QToolButton::clicked, this, [this] { model_.createMacro(); });
  QObject::connect(newGroup_, &QToolButton::clicked, this, [this] { model_.createGroup(); });
  QObject::connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.setSearchText(text.toStdString());
    reloadOutline();
  });
  reloadOutline();
}

void MacroLibraryPopoverView::setHeaderText(const QString& text) {
  // The title gives way to the buttons and the search field, truncated at its end: the header's
  // 198 points less its two 8-point insets, the buttons (6 + 16 + 4 + 16) and the 78-point field.
  header_->setText(header_->fontMetrics().elidedText(text, Qt::ElideRight, 62));
  header_->setToolTip(text);
}

void MacroLibraryPopoverView::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // Symbols and faded texts follow the appearance.
  const QColor label = palette().color(QPalette::WindowText);
  macro_library_view::tintButton(newMacro_, macro_library_view::kNewMacroSymbol, 12, label);
  macro_library_view::tintButton(newGroup_, macro_library_view::kNewGroupSymbol, 12, label);
  QPalette hp = header_->palette();
  hp.setColor(QPalette::WindowText, withAlpha(label, 0.5));
  header_->setPalette(hp);
  reloadOutline();
}

void MacroLibraryPopoverView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
}

void MacroLibraryPopoverView::reloadOutline() {
  rows_.clear();
  removeRebuiltRows(*listLayout_);
  for (const auto& row : model_.rows()) {
    const editor::MacroLibraryNode node = row.node;
    MacroLibraryRowView::Actions actions;
    actions.choose = [this, node] { chooseRow(node); };
    if (row.state.canRename) {
      actions.requestRename = [this, node] { startInlineRename(node); };
      actions.rename = [this, node](const std::string& name) { model_.rename(node, name); };
    }
    if (row.state.supportsActions) {
      actions.copy = [this, node] { model_.duplicate(node); };
      actions.remove = [this, node] { model_.remove(node); };
    }
    if (node.kind == editor::MacroLibraryNode::Kind::group) {
      actions.toggleDisclosure = [this, node] {
        model_.setExpanded(node.id, !model_.isExpanded(node.id));
        reloadOutline();
      };
    } else {
      actions.startDrag = [this, node] {
        auto* drag = new QDrag(rowView(node));
        auto* data = new QMimeData;
        data->setData(macro_library_view::qs(editor::MacroLibraryPopoverModel::dragType()), QByteArray::fromStdString(node.id.uuidString()));
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
      };
    }
    actions.contextMenu = [this, node](const QPoint& global) {
      QMenu* menu = makeContextMenu(node);
      if (menu->isEmpty()) {
        delete menu;
        return;
      }
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(global);
    };
    const bool expanded = node.kind == editor::MacroLibraryNode::Kind::group && model_.isExpanded(node.id);
    auto* view = new MacroLibraryRowView(row.state, expanded, std::move(actions), list_);
    listLayout_->addWidget(view);
    rows_.emplace_back(node, view);
  }
  listLayout_->addStretch(1);
}

QMenu* MacroLibraryPopoverView::makeContextMenu(const std::optional<editor::MacroLibraryNode>& node) {
  auto* menu = new QMenu(this);
  for (auto item : model_.contextMenu(node)) {
    const editor::MacroLibraryNode n = *node;
    switch (item) {
      case editor::MacroLibraryPopoverModel::MenuItem::rename:
        menu->addAction(macro_library_view::qs(localizedString("macro.rename")), this, [this, n] { startInlineRename(n); });
        break;
      case editor::MacroLibraryPopoverModel::MenuItem::duplicate:
        menu->addAction(macro_library_view::qs(localizedString("macro.copy")), this, [this, n] { model_.duplicate(n); });
        break;
      case editor::MacroLibraryPopoverModel::MenuItem::separator: menu->addSeparator(); break;
      case editor::MacroLibraryPopoverModel::MenuItem::remove:
        menu->addAction(macro_library_view::qs(localizedString("macro.delete")), this, [this, n] { model_.remove(n); });
        break;
    }
  }
  return menu;
}

void MacroLibraryPopoverView::useHoverHints(platform::DispatchQueue& mainQueue) {
  for (QToolButton* button : {newMacro_, newGroup_}) useHoverHint(*button, mainQueue, HoverHintPlacement::below);
}

void MacroLibraryPopoverView::resignSearchFocus() {
  if (search_->hasFocus()) search_->clearFocus();
}

void MacroLibraryPopoverView::chooseRow(const editor::MacroLibraryNode& node) {
  selectedRow_ = node;
  model_.choose(node);
  // A group row changes nothing: the macro highlight stays where it was.
  refreshRowSelection();
}

void MacroLibraryPopoverView::refreshRowSelection() {
  for (auto& [n, v] : rows_) {
    if (!v->state().isGroup) v->setSelected(model_.selectedItemID() == n.id);
  }
}

void MacroLibraryPopoverView::keyPressEvent(QKeyEvent* event) {
  const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
  if (step == 0 || rows_.empty()) return QFrame::keyPressEvent(event);
  int index = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (selectedRow_ && rows_[i].first == *selectedRow_) index = static_cast<int>(i);
  }
  const int next = index < 0 ? (step > 0 ? 0 : static_cast<int>(rows_.size()) - 1)
                             : std::clamp(index + step, 0, static_cast<int>(rows_.size()) - 1);
  chooseRow(rows_[static_cast<size_t>(next)].first);
}

MacroLibraryRowView* MacroLibraryPopoverView::rowView(const editor::MacroLibraryNode& node) const {
  for (const auto& [n, v] : rows_) {
    if (n == node) return v;
  }
  return nullptr;
}

void MacroLibraryPopoverView::startInlineRename(const editor::MacroLibraryNode& node) {
  if (!model_.canRename(node)) return;
  auto* target = rowView(node);
  if (!target) return;
  for (auto& [n, v] : rows_) {
    if (v != target) v->endRename(true, false);
  }
  target->beginRename();
}

std::optional<editor::MacroLibraryNode> MacroLibraryPopoverView::nodeAt(const QPoint& point) const {
  const QPoint inList = list_->mapFrom(this, point);
  for (const auto& [n, v] : rows_) {
    if (v->geometry().contains(inList)) return n;
  }
  return std::nullopt;
}

bool MacroLibraryPopoverView::isOwnDrag(const QObject* source) const {
  for (const QObject* o = source; o; o = o->parent()) {
    if (o == list_) return true;
  }
  return false;
}

void MacroLibraryPopoverView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(macro_library_view::qs(editor::MacroLibraryPopoverModel::dragType())) && isOwnDrag(event->source())) {
    event->acceptProposedAction();
  }
}

void MacroLibraryPopoverView::dragMoveEvent(QDragMoveEvent* event) {
  const auto payload = event->mimeData()->data(macro_library_view::qs(editor::MacroLibraryPopoverModel::dragType())).toStdString();
  const auto shownOn = model_.validateDrop(isOwnDrag(event->source()), payload, nodeAt(event->position().toPoint()));
  for (auto& [n, v] : rows_) v->setHovered(shownOn && n == *shownOn);
  if (shownOn) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MacroLibraryPopoverView::dropEvent(QDropEvent* event) {
  const auto payload = event->mimeData()->data(macro_library_view::qs(editor::MacroLibraryPopoverModel::dragType())).toStdString();
  if (model_.acceptDrop(isOwnDrag(event->source()), payload, nodeAt(event->position().toPoint()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

}  // namespace corvane::ui
