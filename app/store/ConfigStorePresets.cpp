// Modifier-wheel presets: queries over a profile's resolved mappings and the store operation
// that swaps a preset's mappings.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/input/ButtonPolicies.h"

namespace corvane {
using store_support::findProfile;

ModifierWheelPresetState ConfigStore::modifierWheelPresetState(ModifierWheelPresetKind kind,
                                                               const Uuid& profileID) const {
  const CorvaneConfiguration configuration = this->configuration();
  const Profile* profile = findProfile(configuration, profileID);
  if (!profile) {
    return ModifierWheelPresetState{ModifierWheelPresetTrigger::disabled(), 1.0, false,
                                    VariableWheelSpeedMode::accelerated};
  }
  return ModifierWheelPresetRules::state(kind, configuration.resolvedMappings(profile->applicationBundleID, false));
}

bool ConfigStore::canUseModifierWheelPreset(const ModifierWheelPresetTrigger& trigger, ModifierWheelPresetKind kind,
                                            const Uuid& profileID) const {
  const CorvaneConfiguration configuration = this->configuration();
  const Profile* profile = findProfile(configuration, profileID);
  if (!profile) return false;
  return ModifierWheelPresetRules::canUse(trigger, kind,
                                          configuration.resolvedMappings(profile->applicationBundleID, false));
}

EditResult ConfigStore::applyModifierWheelPreset(const ModifierWheelPresetState& state, ModifierWheelPresetKind kind,
                                                 const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  if (!profile->isGlobal() && profile->applicationScrollOverride) profile->applicationScrollOverride->isEnabled = true;
  const std::vector<MouseMapping> resolved = configuration.resolvedMappings(profile->applicationBundleID, false);
  if (state.trigger.isEnabled() && !ModifierWheelPresetRules::canUse(state.trigger, kind, resolved)) {
    return EditResult::refused(EditRefusal::conflict);
  }

  std::vector<MouseMapping> globalCombinations;
  if (!profile->isGlobal()) {
    if (const Profile* global = configuration.globalProfile()) globalCombinations = global->combinationMappings();
  }
  std::vector<MouseMapping> list = profile->combinationMappings();
  for (const MouseTrigger& trigger : ModifierWheelPresetRules::triggers(kind, resolved)) {
    std::erase_if(list, [&](const MouseMapping& m) { return m.trigger == trigger; });
    if (profile->isGlobal()) continue;
    const bool inherited = std::any_of(globalCombinations.begin(), globalCombinations.end(),
                                       [&](const MouseMapping& m) { return m.trigger == trigger; });
    if (!inherited) continue;
    // Masks the global preset in this application.
    MouseMapping mask;
    mask.id = Uuid::random();
    mask.trigger = trigger;
    mask.action = MappingAction::noAction();
    mask.isEnabled = false;
    mask.wheelModifierPreset = kind;
    list.push_back(std::move(mask));
  }
  if (state.trigger.isEnabled()) {
    const bool modern = kind != ModifierWheelPresetKind::speedShift;
    for (MouseMapping& m : ModifierWheelPresetRules::makeMappings(kind, state.trigger, state, modern)) {
      std::erase_if(list, [&](const MouseMapping& existing) { return existing.trigger == m.trigger; });
      list.push_back(std::move(m));
    }
  }
  profile->setCombinationRules(list);
  save(std::move(configuration));
  return EditResult::written(true);
}

void ConfigStore::resetButtonMapping(int64_t button, const std::map<int64_t, std::string>& specialButtonKeys,
                                     const Uuid& profileID) {
  if (button < 1 || button > 32) return;
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  const MouseTrigger plain(button, ModifierSet());
  const MappingAction defaultAction = ButtonDefaultMappingPolicy::action(button, specialButtonKeys);

  std::vector<MouseMapping> mappings = profile->mappings();
  std::erase_if(mappings, [&](const MouseMapping& m) { return m.trigger == plain; });

  std::optional<MouseMapping> inherited;
  if (!profile->isGlobal()) {
    if (const Profile* global = configuration.globalProfile()) {
      for (const MouseMapping& m : global->mappings()) {
        if (m.trigger == plain) {
          inherited = m;
          break;
        }
      }
    }
  }
  const bool isNoAction = defaultAction == MappingAction::noAction();
  const bool overridesInherited = inherited && inherited->isEnabled && !(inherited->action == defaultAction);
  if (plain.isSafe() && (isNoAction || overridesInherited)) {
    MouseMapping reset;
    reset.id = Uuid::random();
    reset.trigger = plain;
    reset.action = defaultAction;
    reset.isEnabled = true;
    mappings.push_back(std::move(reset));
  }
  profile->setMappings(std::move(mappings));
  save(std::move(configuration));
}

EditResult ConfigStore::applyMouseGestureDraft(const MouseGestureDraft& draft, const Uuid& profileID,
                                               const std::optional<WindowLayoutSettings>& windowLayoutSettings) {
  if (draft.changedSlots.empty() && !windowLayoutSettings) return EditResult::written(true);
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  std::vector<MouseMapping> inherited;
  if (!profile->isGlobal()) {
    if (const Profile* global = configuration.globalProfile()) inherited = global->mappings();
  }
  auto merged = draft.merging(profile->mappings(), configuration.resolvedMappings(profile->applicationBundleID, true),
                              inherited);
  // The primary button, or a button whose mappings changed since the draft was made.
  if (!merged) return EditResult::refused(EditRefusal::invalid);
  profile->setMappings(std::move(*merged));
  if (windowLayoutSettings && !applyWindowLayoutSettings(*windowLayoutSettings, configuration)) {
    return EditResult::refused(EditRefusal::invalid);
  }
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

EditResult ConfigStore::applyThumbWheelPreset(const ThumbWheelPresetDraft& draft, const Uuid& profileID,
                                              const std::optional<WindowLayoutSettings>& windowLayoutSettings) {
  if (!draft.isComplete()) return EditResult::refused(EditRefusal::empty);
  if (draft.changedDirections.empty() && !windowLayoutSettings) return EditResult::written(true);
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  const std::vector<MouseMapping> before = profile->combinationMappings();
  auto merged = draft.merging(before);
  if (!merged) return EditResult::refused(EditRefusal::invalid);
  profile->setCombinationRules(*merged);
  if (store_support::hasConflictTouching(*profile, store_support::changedMappingIDs(before, *merged))) {
    return EditResult::refused(EditRefusal::conflict);
  }
  if (windowLayoutSettings && !applyWindowLayoutSettings(*windowLayoutSettings, configuration)) {
    return EditResult::refused(EditRefusal::invalid);
  }
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

}  // namespace corvane
