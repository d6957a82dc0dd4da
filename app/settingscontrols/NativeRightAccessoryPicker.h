#pragma once
// The pop-up picker of the settings pages: a title with a small chevron accessory that opens a
// menu of options (separators, submenus, images, tooltips, disabled entries). This is what it
// decides without a toolkit: the presentation metrics, the selected option and the title shown,
// when the menu must be rebuilt, the menu's structure and item states, where it opens, the
// title and image geometry, the colours, and what a choice writes.
//
// A selection that matches no option selects nothing: the picker shows the neutral
// "common.none" title and checks no item. An empty option list shows the same title and
// disables the picker.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/settingscontrols/SettingBinding.h"
#include "core/foundation/Json.h"

namespace corvane::settings {

enum class NativeRightAccessoryPresentation { standard, gestureSummary, gesturePreset, gestureDirection, wheel };

struct NativeRightAccessoryMetrics {
  enum class Weight { regular, medium, semibold, bold };
  double titlePointSize;
  Weight titleWeight;
  bool titleAlignedRight;
  bool titleWordWraps;  // otherwise truncates at the tail
  double chevronPointSize;
  Weight chevronWeight;
  double gap;  // between title and chevron
  double imageMaximumHeight;
  double imageMaximumScale;
  double intrinsicHeight;
};

const NativeRightAccessoryMetrics& rightAccessoryMetrics(NativeRightAccessoryPresentation presentation);

// One menu entry. `inlineImage` names a catalogued symbol, a navigation picture or a template
// icon of the resources.
template <class Value>
struct NativeRightAccessoryOption {
  std::optional<Value> value;
  std::optional<std::string> title;  // none: a separator
  std::optional<std::string> inlineImage;
  std::optional<std::string> submenuTitle;
  std::optional<std::string> selectionTitle;
  bool preservesImageColors = false;
  bool isEnabled = true;
  std::optional<std::string> help;

  static NativeRightAccessoryOption separator() { return {}; }
  static NativeRightAccessoryOption item(Value v, std::string title) {
    NativeRightAccessoryOption o;
    o.value = std::move(v);
    o.title = std::move(title);
    return o;
  }
};

// An option with its value replaced by what the menu needs of it.
struct RightAccessoryItem {
  bool hasValue = false;
  std::string valueText;  // a textual rendering of the value, for the signature
  std::optional<std::string> title;
  std::optional<std::string> image;
  std::optional<std::string> submenuTitle;
  std::optional<std::string> selectionTitle;
  bool preservesImageColors = false;
  bool isEnabled = true;
  std::optional<std::string> help;
};

// One entry of the built menu: an item (tag = option index), a separator, or a submenu (tag −1).
struct RightAccessoryMenuEntry {
  enum class Kind { item, separator, submenu };
  Kind kind = Kind::item;
  std::string title;
  int tag = -1;
  std::optional<std::string> image;
  bool preservesImageColors = false;
  std::vector<RightAccessoryMenuEntry> children;
  bool operator==(const RightAccessoryMenuEntry&) const = default;
};

struct RightAccessoryItemState {
  bool enabled = true;
  std::optional<std::string> toolTip;
  bool checked = false;
};

// Where a colour comes from: the label colour, the disabled text colour or the primary colour
// (black or white by appearance), and the opacity applied as the title's alpha.
struct RightAccessoryColor {
  enum class Source { label, disabledText, primary };
  Source source = Source::label;
  double opacity = 1;
  bool operator==(const RightAccessoryColor&) const = default;
};

struct RightAccessoryRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const RightAccessoryRect&) const = default;
};

// The popup's state between updates, and every rule that reads it.
class RightAccessoryPopupModel {
 public:
  static constexpr double kChevronSize = 16;
  static constexpr double kHorizontalContentInset = 8;
  static constexpr double kTextRenderingAllowance = 4;
  static constexpr double kMinimumCompactWidth = 44;
  static constexpr double kMaximumImageWidth = 32;

  struct Update {
    std::vector<RightAccessoryItem> items;
    std::optional<size_t> selectedIndex;
    NativeRightAccessoryPresentation presentation = NativeRightAccessoryPresentation::standard;
    bool isPlaceholder = false;
    bool forcesSelectedImage = false;
    bool isEnabled = true;
  };
  // What an update changed, for the view to redo.
  struct Changes {
    bool presentation = false;
    bool placeholder = false;
    bool forcesImage = false;
    bool enabled = false;
    bool menuRebuilt = false;
    bool title = false;
  };

  static std::string signature(const RightAccessoryItem& item);
  // The title of an option: its selection title, else its submenu title and title joined
  // with " · ".
  static std::string composedTitle(const RightAccessoryItem& item);

  // `appearanceName` is the appearance the view draws in now; the menu is rebuilt when it
  // changed since the last build even if the options did not.
  Changes apply(const Update& update, const std::string& appearanceName);
  // The view now draws in `appearanceName`: true when the menu was built again for it.
  bool appearanceChanged(const std::string& appearanceName);

  const std::vector<RightAccessoryMenuEntry>& menu() const { return menu_; }
  // The state of an item of the menu, by tag (submenus: checked when they hold the selection).
  RightAccessoryItemState itemState(const RightAccessoryMenuEntry& entry) const;
  // The top-level entry the menu opens on: the selected item or the submenu holding it.
  std::optional<size_t> positioningEntry() const;
  // Keeps a menu of `menuWidth` starting at `x` inside the visible frame horizontally.
  static double clampedMenuX(double x, double menuWidth, double visibleMinX, double visibleMaxX);

