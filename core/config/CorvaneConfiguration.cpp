#include "core/config/CorvaneConfiguration.h"

#include <algorithm>
#include <map>

#include "core/config/ModifierWheelPresets.h"

namespace corvane {

// ----- document -----

CorvaneConfiguration CorvaneConfiguration::make(int64_t version, std::vector<DeviceIdentity> devices,
                                                std::vector<Profile> profiles,
                                                BackgroundWindowClickSettings backgroundWindowClickSettings,
                                                std::set<std::string> ignoredTrackpadApplications,
                                                std::vector<MacroLibraryItem> macroLibrary,
                                                std::vector<MacroLibraryGroup> macroLibraryGroups) {
  CorvaneConfiguration c;
  c.version = version;
  c.devices = std::move(devices);
  c.profiles = std::move(profiles);
  c.backgroundWindowClickSettings = backgroundWindowClickSettings;
  c.ignoredTrackpadApplications = std::move(ignoredTrackpadApplications);
  c.replaceMacroLibrary(std::move(macroLibraryGroups), std::move(macroLibrary));
  return c;
}

Profile CorvaneConfiguration::newGlobalProfile() {
  return Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {});
}

void CorvaneConfiguration::replaceMacroLibrary(std::vector<MacroLibraryGroup> groups,
                                               std::vector<MacroLibraryItem> items) {
  macroLibraryGroups = normalizedMacroGroups(groups);
  macroLibrary = normalizedMacroItems(std::move(items), macroLibraryGroups);
}

std::vector<MacroLibraryGroup> CorvaneConfiguration::normalizedMacroGroups(const std::vector<MacroLibraryGroup>& groups) {
  std::vector<MacroLibraryGroup> out;
  std::set<Uuid> seen;
  for (const auto& g : groups) {
    if (!seen.insert(g.id).second) continue;
    if (g.isDefault()) {
      out.push_back(MacroLibraryGroup::defaultGroup());
    } else if (!g.name.empty()) {
      out.push_back(g);
    }
  }
  auto it = std::find_if(out.begin(), out.end(), [](const MacroLibraryGroup& g) { return g.isDefault(); });
  if (it != out.end()) {
    std::rotate(out.begin(), it, it + 1);
  } else {
    out.insert(out.begin(), MacroLibraryGroup::defaultGroup());
  }
  return out;
}

std::vector<MacroLibraryItem> CorvaneConfiguration::normalizedMacroItems(std::vector<MacroLibraryItem> items,
                                                                         const std::vector<MacroLibraryGroup>& groups) {
  std::set<Uuid> ids;
  for (const auto& g : groups) ids.insert(g.id);
  for (auto& item : items) {
    if (!ids.contains(item.groupID)) item.groupID = MacroLibraryGroup::defaultID();
  }
  return items;
}

CorvaneConfiguration CorvaneConfiguration::fromJson(const JsonIn& in) {
  in.requireObject();
  CorvaneConfiguration c;
  c.version = in.value<int64_t>("version", kReadDefaultVersion);
  c.devices = in.value<std::vector<DeviceIdentity>>("devices", {});
  auto profiles = in.optional<std::vector<Profile>>("profiles");
  c.profiles = profiles ? std::move(*profiles) : std::vector<Profile>{newGlobalProfile()};
  c.ignoredTrackpadApplications = in.value<std::set<std::string>>("ignoredTrackpadApplications", {});
  c.backgroundWindowClickSettings =
      in.value("backgroundWindowClickSettings", BackgroundWindowClickSettings{});
  auto groups = in.value<std::vector<MacroLibraryGroup>>("macroLibraryGroups", {MacroLibraryGroup::defaultGroup()});
  auto items = in.value<std::vector<MacroLibraryItem>>("macroLibrary", {});
  c.replaceMacroLibrary(std::move(groups), std::move(items));
  return c;
}

Json CorvaneConfiguration::toJson() const {
  Json o = Json::object();
  o["version"] = version;
  o["devices"] = corvane::toJson(devices);
  o["profiles"] = corvane::toJson(profiles);
  o["backgroundWindowClickSettings"] = backgroundWindowClickSettings.toJson();
  // std::set keeps byte order, which is code-point order for UTF-8.
  o["ignoredTrackpadApplications"] = corvane::toJson(ignoredTrackpadApplications);
  o["macroLibrary"] = corvane::toJson(macroLibrary);
  o["macroLibraryGroups"] = corvane::toJson(macroLibraryGroups);
  return o;
}

// ----- look-ups -----

const Profile* CorvaneConfiguration::globalProfile() const {
  for (const auto& p : profiles) {
    if (!p.applicationBundleID) return &p;
  }
  return nullptr;
}

const Profile* CorvaneConfiguration::firstProfile(const std::string& applicationBundleID) const {
  for (const auto& p : profiles) {
    if (p.applicationBundleID == applicationBundleID) return &p;
  }
  return nullptr;
}

