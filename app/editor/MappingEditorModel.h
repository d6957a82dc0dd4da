#pragma once
// The mapping editor's state and decisions, without a view: the fixed inputs of one editing
// session, the draft the panels edit, loading a mapping into that draft, turning the draft back
// into an action, validation with its message keys, and the commit through the presenter's
// save closure. The views in ui/editor bind to it; later panels add their own states to the
// draft and their decisions as further members.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/editor/MappingEditorVocabulary.h"
#include "app/editor/SequenceRepeatMenu.h"
#include "app/editor/SequenceStepList.h"
#include "app/macro/MacroRecorder.h"
#include "app/editor/SystemOperationCatalogue.h"
#include "app/store/ConfigStore.h"
#include "core/appactions/AppActionCatalog.h"
#include "core/config/ActionSequence.h"
#include "core/config/AppShortcutAction.h"
#include "core/config/ModifierSet.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/MouseMapping.h"
#include "core/config/OpenTarget.h"
#include "core/config/ScrollSpec.h"
#include "core/config/ShortcutSpec.h"
#include "core/foundation/Uuid.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/ThumbWheelQuickPresets.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "core/windows/WindowLayoutSettings.h"

namespace corvane::editor {

class ThumbWheelPresetsEntry;

// Menu scans of applications, through the process-wide application-action provider. A scan is
// identified by its request, so that an editor cancels only the scan it started.
struct AppActionScanPort {
  // Starts a scan and answers its request; the completion says whether the scan succeeded.
  std::function<int64_t(const AppActionApplication&, bool openIfNeeded, std::function<void(bool)> completion)> start;
  std::function<void(int64_t request)> cancel;
};

// A group of kinds shown together in the sidebar.
struct ActionGroup {
  std::string id;
  std::string titleKey;
  std::vector<ActionKind> items;
  bool operator==(const ActionGroup&) const = default;
};

enum class MappingEditorLayout { standard, actionLoopChild, radialSlot };

// The option panel the detail pane shows for the selected kind.
enum class KindPanel { gestureSettings, click, scroll, systemOperation, sequence, actionLoop, open, noAction, fallback,
                       appActions };

// The control placed after the chosen system operation: its option, if it has one.
enum class ActionOptionControl { none, windowTransition, brightnessTarget, restorePolicy, dpiStep };

// One line saying what the edited mapping will do: a title, a symbol, and what may replace the
// symbol (an application's icon, a navigation glyph).
struct ActionSummary {
  std::string title;
  std::string symbolName;
  std::optional<std::string> applicationIconID = std::nullopt;  // the application whose icon replaces the symbol
  std::optional<MappingAction> navigationGlyphAction = std::nullopt;  // the action whose navigation glyph replaces it
  std::vector<std::string> applicationBundleIdentifiers = {};  // where that application's icon is looked up
  std::optional<std::string> templateImageName = std::nullopt;  // a template image of the resources that replaces it
  bool operator==(const ActionSummary&) const = default;
};

// What the presenter fixes for the life of one editing session.
struct MappingEditorInputs {
  std::vector<int64_t> availableButtons;             // empty: 1 to 5
  std::map<int64_t, std::string> buttonNameKeys;
  std::optional<std::vector<int64_t>> outputButtons;  // none: availableButtons
  std::optional<std::map<int64_t, std::string>> outputButtonNameKeys;
  std::optional<MouseMapping> original;               // none: a new mapping
  bool isUnsavedMapping = false;                      // original is a template no profile holds yet
  double windowTransitionDurationFallback = 0;
  MappingEditorContext editorContext = MappingEditorContext::button;
  std::optional<std::string> inputDisplayNameOverride;
  std::optional<std::string> applicationProfileName;
  bool supportsHeldInput = false;
  bool supportsHardwareDPIActions = false;
  std::function<bool(const MappingAction&)> isActionSupported;  // none accepts every action
  std::optional<WindowPanelCommand> initialRadialCommand;       // only a radial slot's editor
  bool editsRadialSlot = false;  // the radial slot editor presents this editor (compact layout)
  bool startsWithShortcutRecorder = false;
  // The source button's effective mappings, from which its gesture set is drafted (the profile
  // page passes them for a plain button mapping).
  std::optional<std::vector<MouseMapping>> gestureMappings;
  // The application action a new draft starts with (the first action of the first added
  // application), and the category of each added application, by application id.
  std::optional<AppShortcutAction> defaultAppShortcutAction;
  std::map<std::string, std::string> appActionCategoryIDs;
  AppActionScanPort appActionScans;
  // The process's macro recorder; none: the recording control refuses to start.
  MacroRecorder* macroRecorder = nullptr;
  // Stores the button's whole gesture set, with the window-layout settings to store along (none:
  // leave them); true when it was stored. Given with `gestureMappings`.
  std::function<EditResult(const MouseGestureDraft&, const std::optional<WindowLayoutSettings>&)> saveGestures;
  // Stores both thumb-wheel directions at once (the wheel page, for a thumb-wheel direction),
  // with the window-layout settings when a stored action needs them; true when stored.
  std::function<EditResult(const ThumbWheelPresetDraft&, const std::optional<WindowLayoutSettings>&)> saveThumbWheelPresets;
};

// The sequence toolbar's controls that draw a hover background.
enum class SequenceToolbarControl { macroLibrary, recording, executionCount };
enum class SequenceRecordingState { idle, recording, paused };

// The states the action panels edit. Equality compares every state.
struct MappingEditorDraft {
  // Trigger of a new mapping.
  int64_t sourceButton = 2;
  ModifierSet modifiers;
  bool chordEnabled = false;
  int64_t chordButton = 2;

