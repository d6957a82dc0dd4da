#include "ui/editor/MappingEditorPanels.h"

#include "app/editor/ActionLoopRowLabels.h"
#include "app/editor/ClickPanelModel.h"
#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/common/Appearance.h"
#include "ui/editor/ActionLoopRowList.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/editor/GestureSettingsPanel.h"
#include "ui/editor/StyledPopupPicker.h"
#include "ui/editor/SystemOperationPanelView.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/titles/SymbolImages.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>

namespace corvane::ui {

namespace mapping_editor_panels {

QString text(const std::string& key) { return mappingEditorText(key); }

QColor labelColor(const QPalette& palette, double opacity) { return mappingEditorLabelColor(palette, opacity); }

QLabel* makeLabel(QWidget* parent, const QString& content, int pixelSize, bool medium, double opacity) {
  return mappingEditorLabel(parent, content, pixelSize, medium, opacity);
}

// A loop row's icon: the action's navigation or window glyph when it has one, else its symbol,
// in the accent colour.
QPixmap loopRowIcon(const MappingAction& action, const QColor& accent) {
  std::optional<QImage> mask = WindowNavigationGlyph::image(action, 18, 13);
  if (!mask) {
    if (const auto* t = action.getIf<MappingAction::WindowTiling>()) {
      mask = WindowLayoutGlyph::symbolImage(WindowPanelCommand::layout(t->value), 18, 13);
    } else if (const auto* a = action.getIf<MappingAction::WindowArrangementAction>()) {
      mask = WindowLayoutGlyph::symbolImage(WindowPanelCommand::arrange(a->value), 18, 13);
    }
  }
  if (mask) {
    QPixmap pixmap = QPixmap::fromImage(editorTemplateImage(*mask, accent));
    pixmap.setDevicePixelRatio(2);
    return pixmap;
  }
  return editorSymbolPixmap(editor::actionLoopRowSymbolName(action), 14, accent);
}

}  // namespace mapping_editor_panels


namespace mapping_editor_panels {

// The click panel: output button, click method, modifiers; then the execute row.
class ClickKindPanel : public MappingEditorPanel {
 public:
  ClickKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    auto* card = new MappingEditorCard(this);
    card->setGeometry(16, 0, 408, 160);
    auto row = [&](int y, const char* key, QWidget*& pickerHost) {
      auto* r = new DividedRow(card, true);
      r->setGeometry(10, y, 388, 42);
      auto* label = makeLabel(r, text(key), 13, true, 0.5);
      label->setGeometry(0, 0, 120, 42);
      pickerHost = r;
    };
    QWidget* buttonRow = nullptr;
    QWidget* methodRow = nullptr;
    row(0, "action.mouseButton", buttonRow);
    row(42, "action.clickMethod", methodRow);
    // The editor's own styled pop-ups, 258 by 24 points.
    buttonPicker_ = new StyledPopupPicker<MouseOutputAction>(
        [](const MouseOutputAction& a) { return std::string(rawValue(a)); }, text("action.mouseButton"), buttonRow);
    buttonPicker_->setObjectName("click.button");
    buttonPicker_->setGeometry(130, 9, 258, 24);
    methodPicker_ = new StyledPopupPicker<editor::ClickMethodSelection>(
        [](const editor::ClickMethodSelection& m) { return std::to_string(static_cast<int>(m)); },
        text("action.clickMethod"), methodRow);
    methodPicker_->setObjectName("click.method");
    methodPicker_->setGeometry(130, 9, 258, 24);

    auto* modifiersLabel = makeLabel(card, text("mapping.modifiers"), 13, true, 0.5);
    modifiersLabel->setGeometry(10, 96, 126, 20);
    const auto grid = editor::click_panel::modifierGrid();
    for (size_t r = 0; r < grid.size(); ++r) {
      for (size_t c = 0; c < grid[r].size(); ++c) {
        const ModifierSet modifier = grid[r][c];
        auto* box = new QCheckBox(QString::fromStdString(editor::click_panel::modifierToggleLabel(modifier)), card);
        box->setFont(editorFont(13, QFont::Medium));
        box->setGeometry(140 + static_cast<int>(c) * 156, 96 + static_cast<int>(r) * 34, 102, 16);
        QObject::connect(box, &QCheckBox::clicked, this, [this, modifier](bool checked) {
          model().edit([&](editor::MappingEditorDraft& d) {
            d.clickModifiers = editor::click_panel::settingModifier(d.clickModifiers, modifier, checked);
          });
          edited();
        });
        modifiers_.push_back({modifier, box});
      }
    }
    execute_ = new ExecuteRowView(18, services().appActions, this);
    execute_->setGeometry(mappingEditorExecuteRowRect());
    refresh();
  }

