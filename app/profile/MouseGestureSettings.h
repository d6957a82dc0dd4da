#pragma once
// The panel in which one mouse button gets its gestures, without a view: the rows it draws
// (the four drag directions, the two held-wheel directions and the click), the two preset
// headers with their menus and restore entries, and what a choice in any of its menus does to
// the host's gesture draft. It keeps no state: everything is read from the host's draft at
// each call, and every write reads the draft, applies one draft operation and writes it back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/GestureChoices.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane {

// What the host hands the panel.
struct MouseGestureSettingsHost {
  // The binding to the host's draft: read at every redraw, written after every change.
  std::function<MouseGestureDraft()> draft;
  std::function<void(MouseGestureDraft)> setDraft;
  // Opens the host's action editor for the slot.
  std::function<void(MouseGestureSlot)> editAction;
  // Opens it on the shortcut recorder; none: `editAction` serves.
  std::function<void(MouseGestureSlot)> recordShortcut;
  bool supportsHeldInput = true;
  std::function<bool(const MappingAction&)> isActionSupported;  // none accepts every action
};

// How a slot row is drawn and what its menu offers.
struct MouseGestureSlotRow {
  MouseGestureSlot slot = MouseGestureSlot::single;
  std::string symbol;  // "←", "→", "↑", "↓", "○"
  std::string title;
  // The click row: a 13-point medium row in the primary colour, its symbol monospaced, and the
  // summary presentation in its picker. The others: 11-point rows in the secondary colour.
  bool isClickRow = false;
  double opacity = 1;
  int height = 26;
  int leadingPadding = 26;
  bool isEnabled = true;
  bool isPlaceholder = false;  // the slot has no effective mapping
  GestureActionChoice selection;
  std::vector<GestureMenuEntry> options;
  std::string accessibilityIdentifier;
};

// One entry of a preset picker's menu; no value is a separator.
template <class Preset>
struct MouseGesturePresetEntry {
  std::optional<Preset> value;
  std::string title;
  std::string symbolName;
  bool isSeparator() const { return !value; }
};

// A section header: its title, its preset picker and the picker's restore entry.
template <class Preset>
struct MouseGesturePresetHeader {
  std::string title;
  double titleOpacity = 1;
  bool isEnabled = true;
  std::vector<MouseGesturePresetEntry<Preset>> entries;
  Preset selection{};
  Preset restorePreset{};
  std::string restoreTitle;
};

class MouseGestureSettingsModel final {
 public:
  // The frame the panel is drawn in, and its fixed row heights: 32 + 4 × 26 + 8 + 32 + 2 × 26
  // + 8 + 32 + 2 × 5 = 278.
  static constexpr int kWidth = 408;
  static constexpr int kHeight = 278;
  static constexpr int kHorizontalPadding = 16;
  static constexpr int kVerticalPadding = 5;
  static constexpr int kHeaderHeight = 32;
  static constexpr int kDividerHeight = 8;
  static constexpr int kClickRowHeight = 32;
  static constexpr double kDisabledOpacity = 0.35;

  explicit MouseGestureSettingsModel(MouseGestureSettingsHost host) : host_(std::move(host)) {}

  MouseGestureSlotRow row(MouseGestureSlot slot) const;
  std::vector<MouseGestureSlotRow> directionRows() const;
  std::vector<MouseGestureSlotRow> wheelRows() const;
  MouseGestureSlotRow clickRow() const { return row(MouseGestureSlot::single); }
  // The middle button has no held-wheel gestures: the whole section is disabled.
  bool isHoldScrollEnabled() const;

  MouseGesturePresetHeader<MouseDragPreset> dragHeader() const;
  MouseGesturePresetHeader<MouseScrollPreset> scrollHeader() const;

  // A choice in a slot's action menu. Nothing is written when the draft refuses the slot, the
  // entry is unavailable or already chosen; the shortcut and chooser entries ask the host.
  void select(const GestureActionChoice& choice, MouseGestureSlot slot);
  void chooseDragPreset(MouseDragPreset preset);
  void chooseScrollPreset(MouseScrollPreset preset);
  // The headers' restore entries.
  void restoreDragPreset();
  void restoreScrollPreset();

  // The image a menu entry shows, if any, by name: the current mapping's action image, a quick
  // action's image or the "not set" symbol (core/titles/ActionSymbols.h).
  static std::optional<std::string> entryImageName(const GestureMenuEntry& entry);
  static std::string slotSymbol(MouseGestureSlot slot);

 private:
  MouseGestureDraft current() const { return host_.draft(); }
  template <class Change>
  void write(Change&& change) {
    MouseGestureDraft draft = current();
    change(draft);
    if (host_.setDraft) host_.setDraft(std::move(draft));
  }

  MouseGestureSettingsHost host_;
};

}  // namespace corvane
