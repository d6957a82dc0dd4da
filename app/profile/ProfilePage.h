#pragma once
// The decisions of the profile page (one profile of one mouse): which content each tab shows,
// the cover over a paused application profile, the assignment cards of the buttons tab, the
// chord list of the chords tab, what the mapping editor and chord pickers are given and what
// their saves store. The widgets in ui/profile only lay these values out and forward clicks.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/profile/ChordPicker.h"
#include "app/profile/ProfilePagePorts.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/ExtendedControlMapping.h"
#include "core/config/MacroLibrary.h"
#include "core/config/Profile.h"
#include "core/config/RadialWheelSlot.h"
#include "core/config/ShortcutSpec.h"
#include "core/input/ChordPreset.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/ThumbWheelQuickPresets.h"
#include "core/vocabulary/WheelSettingKinds.h"
#include "core/windows/WindowLayoutSettings.h"

namespace corvane {

namespace platform {
class SymbolicHotKeys;
}

class ConfigStore;
struct EditResult;

// The tabs the page serves (the device tab shows the dashboard instead).
enum class ProfilePageTab { buttons, wheel, chords, cursor, trackpad };

// Colours the page's values name; the view maps them onto the settings palette.
enum class ProfilePaletteRole { accent, icon };

// The values of one assignment card (a button or an extended control).
struct AssignmentCard {
  std::optional<int64_t> button;                   // a button card
  std::optional<RegisteredPhysicalControl> control;  // an extended-control card
  std::string badge;                               // the button's digits; empty for a control
  std::string title;
  std::string subtitle;                            // also the second line's hover help
  std::optional<ShortcutSpec> shortcut;            // drawn instead of the subtitle
  std::string shortcutTitle;                       // its one-line title (the system's hot keys recognised)
  std::string shortcutGlyphTitle;                  // the same with the modifiers' glyphs alone
  ProfilePaletteRole subtitleColor = ProfilePaletteRole::icon;
  bool isActive = false;
  bool isAvailable = true;
  bool showsRestore = false;
  double height = 56;
  std::optional<std::string> unavailableMessage;
  // The fill while hovered: the label colour at this opacity; none: the accent colour at 8 %.
  std::optional<double> hoverLabelOpacity;
};

struct AssignmentGridMetrics {
  int total = 0;
  double cardHeight = 56;
  int columns = 1;          // 1: one flexible column; 2: two of 221 points, 18 apart
  double rowSpacing = 8;
  int rows = 0;
  double height = 0;        // rows, spacing and the two 28-point paddings
  bool needsScrolling = false;
};

struct ChordRow {
  MouseMapping mapping;
  int index = 0;
  bool isSelected = false;
  bool isAvailable = true;
  std::optional<ModifierWheelPresetKind> wheelPresetKind;
  std::string indexText;
  std::string triggerTitle;
  std::string functionTitle;               // also the help of the function cell
  std::optional<ShortcutSpec> shortcut;    // drawn instead of the function title
  std::string shortcutTitle;               // its one-line title (the system's hot keys recognised)
  std::string shortcutGlyphTitle;          // the same with the modifiers' glyphs alone
};

struct ChordPresetItem {
  ChordPreset preset = ChordPreset::missionControl;
  std::string title;
  bool isEnabled = false;
};

// Everything the mapping editor is given (the editor itself comes through the page factory).
struct MappingEditorRequest {
  bool isExtendedControlEditor = false;
  std::vector<int64_t> availableButtons;
  ButtonNameKeys buttonNameKeys;
  std::vector<int64_t> outputButtons;
  // The names of the output buttons (the device's own); none: `buttonNameKeys`.
  std::optional<ButtonNameKeys> outputButtonNameKeys;
  std::optional<MouseMapping> original;
  bool isNewMapping = false;
  std::optional<std::string> inputDisplayNameOverride;
  std::optional<std::string> applicationProfileName;
  bool supportsHeldInput = true;
  bool supportsHardwareDPIActions = false;
  std::optional<WindowLayoutSettings> windowLayoutSettings;  // the global profile's, always set
  std::vector<MouseMapping> effectiveMappings;  // for the gesture settings; empty for a control
  // Commit closures; a false answer leaves the editor open with the user's edits.
  std::function<bool(const MouseMapping&)> save;
  std::function<bool(const MouseMapping&, const WindowLayoutSettings&)> saveWithWindowLayout;
  std::function<void()> restoreDefault;
  std::function<EditResult(const MouseGestureDraft&, const std::optional<WindowLayoutSettings>&)> saveGestures;
  std::function<bool(const MappingAction&)> isActionSupported;
  // The macro library the editor starts from and the closure that stores it (the groups and
  // macros as a whole; false when the file was not written). Without a closure the editor
  // edits the configuration's library through its own store.
  std::vector<MacroLibraryGroup> macroLibraryGroups;
  std::vector<MacroLibraryItem> macroLibraryItems;
  std::function<bool(const std::vector<MacroLibraryGroup>&, const std::vector<MacroLibraryItem>&)> saveMacroLibrary;
  // The duration of a window transition the editor offers by default; none: the editor's own.
  std::optional<double> windowTransitionDuration;
  // Open on the keyboard-shortcut operation with the recorder focused (a gesture slot's editor
  // asked to record a shortcut).
  bool startsWithShortcutRecorder = false;
  // A wheel direction's editor (the wheel page); for a thumb-wheel direction also the thumb
  // wheel's preset draft and the closure that stores it (with the window-layout settings when
  // a stored action needs them).
  bool editsWheelDirection = false;
  std::optional<ThumbWheelPresetDraft> thumbWheelDraft;
  std::function<EditResult(const ThumbWheelPresetDraft&, const std::optional<WindowLayoutSettings>&)> saveThumbWheelPresets;
  // Set only by the radial wheel editor for one slot: the editor is then the compact slot editor
  // and reports the slot action its draft stands for after every change (none while incomplete).
  std::function<void(const std::optional<RadialWheelSlot::Action>&)> radialDraftChanged;
  // That slot's window command when it runs one.
  std::optional<WindowPanelCommand> initialRadialCommand;
};

enum class ChordPickerKind { newChord, editTrigger };

class ProfilePage final {
 public:
  // `hotKeys`: the system's symbolic hot keys, read each time a shortcut's title is made.
  ProfilePage(ConfigStore& store, ProfilePageModelPort& model, Profile profile, DeviceIdentity device,
              ProfilePageTab tab, const platform::SymbolicHotKeys& hotKeys);
  ProfilePage(const ProfilePage&) = delete;
  ProfilePage& operator=(const ProfilePage&) = delete;

