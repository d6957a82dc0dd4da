#include "ui/editor/SystemOperationPanelView.h"

#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "ui/controls/SystemZoomPrerequisiteViews.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/controls/WindowLayoutSettingsView.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/panels/RadialWheelEditorDialog.h"
#include "ui/titles/SymbolImages.h"
#include "ui/controls/ContentListDivider.h"

#include <QLabel>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPainter>

#include <memory>
#include <tuple>

namespace corvane::ui {

namespace system_operation_panel_view {

using Selection = editor::SystemOperationSelection;
using SelectionPicker = RightAccessoryPicker<Selection>;

settings::NativeRightAccessoryOption<Selection> pickerOption(const editor::SystemOperationMenuOption& o) {
  settings::NativeRightAccessoryOption<Selection> out;
  if (!o.submenuTitle.empty()) out.submenuTitle = o.submenuTitle;
  if (o.isSeparator()) return out;
  out.value = *o.value;
  out.title = o.title;
  if (!o.symbolName.empty()) out.inlineImage = o.symbolName;
  if (!o.selectionTitle.empty()) out.selectionTitle = o.selectionTitle;
  return out;
}

// The desktop's zoom keys at a glance beside the zoom row's pop-up while a screen zoom is
// chosen: the state's symbol in its colour, the strip's title as help; a click shows the strip
// (with the way to the desktop's zoom settings) in a popover. Read when it appears, when the
// program becomes active and at each click.
class ZoomKeysButton final : public QToolButton {
 public:
  ZoomKeysButton(platform::Host& host, QWidget* parent) : QToolButton(parent), host_(host) {
    setObjectName("zoom.prerequisite.status");
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(18, 18);
    setIconSize(QSize(14, 14));
    popover_ = new QWidget(this, Qt::Popup);
    auto* column = new QVBoxLayout(popover_);
    column->setContentsMargins(12, 12, 12, 12);
    strip_ = new SystemZoomPrerequisiteView(host, popover_);
    strip_->setFixedWidth(440);
    column->addWidget(strip_);
    connect(this, &QToolButton::clicked, this, [this] {
      refresh();
      // The strip's texts of this state first, so the popover is sized for them.
      strip_->refresh();
      popover_->adjustSize();
      popover_->move(mapToGlobal(QPoint(width() - popover_->width(), height())));
      popover_->show();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive && !isHidden()) refresh();
    });
  }

  void refresh() {
    const auto status = readSystemZoomShortcutStatus(host_);
    const auto p = systemZoomPrerequisitePresentation(status);
    setIcon(QIcon(editorSymbolPixmap(p.symbol, 14, SystemZoomPrerequisiteView::statusColor(status))));
    setToolTip(QString::fromStdString(localizedString(p.titleKey)));
    setAccessibleName(toolTip());
  }

 private:
  platform::Host& host_;
  QWidget* popover_;
  SystemZoomPrerequisiteView* strip_;
};

// One category: symbol and title at the left, the pop-up at the right, a divider below.
class CategoryRow : public QWidget {
 public:
  CategoryRow(const editor::SystemOperationCategoryRow& row, bool divided, platform::Host* host, QWidget* parent)
      : QWidget(parent), category_(row.category), titleKey_(row.titleKey), divided_(divided), picker_(this) {
    setObjectName(QStringLiteral("systemOperation.row.%1").arg(static_cast<int>(row.category)));
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.85f);
    icon_ = new QLabel(this);
    if (QPixmap pixmap = editorSymbolPixmap(row.symbolName, 16, tint); !pixmap.isNull()) icon_->setPixmap(pixmap);
    title_ = new QLabel(QString::fromStdString(localizedString(row.titleKey)), this);
    QFont font = title_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    title_->setFont(font);
    QPalette p = title_->palette();
    p.setColor(QPalette::WindowText, tint);
    title_->setPalette(p);
    picker_.widget()->setObjectName(QStringLiteral("systemOperation.picker.%1").arg(static_cast<int>(row.category)));
    // A screen zoom presses the desktop's zoom keys: the row says whether the desktop has them.
    if (host && row.category == editor::SystemOperationCategory::zoom) {
      zoomKeys_ = new ZoomKeysButton(*host, this);
      zoomKeys_->hide();
    }
  }

