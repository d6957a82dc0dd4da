#include "ui/editor/SystemOperationPanelView.h"

#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/titles/SymbolImages.h"

#include <QLabel>
#include <QPainter>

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

// One category: symbol and title at the left, the pop-up at the right, a divider below.
class CategoryRow : public QWidget {
 public:
  CategoryRow(const editor::SystemOperationCategoryRow& row, bool divided, QWidget* parent)
      : QWidget(parent), category_(row.category), divided_(divided), picker_(this) {
    setObjectName(QStringLiteral("systemOperation.row.%1").arg(static_cast<int>(row.category)));
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.85f);
    icon_ = new QLabel(this);
    if (auto image = tintedSymbolImage(row.symbolName, QSize(32, 32), tint)) {
      QPixmap pixmap = QPixmap::fromImage(*image);
      pixmap.setDevicePixelRatio(2);
      icon_->setPixmap(pixmap);
    }
    title_ = new QLabel(QString::fromStdString(localizedString(row.titleKey)), this);
    QFont font = title_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    title_->setFont(font);
    QPalette p = title_->palette();
    p.setColor(QPalette::WindowText, tint);
    title_->setPalette(p);
    picker_.widget()->setObjectName(QStringLiteral("systemOperation.picker.%1").arg(static_cast<int>(row.category)));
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
    in.accessibilityLabel = title_->text().toStdString();
    in.isPlaceholder = model.categorySystemOperationSelection(category).is<Selection::None>();
    in.showsSelectionImage = true;
    picker_.update(std::move(in));
    layoutParts();
  }

  RightAccessoryPopup* popup() const { return picker_.widget(); }

 protected:
  void resizeEvent(QResizeEvent*) override { layoutParts(); }
  void paintEvent(QPaintEvent*) override {
    if (!divided_) return;
    QPainter painter(this);
    QColor c = palette().color(QPalette::WindowText);
    c.setAlphaF(0.08f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), c);
  }

 private:
  void layoutParts() {
    icon_->setGeometry(0, (height() - 16) / 2, 16, 16);
    title_->adjustSize();
    title_->setGeometry(26, 0, title_->width(), height());
    const QSize size = picker_.widget()->sizeHint();
    const int width = std::min(size.width(), this->width() - title_->geometry().right() - 8);
    picker_.widget()->setGeometry(this->width() - width, (height() - 16) / 2, width, 16);
  }

  editor::SystemOperationCategory category_;
  bool divided_;
  QLabel* icon_;
  QLabel* title_;
  SelectionPicker picker_;
};

class SystemOperationKindPanel : public MappingEditorPanel {
 public:
  SystemOperationKindPanel(MappingEditorPanelContext& context, QWidget* parent) : MappingEditorPanel(context, parent) {
    auto* card = new MappingEditorCard(this);
    card->setGeometry(16, 0, 408, 214);
    int y = 2;
    for (size_t i = 0; i < editor::kSystemOperationCategoryRows.size(); ++i) {
      auto* row = new CategoryRow(editor::kSystemOperationCategoryRows[i], i + 1 < editor::kSystemOperationCategoryRows.size(), card);
      row->setGeometry(10, y, 388, 42);
      y += 42;
      rows_.push_back(row);
    }
    execute_ = new ExecuteRowView(10, this);
    execute_->setGeometry(16, kHeight - 8 - 48, 408, 48);
    refresh();
  }

  void refresh() override {
    auto& m = model();
    for (auto* row : rows_) row->refresh(m, [this] { edited(); });
    const auto& d = m.draft();
    const bool recorder = d.systemOperationSelection.is<Selection::KeyboardShortcut>();
    execute_->show(m.currentActionSummary(), editor::executeToolTip(m), editor::isDraftActionUnset(d), !recorder);
    const Trailing wanted = recorder ? Trailing::recorder : trailingFor(m.actionOptionControl());
    if (wanted != trailingKind_) {
      trailingKind_ = wanted;
      recorder_ = nullptr;
      transition_ = nullptr;
      execute_->setTrailing(makeTrailing(wanted));
    }
    updateTrailing();
  }

 private:
  enum class Trailing { none, recorder, transition, brightness, restorePolicy, dpiStep };

