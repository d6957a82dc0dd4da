#pragma once
// Turns one vendor assignment card ({"macro": {"type": …, <parameters>}}) into a mapping action,
// or into nothing plus an issue that says why. Also the fixed actions of the vendor's ready-made
// "custom" gestures, the vendor key numbers (HID keyboard usages) to key codes and names, and the
// reader of modifier-key usage lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/ModifierSet.h"
#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane::LogiOptionsImport {

struct KeyTableEntry {
  uint16_t keyCode;
  std::string name;
};

// HID keyboard usage -> (virtual key code, key name); 102 entries, built once.
const std::unordered_map<int64_t, KeyTableEntry>& keyTable();

// Nothing means the control gets no mapping from this card; an issue has then been recorded.
std::optional<MappingAction> translateAction(const Json& card, const std::optional<std::string>& profileID,
                                             std::string_view input, std::vector<LogiOptionsImportIssue>& issues);

// The preset action of a custom gesture direction; nothing (and no issue) otherwise.
std::optional<MappingAction> customGestureAction(std::string_view implementation, std::string_view direction,
                                                 const Json& nestedCard);

// A list of HID modifier usages (224 to 231, at most 8); absence is the empty set; nothing when invalid.
std::optional<ModifierSet> modifiers(const Json* fromUsages);

std::optional<MappingAction> systemAction(const std::string* named);

}  // namespace corvane::LogiOptionsImport