  void refresh() override {
    const auto& d = model().draft();
    std::vector<editor::StyledPopupOption<MouseOutputAction>> buttons;
    for (auto action : model().outputButtonActions()) {
      buttons.push_back({action,
                         editor::click_panel::buttonTitle(
                             action, model().inputs().outputButtonNameKeys.value_or(std::map<int64_t, std::string>{})),
                         std::nullopt});
    }
    buttonPicker_->update(buttons, d.clickAction, [this](const MouseOutputAction& a) {
      model().edit([&](editor::MappingEditorDraft& draft) { draft.clickAction = a; });
      edited();
    });

    std::vector<editor::StyledPopupOption<editor::ClickMethodSelection>> methods;
    for (auto method : editor::click_panel::kClickMethods) {
      methods.push_back({method, editor::click_panel::clickMethodTitle(method), std::nullopt});
    }
    methodPicker_->update(methods, d.clickMethod, [this](const editor::ClickMethodSelection& m) {
      model().edit([&](editor::MappingEditorDraft& draft) { draft.clickMethod = m; });
      edited();
    });

    for (auto& [modifier, box] : modifiers_) {
      box->setChecked(editor::click_panel::isModifierChecked(d.clickModifiers, modifier));
    }
    execute_->show(model().currentActionSummary(), editor::executeToolTip(model()), editor::isDraftActionUnset(d), true);
  }

 private:
  StyledPopupPicker<MouseOutputAction>* buttonPicker_;
  StyledPopupPicker<editor::ClickMethodSelection>* methodPicker_;
  std::vector<std::pair<ModifierSet, QCheckBox*>> modifiers_;
  ExecuteRowView* execute_;
};

// The scroll panel: the follow card above the directional card; then the execute row.
class ScrollKindPanel : public MappingEditorPanel {
 public:
  ScrollKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    follow_ = card(0, "action.followScroll", "action.followScroll.subtitle", "action.followSpeed");
    directional_ = card(115, "action.directionalScroll", "action.directionalScroll.subtitle", "wheel.experience.speed");

    rangePicker_ = std::make_unique<RightAccessoryPicker<std::optional<ScrollBehavior>>>(follow_.header);
    rangePicker_->widget()->setObjectName("scroll.range");
    directionPicker_ = std::make_unique<RightAccessoryPicker<std::optional<ScrollDirection>>>(directional_.header);
    directionPicker_->widget()->setObjectName("scroll.direction");

    // The checkbox at its natural size, 8 points right of the slider, which takes the rest.
    reverse_ = new QCheckBox(text("action.reverseDirection"), follow_.controls);
    reverse_->setFont(editorFont(13, QFont::Medium));
    const int reverseWidth = std::min(reverse_->sizeHint().width(), 268 - 8 - 40);
    const int followWidth = 268 - 8 - reverseWidth;
    reverse_->setGeometry(268 - reverseWidth, 4, reverseWidth, 16);
    followSlider_ = new TrackingSlider(followSliderInputs(), follow_.controls);
    followSlider_->setGeometry(0, 0, followWidth, 24);
    QObject::connect(reverse_, &QCheckBox::clicked, this, [this](bool on) {
      model().edit([&](editor::MappingEditorDraft& d) { d.scrollReverseDirection = on; });
      edited();
    });
    directionalSlider_ = new TrackingSlider(directionalSliderInputs(), directional_.controls);
    directionalSlider_->setGeometry(0, 0, 268, 24);
    scale(follow_.controls, followWidth, text("common.slow"), text("common.fast"), 11);
    scale(directional_.controls, 268, QStringLiteral("0.5x"), QStringLiteral("2.0x"), 10);

    execute_ = new ExecuteRowView(18, services().appActions, this);
    execute_->setGeometry(mappingEditorExecuteRowRect());
    refresh();
  }

