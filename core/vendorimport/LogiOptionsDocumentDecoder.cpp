#include "core/vendorimport/LogiOptionsDocumentDecoder.h"

#include <algorithm>
#include <set>

#include "core/vendorimport/LogiOptionsCardReader.h"

namespace corvane::LogiOptionsImport {
namespace {

using Reason = LogiOptionsImportIssue::Reason;

[[noreturn]] void fail(LogiOptionsImportError error) { throw LogiOptionsImportException(error); }

constexpr std::array<std::string_view, 3> kDeviceSettingsInputs{"_mouse_settings", "_mouse_scroll_wheel_settings",
                                                                "_mouse_thumb_wheel_settings"};
constexpr std::string_view kThumbWheelInput = "_thumb_wheel_adapter";
constexpr std::array<std::string_view, 6> kInputSuffixes{"_thumb_wheel_adapter", "_mouse_scroll_wheel_settings",
                                                         "_mouse_thumb_wheel_settings", "_mouse_settings",
                                                         "_easy_switch_", "_c"};
constexpr std::string_view kVirtualDevicePrefix = "radial-menu-virtual-device-";
constexpr size_t kProfileKeyPrefixLength = 8;  // "profile-"

std::string builtInDeviceName(const std::string& deviceID) {
  if (deviceID == "mx-master-3s-2b034") return "MX Master 3S";
  if (deviceID == "mx-master-3-2b023") return "MX Master 3";
  return deviceID;
}

// The array under a key when it is an array of objects; nullptr otherwise.
const Json* arrayOfObjects(const Json* value) {
  if (value == nullptr || !value->is_array()) return nullptr;
  for (const Json& element : *value) {
    if (!element.is_object()) return nullptr;
  }
  return value;
}

bool decodedTextEquals(const Json* value, std::string_view expected) {
  const std::string* text = textValue(value);
  return text != nullptr && *text == expected;
}

std::vector<Device> catalogDevices(const Json& catalog) {
  std::vector<Device> devices;
  const Json* entries = arrayOfObjects(member(catalog, "devices"));
  if (entries == nullptr) return devices;
  if (entries->size() > kMaxCatalogDevices) fail(LogiOptionsImportError::tooLarge);
  for (const Json& entry : *entries) {
    if (auto device = Device::fromCatalogEntry(entry)) devices.push_back(std::move(*device));
  }
  std::stable_sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) {
    if (a.prefix.size() != b.prefix.size()) return a.prefix.size() > b.prefix.size();
    return a.prefix < b.prefix;
  });
  return devices;
}

std::map<std::string, const Json*> applicationIndex(const Json& document) {
  std::map<std::string, const Json*> index;
  const Json* entries = arrayOfObjects(member(member(document, "applications"), "applications"));
  if (entries == nullptr) return index;
  if (entries->size() > kMaxApplicationEntries) fail(LogiOptionsImportError::tooLarge);
  for (const Json& entry : *entries) {
    for (std::string_view key : {"applicationId", "databaseId"}) {
      if (auto id = safeText(member(entry, key))) index.try_emplace(std::move(*id), &entry);
    }
  }
  return index;
}

struct DevicePairs {
  std::string name;
  std::vector<std::pair<std::string, const Json*>> pairs;  // (input name, card)
};

struct Walk {
  const Json& document;
  const ApplicationBundleIDs& bundleIDs;
  std::vector<Device> devices;
  std::map<std::string, const Json*> applications;
  DecodingState state;
  std::vector<LogiOptionsImportedProfile> profiles;
  std::set<std::string> producedIDs;
  size_t totalAssignments = 0;

  void profileIssue(std::optional<std::string_view> detail = std::nullopt) {
    recordIssue(state.issues, std::nullopt, "PROFILE", Reason::invalidParameters, detail);
  }