  void refresh(editor::MappingEditorModel& model, const std::function<void()>& edited) {
    SelectionPicker::Picker::Inputs in;
    const auto category = category_;
    in.selection = {[&model, category] { return model.categorySystemOperationSelection(category); },
                    [&model, category, edited](const Selection& choice) {
                      model.selectSystemOperation(choice, category);
                      if (edited) edited();
                    }};
    for (const auto& o : model.systemOperationMenuOptions(category)) in.options.push_back(pickerOption(o));
    // The title in the interface language as it is now, which may have changed since the last draw.
    title_->setText(QString::fromStdString(localizedString(titleKey_)));
    in.accessibilityLabel = title_->text().toStdString();
    in.isPlaceholder = model.categorySystemOperationSelection(category).is<Selection::None>();
    in.showsSelectionImage = true;
    picker_.update(std::move(in));
    if (zoomKeys_) {
      const bool shown = model.isScreenZoomSelected();
      if (shown && zoomKeys_->isHidden()) zoomKeys_->refresh();
      zoomKeys_->setVisible(shown);
    }
    layoutParts();
  }

  RightAccessoryPopup* popup() const { return picker_.widget(); }

 protected:
  void resizeEvent(QResizeEvent*) override { layoutParts(); }
  void paintEvent(QPaintEvent*) override {
    if (!divided_) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), contentListDividerColor(palette()));
  }

 private:
  void layoutParts() {
    icon_->setGeometry(0, (height() - 16) / 2, 16, 16);
    title_->adjustSize();
    title_->setGeometry(26, 0, title_->width(), height());
    const QSize size = picker_.widget()->sizeHint();
    const int width = std::min(size.width(), this->width() - title_->geometry().right() - 8);
    const int pickerHeight = std::min(height(), std::max(16, size.height()));
    picker_.widget()->setGeometry(this->width() - width, (height() - pickerHeight) / 2, width, pickerHeight);
    if (zoomKeys_) {
      zoomKeys_->move(picker_.widget()->x() - 6 - zoomKeys_->width(), (height() - zoomKeys_->height()) / 2);
    }
  }

  editor::SystemOperationCategory category_;
  std::string titleKey_;
  bool divided_;
  QLabel* icon_;
  QLabel* title_;
  SelectionPicker picker_;
  ZoomKeysButton* zoomKeys_ = nullptr;
};

class SystemOperationKindPanel : public MappingEditorPanel {
 public:
  SystemOperationKindPanel(MappingEditorPanelContext& context, QWidget* parent)
      : MappingEditorPanel(context, parent), trailing_(context) {
    card_ = new SystemOperationCategoryCard(context, QSize(388, 42), 16, this);
    card_->setGeometry(16, 0, 408, 214);
    execute_ = new ExecuteRowView(10, services().appActions, this);
    execute_->setGeometry(mappingEditorExecuteRowRect());
    refresh();
  }

  void refresh() override {
    auto& m = model();
    card_->refresh();
    const auto& d = m.draft();
    const bool recorder = d.systemOperationSelection.is<Selection::KeyboardShortcut>();
    execute_->show(m.currentActionSummary(), editor::executeToolTip(m), editor::isDraftActionUnset(d), !recorder);
    const bool style = d.systemOperationSelection.is<Selection::WindowManagement>();
    if (trailing_.sync(SystemOperationTrailing::kindFor(recorder, m.actionOptionControl(), style))) {
      execute_->setTrailing(trailing_.widget());
    }
    trailing_.refresh();
  }

 private:
  SystemOperationTrailing trailing_;
  SystemOperationCategoryCard* card_;
  ExecuteRowView* execute_;
};

}  // namespace system_operation_panel_view

SystemOperationCategoryCard::SystemOperationCategoryCard(MappingEditorPanelContext& context, QSize rowSize,
                                                         int cornerRadius, QWidget* parent)
    : MappingEditorCard(parent, cornerRadius), context_(context) {
  setObjectName("systemOperation.card");
  int y = 2;
  const auto& rows = editor::kSystemOperationCategoryRows;
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* row = new system_operation_panel_view::CategoryRow(rows[i], i + 1 < rows.size(), context.services.host, this);
    row->setGeometry(10, y, rowSize.width(), rowSize.height());
    y += rowSize.height();
    rows_.push_back(row);
  }
}

void SystemOperationCategoryCard::refresh() {
  for (auto* row : rows_) row->refresh(context_.model, context_.changed);
}

SystemOperationTrailing::SystemOperationTrailing(MappingEditorPanelContext& context) : context_(context) {}

