#include "app/settingscontrols/NativeComboBox.h"

namespace corvane::settings {

std::string nativeComboBoxSignature(const std::string& valueText, const std::string& title,
                                    const std::optional<std::string>& image, bool hasSeparatorBefore) {
  constexpr char kUnitSeparator = '\x1f';
  std::string line = valueText;
  line += kUnitSeparator;
  line += title;
  line += kUnitSeparator;
  // The image's name, so that a changed image rebuilds the item like a changed title.
  line += image ? "image:" + *image : std::string("text");
  line += kUnitSeparator;
  line += hasSeparatorBefore ? "true" : "false";
  return line;
}

std::vector<NativeComboBoxItem> nativeComboBoxItems(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& titlesAndImages,
    const std::vector<bool>& separatorsBefore, std::vector<int>& indexes) {
  std::vector<NativeComboBoxItem> items;
  indexes.clear();
  for (size_t i = 0; i < titlesAndImages.size(); ++i) {
    // No separator leads the list.
    if (i < separatorsBefore.size() && separatorsBefore[i] && !items.empty()) items.push_back({true, {}, std::nullopt});
    items.push_back({false, titlesAndImages[i].first, titlesAndImages[i].second});
    indexes.push_back(static_cast<int>(items.size()) - 1);
  }
  return items;
}

}  // namespace corvane::settings
