#include "app/cursor/CursorSnappingStore.h"

#include <exception>

#include "core/foundation/LenientTable.h"
#include "platform/UserDefaults.h"

namespace corvane {

namespace cursor_snapping_store {

std::optional<CursorSnappingData> storedBytes(const platform::UserDefaults& defaults, std::string_view key) {
  auto data = defaults.data(key);
  if (!data) return std::nullopt;
  return data->bytes;
}

// The elements of the stored rule array; none when absent, not JSON or not an array.
std::vector<Json> storedRuleElements(const platform::UserDefaults& defaults) {
  auto bytes = storedBytes(defaults, CursorDefaultsKeys::snapApplications);
  if (!bytes) return {};
  Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
  if (!root.is_array()) return {};
  return std::vector<Json>(root.begin(), root.end());
}

std::optional<CursorApplicationRule> decodedRule(const Json& element) {
  try {
    return decodeJson<CursorApplicationRule>(element);
  } catch (const DecodingError&) {
    return std::nullopt;
  }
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
  std::vector<CursorApplicationRule> rules;
  for (const auto& element : cursor_snapping_store::storedRuleElements(defaults)) {
    if (auto rule = cursor_snapping_store::decodedRule(element)) rules.push_back(std::move(*rule));
  }
  return rules;
}

void saveCursorSnapApplications(const std::vector<CursorApplicationRule>& rules, platform::UserDefaults& defaults) {
  std::string text;
  try {
    Json array = Json::array();
    for (const auto& rule : rules) array.push_back(rule.toJson());
    // Stored rules that could not be read go back as they were: nobody could see them to
    // remove them, and a newer edition may read them.
    for (const auto& element : cursor_snapping_store::storedRuleElements(defaults))
      if (!cursor_snapping_store::decodedRule(element)) array.push_back(element);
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

std::optional<std::string> saveCursorDeviceTable(platform::UserDefaults& defaults, const std::string& key,
                                                 std::vector<uint8_t> bytes) {
  std::optional<std::string> keptAs;
  if (auto stored = defaults.object(key)) {
    std::optional<std::vector<uint8_t>> storedBytes;
    if (auto data = stored->asData()) storedBytes = data->bytes;
    if (!LenientTableCoding::parseObject(storedBytes)) {
      std::string aside = key + ".unreadable";
      for (int n = 2; defaults.contains(aside); ++n) aside = key + ".unreadable-" + std::to_string(n);
      defaults.set(aside, *stored);
      keptAs = aside;
    }
  }
  defaults.set(key, Data{std::move(bytes)});
  return keptAs;
}

}  // namespace corvane
