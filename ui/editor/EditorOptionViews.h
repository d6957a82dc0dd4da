#pragma once
// The styling of the mapping editor's own window; the decisions are app/editor's
// EditorOptionRows.

#include <optional>

#include <QSize>
#include <QWidget>

namespace corvane::settings {
class NativeSheetSizeSync;
}

namespace corvane::ui {

// Styles the editor's window for the appearance and, with a fixed content size, pins it. With a
// size sync the resize waits for the main queue, so a burst of configurations resizes once.
void configureMappingEditorWindow(QWidget& window, std::optional<QSize> fixedContentSize,
                                  settings::NativeSheetSizeSync* sizeSync = nullptr);

}  // namespace corvane::ui
