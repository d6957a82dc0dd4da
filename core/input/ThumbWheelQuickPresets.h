#pragma once
// Quick presets for the thumb (horizontal) wheel, a pair of actions per preset, and the editing
// model of the thumb-wheel editor that tracks the two direction mappings and merges them into a
// profile's mapping list.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/config/ShortcutSpec.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class ThumbWheelQuickPreset {
  horizontal,
  zoom,
  volume,
  tabs,
  keyboardShortcut,
  brightness,
  desktops,
  applications,
  pages,
  noAction,
};

template <>
struct EnumTraits<ThumbWheelQuickPreset> {
  using P = ThumbWheelQuickPreset;
  static constexpr std::string_view typeName = "ThumbWheelQuickPreset";
  static constexpr std::array table{std::pair{P::horizontal, std::string_view("horizontal")},
                                    std::pair{P::zoom, std::string_view("zoom")},
                                    std::pair{P::volume, std::string_view("volume")},
                                    std::pair{P::tabs, std::string_view("tabs")},
                                    std::pair{P::keyboardShortcut, std::string_view("keyboardShortcut")},
                                    std::pair{P::brightness, std::string_view("brightness")},
                                    std::pair{P::desktops, std::string_view("desktops")},
                                    std::pair{P::applications, std::string_view("applications")},
                                    std::pair{P::pages, std::string_view("pages")},
                                    std::pair{P::noAction, std::string_view("noAction")}};
};

namespace thumb_wheel_preset {
// [left, right]; none for keyboardShortcut (the user types both shortcuts).
std::optional<std::array<MappingAction, 2>> actions(ThumbWheelQuickPreset preset);
std::string titleKey(ThumbWheelQuickPreset preset);
const std::vector<ThumbWheelQuickPreset>& recommended();
const std::vector<ThumbWheelQuickPreset>& other();
}  // namespace thumb_wheel_preset

struct ThumbWheelPresetDraft {
  static constexpr std::array<WheelInputDirection, 2> directions{WheelInputDirection::horizontalLeft,
                                                                 WheelInputDirection::horizontalRight};

  std::map<WheelInputDirection, MouseMapping> mappings;
  std::set<WheelInputDirection> changedDirections;
  std::set<WheelInputDirection> restoredDirections;
  std::map<WheelInputDirection, MouseMapping> inherited;
  std::map<WheelInputDirection, ShortcutSpec> shortcutDrafts;
  bool isEditingShortcuts = false;

  ThumbWheelPresetDraft(const std::vector<MouseMapping>& effectiveMappings,
                        const std::vector<MouseMapping>& inheritedMappings);

  bool isComplete() const;
  std::optional<ShortcutSpec> shortcut(WheelInputDirection d) const;
  MappingAction action(WheelInputDirection d) const;
  std::vector<MouseMapping> editedMappings() const;
  std::optional<ThumbWheelQuickPreset> selectedPreset() const;

  void apply(ThumbWheelQuickPreset preset);
  void setMapping(const MouseMapping& mapping);
  void setShortcut(const std::optional<ShortcutSpec>& spec, WheelInputDirection d);
  void restoreDefaults();

  // None when shortcuts are incomplete or a changed direction lacks a safe plain mapping.
  std::optional<std::vector<MouseMapping>> merging(std::vector<MouseMapping> list) const;

  bool operator==(const ThumbWheelPresetDraft&) const = default;

 private:
  MouseMapping presetMapping(WheelInputDirection d, MappingAction action) const;
  void recordEdit(WheelInputDirection d, MouseMapping m);
  void seedShortcutDrafts();
  void commitShortcuts();
};

}  // namespace corvane
