#pragma once
// The system-operation panel of the mapping editor: the card of five category rows, each with
// its pop-up, and the execute row that carries the shortcut recorder or the choice's option.

#include "ui/editor/MappingEditorPanels.h"

namespace corvane::ui {

MappingEditorPanel* makeSystemOperationPanel(MappingEditorPanelContext& context, QWidget* parent);

}  // namespace corvane::ui