  std::optional<size_t> selectedIndex() const { return selectedIndex_; }
  const std::string& selectedTitle() const { return selectedTitle_; }
  // The selected image when it shows in the control (presentation or forced), else none.
  std::optional<std::string> shownImage() const;
  bool shownImagePreservesColors() const;
  NativeRightAccessoryPresentation presentation() const { return presentation_; }
  bool isPlaceholder() const { return isPlaceholder_; }
  bool isEnabled() const { return isEnabled_; }
  size_t optionCount() const { return titles_.size(); }

  // The image drawn at most the row's height and scale, and 32 points wide.
  static std::pair<double, double> displayedImageSize(NativeRightAccessoryPresentation presentation,
                                                      double imageWidth, double imageHeight);
  // Content width from the measured title width and the displayed image width (none: hidden).
  double intrinsicWidth(double titleTextWidth, std::optional<double> imageWidth) const;
  double intrinsicHeight() const { return rightAccessoryMetrics(presentation_).intrinsicHeight; }
  // The width reported for a proposal: standard keeps its own width, the others shrink to no
  // less than 44 points and never grow past their content.
  double proposedWidth(std::optional<double> proposed, double intrinsic) const;
  RightAccessoryRect titleFrame(double width, double height, std::optional<double> imageWidth) const;
  RightAccessoryRect chevronFrame(double width, double height) const;
  RightAccessoryColor titleColor() const;

 private:
  std::vector<std::string> signatures_;
  std::vector<std::optional<std::string>> titles_;
  std::vector<std::optional<std::string>> images_;
  std::vector<std::optional<std::string>> submenus_;
  std::vector<bool> preserves_;
  std::vector<bool> enabledItems_;
  std::vector<std::optional<std::string>> helpTexts_;
  std::optional<std::string> renderedAppearance_;
  std::vector<RightAccessoryMenuEntry> menu_;
  std::optional<size_t> selectedIndex_;
  std::string selectedTitle_;
  NativeRightAccessoryPresentation presentation_ = NativeRightAccessoryPresentation::standard;
  bool isPlaceholder_ = false;
  bool forcesImage_ = false;
  bool isEnabled_ = true;
  bool hasApplied_ = false;

  void rebuildMenu(const std::string& appearanceName);
};

// How a picker's value appears in a menu signature.
template <class Value>
std::string rightAccessoryValueText(const Value& value) {
  if constexpr (std::is_same_v<Value, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_enum_v<Value>) {
    return std::to_string(static_cast<int64_t>(value));
  } else if constexpr (std::is_arithmetic_v<Value>) {
    return std::to_string(value);
  } else if constexpr (std::is_convertible_v<Value, std::string>) {
    return std::string(value);
  } else if constexpr (requires { value.toJson(); }) {
    return value.toJson().dump();
  } else {
    // Values without a text form: a menu item's value is read when it is chosen, so the menu
    // stays right without a rebuild.
    return "value";
  }
}

// The picker for one value type: derives the popup's update from the options and the current
// selection, and writes a chosen option's value back.
template <class Value>
class NativeRightAccessoryPicker {
 public:
  struct Inputs {
    SettingBinding<Value> selection;
    std::vector<NativeRightAccessoryOption<Value>> options;
    std::string accessibilityLabel;
    NativeRightAccessoryPresentation presentation = NativeRightAccessoryPresentation::standard;
    bool isPlaceholder = false;
    bool showsSelectionImage = false;
    bool isEnabled = true;
  };

  static RightAccessoryPopupModel::Update derive(const Inputs& inputs) {
    RightAccessoryPopupModel::Update update;
    update.presentation = inputs.presentation;
    update.isPlaceholder = inputs.isPlaceholder;
    update.forcesSelectedImage = inputs.showsSelectionImage;
    // Nothing can be chosen from an empty list.
    update.isEnabled = inputs.isEnabled && !inputs.options.empty();
    Value current = inputs.selection.value();
    for (size_t i = 0; i < inputs.options.size(); ++i) {
      const auto& o = inputs.options[i];
      RightAccessoryItem item;
      item.hasValue = o.value.has_value();
      item.valueText = o.value ? "value:" + rightAccessoryValueText(*o.value) : "no value";
      item.title = o.title;
      item.image = o.inlineImage;
      item.submenuTitle = o.submenuTitle;
      item.selectionTitle = o.selectionTitle;
      item.preservesImageColors = o.preservesImageColors;
      item.isEnabled = o.isEnabled;
      item.help = o.help;
      update.items.push_back(std::move(item));
      if (!update.selectedIndex && o.value && *o.value == current) update.selectedIndex = i;
    }
    return update;
  }

  // The coordinator's select: entries outside the list, without value or disabled write
  // nothing; an enabled entry writes its value, also when it is the current one.
  static void select(const Inputs& inputs, int index) {
    if (index < 0 || static_cast<size_t>(index) >= inputs.options.size()) return;
    const auto& option = inputs.options[static_cast<size_t>(index)];
    if (!option.value || !option.isEnabled) return;
    inputs.selection.write(*option.value);
  }
};

}  // namespace corvane::settings
