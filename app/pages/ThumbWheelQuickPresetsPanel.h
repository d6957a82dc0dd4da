#pragma once
// The mapping editor's thumb-wheel preset panel: the recommended and other presets with their
// titles, help tags and enabled states, the shortcut line while the keyboard-shortcut preset
// is chosen, and which recorder starts recording. The draft and every change stay with the
// editor, which receives the choices through the two closures.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Uuid.h"
#include "core/input/ThumbWheelQuickPresets.h"

namespace corvane::pages {

class ThumbWheelQuickPresetsPanel final {
 public:
  static constexpr double kWidth = 408;
  static constexpr double kHeight = 278;

  struct Inputs {
    ThumbWheelPresetDraft draft{{}, {}};
    std::function<bool(const MappingAction&)> isActionSupported;
    std::function<void(ThumbWheelQuickPreset)> select;
    std::function<void(const std::optional<ShortcutSpec>&, WheelInputDirection)> setShortcut;
    std::optional<Uuid> shortcutAutofocusRequestID;
  };
  struct Item {
    ThumbWheelQuickPreset preset;
    std::string title;
    std::string help;
    std::string accessibilityIdentifier;
    bool isSelected = false;
    bool isEnabled = true;
  };
  struct ShortcutCell {
    WheelInputDirection direction;
    std::string title;
    std::optional<ShortcutSpec> shortcut;
    std::optional<Uuid> autofocusRequestID;
    std::string accessibilityIdentifier;
  };

  explicit ThumbWheelQuickPresetsPanel(Inputs inputs);
  // A new render from the editor; a new autofocus request drops the panel's own requests.
  void update(Inputs inputs);

  static std::string groupTitle(bool recommended);
  std::vector<Item> items(bool recommended) const;
  bool isSupported(ThumbWheelQuickPreset preset) const;
  // A click on an item (radio button or row): reported only for a supported preset.
  void choose(ThumbWheelQuickPreset preset);
  bool showsShortcutLine() const;
  std::vector<ShortcutCell> shortcutCells() const;
  // A click on a recorder: it starts recording.
  void recorderClicked(WheelInputDirection direction);
  void shortcutRecorded(const std::optional<ShortcutSpec>& shortcut, WheelInputDirection direction);

 private:
  Inputs inputs_;
  std::map<WheelInputDirection, Uuid> focusRequests_;
};

}  // namespace corvane::pages
