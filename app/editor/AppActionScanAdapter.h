#pragma once
// Connects the mapping editor to the process-wide application-action provider: its scan port,
// and the application action a new draft starts with.

#include "app/appactions/AppActionProvider.h"
#include "app/editor/MappingEditorModel.h"

namespace corvane::editor {

// The provider must outlive every editor that uses the port.
AppActionScanPort appActionScanPort(AppActionProvider& provider);

// What the editor reads of the provider's added applications when it opens: the first action of
// the first added application as the draft's application action (none when there is no such
// action), and each added application's category.
void applyAppActionDefaults(MappingEditorInputs& inputs, const AppActionProvider& provider);

}  // namespace corvane::editor