SystemOperationTrailing::Kind SystemOperationTrailing::kindFor(bool recorder, editor::ActionOptionControl control,
                                                               bool styleSettings) {
  if (recorder) return Kind::recorder;
  if (styleSettings) return Kind::styleSettings;
  switch (control) {
    case editor::ActionOptionControl::windowTransition: return Kind::transition;
    case editor::ActionOptionControl::brightnessTarget: return Kind::brightness;
    case editor::ActionOptionControl::restorePolicy: return Kind::restorePolicy;
    case editor::ActionOptionControl::dpiStep: return Kind::dpiStep;
    case editor::ActionOptionControl::none: return Kind::none;
  }
  return Kind::none;
}

namespace system_operation_panel_view {

// A pop-up bound to one option of the draft; `refresh` shows the draft's current value.
template <class T>
std::pair<QWidget*, std::function<void()>> draftOptionPicker(MappingEditorPanelContext& context,
                                                             T editor::MappingEditorDraft::*member,
                                                             std::vector<std::pair<T, std::string>> choices,
                                                             const char* accessibilityKey) {
  auto picker = std::make_shared<RightAccessoryPicker<T>>(nullptr);
  picker->widget()->setObjectName("systemOperation.option");
  auto refresh = [&context, picker, member, choices = std::move(choices), accessibilityKey] {
    typename RightAccessoryPicker<T>::Picker::Inputs in;
    in.selection = {[&context, member] { return context.model.draft().*member; },
                    [&context, member](const T& v) {
                      context.model.edit([&](editor::MappingEditorDraft& d) { d.*member = v; });
                      if (context.changed) context.changed();
                    }};
    for (const auto& [value, title] : choices) {
      in.options.push_back(settings::NativeRightAccessoryOption<T>::item(value, title));
    }
    in.accessibilityLabel = localizedString(accessibilityKey, accessibilityKey);
    picker->update(std::move(in));
  };
  refresh();
  return {picker->widget(), refresh};
}

}  // namespace system_operation_panel_view

bool SystemOperationTrailing::sync(Kind kind) {
  if (kind == kind_ && made_) return false;
  kind_ = kind;
  made_ = true;
  widget_ = nullptr;
  recorder_ = nullptr;
  transition_ = nullptr;
  refreshOption_ = nullptr;
  styleView_ = nullptr;
  namespace v = system_operation_panel_view;
  auto& c = context_;
  switch (kind) {
    case Kind::none: break;
    case Kind::recorder: {
      const auto& s = c.services;
      if (!s.events || !s.hotKeys || !s.mainQueue) break;
      recorder_ = new SystemShortcutRecorderView(*s.events, *s.hotKeys, *s.mainQueue);
      recorder_->setObjectName("system-keyboard-shortcut-recorder");
      recorder_->setFixedSize(168, 22);
      widget_ = recorder_;
      break;
    }
    case Kind::transition:
      transition_ = new WindowTransitionControl(transitionBinding());
      widget_ = transition_;
      break;
    case Kind::brightness:
      std::tie(widget_, refreshOption_) =
          v::draftOptionPicker(c, &editor::MappingEditorDraft::displayBrightnessTarget,
                               editor::displayBrightnessTargetChoices(), "displayBrightness.target.title");
      break;
    case Kind::restorePolicy:
      std::tie(widget_, refreshOption_) =
          v::draftOptionPicker(c, &editor::MappingEditorDraft::screenZoomRestorePolicy,
                               editor::screenZoomRestorePolicyChoices(), "zoom.restorePolicy.title");
      break;
    case Kind::styleSettings:
      widget_ = makeStyleSettingsButton();
      break;
    case Kind::dpiStep:
      std::tie(widget_, refreshOption_) = v::draftOptionPicker(c, &editor::MappingEditorDraft::dpiAdjustmentStep,
                                                               editor::dpiAdjustmentStepChoices(),
                                                               "dpi.adjustmentStep.title");
      break;
  }
  return true;
}

// A button that opens the window-layout settings as a popover over the draft settings: the
// options popover button, titled, with a hover background and no chevron.
QWidget* SystemOperationTrailing::makeStyleSettingsButton() {
  auto& c = context_;
  if (!c.services.mainQueue) return nullptr;
  auto draft = c.windowLayoutSettings;
  auto* button = new TrackpadOptionsPopoverButton("windowManagement.style.settings", "window-management-style-settings",
                                                  false, true, nullptr, *c.services.mainQueue);
  button->setContent([this, button, draft](QWidget* popover) { return makeStyleSettingsContent(*button, draft, popover); });
  button->setEnabled(draft->has_value());
  return button;
}