  void refresh() override {
    const auto& d = model().draft();
    using RangeOption = settings::NativeRightAccessoryOption<std::optional<ScrollBehavior>>;
    settings::NativeRightAccessoryPicker<std::optional<ScrollBehavior>>::Inputs range;
    range.selection = {[this] { return model().followScrollRange(); },
                       [this](const std::optional<ScrollBehavior>& b) {
                         model().chooseFollowScrollRange(b);
                         edited();
                       }};
    auto rangeItem = [](std::optional<ScrollBehavior> v, const char* key, const char* symbol) {
      auto o = RangeOption::item(v, localizedString(key, key));
      o.inlineImage = symbol;
      return o;
    };
    range.options = {rangeItem(std::nullopt, "common.notSet", "minus.circle"),
                     rangeItem(ScrollBehavior::verticalAndHorizontal, "action.verticalHorizontal",
                               "arrow.up.and.down.and.arrow.left.and.right"),
                     rangeItem(ScrollBehavior::verticalOnly, "action.verticalOnly", "arrow.up.and.down"),
                     rangeItem(ScrollBehavior::horizontalOnly, "action.horizontalOnly", "arrow.left.and.right")};
    range.accessibilityLabel = localizedString("action.scrollRange", "action.scrollRange");
    range.isPlaceholder = !model().followScrollRange();
    range.showsSelectionImage = true;
    rangePicker_->update(std::move(range));
    placePicker(rangePicker_->widget());

    using DirectionOption = settings::NativeRightAccessoryOption<std::optional<ScrollDirection>>;
    settings::NativeRightAccessoryPicker<std::optional<ScrollDirection>>::Inputs direction;
    direction.selection = {[this] { return model().wheelScrollDirection(); },
                           [this](const std::optional<ScrollDirection>& v) {
                             model().chooseWheelScrollDirection(v);
                             edited();
                           }};
    auto directionItem = [](std::optional<ScrollDirection> v, const char* key, const char* symbol) {
      auto o = DirectionOption::item(v, localizedString(key, key));
      o.inlineImage = symbol;
      return o;
    };
    direction.options = {directionItem(std::nullopt, "common.notSet", "minus.circle"),
                         directionItem(ScrollDirection::up, "scroll.up", "arrow.up"),
                         directionItem(ScrollDirection::down, "scroll.down", "arrow.down"),
                         directionItem(ScrollDirection::left, "scroll.left", "arrow.left"),
                         directionItem(ScrollDirection::right, "scroll.right", "arrow.right")};
    direction.accessibilityLabel = localizedString("action.direction", "action.direction");
    direction.isPlaceholder = !model().wheelScrollDirection();
    direction.showsSelectionImage = true;
    directionPicker_->update(std::move(direction));
    placePicker(directionPicker_->widget());

    followSlider_->update(followSliderInputs());
    directionalSlider_->update(directionalSliderInputs());
    reverse_->setChecked(d.scrollReverseDirection);
    activate(follow_, d.scrollConfigurationPanel == editor::ScrollConfigurationPanel::follow);
    activate(directional_, d.scrollConfigurationPanel == editor::ScrollConfigurationPanel::wheelDirection);
    execute_->show(model().currentActionSummary(), editor::executeToolTip(model()), editor::isDraftActionUnset(d), true);
  }

 private:
  struct Card {
    QWidget* header = nullptr;
    QLabel* speedLabel = nullptr;
    QWidget* controls = nullptr;
  };
  // The system's tertiary label colour, as the label colour at this opacity.
  static constexpr double kTertiaryLabelOpacity = 0.26;

  Card card(int y, const char* titleKey, const char* subtitleKey, const char* speedKey) {
    auto* c = new MappingEditorCard(this);
    c->setGeometry(16, y, 408, 107);
    Card out;
    out.header = new DividedRow(c, true);
    out.header->setGeometry(10, 0, 388, 48);
    makeLabel(out.header, text(titleKey), 13, true, 0.85)->setGeometry(0, 7, 244, 17);
    makeLabel(out.header, text(subtitleKey), 11, false, 0.85)->setGeometry(0, 26, 244, 15);
    out.speedLabel = makeLabel(c, text(speedKey), 13, true, 0.85);
    out.speedLabel->setGeometry(10, 48, 120, 52);
    out.speedLabel->setToolTip(text(speedKey));
    out.controls = new QWidget(c);
    out.controls->setObjectName("scroll.speedControls");
    out.controls->setGeometry(130, 54, 268, 40);
    return out;
  }

