#pragma once
// The styled pop-up picker's decisions, without a view: its menu is rebuilt only when the
// signature of its options (each value's description, title or separator, image or text) or
// the appearance changed; the bound value selects the first option equal to it, and a chosen
// item writes its value back unless it has none.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::editor {

template <class V>
struct StyledPopupOption {
  std::optional<V> value;            // none: an entry that cannot be chosen
  std::optional<std::string> title;  // none: a separator
  std::optional<std::string> inlineSymbol;  // drawn before the title
};

// One option's part of the signature: its value's description ("none" when absent), the
// title or "separator", and "icon" or "text", separated by U+001F.
std::string styledPopupOptionSignature(const std::optional<std::string>& valueDescription,
                                       const std::optional<std::string>& title, bool hasInlineImage);

template <class V>
class StyledPopupPickerState {
 public:
  using Describe = std::function<std::string(const V&)>;

  explicit StyledPopupPickerState(Describe describe) : describe_(std::move(describe)) {}

  // Takes the options and the appearance's name; true when the menu must be rebuilt.
  bool update(const std::vector<StyledPopupOption<V>>& options, const std::string& appearanceName) {
    std::vector<std::string> signature;
    for (const auto& o : options) {
      signature.push_back(styledPopupOptionSignature(o.value ? std::optional<std::string>(describe_(*o.value))
                                                             : std::nullopt,
                                                     o.title, o.inlineSymbol.has_value()));
    }
    signature.push_back(appearanceName);
    if (signature == signature_) return false;
    signature_ = std::move(signature);
    values_.clear();
    for (const auto& o : options) values_.push_back(o.value);
    return true;
  }

  // The menu index the bound value selects: the first equal option (separators and entries
  // without a value never match); none leaves the menu's selection as it is.
  std::optional<int> selectedIndex(const V& bound) const {
    for (size_t i = 0; i < values_.size(); ++i) {
      if (values_[i] && *values_[i] == bound) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  // The value a chosen menu index writes; none for an index outside the menu or without a value.
  std::optional<V> chosenValue(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= values_.size()) return std::nullopt;
    return values_[static_cast<size_t>(index)];
  }

 private:
  Describe describe_;
  std::vector<std::string> signature_;
  std::vector<std::optional<V>> values_;
};

}  // namespace corvane::editor