  static Trailing trailingFor(editor::ActionOptionControl control) {
    switch (control) {
      case editor::ActionOptionControl::windowTransition: return Trailing::transition;
      case editor::ActionOptionControl::brightnessTarget: return Trailing::brightness;
      case editor::ActionOptionControl::restorePolicy: return Trailing::restorePolicy;
      case editor::ActionOptionControl::dpiStep: return Trailing::dpiStep;
      case editor::ActionOptionControl::none: return Trailing::none;
    }
    return Trailing::none;
  }

  template <class T>
  settings::SettingBinding<T> draftBinding(T editor::MappingEditorDraft::*member) {
    return {[this, member] { return model().draft().*member; }, [this, member](const T& v) {
              model().edit([&](editor::MappingEditorDraft& d) { d.*member = v; });
              edited();
            }};
  }

  template <class T>
  QWidget* optionPicker(std::unique_ptr<RightAccessoryPicker<T>>& slot, T editor::MappingEditorDraft::*member,
                        const std::vector<std::pair<T, std::string>>& choices, const char* accessibilityKey) {
    slot = std::make_unique<RightAccessoryPicker<T>>(nullptr);
    typename RightAccessoryPicker<T>::Picker::Inputs in;
    in.selection = draftBinding(member);
    for (const auto& [value, title] : choices) {
      in.options.push_back(settings::NativeRightAccessoryOption<T>::item(value, title));
    }
    in.accessibilityLabel = localizedString(accessibilityKey, accessibilityKey);
    slot->update(std::move(in));
    slot->widget()->setObjectName("systemOperation.option");
    return slot->widget();
  }

  QWidget* makeTrailing(Trailing kind) {
    brightness_.reset();
    restorePolicy_.reset();
    dpiStep_.reset();
    switch (kind) {
      case Trailing::none: return nullptr;
      case Trailing::recorder: {
        const auto& s = services();
        if (!s.events || !s.hotKeys || !s.mainQueue) return nullptr;
        recorder_ = new SystemShortcutRecorderView(*s.events, *s.hotKeys, *s.mainQueue);
        recorder_->setObjectName("system-keyboard-shortcut-recorder");
        recorder_->setFixedSize(168, 22);
        return recorder_;
      }
      case Trailing::transition: {
        transition_ = new WindowTransitionControl(transitionBinding());
        return transition_;
      }
      case Trailing::brightness:
        return optionPicker(brightness_, &editor::MappingEditorDraft::displayBrightnessTarget,
                            editor::displayBrightnessTargetChoices(), "displayBrightness.target.title");
      case Trailing::restorePolicy:
        return optionPicker(restorePolicy_, &editor::MappingEditorDraft::screenZoomRestorePolicy,
                            editor::screenZoomRestorePolicyChoices(), "zoom.restorePolicy.title");
      case Trailing::dpiStep:
        return optionPicker(dpiStep_, &editor::MappingEditorDraft::dpiAdjustmentStep,
                            editor::dpiAdjustmentStepChoices(), "dpi.adjustmentStep.title");
    }
    return nullptr;
  }

  settings::SettingBinding<double> transitionBinding() {
    return {[this] { return editor::shownWindowTransitionDuration(model()); }, [this](const double& v) {
              model().edit([&](editor::MappingEditorDraft& d) { d.windowTransitionDuration = v; });
              edited();
            }};
  }

  void updateTrailing() {
    const auto& d = model().draft();
    if (recorder_) {
      recorder_->update(d.systemShortcut, d.systemShortcutAutofocusRequestID, [this](const ShortcutSpec& shortcut) {
        model().edit([&](editor::MappingEditorDraft& draft) { draft.systemShortcut = shortcut; });
        edited();
      });
    }
    if (transition_) transition_->update(transitionBinding());
  }

  std::vector<CategoryRow*> rows_;
  ExecuteRowView* execute_;
  Trailing trailingKind_ = Trailing::none;
  SystemShortcutRecorderView* recorder_ = nullptr;
  WindowTransitionControl* transition_ = nullptr;
  std::unique_ptr<RightAccessoryPicker<DisplayBrightnessTarget>> brightness_;
  std::unique_ptr<RightAccessoryPicker<ScreenZoomRestorePolicy>> restorePolicy_;
  std::unique_ptr<RightAccessoryPicker<DPIAdjustmentStep>> dpiStep_;
};

}  // namespace system_operation_panel_view

MappingEditorPanel* makeSystemOperationPanel(MappingEditorPanelContext& context, QWidget* parent) {
  return new system_operation_panel_view::SystemOperationKindPanel(context, parent);
}

}  // namespace corvane::ui