  static void placePicker(QWidget* picker) {
    const QSize size = picker->sizeHint();
    const int height = std::max(16, size.height());
    picker->setGeometry(388 - size.width(), (48 - height) / 2, size.width(), height);
  }

  // The scale under a slider, 16 points high: eight dots in eight equal cells across the
  // slider's width (11 points, the tertiary label colour), and over them the two end labels
  // in the primary colour at the card's size.
  static void scale(QWidget* controls, int width, const QString& low, const QString& high, int endPixelSize) {
    for (int i = 0; i < 8; ++i) {
      auto* dot = makeLabel(controls, QStringLiteral("\u00B7"), 11, false, kTertiaryLabelOpacity);
      dot->setObjectName("scroll.scaleDot");
      dot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      dot->setGeometry(width * i / 8, 24, width * (i + 1) / 8 - width * i / 8, 16);
    }
    auto* lowLabel = makeLabel(controls, low, endPixelSize, false, 0.85);
    lowLabel->setObjectName("scroll.scaleEnd");
    lowLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lowLabel->setGeometry(0, 24, width / 2, 16);
    auto* highLabel = makeLabel(controls, high, endPixelSize, false, 0.85);
    highLabel->setObjectName("scroll.scaleEnd");
    highLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    highLabel->setGeometry(width / 2, 24, width - width / 2, 16);
  }

  // An inactive card's controls are disabled and drawn at 45 %.
  void activate(Card& c, bool active) {
    QPalette p = c.speedLabel->palette();
    p.setColor(QPalette::WindowText, labelColor(palette(), active ? 0.85 : 0.5));
    c.speedLabel->setPalette(p);
    c.controls->setEnabled(active);
    // Only the inactive card gets the effect: at full opacity it would only cost a redraw.
    const bool dimmed = c.controls->graphicsEffect() != nullptr;
    if (active && dimmed) {
      c.controls->setGraphicsEffect(nullptr);
    } else if (!active && !dimmed) {
      auto* dimming = new QGraphicsOpacityEffect(c.controls);
      dimming->setOpacity(0.45);
      c.controls->setGraphicsEffect(dimming);
    }
  }

  settings::NativeTrackingSlider::Inputs followSliderInputs() {
    settings::NativeTrackingSlider::Inputs in;
    in.value = {[this] { return model().draft().scrollSpeed; }, [this](const double& v) {
                  model().setFollowScrollSpeed(v);
                  edited();
                }};
    in.range = {0, 20};
    return in;
  }

  settings::NativeTrackingSlider::Inputs directionalSliderInputs() {
    settings::NativeTrackingSlider::Inputs in;
    in.value = {[this] { return model().directionalSpeedMultiplier(); }, [this](const double& v) {
                  model().setDirectionalSpeedMultiplier(v);
                  edited();
                }};
    in.range = {0.5, 2.0};
    return in;
  }

  Card follow_;
  Card directional_;
  std::unique_ptr<RightAccessoryPicker<std::optional<ScrollBehavior>>> rangePicker_;
  std::unique_ptr<RightAccessoryPicker<std::optional<ScrollDirection>>> directionPicker_;
  TrackingSlider* followSlider_;
  TrackingSlider* directionalSlider_;
  QCheckBox* reverse_;
  ExecuteRowView* execute_;
};

// The no-action panel: the symbol and two explanations in a card; then the execute row.
class NoActionKindPanel : public MappingEditorPanel {
 public:
  NoActionKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    // The box takes all of the upper column's 227 points.
    makeNoActionBox(this, QSize(408, 227))->move(16, 0);
    execute_ = new ExecuteRowView(18, services().appActions, this);
    execute_->setGeometry(mappingEditorExecuteRowRect());
    refresh();
  }

  void refresh() override {
    execute_->show(model().currentActionSummary(), editor::executeToolTip(model()), false, true);
  }

 private:
  ExecuteRowView* execute_;
};

