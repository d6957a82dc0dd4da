#include "ui/panels/RadialWheelEditorView.h"

#include "app/profile/ProfilePage.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/panels/WindowManagementPanel.h"
#include "ui/panels/WindowRadialPanel.h"
#include "ui/titles/SymbolImages.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHelpEvent>
#include <QToolTip>

namespace corvane::ui {

namespace radial_slot_editor {

QString text(std::string_view key) { return QString::fromStdString(localizedString(key)); }

Point eventPoint(const QMouseEvent* event) { return Point{event->position().x(), event->position().y()}; }

QFont systemFont(double points, QFont::Weight weight = QFont::Normal) {
  QFont font = QApplication::font();
  font.setPointSizeF(points * 0.75);
  font.setWeight(weight);
  return font;
}

// The incomplete mark: the "exclamationmark.circle" symbol in orange, 16 points square at twice
// the resolution.
QPixmap incompleteSymbol() {
  const auto image = tintedSymbolImage("exclamationmark.circle", QSize(32, 32), QColor(0xFF, 0x95, 0x00));
  if (!image) return {};
  QPixmap pixmap = QPixmap::fromImage(*image);
  pixmap.setDevicePixelRatio(2);
  return pixmap;
}

// The canvas column's frame: a rounded outline in the primary colour at 10 %.
class OutlinedFrame final : public QWidget {
 public:
  explicit OutlinedFrame(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line = appearance(*this).label;
    line.setAlphaF(0.1f);
    painter.setPen(QPen(line, 0.5));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
  }
};

// One page dot: a 6-point circle, accent for the current page.
class PageDot final : public QPushButton {
 public:
  explicit PageDot(QWidget* parent) : QPushButton(parent) {
    setFixedSize(10, 10);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
  }
  void setCurrent(bool current) {
    current_ = current;
    QWidget::update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(*this);
    QColor fill = current_ ? look.accent : look.secondaryLabel;
    if (!current_) fill.setAlphaF(0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2, 2, 6, 6));
  }