  ActionKind kind = ActionKind::click;
  std::optional<ActionLoopChildMode> actionLoopChildMode;

  // The button's gesture set; committed through its own closure (the gesture editor's part).
  std::optional<MouseGestureDraft> gestureDraft;
  // The slot whose nested editor is open, whether that editor starts on the shortcut recorder,
  // and whether it changed the window-layout settings.
  std::optional<MouseGestureSlot> editingGestureSlot;
  bool editingGestureShortcut = false;
  bool gestureWindowLayoutEdited = false;

  // Click.
  MouseOutputAction clickAction = MouseOutputAction::leftClick;
  ClickMethodSelection clickMethod = ClickMethodSelection::single;
  ModifierSet clickModifiers;

  // Scroll.
  ScrollDirection scrollDirection = ScrollDirection::autoDirection;
  ScrollMode scrollMode = ScrollMode::acceleration;
  ModifierSet scrollModifiers;
  double scrollAcceleration = ScrollSpec::defaultAcceleration;
  double scrollSensitivity = ScrollSpec::defaultSensitivity;
  ScrollBehavior scrollBehavior = ScrollBehavior::verticalAndHorizontal;
  ScrollInputMode scrollInputMode = ScrollInputMode::mouse;
  double scrollSpeed = ScrollSpec::defaultSpeed;
  bool scrollReverseDirection = false;
  ScrollConfigurationPanel scrollConfigurationPanel = ScrollConfigurationPanel::unset;
  ScrollDirection lastFixedScrollDirection = ScrollDirection::up;

  // Keyboard shortcuts and system operations.
  SystemOperationSelection systemOperationSelection = SystemOperationSelection::System{SystemControlAction::spotlight};
  SystemControlSelection systemControlSelection;
  SystemControlAction systemControlAction = SystemControlAction::spotlight;
  SystemControlAction powerManagementAction = SystemControlAction::lockScreen;
  std::optional<ShortcutSpec> shortcut;
  std::optional<ShortcutSpec> systemShortcut;
  std::optional<Uuid> systemShortcutAutofocusRequestID;
  ZoomAction zoomAction = ZoomAction::shortcutZoomIn;
  ScreenZoomRestorePolicy screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  DisplayBrightnessTarget displayBrightnessTarget = DisplayBrightnessTarget::displayUnderPointer;
  DPIAdjustmentStep dpiAdjustmentStep = DPIAdjustmentStep::dpi50;
  MissionControlAction missionAction = MissionControlAction::missionControl;
  MusicControlAction musicAction = MusicControlAction::play;
  ApplicationSwitcherAction appSwitcherAction = ApplicationSwitcherAction::nextApplication;
  DeviceControlAction deviceControlAction = DeviceControlAction::switchWheelMode;

