#include "core/config/Profile.h"

namespace corvane {

Profile Profile::make(Uuid id, std::optional<std::string> applicationBundleID,
                      std::optional<std::string> applicationName, bool isEnabled, std::vector<MouseMapping> mappings,
                      std::vector<ExtendedControlMapping> extendedControlMappings,
                      std::vector<TrackpadMapping> trackpadMappings,
                      std::optional<ScrollExperienceSettings> scrollExperienceSettings,
                      std::optional<ApplicationScrollOverride> applicationScrollOverride,
                      std::optional<std::string> legacyDeviceID) {
  Profile p;
  p.id = id;
  p.applicationBundleID = std::move(applicationBundleID);
  p.applicationName = std::move(applicationName);
  p.isEnabled = isEnabled;
  p.extendedControlMappings = std::move(extendedControlMappings);
  p.trackpadMappings = std::move(trackpadMappings);
  p.trackpadGestureRevision = kNewTrackpadGestureRevision;
  if (!p.applicationBundleID) p.trackpadGestureOptions = TrackpadGestureOptions{};
  p.trackpadDefaultsInitialized = false;
  p.trackpadDockWindowSwitchingInitialized = true;
  p.trackpadDockContinuedPinchInitialized = true;
  p.scrollExperienceSettings = scrollExperienceSettings;
  p.applicationScrollOverride = applicationScrollOverride;
  p.legacyDeviceID = std::move(legacyDeviceID);
  p.setMappings(std::move(mappings));
  return p;
}

std::vector<MouseMapping> Profile::mappings() const {
  std::vector<MouseMapping> out = buttonMappings();
  for (const auto& r : combinationRules) out.push_back(r.mapping);
  return out;
}

void Profile::setMappings(std::vector<MouseMapping> mappings) {
  buttonRules.clear();
  combinationRules.clear();
  for (auto& m : mappings) {
    m.action = m.action.removingRetiredActions();
    if (m.trigger.isDirectButtonRule()) {
      buttonRules.push_back(ButtonRule{std::move(m)});
    } else {
      combinationRules.push_back(CombinationRule{std::move(m)});
    }
  }
}

std::vector<MouseMapping> Profile::buttonMappings() const {
  std::vector<MouseMapping> out;
  out.reserve(buttonRules.size());
  for (const auto& r : buttonRules) out.push_back(r.mapping);
  return out;
}

std::vector<MouseMapping> Profile::combinationMappings() const {
  std::vector<MouseMapping> out;
  out.reserve(combinationRules.size());
  for (const auto& r : combinationRules) out.push_back(r.mapping);
  return out;
}

void Profile::setButtonRules(const std::vector<MouseMapping>& mappings) {
  buttonRules.clear();
  for (const auto& m : mappings) buttonRules.push_back(ButtonRule{m});
}

void Profile::setCombinationRules(const std::vector<MouseMapping>& mappings) {
  combinationRules.clear();
  for (const auto& m : mappings) combinationRules.push_back(CombinationRule{m});
}

Profile Profile::fromJson(const JsonIn& in) {
  in.requireObject();
  Profile p;
  p.id = in.required<Uuid>("id");
  p.legacyDeviceID = in.optional<std::string>("deviceID");
  p.applicationBundleID = in.optional<std::string>("applicationBundleID");
  p.applicationName = in.optional<std::string>("applicationName");
  p.isEnabled = in.value("isEnabled", true);

  p.trackpadMappings = in.value<std::vector<TrackpadMapping>>("trackpadMappings", {});
  p.trackpadGestureRevision = in.value<int64_t>("trackpadGestureRevision", 0);
  p.trackpadGestureOptions = in.optional<TrackpadGestureOptions>("trackpadGestureOptions");
  if (!p.trackpadGestureOptions && !p.applicationBundleID) {
    // Documents from before live layouts existed keep them off.
    TrackpadGestureOptions options;
    options.liveWindowLayouts = false;
    p.trackpadGestureOptions = options;
  }
  p.trackpadDefaultsInitialized = in.value("trackpadDefaultsInitialized", !p.trackpadMappings.empty());
  p.trackpadDockWindowSwitchingInitialized = in.value("trackpadDockWindowSwitchingInitialized", false);
  p.trackpadDockContinuedPinchInitialized = in.value("trackpadDockContinuedPinchInitialized", false);

  p.extendedControlMappings = in.value<std::vector<ExtendedControlMapping>>("extendedControlMappings", {});

  auto buttonRules = in.optional<std::vector<ButtonRule>>("buttonRules");
  auto combinationRules = in.optional<std::vector<CombinationRule>>("combinationRules");
  std::vector<MouseMapping> flat;
  if (buttonRules || combinationRules) {
    if (buttonRules)
      for (auto& r : *buttonRules) flat.push_back(std::move(r.mapping));
    if (combinationRules)
      for (auto& r : *combinationRules) flat.push_back(std::move(r.mapping));
  } else {
    flat = in.value<std::vector<MouseMapping>>("mappings", {});
  }
  p.setMappings(std::move(flat));

  p.scrollExperienceSettings = in.optional<ScrollExperienceSettings>("scrollExperienceSettings");
  p.applicationScrollOverride = in.optional<ApplicationScrollOverride>("applicationScrollOverride");
  return p;
}

Json Profile::toJson() const {
  Json o = Json::object();
  o["id"] = id.uuidString();
  putOptional(o, "applicationBundleID", applicationBundleID);
  putOptional(o, "applicationName", applicationName);
  o["isEnabled"] = isEnabled;
  o["buttonRules"] = corvane::toJson(buttonRules);
  o["combinationRules"] = corvane::toJson(combinationRules);
  o["extendedControlMappings"] = corvane::toJson(extendedControlMappings);
  o["trackpadMappings"] = corvane::toJson(trackpadMappings);
  o["trackpadGestureRevision"] = trackpadGestureRevision;
  putOptional(o, "trackpadGestureOptions", trackpadGestureOptions);
  o["trackpadDefaultsInitialized"] = trackpadDefaultsInitialized;
  o["trackpadDockWindowSwitchingInitialized"] = trackpadDockWindowSwitchingInitialized;
  o["trackpadDockContinuedPinchInitialized"] = trackpadDockContinuedPinchInitialized;
  // The flat list beside the rules: older readers only know "mappings".
  o["mappings"] = corvane::toJson(mappings());
  putOptional(o, "scrollExperienceSettings", scrollExperienceSettings);
  putOptional(o, "applicationScrollOverride", applicationScrollOverride);
  return o;
}

bool BackgroundWindowClickSettings::isEnabled(int64_t mouseButton) const {
  if (mouseButton == 1) return directLeftClick;
  if (mouseButton == 2) return directRightClick;
  return false;
}

BackgroundWindowClickSettings BackgroundWindowClickSettings::fromJson(const JsonIn& in) {
  in.requireObject();
  return {in.value("directLeftClick", false), in.value("directRightClick", false)};
}

Json BackgroundWindowClickSettings::toJson() const {
  return Json{{"directLeftClick", directLeftClick}, {"directRightClick", directRightClick}};
}

}  // namespace corvane
