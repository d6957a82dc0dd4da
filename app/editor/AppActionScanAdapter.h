#pragma once
// Connects the mapping editor's scan port to the process-wide application-action provider.

#include "app/appactions/AppActionProvider.h"
#include "app/editor/MappingEditorModel.h"

namespace corvane::editor {

// The provider must outlive every editor that uses the port.
AppActionScanPort appActionScanPort(AppActionProvider& provider);

}  // namespace corvane::editor