  // Window management.
  std::optional<double> windowTransitionDuration;
  WindowManagementSelection windowManagementSelection;
  WindowSwitchAction windowSwitchAction = WindowSwitchAction::nextApplication;
  CursorSnappingAction cursorSnappingAction;

  // Open targets.
  OpenMode openMode = OpenMode::application;
  std::string applicationBundleID;
  std::string applicationPath;
  std::string applicationName;  // empty until an application is chosen
  std::string urlValue = "https://";
  std::optional<Data> fileBookmark;
  std::string fileName;
  std::vector<OpenTarget> openTargets;

  // Action loop.
  ActionLoopSpec loopDraft;
  std::vector<Uuid> actionLoopRowIDs;
  std::optional<Uuid> draggingLoopActionID;

  // Application actions.
  std::optional<AppShortcutAction> appShortcutAction;
  std::optional<std::string> appActionBrowsingApplicationID;
  std::set<std::string> expandedAppActionCategoryIDs;

  std::vector<AppActionApplication> appActionScanQueue;
  bool appActionOpenScanContinuesQueue = false;
  std::optional<std::string> appActionFailureMessage;  // a localisation key; the panel's alert

  // Sequences (the sequence editor owns the steps' editing), each step with its identity.
  std::vector<SequenceDraftStep> sequenceSteps;
  int64_t sequenceRepeatCount = 1;
  ActionSequenceExecutionMode sequenceExecutionMode = ActionSequenceExecutionMode::count;
  std::optional<std::string> sequenceMacroName;

  // Sequence step editing.
  std::set<Uuid> expandedSequenceDisplayStepIDs;
  std::optional<Uuid> editingSequenceWaitID;  // a row's or a step's id
  std::string sequenceWaitEditingDraft;       // milliseconds, as typed
  std::optional<Uuid> draggingSequenceStepID;
  // Sequence recording: the steps from before it, and how many recorded steps the draft has
  // received so far.
  bool isSequenceRecording = false;
  bool isSequenceRecordingPaused = false;
  std::vector<SequenceDraftStep> sequenceRecordingBaseline;
  size_t sequenceRecordedStepsReceived = 0;
  std::optional<SequenceToolbarControl> hoveredSequenceToolbarControl;
  // The mode to return to when the custom count is cancelled.
  std::optional<ActionSequenceExecutionMode> sequenceModeBeforeCustomCount;

  bool operator==(const MappingEditorDraft&) const = default;
};

class MappingEditorModel {
 public:
  // Stores the edited mapping; the answer says whether it was stored, or why not.
  using SaveMapping = std::function<EditResult(const MouseMapping&)>;

  MappingEditorModel(MappingEditorInputs inputs, SaveMapping save);
  // A recording still running ends without its steps.
  ~MappingEditorModel();
  MappingEditorModel(const MappingEditorModel&) = delete;
  MappingEditorModel& operator=(const MappingEditorModel&) = delete;

  const MappingEditorInputs& inputs() const { return inputs_; }
  const std::vector<int64_t>& availableButtons() const { return availableButtons_; }
  const std::vector<MouseOutputAction>& outputButtonActions() const { return outputButtonActions_; }
  double windowTransitionDurationFallback() const { return windowTransitionDurationFallback_; }

