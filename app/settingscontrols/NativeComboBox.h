#pragma once
// A pop-up button over typed options, without a toolkit: the coordinator decides when the
// pop-up's items are rebuilt (only when the options' signature changed), which item shows as
// selected, whether the pop-up is enabled, and what a choice writes back. Separators count among
// the pop-up's items, so each option remembers the item index it landed on.
//
// The view applies an update while `isUpdating()` is set and ignores its own signals then; a
// choice the user makes writes the option's value through the selection binding, also when it
// equals the current one. A selection that matches no option selects nothing and writes nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "app/settingscontrols/SettingBinding.h"

namespace corvane::settings {

template <class Value>
struct NativeComboBoxOption {
  Value value;
  std::string title;
  std::optional<std::string> image;  // a catalogued symbol name, drawn 16 × 16 at the leading edge
  bool hasSeparatorBefore = false;
};

// One item of the pop-up.
struct NativeComboBoxItem {
  bool isSeparator = false;
  std::string title;
  std::optional<std::string> image;
  bool operator==(const NativeComboBoxItem&) const = default;
};

struct NativeComboBoxUpdate {
  // The pop-up's items when they must be rebuilt; none leaves them as they are.
  std::optional<std::vector<NativeComboBoxItem>> rebuiltItems;
  std::optional<int> selectedIndex;
  bool enabled = false;
  std::string accessibilityLabel;
};

// One signature line: the value's text, the title, the image and the separator flag, joined by
// the unit separator.
std::string nativeComboBoxSignature(const std::string& valueText, const std::string& title,
                                    const std::optional<std::string>& image, bool hasSeparatorBefore);
// The pop-up's items for options described by title, image and separator flag; `indexes`
// receives the item index of each option.
std::vector<NativeComboBoxItem> nativeComboBoxItems(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& titlesAndImages,
    const std::vector<bool>& separatorsBefore, std::vector<int>& indexes);

template <class Value>
class NativeComboBoxCoordinator {
 public:
  struct Inputs {
    SettingBinding<Value> selection;
    std::vector<NativeComboBoxOption<Value>> options;
    std::string accessibilityLabel;
  };

  // Derives the update for `inputs` and hands it to `apply` while `isUpdating()` is set.
  template <class Apply>
  void update(Inputs inputs, Apply&& apply) {
    struct UpdatingScope {
      bool& flag;
      explicit UpdatingScope(bool& f) : flag(f) { flag = true; }
      ~UpdatingScope() { flag = false; }
    } scope(isUpdating_);
    selection_ = std::move(inputs.selection);
    NativeComboBoxUpdate update;
    std::vector<std::string> signature;
    signature.reserve(inputs.options.size());
    for (const auto& option : inputs.options) {
      signature.push_back(nativeComboBoxSignature(rightAccessoryValueText(option.value), option.title, option.image,
                                                  option.hasSeparatorBefore));
    }
    if (signature != signature_) {
      signature_ = std::move(signature);
      std::vector<std::pair<std::string, std::optional<std::string>>> described;
      std::vector<bool> separators;
      for (const auto& option : inputs.options) {
        described.emplace_back(option.title, option.image);
        separators.push_back(option.hasSeparatorBefore);
      }
      std::vector<int> indexes;
      update.rebuiltItems = nativeComboBoxItems(described, separators, indexes);
      menuValues_.clear();
      for (size_t i = 0; i < inputs.options.size(); ++i) menuValues_.emplace_back(indexes[i], inputs.options[i].value);
    } else {
      // Values without a text form sign alike: take the current ones (the indexes stay).
      for (size_t i = 0; i < inputs.options.size(); ++i) menuValues_[i].second = inputs.options[i].value;
    }
    const Value current = selection_.value();
    for (const auto& [index, value] : menuValues_) {
      if (value == current) {
        update.selectedIndex = index;
        break;
      }
    }
    update.enabled = !inputs.options.empty();
    update.accessibilityLabel = std::move(inputs.accessibilityLabel);
    apply(static_cast<const NativeComboBoxUpdate&>(update));
  }

  // The user chose the item at `itemIndex` (none: nothing selected).
  void selectionDidChange(std::optional<int> itemIndex, bool itemIsSeparator) {
    if (isUpdating_ || !itemIndex || itemIsSeparator) return;
    for (const auto& [index, value] : menuValues_) {
      if (index == *itemIndex) {
        // The owner may update the combo box from within the write: keep the value and the
        // binding apart from what that update replaces.
        const Value chosen = value;
        const SettingBinding<Value> selection = selection_;
        selection.write(chosen);
        return;
      }
    }
  }

  bool isUpdating() const { return isUpdating_; }
  const std::vector<std::pair<int, Value>>& menuValues() const { return menuValues_; }
  const std::vector<std::string>& signature() const { return signature_; }

 private:
  SettingBinding<Value> selection_;
  std::vector<std::pair<int, Value>> menuValues_;
  std::vector<std::string> signature_;
  bool isUpdating_ = false;
};

}  // namespace corvane::settings