// The style popover's content: the window-layout settings, padded 16, as wide as their style
// segments.
QWidget* SystemOperationTrailing::makeStyleSettingsContent(TrackpadOptionsPopoverButton& button,
                                                           std::shared_ptr<std::optional<WindowLayoutSettings>> draft,
                                                           QWidget* popover) {
  auto& c = context_;
  popover->setObjectName("window-management-style-popover");
  auto* content = new QWidget(popover);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  settings::SettingBinding<WindowLayoutSettings> binding{
      [draft] { return draft->value_or(WindowLayoutSettings(TrackpadGestureOptions{})); },
      [draft, &c](const WindowLayoutSettings& value) {
        *draft = value;
        if (c.changed) c.changed();
      }};
  // The wheel's and grid's slots are edited in their own sheet; it changes only the draft.
  std::optional<std::function<void()>> customizeRadial;
  if (MappingEditorPageFactory* editors = c.services.editors) {
    customizeRadial = [button = &button, draft, &c, editors] {
      button->setPresented(false);
      const WindowLayoutSettings current = draft->value_or(WindowLayoutSettings(TrackpadGestureOptions{}));
      const RadialWheelConfiguration defaultWheel{defaultRadialWheelSlots(),
                                                  RadialWheelConfiguration::defaultSecondarySlots()};
      const WindowGridConfiguration defaultGrid{WindowGridConfiguration::defaultSlots(),
                                                WindowGridConfiguration::defaultSecondarySlots()};
      RadialWheelEditorModel::Callbacks callbacks;
      callbacks.save = [draft, &c, defaultWheel](const RadialWheelConfiguration& wheel) {
        WindowLayoutSettings settings = draft->value_or(WindowLayoutSettings(TrackpadGestureOptions{}));
        settings.radialWheel = wheel == defaultWheel ? std::nullopt : std::optional(wheel);
        *draft = settings;
        if (c.changed) c.changed();
        return true;
      };
      callbacks.saveGrid = [draft, &c, defaultGrid](const WindowGridConfiguration& grid) {
        WindowLayoutSettings settings = draft->value_or(WindowLayoutSettings(TrackpadGestureOptions{}));
        settings.grid = grid == defaultGrid ? std::nullopt : std::optional(grid);
        *draft = settings;
        if (c.changed) c.changed();
        return true;
      };
      callbacks.displayNames = [] {
        std::vector<std::string> names;
        for (const QScreen* screen : QGuiApplication::screens()) names.push_back(screen->name().toStdString());
        return names;
      };
      // The editor's model starts from the defaults where the settings hold none (or an invalid one).
      auto* sheet = new RadialWheelEditorDialog(current.radialWheel, current.grid, current.panelStyle,
                                                current.gridShowsLabels,
                                                std::move(callbacks), *editors, button->window());
      sheet->setObjectName("window-management-radial-editor");
      sheet->setAttribute(Qt::WA_DeleteOnClose);
      sheet->open();
    };
  }
  styleView_ = new WindowLayoutSettingsView(binding, customizeRadial, content);
  styleView_->setFixedWidth(static_cast<int>(WindowLayoutSettingsView::styleSegmentSize()));
  column->addWidget(styleView_);
  return content;
}

settings::SettingBinding<double> SystemOperationTrailing::transitionBinding() {
  auto& c = context_;
  return {[&c] { return editor::shownWindowTransitionDuration(c.model); }, [&c](const double& v) {
            c.model.edit([&](editor::MappingEditorDraft& d) { d.windowTransitionDuration = v; });
            if (c.changed) c.changed();
          }};
}

void SystemOperationTrailing::refresh() {
  auto& c = context_;
  const auto& d = c.model.draft();
  if (recorder_) {
    recorder_->update(d.systemShortcut, d.systemShortcutAutofocusRequestID, [&c](const ShortcutSpec& shortcut) {
      c.model.edit([&](editor::MappingEditorDraft& draft) { draft.systemShortcut = shortcut; });
      if (c.changed) c.changed();
    });
  }
  if (transition_) transition_->update(transitionBinding());
  if (refreshOption_) refreshOption_();
  if (styleView_) styleView_->update();
}

MappingEditorPanel* makeSystemOperationPanel(MappingEditorPanelContext& context, QWidget* parent) {
  return new system_operation_panel_view::SystemOperationKindPanel(context, parent);
}

}  // namespace corvane::ui