  void readProfile(const Json& key) {
    static const Json kEmptyObject = Json::object();
    const auto keyText = safeText(&key);
    const Json* profile = keyText ? member(document, *keyText) : nullptr;
    if (profile == nullptr || !profile->is_object()) return profileIssue();
    std::optional<std::string> profileID;
    if (const Json* id = member(profile, "id")) {
      profileID = safeText(id);
    } else if (keyText->size() > kProfileKeyPrefixLength) {
      profileID = safeText(std::string_view(*keyText).substr(kProfileKeyPrefixLength));
    }
    const Json* assignments = arrayOfObjects(member(profile, "assignments"));
    if (!profileID || assignments == nullptr) return profileIssue();

    totalAssignments += assignments->size();
    if (assignments->size() > kMaxProfileAssignments || totalAssignments > kMaxTotalAssignments) {
      fail(LogiOptionsImportError::tooLarge);
    }

    const std::string applicationID = safeText(member(profile, "applicationId")).value_or(*profileID);
    const auto indexed = applications.find(applicationID);
    const Json& application = indexed == applications.end() ? kEmptyObject : *indexed->second;
    const bool isGlobal = decodedTextEquals(member(application, "name"), "APPLICATION_NAME_DESKTOP") ||
                          (decodedTextEquals(member(profile, "name"), "PROFILE_NAME_DEFAULT") &&
                           !profile->contains("baseProfileId"));
    const auto bundleID = bundleIdentifier(application, applicationID, bundleIDs);

    bool isEnabled = true;
    if (const Json* active = member(profile, "activeForApplication")) {
      const auto flag = booleanValue(active);
      isEnabled = flag.value_or(false);
      if (!flag) profileIssue("ACTIVE_FOR_APPLICATION");
    }

    std::map<std::string, DevicePairs> byDevice;
    for (const Json& assignment : *assignments) {
      const auto slotID = safeText(member(assignment, "slotId"));
      const auto slot = slotID ? resolveSlot(*slotID, devices) : std::nullopt;
      if (!slot) {
        recordIssue(state.issues, std::nullopt, "UNKNOWN_INPUT", Reason::unsupportedInput);
        continue;
      }
      if (slot->isVirtual) {
        recordIssue(state.issues, std::nullopt, *slotID, Reason::unsupportedInput, "VIRTUAL_DEVICE");
        continue;
      }
      const Json* card = member(assignment, "card");
      if (card == nullptr || !card->is_object()) {
        recordIssue(state.issues, slot->deviceID + "|" + *profileID, *slotID, Reason::invalidParameters);
        continue;
      }
      auto [entry, inserted] = byDevice.try_emplace(slot->deviceID);
      if (inserted) entry->second.name = slot->deviceName;
      entry->second.pairs.emplace_back(slot->inputName, card);
    }

    for (auto& [deviceID, device] : byDevice) {
      const std::string id = deviceID + "|" + *profileID;
      if (!producedIDs.insert(id).second) {
        recordIssue(state.issues, id, "PROFILE", Reason::duplicateTrigger);
        continue;
      }
      if (!isGlobal && !bundleID) recordIssue(state.issues, id, "APPLICATION", Reason::unknownApplication);
      std::vector<MouseMapping> mappings;
      for (const auto& [inputName, card] : device.pairs) readPair(id, deviceID, inputName, *card, mappings);

      LogiOptionsImportedProfile imported;
      imported.id = id;
      imported.sourceProfileID = *profileID;
      imported.deviceID = deviceID;
      imported.deviceName = device.name;
      if (!isGlobal) {
        imported.applicationBundleID = bundleID;
        imported.applicationName = displayText(member(application, "name"));
      }
      imported.isGlobal = isGlobal;
      imported.isEnabled = isEnabled;
      imported.mappings = std::move(mappings);
      profiles.push_back(std::move(imported));
    }
  }

  void readPair(const std::string& id, const std::string& deviceID, const std::string& inputName, const Json& card,
                std::vector<MouseMapping>& mappings) {
    const std::string slot = deviceID + inputName;
    if (std::find(kDeviceSettingsInputs.begin(), kDeviceSettingsInputs.end(), inputName) !=
        kDeviceSettingsInputs.end()) {
      const std::string* attribute = textValue(member(card, "attribute"));
      recordIssue(state.issues, id, slot, Reason::unsupportedSettings,
                  attribute ? std::optional<std::string_view>(*attribute) : std::nullopt);
      return;
    }
    if (inputName == kThumbWheelInput) {
      readThumbWheelCard(card, id, slot, mappings, state);
      return;
    }
    const auto& buttons = buttonNumbers();
    const auto button = buttons.find(inputName);
    if (button == buttons.end()) {
      recordIssue(state.issues, id, slot, Reason::unsupportedInput);
    } else if (button->second == 1) {
      recordIssue(state.issues, id, slot, Reason::unsupportedInput, "PRIMARY_BUTTON");
    } else {
      readButtonCard(card, button->second, id, slot, 0, mappings, state);
    }
  }
};

}  // namespace

const std::unordered_map<std::string, int64_t>& buttonNumbers() {
  static const std::unordered_map<std::string, int64_t> table{
      {"_c80", 1}, {"_c81", 2}, {"_c82", 3}, {"_c83", 4}, {"_c86", 5}, {"_c195", 17}, {"_c208", 17}, {"_c196", 18},
  };
  return table;
}

