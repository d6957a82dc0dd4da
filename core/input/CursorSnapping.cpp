#include "core/input/CursorSnapping.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>

#include "core/config/CursorSnappingAction.h"
#include "core/foundation/LenientTable.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace {

constexpr std::array<std::string_view, 3> kExtraDestinations{"none", "saveOrConfirmButton", "deleteButton"};

std::string_view ruleKey(std::string_view ruleID) {
  return ruleID.empty() ? std::string_view("default") : ruleID;
}

// The global rule cannot delete: a stray delete on every dialog would be dangerous.
std::string normalized(std::string_view destination, std::string_view ruleID, bool allowSameAsDefault) {
  if (destination == "deleteButton" && ruleID == "default") return "none";
  if (CursorSnappingPolicy::isValidDestination(destination)) return std::string(destination);
  if (allowSameAsDefault && destination == CursorSnappingSettings::sameAsDefault && ruleID != "default")
    return std::string(destination);
  return "none";
}

template <class T>
std::optional<T> decodeStored(const std::optional<CursorSnappingData>& data) {
  if (!data) return std::nullopt;
  try {
    return decodeJson<T>(parseJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

CursorSnappingData bytes(const std::string& text) { return CursorSnappingData(text.begin(), text.end()); }

bool matchesWord(std::string_view title, std::initializer_list<std::string_view> words) {
  std::string t = text::lowercased(text::trimmed(title));
  return std::find(words.begin(), words.end(), std::string_view(t)) != words.end();
}

}  // namespace

// ----- destinations -----

CursorSnappingDestinations::CursorSnappingDestinations(const std::optional<CursorSnappingData>& data,
                                                       std::string_view legacyDestination) {
  auto decoded = decodeStored<std::map<std::string, std::string>>(data).value_or(std::map<std::string, std::string>{});
  for (const auto& [key, value] : decoded) {
    if (key.empty() || !CursorSnappingPolicy::isValidDestination(value)) continue;
    values[key] = normalized(value, key, false);
  }
  if (!values.contains("default")) values["default"] = normalized(legacyDestination, "default", false);
}

std::string CursorSnappingDestinations::destination(std::string_view ruleID) const {
  if (auto own = configuredDestination(ruleID)) return *own;
  if (auto it = values.find("default"); it != values.end()) return it->second;
  return "none";
}

std::optional<std::string> CursorSnappingDestinations::configuredDestination(std::string_view ruleID) const {
  auto it = values.find(std::string(ruleKey(ruleID)));
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> CursorSnappingDestinations::configuredRuleIDs() const {
  std::vector<std::string> ids;
  for (const auto& [key, value] : values) ids.push_back(key);
  return ids;
}

void CursorSnappingDestinations::setDestination(std::string_view destination, std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  values[std::string(key)] = normalized(destination, key, false);
}

void CursorSnappingDestinations::removeDestination(std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  if (key == "default") return;
  values.erase(std::string(key));
}

std::optional<CursorSnappingData> CursorSnappingDestinations::encoded() const {
  try {
    return bytes(dumpLine(toJson(values)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ----- settings -----

CursorSnappingSettings::Profile CursorSnappingSettings::Profile::fromJson(const JsonIn& in) {
  return {in.required<std::string>("destination"), in.required<bool>("moveInstantly"),
          in.required<bool>("returnAfterDismiss")};
}

Json CursorSnappingSettings::Profile::toJson() const {
  return Json{{"destination", destination}, {"moveInstantly", moveInstantly}, {"returnAfterDismiss", returnAfterDismiss}};
}

CursorSnappingSettings::CursorSnappingSettings(const std::optional<CursorSnappingData>& data,
                                               const CursorSnappingDestinations& legacyDestinations,
                                               bool legacyMoveInstantly, bool legacyReturnAfterDismiss,
                                               const std::vector<std::string>& applicationRuleIDs) {
  const auto table = LenientTable<Profile>::decode(data);
  // When not one stored profile decodes, the earlier forms are the best record of the rules.
  const bool decoded = table.wasReadable() && (!table.values().empty() || table.undecodable().empty());
  for (auto [key, profile] : table.values()) {
    if (key.empty()) continue;
    profile.destination = normalized(profile.destination, key, true);
    profiles[key] = profile;
  }
  for (const auto& [key, entry] : table.undecodable())
    if (!key.empty()) undecodableProfiles[key] = entry;
  if (!profiles.contains("default")) {
    profiles["default"] = Profile{normalized(legacyDestinations.destination("default"), "default", true),
                                  legacyMoveInstantly, legacyReturnAfterDismiss};
  }
  const Profile& base = profiles.at("default");
  if (decoded) {
    for (const auto& id : applicationRuleIDs) {
      if (id.empty() || id == "default" || profiles.contains(id) || undecodableProfiles.contains(id)) continue;
      profiles[id] = Profile{std::string(sameAsDefault), base.moveInstantly, base.returnAfterDismiss};
    }
    return;
  }
  // First run after the one-value settings: carry the legacy rules over.
  std::vector<std::string> ids = legacyDestinations.configuredRuleIDs();
  ids.insert(ids.end(), applicationRuleIDs.begin(), applicationRuleIDs.end());
  for (const auto& id : ids) {
    if (id.empty() || id == "default" || profiles.contains(id) || undecodableProfiles.contains(id)) continue;
    auto legacy = legacyDestinations.configuredDestination(id);
    profiles[id] = Profile{legacy ? normalized(*legacy, id, true) : std::string(sameAsDefault), legacyMoveInstantly,
                           legacyReturnAfterDismiss};
  }
}

CursorSnappingSettings::Profile CursorSnappingSettings::profile(std::string_view ruleID) const {
  auto key = ruleKey(ruleID);
  if (auto it = profiles.find(std::string(key)); it != profiles.end()) return it->second;
  const Profile& base = profiles.at("default");
  return Profile{std::string(sameAsDefault), base.moveInstantly, base.returnAfterDismiss};
}

CursorSnappingSettings::Profile CursorSnappingSettings::resolvedProfile(std::string_view ruleID) const {
  Profile p = profile(ruleID);
  if (p.destination == sameAsDefault) p.destination = profiles.at("default").destination;
  return p;
}

void CursorSnappingSettings::addApplication(std::string_view ruleID) {
  if (ruleID.empty() || ruleID == "default" || profiles.contains(std::string(ruleID)) ||
      undecodableProfiles.contains(std::string(ruleID)))
    return;
  profiles[std::string(ruleID)] = profile(ruleID);
}

void CursorSnappingSettings::store(std::string_view ruleID, Profile p) {
  std::string key(ruleID);  // the view may name a key of the entry erased here
  undecodableProfiles.erase(key);
  profiles[key] = std::move(p);
}

void CursorSnappingSettings::setDestination(std::string_view destination, std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  Profile p = profile(key);
  p.destination = normalized(destination, key, true);
  store(key, std::move(p));
}

void CursorSnappingSettings::setMoveInstantly(bool value, std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  Profile p = profile(key);
  p.moveInstantly = value;
  store(key, std::move(p));
}

void CursorSnappingSettings::setReturnAfterDismiss(bool value, std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  Profile p = profile(key);
  p.returnAfterDismiss = value;
  store(key, std::move(p));
}

void CursorSnappingSettings::removeApplication(std::string_view ruleID) {
  auto key = ruleKey(ruleID);
  if (key == "default") return;
  const std::string owned(key);
  profiles.erase(owned);
  undecodableProfiles.erase(owned);
}

std::optional<CursorSnappingData> CursorSnappingSettings::encoded() const {
  try {
    Json obj = Json::object();
    for (const auto& [key, p] : profiles) obj[key] = p.toJson();
    // A kept entry wins over the stand-in profile its rule got while it was unreadable.
    for (const auto& [key, entry] : undecodableProfiles) obj[key] = entry;
    return bytes(dumpLine(obj));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ----- history -----

bool CursorSnappingSessionHistory::begin(const Uuid& id) {
  if (std::find(completed.begin(), completed.end(), id) != completed.end()) return false;
  completed.push_back(id);
  if (completed.size() > capacity) completed.erase(completed.begin());
  return true;
}

void CursorSnappingSessionHistory::dismiss(const Uuid& id) { std::erase(completed, id); }

// ----- policy -----

namespace CursorSnappingPolicy {

bool isValidDestination(std::string_view destination) {
  if (enumFromRaw<CursorSnappingAction::Target>(destination)) return true;
  return std::find(kExtraDestinations.begin(), kExtraDestinations.end(), destination) != kExtraDestinations.end();
}

bool isSaveOrConfirmButton(std::string_view title) {
  return matchesWord(title, {"save",     "ok",        "okay",       "confirm",     "done",      "保存",
                             "存储",     "储存",      "儲存",       "存檔",        "确定",      "確定",
                             "确认",     "確認",      "完成",       "sichern",     "speichern", "bestätigen",
                             "enregistrer", "confirmer", "valider", "guardar",     "salvar",    "aceptar",
                             "confirmar", "salva",    "conferma",   "저장",        "확인"});
}

bool isDeleteButton(std::string_view title) {
  return matchesWord(title, {"delete", "删除", "刪除", "löschen", "supprimer", "eliminar", "elimina", "削除", "삭제"});
}

bool isCancelButton(std::string_view title) {
  return matchesWord(title, {"cancel", "取消", "キャンセル", "취소", "abbrechen", "annuler", "annulla", "cancelar"});
}

bool mayMove(bool enabled, bool trusted, bool shiftHeld, int32_t ownerPID, std::optional<int32_t> frontmostPID) {
  return enabled && trusted && !shiftHeld && frontmostPID && *frontmostPID == ownerPID;
}

}  // namespace CursorSnappingPolicy

}  // namespace corvane
