#pragma once
// How the mapping editor's own window is styled and pinned, without a view.

#include <optional>
#include <utility>

namespace corvane::editor {

// How the editor's window looks: titled, closable, full-size content under a hidden transparent
// title bar, no open and close animation; opaque white in the light appearance, clear in the
// dark. A fixed content size pins the window and asks for a resize only when it differs.
struct EditorWindowConfiguration {
  bool opaque = true;
  bool clearBackground = false;
  std::optional<std::pair<int, int>> fixedContentSize;
  bool resizeNeeded = false;
  bool operator==(const EditorWindowConfiguration&) const = default;
};
EditorWindowConfiguration editorWindowConfiguration(bool darkAppearance,
                                                    std::optional<std::pair<int, int>> fixedContentSize,
                                                    std::pair<int, int> currentFrameSize);

}  // namespace corvane::editor