const Profile* CorvaneConfiguration::firstEnabledProfile(const std::string& applicationBundleID) const {
  for (const auto& p : profiles) {
    if (p.applicationBundleID == applicationBundleID && p.isEnabled) return &p;
  }
  return nullptr;
}

const DeviceIdentity* CorvaneConfiguration::device(const std::string& deviceID) const {
  for (const auto& d : devices) {
    if (d.id() == deviceID) return &d;
  }
  return nullptr;
}

namespace {

bool isVisiblePreset(const std::optional<ModifierWheelPresetKind>& kind) {
  using modifier_wheel_preset_kind::visiblePresets;
  return kind && std::find(visiblePresets.begin(), visiblePresets.end(), *kind) != visiblePresets.end();
}

std::vector<MouseMapping> enabledOnly(const std::vector<MouseMapping>& mappings) {
  std::vector<MouseMapping> out;
  for (const auto& m : mappings) {
    if (m.isEnabled) out.push_back(m);
  }
  return out;
}

bool isModifierTrigger(const WheelModifierBinding& b) {
  return b.state.trigger.is<ModifierWheelPresetTrigger::Modifier>();
}

const ApplicationScrollOverride* activeOverride(const Profile* p) {
  if (!p || !p->applicationScrollOverride || !p->applicationScrollOverride->isEnabled) return nullptr;
  return &*p->applicationScrollOverride;
}

bool usableOnExtendedControl(const ExtendedControlMapping& m) { return m.isSupportedByDirectExtendedInput(); }

}  // namespace

std::set<Uuid> customWheelScopeMappingIDs(const std::vector<MouseMapping>& applicationMappings,
                                          const std::vector<MouseMapping>& globalMappings) {
  std::set<Uuid> ids;
  for (const auto& m : applicationMappings) {
    if (isVisiblePreset(m.wheelModifierPreset)) ids.insert(m.id);
  }
  for (const auto& b : ModifierWheelPresetRules::runtimeBindings(enabledOnly(applicationMappings))) {
    if (isModifierTrigger(b)) ids.insert(b.mappingIDs.begin(), b.mappingIDs.end());
  }

  // The global triggers that belong to the wheel settings rather than to ordinary mappings.
  std::set<Uuid> globalScopeIDs;
  for (const auto& b : ModifierWheelPresetRules::runtimeBindings(enabledOnly(globalMappings))) {
    bool keep = isModifierTrigger(b);
    if (!keep) {
      bool anyCarried = false;
      bool allVisible = true;
      for (const auto& g : globalMappings) {
        if (!b.mappingIDs.contains(g.id)) continue;
        anyCarried = true;
        allVisible = allVisible && isVisiblePreset(g.wheelModifierPreset);
      }
      keep = !anyCarried || allVisible;
    }
    if (keep) globalScopeIDs.insert(b.mappingIDs.begin(), b.mappingIDs.end());
  }
  std::vector<MouseTrigger> scopeTriggers;
  for (const auto& g : globalMappings) {
    if (globalScopeIDs.contains(g.id)) scopeTriggers.push_back(g.trigger);
  }
  for (const auto& m : applicationMappings) {
    if (!m.isEnabled && m.action.is<MappingAction::NoAction>() &&
        std::find(scopeTriggers.begin(), scopeTriggers.end(), m.trigger) != scopeTriggers.end())
      ids.insert(m.id);
  }
  return ids;
}

std::vector<MouseMapping> CorvaneConfiguration::wheelScopeMappings(const Profile& profile,
                                                                   const std::vector<MouseMapping>& inherited) const {
  std::vector<MouseMapping> own = profile.mappings();
  if (!profile.applicationScrollOverride || profile.applicationScrollOverride->isEnabled) return own;
  // The application follows the global wheel settings: its own wheel-scope mappings step aside.
  const std::set<Uuid> custom = customWheelScopeMappingIDs(own, inherited);
  std::erase_if(own, [&](const MouseMapping& m) { return custom.contains(m.id); });
  return own;
}

std::vector<MouseMapping> CorvaneConfiguration::resolvedMappings(const std::optional<std::string>& applicationBundleID,
                                                                 bool includeDisabled) const {
  const Profile* global = globalProfile();
  const std::vector<MouseMapping> globalMappings = global ? global->mappings() : std::vector<MouseMapping>{};
  auto keep = [includeDisabled](const MouseMapping& m) {
    return (includeDisabled || m.isEnabled) && m.trigger.isSafe();
  };

  const Profile* app = applicationBundleID ? firstProfile(*applicationBundleID) : nullptr;
  if (!app || (!app->isEnabled && !includeDisabled)) {
    std::vector<MouseMapping> out;
    for (const auto& m : globalMappings) {
      if (keep(m)) out.push_back(m);
    }
    return out;
  }

  const std::vector<MouseMapping> appMappings = wheelScopeMappings(*app, globalMappings);
  std::map<MouseTrigger, MouseMapping> table;
  for (const auto& g : globalMappings) {
    const bool hidden = std::any_of(appMappings.begin(), appMappings.end(),
                                    [&](const MouseMapping& a) { return a.trigger.conflicts(g.trigger); });
    if (!hidden) table.insert_or_assign(g.trigger, g);
  }
  for (const auto& a : appMappings) table.insert_or_assign(a.trigger, a);

  std::vector<MouseMapping> out;
  for (auto& [trigger, m] : table) {
    if (keep(m)) out.push_back(std::move(m));
  }
  // Byte order of UTF-8 is code-point order.
  std::stable_sort(out.begin(), out.end(),
                   [](const MouseMapping& a, const MouseMapping& b) { return a.trigger.label() < b.trigger.label(); });
  return out;
}