// Every kind without a panel of its own: the Mission Control picker for that kind, else nothing.
class FallbackKindPanel : public MappingEditorPanel {
 public:
  FallbackKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    if (model().draft().kind == editor::ActionKind::missionControl) {
      picker_ = std::make_unique<RightAccessoryPicker<MissionControlAction>>(this);
      picker_->widget()->setObjectName("missionControl.picker");
    }
    refresh();
  }

  void refresh() override {
    if (!picker_) return;
    settings::NativeRightAccessoryPicker<MissionControlAction>::Inputs in;
    in.selection = {[this] { return model().draft().missionAction; }, [this](const MissionControlAction& a) {
                      model().edit([&](editor::MappingEditorDraft& d) { d.missionAction = a; });
                      edited();
                    }};
    for (auto action : editor::missionControlChoices(model().inputs().editorContext)) {
      in.options.push_back(settings::NativeRightAccessoryOption<MissionControlAction>::item(
          action, missionControlActionTitle(action)));
    }
    in.accessibilityLabel = localizedString(editor::actionKindTitleKey(editor::ActionKind::missionControl));
    picker_->update(std::move(in));
    const QSize size = picker_->widget()->sizeHint();
    // 250 points wide, centred, at the top of the area.
    picker_->widget()->setGeometry((kWidth - 250) / 2, 0, 250, size.height());
  }

 private:
  std::unique_ptr<RightAccessoryPicker<MissionControlAction>> picker_;
};

