#pragma once
// The trackpad tab's decisions: the global profile's trackpad mappings as the store holds them,
// the status that holds the table (paused, no device, failed start), the path of a new mapping
// (trigger sheet, waiting, action editor, stored), the row commands, the options popover, the
// radial editor, the reset dialog and the alert of a refused row edit. The page keeps no copy of
// the mappings: every read goes to the store's published configuration, every change through one
// store operation. Main queue only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/ProfilePage.h"
#include "app/store/ConfigStore.h"
#include "core/config/RadialWheelConfiguration.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"
#include "core/config/WindowGridConfiguration.h"
#include "platform/Dispatch.h"

namespace corvane {

// What the application model tells the tab about the trackpad features.
struct TrackpadFeatureInputs {
  bool inputUnavailable = false;  // the input engine failed to start
  bool inputEnabled = true;       // the features are switched on
  std::function<void(bool)> setInputEnabled;  // empty: the caller offers no switch
  std::optional<std::string> inputStatusKey;  // the current feature notice's key
};

// What the radial and grid editor sheet is built from.
struct TrackpadRadialEditorRequest {
  RadialWheelConfiguration original;
  WindowGridConfiguration originalGrid;
  WindowLayoutPanelStyle style = WindowLayoutPanelStyle::radial;
  bool showGridLabels = true;
  std::function<EditResult(const RadialWheelConfiguration&)> save;
  std::function<EditResult(const WindowGridConfiguration&)> saveGrid;
};

class TrackpadMappingsPage final {
 public:
  // The profile whose mappings the tab shows: the global trackpad profile, none when the
  // document has none (the tab then shows nothing).
  static std::optional<Uuid> globalProfileID(const CorvaneConfiguration& configuration);

  TrackpadMappingsPage(ConfigStore& store, platform::DispatchQueue& mainQueue, Uuid profileID,
                       TrackpadFeatureInputs inputs);
  TrackpadMappingsPage(const TrackpadMappingsPage&) = delete;
  TrackpadMappingsPage& operator=(const TrackpadMappingsPage&) = delete;
  ~TrackpadMappingsPage();

  // Told after every change of the page's own state (sheets, alerts, selection).
  std::function<void()> onStateChange;

  const Uuid& profileID() const { return profileID_; }
  ConfigStore& store() const { return store_; }

  // ----- what is shown -----
  std::vector<TrackpadMapping> currentMappings() const;
  // The overlay's message, decided from the inputs; none while the features run.
  std::optional<std::string> effectiveStatusKey() const;
  // The overlay offers Resume.
  bool offersResume() const;
  // While a status shows, the table, add and more commands are inert.
  bool isHeld() const { return effectiveStatusKey().has_value(); }
  bool showsFeatureControls() const { return static_cast<bool>(inputs_.setInputEnabled); }
  // The indicator beside the master switch.
  std::optional<std::string> featureControlsStatusKey() const;
  bool inputEnabled() const { return inputs_.inputEnabled; }
  void setInputEnabled(bool enabled);
  // The overlay's Resume.
  void resume();
  // New inputs from the model. A newly present status closes the mapping sheets, the reset
  // dialog and the alert and drops a mapping not yet stored.
  void setInputs(TrackpadFeatureInputs inputs);

  // Each time the page is shown: the presets are seeded on the next turn of the main queue.
  void appeared();

  // ----- rows -----
  const std::optional<Uuid>& selected() const { return selected_; }
  void select(const Uuid& id);
  void editTrigger(const TrackpadMapping& mapping);
  void editAction(const TrackpadMapping& mapping);
  // A refusal raises the alert titled by the store's reason.
  EditResult toggleMapping(const TrackpadMapping& mapping);
  void deleteMapping(const TrackpadMapping& mapping);
  // The alert of a refused toggle: its title key, none when no alert is up.
  const std::optional<std::string>& alertTitleKey() const { return alertTitleKey_; }
  void dismissAlert();
  // The title of a refusal of a trackpad mapping edit.
  static std::string refusalTitleKey(const EditResult& result);

  // ----- a mapping's trigger -----
  void beginAddingMapping();
  const std::optional<TrackpadMapping>& triggerEditor() const { return triggerEditor_; }
  // The mappings the sheet's trigger must not collide with.
  std::vector<TrackpadMapping> triggerSheetExisting() const;
  // A stored mapping is replaced; a new one waits for its action.
  EditResult saveTrigger(const TrackpadMapping& mapping);
  // The sheet closed (saved or cancelled): a waiting new mapping goes on to its action.
  void triggerSheetDismissed();
  const std::optional<TrackpadMapping>& pendingAction() const { return pendingAction_; }

  // ----- a mapping's action -----
  const std::optional<TrackpadMapping>& actionEditor() const { return actionEditor_; }
  // What the mapping editor is opened with for `actionEditor` (which must be set).
  MappingEditorRequest actionEditorRequest();
  // The duration the editor offers for window transitions of this mapping.
  double actionEditorTransitionDuration() const;
  // Takes the action and its options; a new mapping is stored (appended) only now.
  EditResult saveAction(const MouseMapping& edited);
  void actionEditorDismissed();

  // ----- options popover and radial editor -----
  bool showsOptions() const { return showsOptions_; }
  void setShowsOptions(bool shown);
  TrackpadGestureOptions options() const;
  bool optionsHaveConflicts() const { return !options().isValid(); }
  std::set<std::string> ignoredApplications() const;
  EditResult saveOptions(const TrackpadGestureOptions& options);
  void setApplicationIgnored(const std::string& bundleIdentifier, bool ignored);
  // The options' "customise": the popover closes and the radial editor opens.
  void customizeRadial();
  bool showsRadialEditor() const { return showsRadialEditor_; }
  void radialEditorDismissed();
  TrackpadRadialEditorRequest radialEditorRequest() const;

  // ----- more menu -----
  // Restore asks first: the popover closes and the reset dialog shows.
  void requestRestore();
  bool confirmsReset() const { return confirmsReset_; }
  // The dialog's message; it always names the global scope.
  static std::string resetMessage();
  void confirmReset();
  void cancelReset();
  EditResult clearAll();

 private:
  void changed();
  bool isStored(const Uuid& id) const;

  ConfigStore& store_;
  platform::DispatchQueue& mainQueue_;
  Uuid profileID_;
  TrackpadFeatureInputs inputs_;
  std::optional<TrackpadMapping> triggerEditor_;
  std::optional<TrackpadMapping> actionEditor_;
  std::optional<TrackpadMapping> pendingAction_;
  std::optional<Uuid> selected_;
  bool showsOptions_ = false;
  bool showsRadialEditor_ = false;
  bool confirmsReset_ = false;
  std::optional<std::string> alertTitleKey_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