  const MappingEditorDraft& draft() const { return draft_; }
  // Every panel edit goes through here; an edit clears the last refusal's warning line.
  template <class Edit>
  void edit(Edit&& change) {
    change(draft_);
    syncActionLoopRowIDs();
    errorText_.reset();
  }
  // One row identity per loop action: a list of another length gets fresh identities (and no
  // drag); a reorder keeps them, since the rows move along with their actions.
  void syncActionLoopRowIDs();

  // Puts a default or preset action into the draft (restore defaults, thumb-wheel presets):
  // only the selection, the kind and a few states of its panel.
  void loadDraftState(const MappingAction& action);

  // The action the mapping would have if committed now; none while the selected kind's draft
  // is incomplete. A kind whose states the user did not touch gives back the original action.
  std::optional<MappingAction> draftAction() const;

  // The trigger Done stores: the original's unchanged, or one built from the trigger states.
  MouseTrigger editedTrigger() const;
  MouseMapping makeEditedMapping(const MappingAction& action) const;

  // The message key of the first check the draft fails, or none.
  std::optional<std::string> validationError() const;

  // Validates, builds and stores the edited mapping. True: stored, the sheet may close.
  bool commit();

  // The thumb-wheel presets entry of this editor, if it has one (the entry attaches itself
  // and detaches when it goes): Done, the Done button and restoring the defaults consult it.
  void attachThumbWheelPresets(ThumbWheelPresetsEntry* entry) { thumbWheelPresets_ = entry; }

  MappingEditorLayout layout() const;
  KindPanel kindPanel() const;
  // 628 x 398, or 358 x 282 for a radial slot.
  std::pair<int, int> layoutSize() const;

  // The warning line every panel layout shows: the key of the last refusal.
  const std::optional<std::string>& errorText() const { return errorText_; }
  bool showsSaveConflict() const { return showsSaveConflict_; }
  // The save alert is titled by the reason the store gave.
  // The store's reason for the last refused save, else the warning line's.
  std::string saveConflictTitleKey() const { return saveRefusal_.value_or(errorText_.value_or("mapping.conflict")); }
  void dismissSaveConflict() {
    showsSaveConflict_ = false;
    saveRefusal_.reset();
  }

  // Whether committing now would store something other than what the editor opened with.
  // Identities are left out of the comparison: a new mapping gets a fresh one each time.
  bool hasUnsavedChanges() const;

  ActionSummary currentActionSummary() const;

  // Scroll cards. Each card's picker shows its value only while its card is the active one
  // (none: "not set"); choosing "not set" in the active card leaves the scroll action unset.
  std::optional<ScrollBehavior> followScrollRange() const;
  void chooseFollowScrollRange(std::optional<ScrollBehavior> behavior);
  std::optional<ScrollDirection> wheelScrollDirection() const;
  void chooseWheelScrollDirection(std::optional<ScrollDirection> direction);
  void setFollowScrollSpeed(double speed);
  // The directional card's speed is a multiplier 0.5x to 2x stored as its base-2 logarithm.
  double directionalSpeedMultiplier() const;
  void setDirectionalSpeedMultiplier(double multiplier);

  // Open targets. Choosing a segment sets the mode; the view then runs that mode's chooser,
  // whose result is appended (duplicates kept; cancelling adds nothing).
  void chooseOpenMode(OpenMode mode) { draft_.openMode = mode; }
  // The chosen application's own name is stored (none when the chooser gives none); an empty
  // path is no path.
  void addApplicationTarget(const std::string& bundleIdentifier, const std::string& path, const std::string& name);
  void addFileTarget(const Data& bookmark, const std::string& displayName);
  // Only an http or https address with a host is added, without surrounding blanks.
  bool addURLTarget(const std::string& text);
  // Every web address among the targets is one the address sheet accepts as it stands.
  static bool openTargetsAreValid(const std::vector<OpenTarget>& targets);
  void removeOpenTarget(size_t position);