  // ----- inputs -----
  const Profile& profile() const { return profile_; }
  const DeviceIdentity& device() const { return device_; }
  ProfilePageTab tab() const { return tab_; }
  ProfilePageModelPort& model() const { return model_; }
  void setTab(ProfilePageTab tab) { tab_ = tab; }
  // The page's profile as the store now holds it (an application profile paused or resumed).
  void setProfile(Profile profile) { profile_ = std::move(profile); }

  // Told after each change of the page's own state (a sheet, an alert, the selection).
  std::function<void()> onStateChange;
  // Asks the view to present a chord picker on its sheet queue.
  std::function<void(ChordPickerKind, const std::optional<MouseMapping>&)> presentChordPicker;

  // ----- derived values -----
  std::optional<std::string> applicationProfileName() const;
  // The page's profile as currently stored, or the page's own value when the store lost it.
  Profile storedProfile() const;
  std::vector<ExtendedControlMapping> storedExtendedControlMappings() const;
  std::vector<int64_t> assignmentButtons() const;
  ButtonNameKeys specialKeys() const;

  // ----- the page -----
  bool showsPausedCover() const;
  // The cover's title ("… paused") with the tab's scope; none without a cover.
  std::optional<std::string> pausedCoverTitle() const;
  bool isContentEnabled() const;
  double contentOpacity() const;
  void resumeApplicationMappings();

  // ----- buttons tab -----
  std::vector<MouseMapping> effectiveMappings() const;
  AssignmentGridMetrics gridMetrics() const;
  // `activeControl`: what the live feedback reports for the device (a button or wheel id).
  std::vector<AssignmentCard> assignmentCards(std::optional<int64_t> activeControl = std::nullopt) const;
  // The stored plain click of the button: the mapping its card stands for.
  std::optional<MouseMapping> storedButtonMapping(int64_t button) const;
  void restoreButtonDefault(int64_t button);
  void editButtonMapping(int64_t button);
  void restoreExtendedControlDefault(const RegisteredPhysicalControl& control);
  void editExtendedControl(const RegisteredPhysicalControl& control);

  // ----- sheets and alerts -----
  const std::optional<MouseMapping>& editingMapping() const { return editingMapping_; }
  const std::optional<RegisteredPhysicalControl>& editingExtendedControl() const { return editingExtendedControl_; }
  const std::optional<MouseMapping>& editingChordTrigger() const { return editingChordTrigger_; }
  bool showingPrimaryButtonProtection() const { return showingPrimaryButtonProtection_; }
  bool showingPresetConflict() const { return showingPresetConflict_; }
  std::string presetConflictMessage() const;
  void dismissMappingEditor();
  void dismissExtendedControlEditor();
  void dismissChordTriggerPicker();
  void dismissPrimaryButtonProtection();
  void dismissPresetConflict();