// The action loop: a header with add and clear, and one row per loop action.
class ActionLoopKindPanel : public MappingEditorPanel {
 public:
  ActionLoopKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    card_ = new MappingEditorCard(this);
    card_->setGeometry(16, 0, 408, 278);
    auto* header = new DividedRow(card_, true);
    header->setGeometry(10, 0, 386, 36);
    auto* title = makeLabel(header, text("action.kind.actionLoop"), 13, true, 1);
    title->adjustSize();
    title->setGeometry(0, 0, title->width(), 36);
    auto* description = makeLabel(header, text("actionLoop.description"), 11, false, 0.5);
    description->setGeometry(title->width() + 4, 0, 386 - title->width() - 4 - 48, 36);
    add_ = toolButton(header, "ActionLoopListAdd", "actionLoop.add", 386 - 8 - 36);
    add_->setObjectName("actionLoop.add");
    clear_ = toolButton(header, "ActionLoopListClear", "actionLoop.clear", 386 - 8 - 16);
    clear_->setObjectName("actionLoop.clear");
    QObject::connect(add_, &QToolButton::clicked, this, [this] {
      model().beginAddingLoopAction();
      edited();
    });
    QObject::connect(clear_, &QToolButton::clicked, this, [this] {
      model().clearActionLoop();
      edited();
    });
    scroll_ = new QScrollArea(card_);
    scroll_->setGeometry(10, 36, 386, 242);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // A drag over another row reorders the rows.
    rows_ = new ActionLoopRowList(model(), [this] { reordered(); });
    scroll_->setWidget(rows_);
    // The rows stand on the card, as the header does (setWidget turns filling on).
    rows_->setAutoFillBackground(false);
    refresh();
  }

  void refresh() override {
    const auto& d = model().draft();
    const auto& actions = d.loopDraft.actions();
    clear_->setEnabled(!actions.empty());
    const auto placement = std::exchange(placement_, ActionLoopRowList::Placement::atOnce);
    std::vector<Uuid> shownIDs;
    for (size_t i = 0; i < d.actionLoopRowIDs.size() && i < actions.size(); ++i) {
      shownIDs.push_back(d.actionLoopRowIDs[i]);  // a row without its action draws nothing
    }
    // Rows are kept by id, so a row's menu that reordered the list is still there when it returns.
    rows_->showRows(shownIDs, [this](const Uuid& id) { return makeRow(id); }, placement);
    for (size_t i = 0; i < shownIDs.size(); ++i) fillRow(*rows_->row(shownIDs[i]), actions[i], i, actions.size());
    const int height = static_cast<int>(shownIDs.size()) * ActionLoopRowList::kRowHeight;
    rows_->resize(386, std::max(height, 1));
    scroll_->setVisible(height > 0);
  }

 private:
  // A header button: the resources' template image `resourceName` (loaded once per process) in
  // 16 points of a 16 by 24 point frame; a missing image leaves the frame empty.
  QToolButton* toolButton(QWidget* parent, const char* resourceName, const char* accessibilityKey, int x) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setAccessibleName(text(accessibilityKey));
    b->setToolTip(text(accessibilityKey));
    b->setIconSize(QSize(16, 16));
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.7f);
    if (const auto& drawing = loadedBundleTemplateImage(resourceName)) {
      const QImage image = tintedDrawing(drawing->pixmap(QSize(32, 32)).toImage(), tint);
      QIcon icon(QPixmap::fromImage(image));
      // A disabled button (the clear button of an empty loop) is drawn at 35 %.
      QImage dimmed(image.size(), QImage::Format_ARGB32_Premultiplied);
      dimmed.fill(Qt::transparent);
      QPainter painter(&dimmed);
      painter.setOpacity(0.35);
      painter.drawImage(0, 0, image);
      painter.end();
      icon.addPixmap(QPixmap::fromImage(dimmed), QIcon::Disabled);
      b->setIcon(icon);
    }
    b->setGeometry(x, 6, 16, 24);
    return b;
  }

  // A row of the list: what stays while its id is shown (the handle and the menu, whose items
  // find the row's position when chosen); fillRow writes the rest.
  QWidget* makeRow(const Uuid& id) {
    auto* row = new DividedRow(rows_, true);
    row->resize(386, ActionLoopRowList::kRowHeight);
    row->setToolTip(text("sequence.dragToReorder"));
    makeLabel(row, QStringLiteral("\u2261"), 13, true, 0.82)->setGeometry(0, 0, 8, 30);
    auto* number = makeLabel(row, {}, 13, true, 0.82);
    number->setObjectName(QStringLiteral("actionLoop.position"));
    number->setGeometry(16, 0, 20, 30);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("actionLoop.icon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setGeometry(44, 8, 14, 14);
    makeLabel(row, {}, 13, true, 0.82)->setObjectName(QStringLiteral("actionLoop.title"));
    auto* hint = makeLabel(row, {}, 13, true, 0.5);
    hint->setObjectName(QStringLiteral("actionLoop.hint"));
    hint->setGeometry(386 - 8 - 68, 0, 48, 30);
    auto* more = new QToolButton(row);
    more->setText(QStringLiteral("\u2026"));
    more->setAutoRaise(true);
    more->setAccessibleName(text("common.more"));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    more->setGeometry(386 - 8 - 20, 5, 20, 20);
    auto* menu = new QMenu(more);
    auto* up = menu->addAction(text("sequence.moveUp"));
    up->setObjectName(QStringLiteral("sequence.moveUp"));
    auto* down = menu->addAction(text("sequence.moveDown"));
    down->setObjectName(QStringLiteral("sequence.moveDown"));
    menu->addSeparator();
    auto* remove = menu->addAction(text("sequence.delete"));
    remove->setObjectName(QStringLiteral("sequence.delete"));
    QObject::connect(up, &QAction::triggered, this, [this, id] {
      rowEdit(id, ActionLoopRowList::Placement::slide, [&](size_t p) { model().moveLoopAction(p, -1); });
    });
    QObject::connect(down, &QAction::triggered, this, [this, id] {
      rowEdit(id, ActionLoopRowList::Placement::slide, [&](size_t p) { model().moveLoopAction(p, 1); });
    });
    QObject::connect(remove, &QAction::triggered, this, [this, id] {
      rowEdit(id, ActionLoopRowList::Placement::atOnce, [&](size_t p) { model().deleteLoopAction(p); });
    });
    more->setMenu(menu);
    return row;
  }

  // What a row shows of its action at its position.
  void fillRow(QWidget& row, const MappingAction& action, size_t position, size_t count) {
    row.setObjectName(QStringLiteral("actionLoop.row.%1").arg(position));
    row.findChild<QLabel*>(QStringLiteral("actionLoop.position"))->setText(QString::number(position + 1));
    row.findChild<QAction*>(QStringLiteral("sequence.moveUp"))->setEnabled(position > 0);
    row.findChild<QAction*>(QStringLiteral("sequence.moveDown"))->setEnabled(position + 1 < count);
    const auto label =
        editor::actionLoopRowLabel(action, model().inputs().outputButtonNameKeys.value_or(ButtonNameKeys{}));
    // A shortcut is its own picture; every other action gets its icon before the title.
    const bool shortcut = action.is<MappingAction::KeyboardShortcut>();
    auto* icon = row.findChild<QLabel*>(QStringLiteral("actionLoop.icon"));
    icon->setVisible(!shortcut);
    if (!shortcut) icon->setPixmap(loopRowIcon(action, palette().color(QPalette::Highlight)));
    // The keys' names where they fit, else their glyphs with the names as the tip.
    const auto fitted = [](QLabel* into, const std::string& named, const std::string& glyphs) {
      const auto shown = fittedModifierText(named, glyphs, [&](const std::string& t) {
        return into->fontMetrics().horizontalAdvance(QString::fromStdString(t)) <= into->width();
      });
      into->setToolTip(QString::fromStdString(shown.toolTip));
      return QString::fromStdString(shown.text);
    };
    auto* title = row.findChild<QLabel*>(QStringLiteral("actionLoop.title"));
    const int titleX = shortcut ? 44 : 64;
    title->setGeometry(titleX, 0, 218 - titleX, 30);
    title->setText(title->fontMetrics().elidedText(fitted(title, label.title, label.glyphTitle), Qt::ElideRight,
                                                   title->width()));
    auto* hint = row.findChild<QLabel*>(QStringLiteral("actionLoop.hint"));
    hint->setText(fitted(hint, label.hint.named, label.hint.glyphs));
  }

  // A row menu's item: the edit at the row's position now, if it is still shown.
  template <class F>
  void rowEdit(const Uuid& id, ActionLoopRowList::Placement placement, F&& edit) {
    const auto& ids = rows_->rowIDs();
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return;
    placement_ = placement;
    edit(static_cast<size_t>(found - ids.begin()));
    edited();
  }

  void reordered() {
    placement_ = ActionLoopRowList::Placement::slide;
    edited();
  }

  MappingEditorCard* card_;
  QToolButton* add_;
  QToolButton* clear_;
  QScrollArea* scroll_;
  ActionLoopRowList* rows_;
  // How the next refresh places the rows: a reorder slides them, any other change not.
  ActionLoopRowList::Placement placement_ = ActionLoopRowList::Placement::atOnce;
};

