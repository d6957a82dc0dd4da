#include "app/trackpadpages/TrackpadMappingsPage.h"

#include <algorithm>

#include "app/editor/MappingEditorModel.h"
#include "core/config/RadialWheelSlot.h"
#include "core/foundation/Localization.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/trackpad/TrackpadFeaturePolicy.h"
#include "core/windows/WindowLayoutSettings.h"

namespace corvane {

std::optional<Uuid> TrackpadMappingsPage::globalProfileID(const CorvaneConfiguration& configuration) {
  const Profile* profile = globalTrackpadProfile(configuration);
  if (!profile) return std::nullopt;
  return profile->id;
}

TrackpadMappingsPage::TrackpadMappingsPage(ConfigStore& store, platform::DispatchQueue& mainQueue, Uuid profileID,
                                           TrackpadFeatureInputs inputs)
    : store_(store), mainQueue_(mainQueue), profileID_(profileID), inputs_(std::move(inputs)) {}

TrackpadMappingsPage::~TrackpadMappingsPage() { *alive_ = false; }

void TrackpadMappingsPage::changed() {
  if (onStateChange) onStateChange();
}

std::vector<TrackpadMapping> TrackpadMappingsPage::currentMappings() const {
  const CorvaneConfiguration configuration = store_.configuration();
  for (const Profile& profile : configuration.profiles) {
    if (profile.id == profileID_) return profile.trackpadMappings;
  }
  return {};
}

bool TrackpadMappingsPage::isStored(const Uuid& id) const {
  const auto mappings = currentMappings();
  return std::any_of(mappings.begin(), mappings.end(), [&](const TrackpadMapping& m) { return m.id == id; });
}

// ----- status -----

std::optional<std::string> TrackpadMappingsPage::effectiveStatusKey() const {
  if (inputs_.inputStatusKey) {
    if (*inputs_.inputStatusKey == localizationKey(TrackpadFeatureNotice::noDevice)) {
      return std::string("trackpad.feature.unavailable.noDevice");
    }
    return inputs_.inputStatusKey;
  }
  if (inputs_.inputUnavailable) return localizationKey(TrackpadFeatureNotice::startupFailed);
  if (!inputs_.inputEnabled) return std::string("trackpad.feature.paused.title");
  return std::nullopt;
}

bool TrackpadMappingsPage::offersResume() const {
  if (inputs_.inputEnabled) return false;
  return inputs_.inputStatusKey != localizationKey(TrackpadFeatureNotice::noDevice);
}

std::optional<std::string> TrackpadMappingsPage::featureControlsStatusKey() const {
  if (inputs_.inputStatusKey) return inputs_.inputStatusKey;
  if (inputs_.inputUnavailable) return localizationKey(TrackpadFeatureNotice::startupFailed);
  return std::nullopt;
}

void TrackpadMappingsPage::setInputEnabled(bool enabled) {
  if (inputs_.setInputEnabled) inputs_.setInputEnabled(enabled);
}

void TrackpadMappingsPage::resume() {
  if (offersResume()) setInputEnabled(true);
}

void TrackpadMappingsPage::setInputs(TrackpadFeatureInputs inputs) {
  const auto before = effectiveStatusKey();
  inputs_ = std::move(inputs);
  const auto after = effectiveStatusKey();
  if (after && after != before) {
    // A held page takes nothing half-done along: sheets, dialog and alert close, and a new
    // mapping that was never stored is dropped. The popover and radial editor stay.
    pendingAction_.reset();
    triggerEditor_.reset();
    actionEditor_.reset();
    confirmsReset_ = false;
    alertTitleKey_.reset();
  }
  changed();
}

void TrackpadMappingsPage::appeared() {
  std::weak_ptr<bool> alive = alive_;
  mainQueue_.async([this, alive] {
    if (auto flag = alive.lock(); flag && *flag) store_.seedTrackpadDefaults(profileID_);
  });
}

// ----- rows -----

void TrackpadMappingsPage::select(const Uuid& id) {
  selected_ = id;
  changed();
}

void TrackpadMappingsPage::editTrigger(const TrackpadMapping& mapping) {
  triggerEditor_ = mapping;
  changed();
}

void TrackpadMappingsPage::editAction(const TrackpadMapping& mapping) {
  actionEditor_ = mapping;
  changed();
}

std::string TrackpadMappingsPage::refusalTitleKey(const EditResult& result) {
  // Only a conflict is a region conflict; every other refusal says what it is.
  if (result.refusal == EditRefusal::conflict) return "trackpad.trigger.regionConflict";
  return editor::MappingEditorModel::refusalKey(result);
}

EditResult TrackpadMappingsPage::toggleMapping(const TrackpadMapping& mapping) {
  TrackpadMapping toggled = mapping;
  toggled.isEnabled = !mapping.isEnabled;
  const EditResult result = store_.replaceTrackpadMappings({toggled}, profileID_);
  if (!result) {
    alertTitleKey_ = refusalTitleKey(result);
    changed();
  }
  return result;
}

void TrackpadMappingsPage::deleteMapping(const TrackpadMapping& mapping) {
  store_.deleteTrackpadMapping(mapping.id, profileID_);
}

void TrackpadMappingsPage::dismissAlert() {
  alertTitleKey_.reset();
  changed();
}

// ----- trigger -----

void TrackpadMappingsPage::beginAddingMapping() {
  TrackpadMapping mapping(Uuid::random(), TrackpadTrigger{TrackpadGesture::swipeLeft, TrackpadRegion::titlebar, {}},
                          MappingAction::noAction(), true);
  triggerEditor_ = mapping;
  changed();
}

std::vector<TrackpadMapping> TrackpadMappingsPage::triggerSheetExisting() const {
  std::vector<TrackpadMapping> out;
  for (const auto& m : currentMappings()) {
    if (!triggerEditor_ || m.id != triggerEditor_->id) out.push_back(m);
  }
  return out;
}

EditResult TrackpadMappingsPage::saveTrigger(const TrackpadMapping& mapping) {
  if (isStored(mapping.id)) return store_.replaceTrackpadMappings({mapping}, profileID_);
  pendingAction_ = mapping;
  return EditResult::written(true);
}

void TrackpadMappingsPage::triggerSheetDismissed() {
  triggerEditor_.reset();
  if (pendingAction_) {
    actionEditor_ = std::move(pendingAction_);
    pendingAction_.reset();
  }
  changed();
}

// ----- action -----

double TrackpadMappingsPage::actionEditorTransitionDuration() const {
  if (!actionEditor_) return 0;
  const TrackpadGestureOptions resolved = options();
  const TrackpadRegion region = actionEditor_->trigger.region;
  if (resolved.liveWindowLayouts && (region == TrackpadRegion::titlebar || region == TrackpadRegion::anywhere)) {
    return resolved.layoutTransitionDuration;
  }
  return 0;
}

MappingEditorRequest TrackpadMappingsPage::actionEditorRequest() {
  MappingEditorRequest request;
  if (!actionEditor_) return request;
  const TrackpadMapping mapping = *actionEditor_;
  request.availableButtons = {2};
  request.original = mapping.output();
  request.isNewMapping = !isStored(mapping.id);
  request.inputDisplayNameOverride = localizedString(titleKey(mapping.trigger.gesture));
  request.supportsHeldInput = false;
  request.supportsHardwareDPIActions = false;
  request.windowLayoutSettings = WindowLayoutSettings(TrackpadGestureOptions{});
  request.isActionSupported = [](const MappingAction& action) { return TrackpadMapping::supports(action); };
  request.save = [this](const MouseMapping& edited) { return static_cast<bool>(saveAction(edited)); };
  request.windowTransitionDuration = actionEditorTransitionDuration();
  return request;
}

EditResult TrackpadMappingsPage::saveAction(const MouseMapping& edited) {
  if (!actionEditor_) return EditResult::refused(EditRefusal::empty);
  TrackpadMapping mapping = *actionEditor_;
  mapping.setOutput(edited);
  return store_.replaceTrackpadMappings({mapping}, profileID_);
}

void TrackpadMappingsPage::actionEditorDismissed() {
  actionEditor_.reset();
  changed();
}

// ----- options and radial editor -----

void TrackpadMappingsPage::setShowsOptions(bool shown) {
  if (showsOptions_ == shown) return;
  showsOptions_ = shown;
  changed();
}

TrackpadGestureOptions TrackpadMappingsPage::options() const {
  return resolvedTrackpadOptions(store_.configuration(), std::nullopt);
}

std::set<std::string> TrackpadMappingsPage::ignoredApplications() const {
  return store_.configuration().ignoredTrackpadApplications;
}

EditResult TrackpadMappingsPage::saveOptions(const TrackpadGestureOptions& options) {
  return store_.setTrackpadGestureOptions(options, profileID_);
}

void TrackpadMappingsPage::setApplicationIgnored(const std::string& bundleIdentifier, bool ignored) {
  if (bundleIdentifier.empty()) return;
  CorvaneConfiguration configuration = store_.configuration();
  if (ignored) {
    configuration.ignoredTrackpadApplications.insert(bundleIdentifier);
  } else {
    configuration.ignoredTrackpadApplications.erase(bundleIdentifier);
  }
  store_.save(std::move(configuration));
}

void TrackpadMappingsPage::customizeRadial() {
  showsOptions_ = false;
  showsRadialEditor_ = true;
  changed();
}

void TrackpadMappingsPage::radialEditorDismissed() {
  showsRadialEditor_ = false;
  changed();
}

TrackpadRadialEditorRequest TrackpadMappingsPage::radialEditorRequest() const {
  const TrackpadGestureOptions resolved = options();
  TrackpadRadialEditorRequest request;
  if (resolved.radialWheel && resolved.radialWheel->isValid()) {
    request.original = *resolved.radialWheel;
  } else {
    request.original = RadialWheelConfiguration{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  }
  if (resolved.grid && resolved.grid->isValid()) {
    request.originalGrid = *resolved.grid;
  } else {
    request.originalGrid = WindowGridConfiguration{WindowGridConfiguration::defaultSlots(),
                                                   WindowGridConfiguration::defaultSecondarySlots()};
  }
  request.style = resolved.layoutPanelStyle;
  request.showGridLabels = resolved.gridShowsLabels;
  ConfigStore* store = &store_;
  const Uuid profile = profileID_;
  request.save = [store, profile](const RadialWheelConfiguration& wheel) {
    return store->setTrackpadRadialWheel(wheel, profile);
  };
  request.saveGrid = [store, profile](const WindowGridConfiguration& grid) {
    return store->setTrackpadWindowGrid(grid, profile);
  };
  return request;
}

// ----- more menu -----

void TrackpadMappingsPage::requestRestore() {
  showsOptions_ = false;
  confirmsReset_ = true;
  changed();
}

std::string TrackpadMappingsPage::resetMessage() {
  return formatLocalized(localizedString("trackpad.options.resetScope"),
                         {localizedString("trackpad.options.global")});
}

void TrackpadMappingsPage::confirmReset() {
  confirmsReset_ = false;
  store_.restoreTrackpadDefaults(profileID_);
  changed();
}

void TrackpadMappingsPage::cancelReset() {
  confirmsReset_ = false;
  changed();
}

EditResult TrackpadMappingsPage::clearAll() { return store_.clearTrackpadMappings(profileID_); }

}  // namespace corvane