  // ----- the mapping editor -----
  MappingEditorRequest mappingEditorRequest(const MouseMapping& mapping);
  MappingEditorRequest extendedControlEditorRequest(const RegisteredPhysicalControl& control);
  std::optional<ExtendedControlMapping> storedExtendedControlMapping(const RegisteredPhysicalControl& control) const;
  static std::string extendedControlDisplayName(const RegisteredPhysicalControl& control);
  // The locale of the page's content for the stored interface language ("settings.language"):
  // none (the system's current locale) for "system" or a value that names no language.
  static std::optional<std::string> contentLocaleIdentifier(const std::optional<std::string>& languageMode);

  // ----- chords tab -----
  bool isControlShown(int64_t control) const;
  bool isChordAvailable(const MouseTrigger& trigger) const;
  std::vector<MouseMapping> chordMappings() const;
  std::vector<ChordRow> chordRows() const;
  ButtonNameKeys chordButtonNameKeys() const;
  std::vector<int64_t> chordPickerButtons() const;
  std::vector<ChordPresetItem> chordPresetItems() const;
  const std::optional<Uuid>& selectedChordID() const { return selectedChordID_; }
  void selectChord(const Uuid& id);
  void openChordPicker(const MouseMapping& chord);
  void editChordAction(const MouseMapping& chord);
  void editChordActionFromMenu(const MouseMapping& chord);
  void deleteMapping(const MouseMapping& chord);
  void openNewChordPicker();
  bool deleteChord(const std::set<Uuid>& ids);
  void applyChordPreset(ChordPreset preset);
  ChordPickerSheetSession::Contents chordPickerContents(ChordPickerKind kind) const;
  // The picker saves: none when taken; a refusal keeps the picker open and is shown in it.
  ChordPickerSaveRefusal saveNewChord(const MouseMapping& mapping);
  ChordPickerSaveRefusal saveChordTrigger(const MouseMapping& mapping);

 private:
  void changed();
  AssignmentCard buttonCard(int64_t button, const std::vector<MouseMapping>& effective,
                            std::optional<int64_t> activeControl, double cardHeight) const;
  AssignmentCard extendedControlCard(const RegisteredPhysicalControl& control, double cardHeight) const;
  std::vector<RegisteredPhysicalControl> extendedControls() const;

  ConfigStore& store_;
  ProfilePageModelPort& model_;
  const platform::SymbolicHotKeys& hotKeys_;
  Profile profile_;
  DeviceIdentity device_;
  ProfilePageTab tab_;

  std::optional<MouseMapping> editingMapping_;
  std::optional<RegisteredPhysicalControl> editingExtendedControl_;
  std::optional<MouseMapping> editingChordTrigger_;
  std::optional<Uuid> selectedChordID_;
  std::string presetConflictName_;
  bool showingPresetConflict_ = false;
  bool showingPrimaryButtonProtection_ = false;
};

// ----- values shared with other views of the page -----

// The default text of a button's card (by number; "none" when its default is no action).
std::string buttonDefaultText(int64_t button, const std::optional<MappingAction>& defaultAction);
// An extended control's title: a generated tilt name follows the interface language.
std::string extendedControlTitle(const RegisteredPhysicalControl& control);
// "Gesture-A/B" for a button's configured gestures; none without any.
std::optional<std::string> mouseGestureSummary(const MouseGestureDraft& draft);
// A chord's trigger title without modifiers (the chord title, or the button and press kind).
std::string chordTriggerTitle(const MouseTrigger& trigger, const ButtonNameKeys& buttonNameKeys);
// The compact names of the modifiers in a set, in the set's order (a symbol, or a symbol and a
// word with exactly one space between).
std::vector<std::string> compactModifierNames(ModifierSet modifiers);
// The modifier cell's text (lines joined by line breaks) and font size: names two spaces apart,
// wrapped at 68 points, at the first size of 12, 11, 10 that needs at most two lines, else 9.
struct ModifierLabelLayout {
  std::string text;
  double fontSize = 12;
  bool operator==(const ModifierLabelLayout&) const = default;
};
ModifierLabelLayout modifierLabelLayout(ModifierSet modifiers,
                                        const std::function<double(const std::string& text, double fontSize)>& width);
// The room of a row's trigger text: its 208-point column, and when the trigger has no
// modifiers also the 8 points after it and the empty 68-point modifier column, so a long chord
// title ("Hold Forward Button, then Back Button") is not cut beside an empty cell.
double mappingTableTriggerTextWidth(ModifierSet modifiers);
// The size a row's trigger title is drawn at: the cell size, 12 points, or 11 or 10 when only
// those fit the whole title in its room (a font wider than the table was drawn for); 10 when none
// does, and the title is cut there.
double mappingTableTriggerFontSize(const std::string& title, ModifierSet modifiers,
                                   const std::function<double(const std::string& text, double fontSize)>& width);
// A chord's function title (the wheel preset's scroll title when it has one).
std::string chordFunctionTitle(const MouseMapping& mapping, std::optional<ModifierWheelPresetKind> presetKind);

}  // namespace corvane
