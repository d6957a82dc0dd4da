#include "app/editor/StyledPopupPicker.h"

namespace corvane::editor {

std::string styledPopupOptionSignature(const std::optional<std::string>& valueDescription,
                                       const std::optional<std::string>& title, bool hasInlineImage) {
  std::string s = valueDescription ? "some(" + *valueDescription + ")" : "none";
  s += '\x1F';
  s += title.value_or("separator");
  s += '\x1F';
  s += hasInlineImage ? "icon" : "text";
  return s;
}

}  // namespace corvane::editor