std::vector<ExtendedControlMapping> CorvaneConfiguration::resolvedExtendedControlMappings(
    const std::optional<std::string>& applicationBundleID) const {
  const Profile* global = globalProfile();
  std::vector<ExtendedControlMapping> globalMappings =
      global ? global->extendedControlMappings : std::vector<ExtendedControlMapping>{};
  auto keep = [](const ExtendedControlMapping& m) { return m.isEnabled && usableOnExtendedControl(m); };

  const Profile* app = applicationBundleID ? firstProfile(*applicationBundleID) : nullptr;
  std::vector<ExtendedControlMapping> out;
  if (!app || !app->isEnabled) {
    for (auto& m : globalMappings) {
      if (keep(m)) out.push_back(std::move(m));
    }
    return out;
  }
  std::map<PhysicalControlAddress, ExtendedControlMapping> table;
  for (auto& g : globalMappings) table.insert_or_assign(g.address(), std::move(g));
  for (const auto& a : app->extendedControlMappings) table.insert_or_assign(a.address(), a);
  for (auto& [address, m] : table) {
    if (keep(m)) out.push_back(std::move(m));
  }
  return out;
}

ScrollExperienceSettings CorvaneConfiguration::resolvedScrollExperience(
    const std::optional<std::string>& applicationBundleID) const {
  if (applicationBundleID) {
    if (const auto* o = activeOverride(firstEnabledProfile(*applicationBundleID))) return o->experience;
  }
  const Profile* global = globalProfile();
  if (global && global->scrollExperienceSettings) return *global->scrollExperienceSettings;
  return ScrollExperienceSettings{};
}

std::optional<double> CorvaneConfiguration::applicationScrollSpeedMultiplier(
    const std::optional<std::string>& applicationBundleID, bool isVertical) const {
  auto o = activeApplicationWheelOverride(applicationBundleID);
  if (!o) return std::nullopt;
  return isVertical ? o->verticalSpeedMultiplier : o->horizontalSpeedMultiplier;
}

std::optional<ApplicationScrollOverride> CorvaneConfiguration::activeApplicationWheelOverride(
    const std::optional<std::string>& applicationBundleID) const {
  if (!applicationBundleID) return std::nullopt;
  if (const auto* o = activeOverride(firstEnabledProfile(*applicationBundleID))) return *o;
  return std::nullopt;
}

PhysicalWheelSettings CorvaneConfiguration::physicalWheelSettings(
    const std::string& deviceID, const std::optional<std::string>& applicationBundleID) const {
  PhysicalWheelSettings s;
  if (const DeviceIdentity* d = device(deviceID); d && d->physicalWheelSettings) s = *d->physicalWheelSettings;
  if (auto o = activeApplicationWheelOverride(applicationBundleID)) {
    if (o->reversalMode) {
      s.vertical.isReversed = verticalIsReversed(*o->reversalMode);
      s.horizontal.isReversed = horizontalIsReversed(*o->reversalMode);
      s.usesUnifiedReversal = true;
    }
    s.modifierDirectionFollowsWheel = o->modifierDirectionFollowsWheel;
  }
  return s;
}

std::optional<HardwareWheelSettings> CorvaneConfiguration::hardwareWheelSettings(
    const std::string& deviceID, const std::optional<std::string>&) const {
  const DeviceIdentity* d = device(deviceID);
  return d ? d->hardwareWheelSettings : std::nullopt;
}

bool CorvaneConfiguration::hasHardwareWheelApplicationOverride(const std::string&,
                                                               const std::optional<std::string>&) const {
  return false;
}

bool CorvaneConfiguration::applicationWheelSettingsAreCustom(const Uuid& profileID) const {
  auto it = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == profileID; });
  if (it == profiles.end()) return false;
  if (it->isGlobal()) return true;
  if (it->applicationScrollOverride) return it->applicationScrollOverride->isEnabled;
  const Profile* global = globalProfile();
  return !customWheelScopeMappingIDs(it->mappings(), global ? global->mappings() : std::vector<MouseMapping>{})
              .empty();
}

bool CorvaneConfiguration::hasConflict(const MouseMapping& mapping, const Uuid& profileID,
                                       const std::optional<Uuid>& ignoring) const {
  auto it = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == profileID; });
  if (it == profiles.end()) return false;
  for (const auto& m : it->mappings()) {
    if (ignoring && m.id == *ignoring) continue;
    if (m.trigger.conflicts(mapping.trigger)) return true;
  }
  return false;
}

}  // namespace corvane