template <class Panel>
MappingEditorPanelRegistry::Maker panelMaker() {
  return [](MappingEditorPanelContext& context, QWidget* parent) -> MappingEditorPanel* {
    return new Panel(context, parent);
  };
}

}  // namespace mapping_editor_panels

MappingEditorPanelRegistry MappingEditorPanelRegistry::standard() {
  MappingEditorPanelRegistry registry;
  registry.add(editor::KindPanel::click, mapping_editor_panels::panelMaker<mapping_editor_panels::ClickKindPanel>());
  registry.add(editor::KindPanel::scroll, mapping_editor_panels::panelMaker<mapping_editor_panels::ScrollKindPanel>());
  registry.add(editor::KindPanel::systemOperation, [](MappingEditorPanelContext& context, QWidget* parent) {
    return makeSystemOperationPanel(context, parent);
  });
  registry.add(editor::KindPanel::actionLoop, mapping_editor_panels::panelMaker<mapping_editor_panels::ActionLoopKindPanel>());
  registry.add(editor::KindPanel::noAction, mapping_editor_panels::panelMaker<mapping_editor_panels::NoActionKindPanel>());
  registry.add(editor::KindPanel::fallback, mapping_editor_panels::panelMaker<mapping_editor_panels::FallbackKindPanel>());
  registry.add(editor::KindPanel::gestureSettings, makeGestureSettingsPanel);
  return registry;
}

MappingEditorPanel* MappingEditorPanelRegistry::make(editor::KindPanel panel, MappingEditorPanelContext& context,
                                                     QWidget* parent) const {
  auto it = makers_.find(panel);
  if (it != makers_.end() && it->second) {
    if (MappingEditorPanel* made = it->second(context, parent)) return made;
  }
  return new MappingEditorPanel(context, parent);
}

}  // namespace corvane::ui
