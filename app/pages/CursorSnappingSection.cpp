#include "app/pages/CursorSnappingSection.h"

#include <algorithm>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

namespace corvane::pages {

namespace cursor_snapping_section {

struct DestinationRow {
  const char* id;
  const char* titleKey;
  bool separatorBefore;
  bool applicationOnly;
};
constexpr DestinationRow kDestinationRows[] = {
    {"sameAsDefault", "cursor.sameAsDefault", false, true},
    {"none", "cursor.none", false, false},
    {"defaultButton", "cursor.defaultButton", true, false},
    {"saveOrConfirmButton", "cursor.saveOrConfirmButton", false, false},
    {"cancelButton", "cursor.cancelButton", false, false},
    {"deleteButton", "cursor.deleteButton", false, true},
    {"closeButton", "cursor.closeButton", true, false},
    {"minimizeButton", "cursor.minimizeButton", false, false},
    {"fullscreenButton", "cursor.fullscreenButton", false, false},
};

std::string caseFolded(const std::string& s) { return text::folded(s, {.caseInsensitive = true}); }

std::optional<std::string> infoString(const std::map<std::string, std::string>& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  return it->second;
}

}  // namespace cursor_snapping_section

CursorApplicationIconCache& CursorApplicationIconCache::shared() {
  static CursorApplicationIconCache* cache = new CursorApplicationIconCache;  // for the process's life
  return *cache;
}

std::optional<platform::Image> CursorApplicationIconCache::icon(const platform::Workspace& workspace,
                                                               const std::string& path) {
  if (auto it = icons_.find(path); it != icons_.end()) return it->second;
  auto image = workspace.iconForFile(path);
  if (!image || !image->isValid()) return std::nullopt;
  icons_.emplace(path, *image);
  return image;
}

CursorSnappingSection::CursorSnappingSection(platform::UserDefaults& defaults, BundleInfo bundleInfo,
                                             std::function<void()> beep)
    : defaults_(defaults),
      bundleInfo_(std::move(bundleInfo)),
      beep_(std::move(beep)),
      snapRule_(defaults.string(CursorDefaultsKeys::snapRule).value_or(std::string(CursorSnappingSettings::defaultRuleID))),
      snapSettings_(loadCursorSnappingSettings(defaults)),
      rules_(loadCursorSnapApplications(defaults)) {}

CursorSnappingSection::Layout CursorSnappingSection::layout(bool compact) {
  if (compact) return {139, 8, 88, 42, 4};
  return {147, 10, 92, 46, 0};
}

void CursorSnappingSection::setSnapRule(const std::string& rule) {
  snapRule_ = rule.empty() ? std::string(CursorSnappingSettings::defaultRuleID) : rule;
  defaults_.set(CursorDefaultsKeys::snapRule, platform::DefaultsValue(snapRule_));
}

bool CursorSnappingSection::hasRule(const std::string& id) const {
  return std::any_of(rules_.begin(), rules_.end(), [&](const auto& r) { return r.bundleIdentifier == id; });
}

std::vector<CursorMenuOption> CursorSnappingSection::applicationOptions(const platform::Workspace* workspace,
                                                                        CursorApplicationIconCache* icons) const {
  std::vector<CursorMenuOption> out;
  out.push_back({std::string(CursorSnappingSettings::defaultRuleID), localizedString("cursor.default"),
                 std::string("square.grid.2x2"), std::nullopt, false});
  for (const auto& rule : rules_) {
    // A bundle is named as a file browser shows it; a desktop entry by the name the desktop shows.
    const std::string extension = std::filesystem::path(rule.path).extension().string();
    const bool bundle = cursor_snapping_section::caseFolded(extension) == ".app";
    CursorMenuOption o{rule.bundleIdentifier, bundle ? rule.name + ".app" : rule.name, std::nullopt, std::nullopt,
                       false};
    if (workspace && icons) o.icon = icons->icon(*workspace, rule.path);
    out.push_back(std::move(o));
  }
  return out;
}

std::vector<CursorMenuOption> CursorSnappingSection::destinationOptions(bool allowsSameAsDefault) {
  std::vector<CursorMenuOption> out;
  for (const auto& row : cursor_snapping_section::kDestinationRows) {
    if (row.applicationOnly && !allowsSameAsDefault) continue;
    out.push_back({row.id, localizedString(row.titleKey), std::nullopt, std::nullopt, row.separatorBefore});
  }
  return out;
}

void CursorSnappingSection::setDestination(const std::string& destination) {
  snapSettings_.setDestination(destination, snapRule_);
  saveSettings();
}

void CursorSnappingSection::setMoveInstantly(bool value) {
  snapSettings_.setMoveInstantly(value, snapRule_);
  saveSettings();
}

void CursorSnappingSection::setReturnAfterDismiss(bool value) {
  snapSettings_.setReturnAfterDismiss(value, snapRule_);
  saveSettings();
}

void CursorSnappingSection::replaceRules(std::vector<CursorApplicationRule> rules) {
  // A rule that leaves the list loses its profile at the same moment.
  for (const auto& old : rules_) {
    const bool kept = std::any_of(rules.begin(), rules.end(), [&](const auto& r) { return r.bundleIdentifier == old.bundleIdentifier; });
    if (!kept) snapSettings_.removeApplication(old.bundleIdentifier);
  }
  rules_ = std::move(rules);
}

void CursorSnappingSection::addApplication(const std::filesystem::path& path) {
  using namespace cursor_snapping_section;
  const std::string extension = caseFolded(path.extension().string());
  std::optional<std::map<std::string, std::string>> info;
  if (extension == ".app" && bundleInfo_) info = bundleInfo_(path);
  const auto identifier = info ? infoString(*info, "CFBundleIdentifier") : std::nullopt;
  const std::string name = info ? infoString(*info, "CFBundleDisplayName")
                                      .value_or(infoString(*info, "CFBundleName").value_or(path.stem().string()))
                                : path.stem().string();
  addRule(identifier.value_or(""), name, path);
}

void CursorSnappingSection::addInstalledApplication(const platform::InstalledApplication& application) {
  const std::string name = text::isBlank(application.name) ? application.path.stem().string() : application.name;
  addRule(application.bundleIdentifier, name, application.path);
}

void CursorSnappingSection::addRule(const std::string& identifier, const std::string& name,
                                    const std::filesystem::path& path) {
  using namespace cursor_snapping_section;
  // An identifier that is not UTF-8 could never be written with the other rules: such an
  // application is refused like one without an identifier, and the page says why.
  if (identifier.empty() || !text::isValidUtf8(identifier)) {
    addRefusal_ = formatLocalized(localizedString("cursor.addApplicationRefused"),
                                  {text::isValidUtf8(name) ? name : path.filename().string()});
    if (beep_) beep_();
    return;
  }
  addRefusal_.reset();
  CursorApplicationRule added{identifier, name, path.string(), true};
  std::vector<CursorApplicationRule> rules = rules_;
  auto same = std::find_if(rules.begin(), rules.end(),
                           [&](const auto& r) { return caseFolded(r.bundleIdentifier) == caseFolded(identifier); });
  if (same != rules.end()) {
    *same = added;
  } else {
    rules.push_back(added);
  }
  // By name, as a localised comparison that ignores case orders them.
  const std::string locale = AppLanguages::locale(AppLanguages::current());
  std::stable_sort(rules.begin(), rules.end(), [&locale](const auto& a, const auto& b) {
    return text::localizedCaseInsensitiveCompare(a.name, b.name, locale) < 0;
  });
  replaceRules(std::move(rules));
  setSnapRule(identifier);
  snapSettings_.addApplication(identifier);
  saveApplications();
  saveSettings();
}

void CursorSnappingSection::addApplications(const std::vector<std::filesystem::path>& paths) {
  for (const auto& p : paths) addApplication(p);
}

bool CursorSnappingSection::canDeleteRule() const {
  return snapRule_ != CursorSnappingSettings::defaultRuleID && hasRule(snapRule_);
}

void CursorSnappingSection::deleteRule() {
  if (!canDeleteRule()) return;
  const std::string id = snapRule_;
  std::vector<CursorApplicationRule> rules;
  for (const auto& r : rules_) {
    if (r.bundleIdentifier != id) rules.push_back(r);
  }
  replaceRules(std::move(rules));
  setSnapRule(std::string(CursorSnappingSettings::defaultRuleID));
  saveApplications();
  saveSettings();
}

void CursorSnappingSection::clearApplications() {
  if (rules_.empty()) return;
  replaceRules({});
  setSnapRule(std::string(CursorSnappingSettings::defaultRuleID));
  saveApplications();
  saveSettings();
}

void CursorSnappingSection::appeared() {
  if (snapRule_ != CursorSnappingSettings::defaultRuleID && !hasRule(snapRule_)) {
    setSnapRule(std::string(CursorSnappingSettings::defaultRuleID));
  }
  saveSettings();
}

void CursorSnappingSection::saveApplications() { saveCursorSnapApplications(rules_, defaults_); }

bool CursorSnappingSection::saveSettings() {
  auto bytes = snapSettings_.encoded();
  if (!bytes) {
    // Keep what is stored: removing the key would erase every application's rule.
    saveError_ = "cursor.snapSettings.saveFailed";
    return false;
  }
  saveError_.reset();
  defaults_.set(CursorDefaultsKeys::snapSettingsByApplication, platform::DefaultsValue(Data{*bytes}));
  return true;
}

}  // namespace corvane::pages