  // Sidebar: the groups of the standard sidebar and of the loop's child sidebar; a row is shown
  // selected only while it names the kind and no presets replace the panel.
  std::vector<ActionGroup> actionGroups() const;
  static std::vector<ActionGroup> actionLoopChildGroups();
  bool isActionKindRowSelected(ActionKind kind) const { return draft_.kind == kind; }
  void selectActionKind(ActionKind kind);
  const std::optional<ActionKind>& hoveredActionKind() const { return hoveredActionKind_; }
  // Enter and leave reports may arrive in any order when the pointer moves between rows.
  void updateHoveredActionKind(bool hovering, ActionKind kind);

  // The footer: whether Done may be pressed (the remaining incomplete drafts are caught by
  // the validation), the restore button's title key in its long or compact form, and whether
  // the sequence's save-to-library button shows.
  bool isDoneEnabled() const;
  std::string restoreDefaultsTitleKey(bool compact) const;
  bool showsSaveToLibraryButton() const { return draft_.kind == ActionKind::shortcut; }

  // The restore-defaults button: every draft back to its default and the kind the edited
  // control starts with. A recording ends without its steps. Nothing is stored.
  void restoreDefaults();

  // Puts every panel's state back to its neutral value; the trigger and the loop stay.
  void resetDraftState();
  void resetOpenTargetDrafts();

  // Action loop panel and its add page.
  void beginAddingLoopAction();
  bool isScreenZoomSelected() const;
  bool canAddLoopAction() const;
  // Appends the draft action to the loop and returns to the loop panel; refuses an incomplete
  // draft or one a loop cannot hold with "mapping.incomplete".
  bool commitLoopAction();
  void leaveActionLoopChildMode();
  void clearActionLoop();
  void moveLoopAction(size_t position, int offset);
  // Exchanges two loop actions and their row identities; equal or invalid positions change nothing.
  void swapLoopActions(size_t first, size_t second);
  void deleteLoopAction(size_t position);
  // Drag and drop of loop rows: the dragged row moves directly before the hovered one.
  void beginDraggingLoopAction(const Uuid& rowID) { draft_.draggingLoopActionID = rowID; }
  void loopDropEntered(const Uuid& targetRowID);
  void performLoopDrop() { draft_.draggingLoopActionID.reset(); }

  // Category rows: the choice a category's pop-up shows (none when the choice is another
  // category's), and a choice made in one. "Not set" clears only the row's own choice.
  SystemOperationSelection categorySystemOperationSelection(SystemOperationCategory category) const;
  void selectSystemOperation(const SystemOperationSelection& choice, SystemOperationCategory category);
  ActionOptionControl actionOptionControl() const;

  // Whether this input may use the system operation (held-input operations need a button that
  // can be held; the presenter's filter decides the rest).
  bool isSystemOperationSupported(const SystemOperationSelection& selection) const;
  // The entries a category pop-up shows, filtered for this input, with the current choice
  // carried by its entry.
  std::vector<SystemOperationMenuOption> systemOperationMenuOptions(SystemOperationCategory category);
  // The interface-language setting as stored now ("system" when none is chosen).
  static std::string languageMode();

  // Scans an application's menus for its actions; a newer scan of this editor replaces its older one.
  // `finished` hears the outcome of a scan this editor still waits for (never a superseded one).
  void startAppActionScan(const AppActionApplication& application, bool openIfNeeded,
                          std::function<void(bool succeeded)> finished = {});
  bool isScanningAppActions() const { return appActionScanRequest_.has_value(); }
  // The application-actions panel left the view: its queue is abandoned and this editor's scan,
  // if one runs, cancelled. Another window's scan keeps running.
  void leaveAppActionsPanel();
  // Cancels this editor's running scan, if any; its completion never comes.
  void cancelAppActionScan();

  // The title key of a store's answer that was not a success.
  static std::string refusalKey(const EditResult& result);

  // Puts a message key on the warning line, as a refusal does (the macro library's failures).
  void showErrorText(std::string key) { errorText_ = std::move(key); }