 private:
  bool current_ = false;
};

// Every slot as an accessible button of the canvas: its title, its position as the description,
// disabled for a fixed grid cell, and the press action selecting it.
class SectorAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  SectorAccessible(RadialEditorCanvas* canvas, int index) : canvas_(canvas), index_(index) {}
  bool isValid() const override { return !canvas_.isNull(); }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(canvas_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.disabled = !element().enabled;
    return state;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromStdString(element().label);
    if (t == QAccessible::Description) return QString::fromStdString(element().help);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!canvas_) return {};
    const Rect f = canvas_->model().accessibilityFrame(
        index_, Size{static_cast<double>(canvas_->width()), static_cast<double>(canvas_->height())});
    return QRectF(f.x, f.y, f.width, f.height).toAlignedRect().translated(canvas_->mapToGlobal(QPoint(0, 0)));
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (canvas_ && name == pressAction()) canvas_->model().pressSector(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  RadialEditorCanvasModel::SectorElement element() const {
    if (!canvas_) return {};
    const auto elements = canvas_->model().sectorElements();
    return index_ < static_cast<int>(elements.size()) ? elements[static_cast<size_t>(index_)]
                                                      : RadialEditorCanvasModel::SectorElement{};
  }
  QPointer<RadialEditorCanvas> canvas_;
  int index_;
};

class CanvasAccessible final : public QAccessibleWidget {
 public:
  explicit CanvasAccessible(RadialEditorCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Grouping) {}
  ~CanvasAccessible() override {
    for (auto id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return static_cast<int>(canvas()->model().items().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto& ids = const_cast<std::vector<QAccessible::Id>&>(ids_);
    while (static_cast<int>(ids.size()) <= index) {
      ids.push_back(QAccessible::registerAccessibleInterface(
          new SectorAccessible(canvas(), static_cast<int>(ids.size()))));
    }
    return QAccessible::accessibleInterface(ids[static_cast<size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < ids_.size(); ++i) {
      if (QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
    }
    return -1;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::fromStdString(canvas()->model().accessibilityValue());
    if (t == QAccessible::Description) return QString::fromStdString(localizedString("radial.dragHint"));
    return QAccessibleWidget::text(t);
  }

 private:
  RadialEditorCanvas* canvas() const { return static_cast<RadialEditorCanvas*>(widget()); }
  std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* canvasAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("corvane::ui::RadialEditorCanvas") && object && object->isWidgetType()) {
    return new CanvasAccessible(static_cast<RadialEditorCanvas*>(object));
  }
  return nullptr;
}

}  // namespace radial_slot_editor

// ----- canvas -----

RadialEditorCanvas::RadialEditorCanvas(QWidget* parent) : QWidget(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(radial_slot_editor::canvasAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  setObjectName("radial.editor.canvas");
  setFocusPolicy(Qt::StrongFocus);
  nameField_ = new QLineEdit(this);
  nameField_->setObjectName("radial.editor.name");
  nameField_->setAlignment(Qt::AlignCenter);
  nameField_->setFont(radial_slot_editor::systemFont(11));
  nameField_->setAccessibleName(radial_slot_editor::text("radial.name"));
  nameField_->setPlaceholderText(radial_slot_editor::text("radial.automaticName"));
  nameField_->hide();
  nameField_->installEventFilter(this);
  connect(nameField_, &QLineEdit::returnPressed, this, [this] { endNameEditing(false); });
  connect(nameField_, &QLineEdit::editingFinished, this, [this] { endNameEditing(false); });
}

RadialEditorCanvas::~RadialEditorCanvas() {
  delete gridView_;  // its tiles point into the grid model
}

void RadialEditorCanvas::update(const Values& values, std::function<void(int)> select,
                                std::function<void(int, int)> swap, std::function<void(const std::string&)> rename) {
  if (values.selected != model_.selected() || values.compact != model_.compact()) endNameEditing(false);
  model_.onSelect = std::move(select);
  model_.onSwap = std::move(swap);
  model_.onRename = std::move(rename);
  if (model_.configure(values.items, values.selected, values.compact, values.customName, values.grid,
                       values.showsLabels) ||
      (!wheel_ && !gridView_)) {
    rebuild();
  }
  setAccessibleName(radial_slot_editor::text(values.grid ? "grid.customize" : "radial.customize"));
  setAccessibleDescription(QString::fromStdString(model_.accessibilityValue()));
  showSelection();
  layoutChildren();
}

void RadialEditorCanvas::rebuild() {
  delete wheel_;
  wheel_ = nullptr;
  delete gridView_;
  gridView_ = nullptr;
  gridModel_.reset();
  std::set<WindowPanelCommand> available;
  for (const auto& item : model_.items()) available.insert(item.command);
  if (model_.grid()) {
    gridModel_ = std::make_unique<panels::WindowManagementPanelModel>(available, model_.items(), model_.showsLabels());
    gridView_ = new WindowManagementPanelContent(*gridModel_, false, this);
    gridView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    gridView_->show();
  } else {
    wheel_ = new WindowRadialView(available, model_.compact(), model_.items(), this);
    wheel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    wheel_->show();
  }
  nameField_->raise();
}

void RadialEditorCanvas::showSelection() {
  const auto shown = model_.shownSelection();
  if (wheel_) {
    wheel_->setSelectedCell(shown);
    if (shown) wheel_->finishIconEntrance();
  }
  if (gridModel_) {
    gridModel_->setSelectedCell(shown);
    for (QWidget* tile : gridView_->findChildren<QWidget*>()) tile->update();
  }
}

void RadialEditorCanvas::layoutChildren() {
  if (wheel_) wheel_->setGeometry(rect());
  if (gridView_) {
    // New tiles of a shown grid stay hidden until the grid is shown again.
    gridView_->hide();
    gridView_->move(0, 0);
    gridView_->setDrawnWidth(width());
    gridView_->show();
  }
  if (model_.isNameEditing()) {
    const Rect f = model_.nameEditorFrame(bounds());
    nameField_->setGeometry(QRectF(f.x, f.y, f.width, f.height).toAlignedRect());
  }
}

void RadialEditorCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void RadialEditorCanvas::beginNameEditing() {
  model_.beginNameEditing();
  showNameField();
}

void RadialEditorCanvas::showNameField() {
  if (!model_.isNameEditing() || nameField_->isVisible()) return;
  nameField_->setText(QString::fromStdString(model_.nameText()));
  layoutChildren();
  nameField_->show();
  nameField_->raise();
  nameField_->setFocus();
  nameField_->selectAll();
}

void RadialEditorCanvas::endNameEditing(bool cancel) {
  if (!model_.isNameEditing()) return;
  model_.setNameText(nameField_->text().toStdString());
  nameField_->hide();
  setFocus();
  model_.endNameEditing(cancel);
}

void RadialEditorCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const bool wasEditing = model_.isNameEditing();
  if (wasEditing) endNameEditing(false);
  model_.mouseDown(radial_slot_editor::eventPoint(event), 1, bounds());
  showSelection();
}

void RadialEditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  model_.mouseDown(radial_slot_editor::eventPoint(event), 2, bounds());
  showNameField();
  showSelection();
}

void RadialEditorCanvas::mouseMoveEvent(QMouseEvent* event) {
  model_.mouseDragged(radial_slot_editor::eventPoint(event), bounds());
  showSelection();
}

void RadialEditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
  model_.mouseUp(radial_slot_editor::eventPoint(event), bounds());
  showSelection();
}

void RadialEditorCanvas::keyPressEvent(QKeyEvent* event) {
  using Key = RadialEditorCanvasModel::Key;
  Key key = Key::other;
  switch (event->key()) {
    case Qt::Key_Escape: key = Key::escape; break;
    case Qt::Key_Left: key = Key::left; break;
    case Qt::Key_Up: key = Key::up; break;
    case Qt::Key_Right: key = Key::right; break;
    case Qt::Key_Down: key = Key::down; break;
    default: break;
  }
  if (!model_.keyDown(key)) {
    QWidget::keyPressEvent(event);
    return;
  }
  showSelection();
}

void RadialEditorCanvas::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  endNameEditing(false);
}

