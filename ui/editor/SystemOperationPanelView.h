#pragma once
// The system-operation panel of the mapping editor: the card of five category rows, each with
// its pop-up, and the execute row that carries the shortcut recorder or the choice's option.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/settingscontrols/SettingBinding.h"

#include "ui/editor/MappingEditorPanel.h"

#include <QPointer>

namespace corvane::ui {

namespace system_operation_panel_view {
class CategoryRow;
}
class SystemShortcutRecorderView;
class WindowTransitionControl;
class WindowLayoutSettingsView;
class TrackpadOptionsPopoverButton;

// The card of the five category rows (388 x 42 each in the full editor, 325 x 36 in a radial
// slot's editor), each pop-up bound to the model's choice of its category.
class SystemOperationCategoryCard : public MappingEditorCard {
 public:
  SystemOperationCategoryCard(MappingEditorPanelContext& context, QSize rowSize, int cornerRadius, QWidget* parent);
  void refresh();

 private:
  MappingEditorPanelContext& context_;
  std::vector<system_operation_panel_view::CategoryRow*> rows_;
};

// The control after the chosen operation: the shortcut recorder, the transition duration or the
// option pop-up of the choice; none for the rest. The owner places the widget (and owns it once
// placed) each time `sync` replaced it, and calls `refresh` after every change of the model.
class SystemOperationTrailing {
 public:
  enum class Kind { none, recorder, transition, brightness, restorePolicy, dpiStep, styleSettings };
  static Kind kindFor(bool showsRecorder, editor::ActionOptionControl control, bool showsStyleSettings = false);

  explicit SystemOperationTrailing(MappingEditorPanelContext& context);
  // True when the control was replaced (`widget()` may then be none).
  bool sync(Kind kind);
  QWidget* widget() const { return widget_; }
  void refresh();

 private:
  QWidget* makeStyleSettingsButton();
  QWidget* makeStyleSettingsContent(TrackpadOptionsPopoverButton& button,
                                    std::shared_ptr<std::optional<WindowLayoutSettings>> draft, QWidget* popover);
  settings::SettingBinding<double> transitionBinding();

  MappingEditorPanelContext& context_;
  Kind kind_ = Kind::none;
  bool made_ = false;
  QWidget* widget_ = nullptr;
  SystemShortcutRecorderView* recorder_ = nullptr;
  WindowTransitionControl* transition_ = nullptr;
  std::function<void()> refreshOption_;
  // The style popover's settings while it is shown (the popover builds them at each opening).
  QPointer<WindowLayoutSettingsView> styleView_;
};

MappingEditorPanel* makeSystemOperationPanel(MappingEditorPanelContext& context, QWidget* parent);

}  // namespace corvane::ui
