#include "app/editor/EditorOptionRows.h"

namespace corvane::editor {

EditorWindowConfiguration editorWindowConfiguration(bool darkAppearance,
                                                    std::optional<std::pair<int, int>> fixedContentSize,
                                                    std::pair<int, int> currentFrameSize) {
  EditorWindowConfiguration c;
  c.opaque = !darkAppearance;
  c.clearBackground = darkAppearance;
  c.fixedContentSize = fixedContentSize;
  c.resizeNeeded = fixedContentSize && *fixedContentSize != currentFrameSize;
  return c;
}

}  // namespace corvane::editor