bool RadialEditorCanvas::event(QEvent* event) {
  // The grid's tiles let the pointer through to the canvas, so the canvas gives the tile's
  // whole title, which a shortened caption does not show.
  if (event->type() == QEvent::ToolTip && gridView_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString title = gridView_->tileTitleAt(gridView_->mapFrom(this, help->pos()));
    if (title.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), title, this);
    }
    return true;
  }
  return QWidget::event(event);
}

bool RadialEditorCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nameField_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    endNameEditing(true);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ----- sheet -----

RadialWheelEditorView::RadialWheelEditorView(RadialWheelEditorModel& model, MappingEditorPageFactory& editors,
                                           QWidget* parent)
    : QWidget(parent), model_(model), editors_(editors) {
  using namespace radial_slot_editor;
  setObjectName("radial.editor");
  setAutoFillBackground(true);
  setFixedSize(628, 398);
  setFont(systemFont(13));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  auto* title = new QLabel(QString::fromStdString(model_.titleText()), this);
  title->setFont(systemFont(15, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  title->setFixedHeight(52);
  column->addWidget(title);

  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(buildCanvasFrame(), 0, Qt::AlignTop);

  editorHost_ = new QWidget(this);
  editorHost_->setObjectName("radial.editor.mappingEditor");
  editorHost_->setFixedHeight(282);
  auto* editorLayout = new QVBoxLayout(editorHost_);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  row->addWidget(editorHost_, 1, Qt::AlignTop);
  column->addLayout(row);

  column->addWidget(buildFooter());

  model_.setOnChange([this] { refresh(); });
  model_.refreshScreens();
  // Made inside its sheet: the sheet's window is styled and pinned to the sheet's size.
  if (auto* sheet = qobject_cast<QDialog*>(window())) editors_.configureEditorWindow(*sheet, size());
}

// The wheel's frame: the canvas, a dot for each page, the selected slot with its menu, the hint.
QWidget* RadialWheelEditorView::buildCanvasFrame() {
  using namespace radial_slot_editor;
  canvasFrame_ = new OutlinedFrame(this);
  canvasFrame_->setFixedSize(226, 282);
  auto* canvasColumn = new QVBoxLayout(canvasFrame_);
  canvasColumn->setContentsMargins(0, 0, 0, 0);
  canvasColumn->setSpacing(0);
  auto* canvasBox = new QWidget(canvasFrame_);
  canvasBox->setFixedSize(226, 226);
  canvas_ = new RadialEditorCanvas(canvasBox);
  canvasColumn->addWidget(canvasBox);
  auto* dots = new QHBoxLayout();
  dots->setSpacing(0);
  dots->addStretch(1);
  for (int page = 0; page < 2; ++page) {
    auto* dot = new PageDot(canvasFrame_);
    dot->setObjectName(QString("radial.editor.page.%1").arg(page));
    connect(dot, &QPushButton::clicked, this, [this, page] { model_.requestSelection(model_.pageIndex(page), page); });
    dots->addWidget(dot);
    pageDots_.push_back(dot);
  }
  dots->addStretch(1);
  canvasColumn->addLayout(dots);
  canvasColumn->addStretch(1);
  auto* selectionRow = new QHBoxLayout();
  selectionRow->setContentsMargins(10, 0, 10, 0);
  selectionRow->setSpacing(4);
  selection_ = new QLabel(canvasFrame_);
  selection_->setFont(systemFont(12, QFont::Medium));
  selectionRow->addStretch(1);
  selectionRow->addWidget(selection_);
  auto* menuButton = new QToolButton(canvasFrame_);
  menuButton->setObjectName("radial.slotMenu");
  menuButton->setAccessibleName(text("radial.slotMenu"));
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(menuButton);
  menu->addAction(text("radial.clearSlot"), this, [this] { model_.clearSlot(); })->setObjectName("radial.clearSlot");
  menu->addAction(text("radial.restoreSlot"), this, [this] { model_.restoreSlot(); })
      ->setObjectName("radial.restoreSlot");
  menuButton->setMenu(menu);
  selectionRow->addWidget(menuButton);
  selectionRow->addStretch(1);
  canvasColumn->addLayout(selectionRow);
  auto* hint = new QLabel(QString::fromStdString(model_.hintText()), canvasFrame_);
  hint->setFont(systemFont(11));
  hint->setAlignment(Qt::AlignCenter);
  hint->setObjectName("radial.editor.hint");
  hint->setContentsMargins(0, 4, 0, 10);
  canvasColumn->addWidget(hint);
  return canvasFrame_;
}

// Restore all, the incomplete mark, cancel and done.
QWidget* RadialWheelEditorView::buildFooter() {
  using namespace radial_slot_editor;
  auto* footer = new QHBoxLayout();
  footer->setContentsMargins(16, 0, 16, 0);
  footer->setSpacing(8);
  auto* restoreAll = new QPushButton(text("radial.restoreAll"), this);
  restoreAll->setObjectName("radial.editor.restoreAll");
  restoreAll->setAutoDefault(false);
  connect(restoreAll, &QPushButton::clicked, this, [this] { model_.restoreAll(); });
  footer->addWidget(restoreAll);
  footer->addStretch(1);
  incompleteMark_ = new QLabel(this);
  incompleteMark_->setObjectName("radial.incomplete");
  incompleteMark_->setToolTip(text("radial.incomplete"));
  incompleteMark_->setAccessibleName(text("radial.incomplete"));
  incompleteMark_->setFixedSize(18, 18);
  incompleteMark_->setAlignment(Qt::AlignCenter);
  incompleteMark_->setPixmap(incompleteSymbol());
  footer->addWidget(incompleteMark_);
  auto* cancel = new QPushButton(text("common.cancel"), this);
  cancel->setObjectName("radial.editor.cancel");
  cancel->setShortcut(QKeySequence(Qt::Key_Escape));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, [this] { model_.cancel(); });
  footer->addWidget(cancel);
  done_ = new QPushButton(text("common.done"), this);
  done_->setObjectName("radial.editor.save");
  done_->setDefault(true);
  connect(done_, &QPushButton::clicked, this, [this] { model_.done(); });
  footer->addWidget(done_);
  auto* footerBox = new QWidget(this);
  footerBox->setFixedHeight(64);
  footerBox->setLayout(footer);
  return footerBox;
}

RadialWheelEditorView::~RadialWheelEditorView() { model_.setOnChange({}); }

void RadialWheelEditorView::refresh() {
  using namespace radial_slot_editor;
  const int page = model_.page();
  const int index = model_.currentIndex();
  const Size size = model_.canvasSize();
  canvas_->setGeometry(static_cast<int>((226 - size.width) / 2), static_cast<int>((226 - size.height) / 2),
                       static_cast<int>(size.width), static_cast<int>(size.height));
  const auto slot = model_.currentSlot();
  RadialEditorCanvas::Values values{model_.items(), index, page == 1,
                                    model_.style() == RadialWheelEditorModel::Style::grid, model_.showGridLabels(),
                                    slot ? slot->name : std::string()};
  canvas_->update(
      values, [this, page](int i) { model_.requestSelection(i, page); },
      [this](int from, int to) { model_.swapSlots(from, to); },
      [this, page, index](const std::string& name) { model_.renameSlot(name, page, index); });
  const Appearance look = appearance(*this);
  selection_->setText(QString("<span style='color:%1'>%2: </span><span style='color:%3'>%4</span>")
                          .arg(look.secondaryLabel.name(), text("radial.selected"), look.accent.name(),
                               QString::fromStdString(model_.slotTitle()).toHtmlEscaped()));
  if (auto* hint = findChild<QLabel*>("radial.editor.hint")) {
    QPalette secondary = hint->palette();
    secondary.setColor(QPalette::WindowText, look.secondaryLabel);
    hint->setPalette(secondary);
  }
  for (int p = 0; p < 2; ++p) {
    auto* dot = static_cast<PageDot*>(pageDots_[static_cast<size_t>(p)]);
    dot->setCurrent(p == page);
    const QString title = QString::fromStdString(model_.pageTitle(p));
    dot->setToolTip(title);
    dot->setAccessibleName(title);
    dot->setAccessibleDescription(p == page ? text("radial.selected") : QString());
  }
  // The slot menu is labelled by the "ellipsis" symbol in the label colour.
  if (auto* menuButton = findChild<QToolButton*>("radial.slotMenu")) {
    if (auto icon = tintedSymbolIcon("ellipsis", 13, look.label)) menuButton->setIcon(*icon);
  }
  incompleteMark_->setVisible(model_.incomplete());
  done_->setEnabled(model_.isDoneEnabled());
  if (model_.editorIdentity() != editorIdentity_) rebuildEditor();
  showAlerts();
}

void RadialWheelEditorView::rebuildEditor() {
  editorIdentity_ = model_.editorIdentity();
  if (editor_) {
    editor_->hide();
    editor_->deleteLater();
  }
  MappingEditorRequest request;
  request.availableButtons = {2};
  request.original = model_.editorMapping();
  request.windowLayoutSettings = WindowLayoutSettings(TrackpadGestureOptions{});
  request.isActionSupported = [](const MappingAction& action) { return RadialWheelSlot::supports(action); };
  const int page = model_.page();
  const int index = model_.currentIndex();
  const int revision = model_.revision();
  // The compact slot editor: it reports the slot's action after every change, and the sheet
  // commits only through Done, so a save is never stored.
  request.initialRadialCommand = model_.editorRadialCommand();
  request.radialDraftChanged = [this, page, index, revision](const std::optional<RadialWheelSlot::Action>& action) {
    model_.draftChanged(action, page, index, revision);
  };
  request.save = [this, page, index, revision](const MouseMapping& mapping) {
    model_.draftChanged(RadialWheelEditorModel::slotAction(mapping), page, index, revision);
    return false;
  };
  editor_ = editors_.makeEditor(std::move(request), {}, editorHost_);
  if (editor_) editorHost_->layout()->addWidget(editor_);
}

void RadialWheelEditorView::showAlerts() {
  using namespace radial_slot_editor;
  if (alert_) return;
  auto open = [this](const char* name, QMessageBox::Icon icon, const QString& title, const QString& message) {
    alert_ = new QMessageBox(icon, title, title, QMessageBox::NoButton, this);
    alert_->setObjectName(name);
    if (!message.isEmpty()) alert_->setInformativeText(message);
  };
  auto finish = [this] {
    alert_->deleteLater();
    alert_ = nullptr;
  };
  if (model_.confirmsIncomplete()) {
    open("radial.incompleteAlert", QMessageBox::Warning, text("radial.incompleteTitle"), text("radial.incompleteMessage"));
    auto* discard = alert_->addButton(text("radial.discardAction"), QMessageBox::DestructiveRole);
    alert_->addButton(text("radial.keepEditing"), QMessageBox::RejectRole);
    connect(alert_, &QMessageBox::buttonClicked, this, [this, discard, finish](QAbstractButton* pressed) {
      finish();
      if (pressed == discard) {
        model_.discardIncomplete();
      } else {
        model_.keepEditing();
      }
    });
  } else if (model_.confirmsDiscard()) {
    open("radial.discardAlert", QMessageBox::Question, text("radial.discardTitle"), {});
    auto* discard = alert_->addButton(text("radial.discard"), QMessageBox::DestructiveRole);
    alert_->addButton(text("radial.keepEditing"), QMessageBox::RejectRole);
    connect(alert_, &QMessageBox::buttonClicked, this, [this, discard, finish](QAbstractButton* pressed) {
      finish();
      if (pressed == discard) {
        model_.confirmDiscard();
      } else {
        model_.dismissDiscard();
      }
    });
  } else if (model_.saveFailed()) {
    open("radial.saveFailedAlert", QMessageBox::Warning, text("radial.saveFailed"), {});
    alert_->addButton(text("common.ok"), QMessageBox::RejectRole);
    connect(alert_, &QMessageBox::buttonClicked, this, [this, finish](QAbstractButton*) {
      finish();
      model_.acknowledgeSaveFailure();
    });
  } else {
    return;
  }
  alert_->open();
}

}  // namespace corvane::ui