  // The refusal of a while-held sequence on an input that cannot be held or is a wheel
  // direction (controls 31, 32, 101, 102); none for every other action.
  static std::optional<std::string> sequenceExecutionRefusal(const MappingAction& action, int64_t sourceButton,
                                                             bool supportsHeldInput);
  // The same check over every mapping a thumb-wheel preset draft would store (both directions
  // are wheel directions, so a while-held sequence there is always refused).
  static std::optional<std::string> thumbWheelPresetRefusal(const std::vector<MouseMapping>& editedMappings,
                                                            bool supportsHeldInput);

  // --- Sequence step list (MappingEditorSequence.cpp) ---
  std::vector<SequenceDisplayStep> sequenceDisplaySteps() const;
  // Replaces the steps (a library macro, a new macro): fresh ids, step editing reset.
  void setSequenceSteps(std::vector<ActionSequenceStep> steps);
  void toggleSequenceStepExpansion(const Uuid& rowID);
  bool isSequenceStepExpanded(const Uuid& rowID) const { return draft_.expandedSequenceDisplayStepIDs.contains(rowID); }
  // "sequence.moveUp" (-1) and "sequence.moveDown" (+1) on the row at `index`.
  void moveSequenceDisplayStep(size_t index, int offset);
  void deleteSequenceDisplayStep(const SequenceDisplayStep& row);
  // The inline wait editor: begun on a row's or a step's id; the draft keeps only numerals;
  // a commit applies a positive whole number of milliseconds, anything else is dropped.
  void beginSequenceWaitEditing(const Uuid& stepID, double seconds);
  void setSequenceWaitEditingDraft(std::string_view typed);
  void finishSequenceWaitEditing(const Uuid& stepID, bool commit);
  // Reordering by drag: only a drag this list started is taken, recognised by its payload
  // (the dragged row's id); anything else dropped on the list is refused.
  void beginSequenceStepDrag(const Uuid& rowID);
  bool sequenceDropEntered(const Uuid& targetRowID, std::string_view payload);
  bool performSequenceDrop(std::string_view payload);

  // --- Sequence recording ---
  SequenceRecordingState sequenceRecordingState() const;
  // The recording control: start, pause or resume.
  void toggleSequenceRecording();
  // Ends a recording from the editor's side. Keeping: the draft as it stands (with the user's
  // edits made while paused) plus the recorded steps it has not received yet; otherwise the
  // draft goes back to the steps from before the recording.
  void stopSequenceRecording(bool keepSteps);
  void clearSequenceSteps();
  // Forgets the wait being edited and the expanded steps.
  void resetSequenceStepEditing();
  // While a recording captures, the editor's keyboard shortcuts (Escape, Return) are keys to
  // record, not commands.
  bool acceptsEditorShortcuts() const { return !draft_.isSequenceRecording; }
  // Cancel: ends a recording discarding its steps. False when Cancel came as a shortcut that
  // a running recording takes for itself; the sheet then stays.
  bool cancelEdits(bool fromShortcut = false);
  void updateHoveredSequenceToolbarControl(bool hovering, SequenceToolbarControl control);
  // Told after the recorder changed the draft on its own (steps arrived, the recording ended).
  void setSequenceRecordingObserver(std::function<void()> changed) { sequenceRecordingObserver_ = std::move(changed); }
  // Told after the steps were cleared (false) or the defaults restored (true), so that the
  // macro library's side forgets its naming and, on restore, the macro it loaded.
  void setSequenceResetObserver(std::function<void(bool restoredDefaults)> observer) {
    sequenceResetObserver_ = std::move(observer);
  }

