#include "app/pages/ThumbWheelQuickPresetsPanel.h"

#include "core/foundation/Localization.h"

namespace corvane::pages {

ThumbWheelQuickPresetsPanel::ThumbWheelQuickPresetsPanel(Inputs inputs) : inputs_(std::move(inputs)) {}

void ThumbWheelQuickPresetsPanel::update(Inputs inputs) {
  if (inputs.shortcutAutofocusRequestID != inputs_.shortcutAutofocusRequestID) focusRequests_.clear();
  inputs_ = std::move(inputs);
}

std::string ThumbWheelQuickPresetsPanel::groupTitle(bool recommended) {
  return localizedString(recommended ? "thumbWheel.presets.recommended" : "thumbWheel.presets.other");
}

bool ThumbWheelQuickPresetsPanel::isSupported(ThumbWheelQuickPreset preset) const {
  const auto actions = thumb_wheel_preset::actions(preset);
  if (!actions) return true;
  if (!inputs_.isActionSupported) return true;
  for (const auto& action : *actions) {
    if (!inputs_.isActionSupported(action)) return false;
  }
  return true;
}

std::vector<ThumbWheelQuickPresetsPanel::Item> ThumbWheelQuickPresetsPanel::items(bool recommended) const {
  const auto selected = inputs_.draft.selectedPreset();
  std::vector<Item> out;
  for (ThumbWheelQuickPreset preset : recommended ? thumb_wheel_preset::recommended() : thumb_wheel_preset::other()) {
    const std::string key = thumb_wheel_preset::titleKey(preset);
    const bool supported = isSupported(preset);
    const bool ownHelp = preset == ThumbWheelQuickPreset::pages || preset == ThumbWheelQuickPreset::keyboardShortcut;
    Item item{preset,
              localizedString(key),
              localizedString(!supported ? "mapping.extensionUnsupported" : ownHelp ? key + ".help" : key),
              "thumbWheel.preset." + std::string(rawValue(preset)),
              selected == preset,
              supported};
    out.push_back(std::move(item));
  }
  return out;
}

void ThumbWheelQuickPresetsPanel::choose(ThumbWheelQuickPreset preset) {
  if (!isSupported(preset) || !inputs_.select) return;
  inputs_.select(preset);
}

bool ThumbWheelQuickPresetsPanel::showsShortcutLine() const {
  return inputs_.draft.selectedPreset() == ThumbWheelQuickPreset::keyboardShortcut;
}

std::vector<ThumbWheelQuickPresetsPanel::ShortcutCell> ThumbWheelQuickPresetsPanel::shortcutCells() const {
  std::vector<ShortcutCell> out;
  for (WheelInputDirection d : ThumbWheelPresetDraft::directions) {
    const bool up = d == WheelInputDirection::horizontalLeft;
    std::optional<Uuid> request;
    if (auto it = focusRequests_.find(d); it != focusRequests_.end()) {
      request = it->second;
    } else if (up) {
      request = inputs_.shortcutAutofocusRequestID;
    }
    out.push_back({d, localizedString(up ? "thumbWheel.shortcut.up" : "thumbWheel.shortcut.down"),
                   inputs_.draft.shortcut(d), request, "thumbWheel.shortcut." + std::to_string(controlID(d))});
  }
  return out;
}

void ThumbWheelQuickPresetsPanel::recorderClicked(WheelInputDirection direction) {
  focusRequests_[direction] = Uuid::random();
}

void ThumbWheelQuickPresetsPanel::shortcutRecorded(const std::optional<ShortcutSpec>& shortcut,
                                                   WheelInputDirection direction) {
  if (inputs_.setShortcut) inputs_.setShortcut(shortcut, direction);
}

}  // namespace corvane::pages