Json jsonObject(std::string_view bytes) {
  if (bytes.size() > kMaxDocumentBytes) fail(LogiOptionsImportError::tooLarge);
  int64_t budget = kMaxJsonValues;
  // Every value is counted when it starts (containers) or is read (scalars); the parser's depth
  // is the number of containers around the value.
  const Json::parser_callback_t limits = [&budget](int depth, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start ||
        event == Json::parse_event_t::value) {
      budget -= 1;
      if (budget < 0 || depth > kMaxJsonDepth) fail(LogiOptionsImportError::tooLarge);
    }
    return true;
  };
  Json parsed;
  try {
    parsed = Json::parse(bytes.begin(), bytes.end(), limits);
  } catch (const Json::exception&) {
    fail(LogiOptionsImportError::invalidFormat);
  }
  if (!parsed.is_object()) fail(LogiOptionsImportError::invalidFormat);
  return parsed;
}

std::optional<Device> Device::fromCatalogEntry(const Json& entry) {
  auto prefix = safeText(member(entry, "slotPrefix"));
  if (!prefix) return std::nullopt;
  Device device;
  device.name = displayText(member(entry, "displayName")).value_or(*prefix);
  device.prefix = std::move(*prefix);
  device.isVirtual = decodedTextEquals(member(entry, "type"), "VIRTUAL_DEVICE");
  return device;
}

std::optional<ResolvedSlot> resolveSlot(std::string_view slotID, const std::vector<Device>& devices) {
  for (const Device& device : devices) {
    if (slotID.size() > device.prefix.size() && slotID.starts_with(device.prefix) &&
        slotID[device.prefix.size()] == '_') {
      return ResolvedSlot{device.prefix, device.name, device.isVirtual, std::string(slotID.substr(device.prefix.size()))};
    }
  }
  for (std::string_view suffix : kInputSuffixes) {
    const size_t at = slotID.rfind(suffix);
    if (at == std::string_view::npos) continue;
    if (at == 0) return std::nullopt;
    std::string deviceID(slotID.substr(0, at));
    ResolvedSlot slot;
    slot.deviceName = builtInDeviceName(deviceID);
    slot.isVirtual = deviceID.starts_with(kVirtualDevicePrefix);
    slot.deviceID = std::move(deviceID);
    slot.inputName = std::string(slotID.substr(at));
    return slot;
  }
  return std::nullopt;
}

std::optional<std::string> bundleIdentifier(const Json& application, const std::string& applicationID,
                                            const ApplicationBundleIDs& bundleIDs) {
  auto mapped = [&](const std::string* key) -> const std::string* {
    if (key == nullptr) return nullptr;
    const auto it = bundleIDs.find(*key);
    return it == bundleIDs.end() ? nullptr : &it->second;
  };
  const std::array<const std::string*, 4> candidates{
      textValue(member(application, "bundleId")), mapped(&applicationID),
      mapped(textValue(member(application, "applicationId"))), mapped(textValue(member(application, "databaseId")))};
  for (const std::string* candidate : candidates) {
    if (candidate == nullptr) continue;
    auto safe = safeText(std::string_view(*candidate));
    if (safe && safe->find('.') != std::string::npos) return safe;
  }
  return std::nullopt;
}

LogiOptionsImportReport decodeDocument(const Json& document, std::optional<std::string_view> deviceCatalog,
                                       const ApplicationBundleIDs& applicationBundleIDs) {
  if (!document.is_object()) fail(LogiOptionsImportError::invalidFormat);
  const auto version = integerValue(member(document, "schema_version"));
  if (!version) fail(LogiOptionsImportError::invalidFormat);
  if (*version != kSchemaVersion) fail(LogiOptionsImportError::unsupportedVersion);

  const Json* keys = member(document, "profile_keys");
  if (keys == nullptr || !keys->is_array()) fail(LogiOptionsImportError::invalidFormat);
  if (keys->size() > kMaxProfileKeys) fail(LogiOptionsImportError::tooLarge);
  for (const Json& key : *keys) {
    if (!key.is_string()) fail(LogiOptionsImportError::invalidFormat);
  }

  const Json catalog = deviceCatalog ? jsonObject(*deviceCatalog) : Json::object();

  Walk walk{document, applicationBundleIDs, {}, {}, {}, {}, {}, 0};
  walk.devices = catalogDevices(catalog);
  walk.applications = applicationIndex(document);
  for (const Json& key : *keys) walk.readProfile(key);

  LogiOptionsImportReport report;
  report.schemaVersion = kSchemaVersion;
  report.profiles = std::move(walk.profiles);
  report.issues = std::move(walk.state.issues);
  return report;
}

LogiOptionsImportReport decode(std::string_view document, std::optional<std::string_view> deviceCatalog,
                               const ApplicationBundleIDs& applicationBundleIDs) {
  return decodeDocument(jsonObject(document), deviceCatalog, applicationBundleIDs);
}

}  // namespace corvane::LogiOptionsImport
