#pragma once
// What the mapping editor's small option controls decide, without a view: the colours of a
// tile or option button by state, hover that survives enter and leave reports arriving out of
// order, the media tiles, the cursor-snapping options, and how the editor's own window is
// styled and pinned. The zoom restore-policy buttons take their titles from
// `screenZoomRestorePolicyChoices` (MappingEditorFrame.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor/MappingEditorModel.h"

namespace corvane::editor {

// The fill and outline of a tile or option button: the accent colour, or the secondary colour,
// at these alphas; the content in the accent colour or the primary one.
struct OptionColors {
  bool accentFill = false;
  double fillAlpha = 0;
  double outlineAlpha = 0;
  bool accentContent = false;
  bool operator==(const OptionColors&) const = default;
};
// A selectable option tile: selected beats hovered.
OptionColors optionTileColors(bool selected, bool hovered);
// A restore-policy button: the same states with a stronger selected outline.
OptionColors restorePolicyButtonColors(bool selected, bool hovered);

// Sizes of an option tile and a switch row, regular or compact.
struct OptionTileMetrics {
  int spacing, checkbox, iconFrame, fontPixels, padding, minimumHeight, radius, checkmarkPixels;
};
OptionTileMetrics optionTileMetrics(bool compact);
struct ToggleLineMetrics {
  int spacing, padding, height, checkbox, checkmarkPixels;
};
ToggleLineMetrics toggleLineMetrics(bool compact);

// The value under the pointer among several buttons: leaving clears it only while it still
// names the button left, so a late leave of one button never undoes the enter of the next.
template <class T>
struct HoverTracker {
  std::optional<T> hovered;
  void enter(T value) { hovered = value; }
  void leave(T value) {
    if (hovered == value) hovered.reset();
  }
};

// The media tiles in order (eject is not offered), each with its symbol.
struct MediaOption {
  MusicControlAction action;
  std::string_view symbolName;
};
const std::array<MediaOption, 7>& mediaOptions();

// The cursor-snapping target pop-up: every target in case order, only the Dock enabled.
struct CursorSnappingTargetOption {
  CursorSnappingAction::Target target;
  std::string title;
  bool isEnabled;
};
std::vector<CursorSnappingTargetOption> cursorSnappingTargetOptions();
// The three switches, in order: title key, and the field each changes (the others stay).
enum class CursorSnappingSwitch { clickAfterMove, returnAfterClick, moveInstantly };
inline constexpr std::array<CursorSnappingSwitch, 3> kCursorSnappingSwitches{
    CursorSnappingSwitch::clickAfterMove, CursorSnappingSwitch::returnAfterClick, CursorSnappingSwitch::moveInstantly};
std::string_view cursorSnappingSwitchTitleKey(CursorSnappingSwitch which);
bool cursorSnappingSwitchValue(const CursorSnappingAction& action, CursorSnappingSwitch which);
void setCursorSnappingSwitch(CursorSnappingAction& action, CursorSnappingSwitch which, bool on);

// How the editor's window looks: titled, closable, full-size content under a hidden transparent
// title bar, no open and close animation; opaque white in the light appearance, clear in the
// dark. A fixed content size pins the window and asks for a resize only when it differs.
struct EditorWindowConfiguration {
  bool opaque = true;
  bool clearBackground = false;
  std::optional<std::pair<int, int>> fixedContentSize;
  bool resizeNeeded = false;
  bool operator==(const EditorWindowConfiguration&) const = default;
};
EditorWindowConfiguration editorWindowConfiguration(bool darkAppearance,
                                                    std::optional<std::pair<int, int>> fixedContentSize,
                                                    std::pair<int, int> currentFrameSize);

}  // namespace corvane::editor
