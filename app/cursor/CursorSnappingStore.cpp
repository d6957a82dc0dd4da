#include "app/cursor/CursorSnappingStore.h"

#include <exception>

#include "platform/UserDefaults.h"

namespace corvane {

namespace cursor_snapping_store {

std::optional<CursorSnappingData> storedBytes(const platform::UserDefaults& defaults, std::string_view key) {
  auto data = defaults.data(key);
  if (!data) return std::nullopt;
  return data->bytes;
}

}  // namespace cursor_snapping_store

CursorApplicationRule CursorApplicationRule::fromJson(const JsonIn& in) {
  return {in.required<std::string>("bundleIdentifier"), in.required<std::string>("name"),
          in.required<std::string>("path"), in.value<bool>("isEnabled", true)};
}

Json CursorApplicationRule::toJson() const {
  return Json{{"bundleIdentifier", bundleIdentifier}, {"name", name}, {"path", path}, {"isEnabled", isEnabled}};
}

platform::UserDefaults& openCursorDefaults(platform::UserDefaultsService& service, const CursorDefaultsOrigin& origin) {
  std::shared_ptr<platform::UserDefaults> suite = service.suite(origin.applicationIdentifier);
  platform::UserDefaults& target = suite ? *suite : service.standard();
  if (origin.sandboxedEdition) return target;

  std::vector<platform::UserDefaults*> sources;
  std::shared_ptr<platform::UserDefaults> former;
  if (origin.formerEditionIdentifier) former = service.suite(*origin.formerEditionIdentifier);
  if (former) sources.push_back(former.get());
  sources.push_back(&service.standard());
  for (platform::UserDefaults* source : sources) {
    if (source == &target) continue;
    for (const char* key : CursorDefaultsKeys::copiedKeys) {
      if (target.contains(key)) continue;
      if (auto value = source->object(key)) target.set(key, *value);
    }
  }
  return target;
}

std::vector<CursorApplicationRule> loadCursorSnapApplications(const platform::UserDefaults& defaults) {
  auto bytes = cursor_snapping_store::storedBytes(defaults, CursorDefaultsKeys::snapApplications);
  if (!bytes) return {};
  try {
    return decodeJson<std::vector<CursorApplicationRule>>(
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  } catch (const std::exception&) {
    return {};
  }
}

void saveCursorSnapApplications(const std::vector<CursorApplicationRule>& rules, platform::UserDefaults& defaults) {
  std::string text;
  try {
    Json array = Json::array();
    for (const auto& rule : rules) array.push_back(rule.toJson());
    text = dumpLine(array);
  } catch (const std::exception&) {
    return;
  }
  defaults.set(CursorDefaultsKeys::snapApplications, Data{std::vector<uint8_t>(text.begin(), text.end())});
}

CursorSnappingSettings loadCursorSnappingSettings(const platform::UserDefaults& defaults) {
  auto settingsData = cursor_snapping_store::storedBytes(defaults, CursorDefaultsKeys::snapSettingsByApplication);
  auto destinationsData =
      cursor_snapping_store::storedBytes(defaults, CursorDefaultsKeys::snapDestinationsByApplication);
  const std::string legacyDestination = defaults.string(CursorDefaultsKeys::snapDestination).value_or("none");
  const CursorSnappingDestinations destinations(destinationsData, legacyDestination);
  const bool instant = defaults.boolean(CursorDefaultsKeys::snapInstant).value_or(false);
  const bool returns = defaults.boolean(CursorDefaultsKeys::snapReturn).value_or(false);
  std::vector<std::string> ruleIDs;
  for (const auto& rule : loadCursorSnapApplications(defaults)) ruleIDs.push_back(rule.bundleIdentifier);
  return CursorSnappingSettings(settingsData, destinations, instant, returns, ruleIDs);
}

}  // namespace corvane