  // --- The button's gesture set (MappingEditorGestures.cpp) ---
  // The window-layout settings this editor edits, shared with its style popover; none when the
  // presenter gave none.
  void setWindowLayoutSettings(std::shared_ptr<std::optional<WindowLayoutSettings>> settings) {
    windowLayoutSettings_ = std::move(settings);
  }
  std::optional<WindowLayoutSettings> windowLayoutSettings() const {
    return windowLayoutSettings_ ? *windowLayoutSettings_ : std::nullopt;
  }
  // The gesture panel's binding writes here; without a gesture draft nothing changes.
  void setGestureDraft(MouseGestureDraft draft);
  // The panel asks for a slot's nested editor: on the shortcut recorder or on the slot's action.
  void openGestureSlotEditor(MouseGestureSlot slot, bool shortcutRecorder);
  void closeGestureSlotEditor() { draft_.editingGestureSlot.reset(); }
  // The nested editor's save: the mapping goes into the slot; settings that came with it and
  // differ from this editor's replace them and are stored with the gesture set. Always true:
  // nothing reaches the configuration before this editor's Done.
  bool saveGestureSlot(const MouseMapping& mapping, MouseGestureSlot slot,
                       const std::optional<WindowLayoutSettings>& settings);

  // --- Sequence execution count ---
  std::string sequenceRepeatTitle() const;
  std::vector<SequenceRepeatMenuItem> sequenceRepeatMenuItems() const;
  // Applies a menu choice; true when the custom count should now be asked for.
  bool chooseSequenceRepeatItem(std::string_view representedObject);
  std::string customSequenceRepeatFieldText() const;
  // The custom count's answer: the field's text on OK, none on Cancel (the mode returns to
  // what it was before "custom" was chosen).
  void finishCustomSequenceRepeatCount(const std::optional<std::string>& text);

 private:
  // Done with the thumb-wheel presets shown: none when they are not (Done goes on), else
  // whether the sheet may close.
  std::optional<bool> commitThumbWheelPresets();
  // Done with the presets not shown, in an editor that has them: the edited mapping goes into
  // the preset draft, which is stored whole. None without presets.
  std::optional<bool> storeThroughThumbWheelPresets(const MouseMapping& mapping);
  // The settings a preset save carries: the window-layout settings when an edited mapping
  // manages windows, else none.
  std::optional<WindowLayoutSettings> thumbWheelPresetLayout(const std::vector<MouseMapping>& edited) const;
  bool thumbWheelPresetsChanged() const;

  void loadOriginal();
  // Done's step for the gesture set: none when it does not apply, else whether the sheet closes.
  std::optional<bool> commitGestureDraft();
  void loadAction(const MappingAction& action);
  std::optional<MappingAction> convertDraft() const;
  bool kindStatesUntouched() const;
  void appendRecordedSequenceSteps(const std::vector<ActionSequenceStep>& steps);
  void handleSequenceRecordingStopped(MacroRecordingStopReason reason);
  // The scroll panel's states other than its direction and panel, at their defaults.
  void resetScrollDraftStates();

  MappingEditorInputs inputs_;
  // Written while the panel asks for its pop-ups; what it holds is no part of the draft.
  SystemOperationMenuOptionsCache systemOperationMenuOptionsCache_;
  std::optional<ActionKind> hoveredActionKind_;
  std::optional<int64_t> appActionScanRequest_;
  std::function<void()> sequenceRecordingObserver_;
  std::function<void(bool restoredDefaults)> sequenceResetObserver_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<std::optional<WindowLayoutSettings>> windowLayoutSettings_;
  ThumbWheelPresetsEntry* thumbWheelPresets_ = nullptr;
  SaveMapping save_;
  std::vector<int64_t> availableButtons_;
  std::vector<MouseOutputAction> outputButtonActions_;
  double windowTransitionDurationFallback_ = 0;
  MappingEditorDraft draft_;
  MappingEditorDraft loadedDraft_;  // the draft as loading left it
  std::optional<MouseMapping> baseline_;
  std::optional<std::string> errorText_;
  bool showsSaveConflict_ = false;
  std::optional<std::string> saveRefusal_;
};

}  // namespace corvane::editor
