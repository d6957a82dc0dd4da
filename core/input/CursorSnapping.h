#pragma once
// The platform-free model of cursor snapping: which dialog button each rule (the global
// "default" rule or one per application) asks for, the per-rule options, the tolerant reading
// and migration of the stored settings, dialog-button recognition by title, when a move is
// allowed, and which dialogs have already been served.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"

namespace corvane {

// Stored data is the JSON kept in the user defaults, as bytes.
using CursorSnappingData = std::vector<uint8_t>;

struct CursorSnappingDestinations {
  static constexpr std::string_view defaultRuleID = "default";

  std::map<std::string, std::string> values;

  CursorSnappingDestinations() : CursorSnappingDestinations(std::nullopt, "none") {}
  // Corrupt or foreign data counts as none; the result always has a "default" value.
  CursorSnappingDestinations(const std::optional<CursorSnappingData>& data, std::string_view legacyDestination);

  std::string destination(std::string_view ruleID) const;
  std::optional<std::string> configuredDestination(std::string_view ruleID) const;
  std::vector<std::string> configuredRuleIDs() const;
  void setDestination(std::string_view destination, std::string_view ruleID);
  void removeDestination(std::string_view ruleID);
  std::optional<CursorSnappingData> encoded() const;

  bool operator==(const CursorSnappingDestinations&) const = default;
};

struct CursorSnappingSettings {
  static constexpr std::string_view defaultRuleID = "default";
  static constexpr std::string_view sameAsDefault = "sameAsDefault";

  struct Profile {
    std::string destination;
    bool moveInstantly = false;
    bool returnAfterDismiss = false;

    static Profile fromJson(const JsonIn& in);
    Json toJson() const;
    bool operator==(const Profile&) const = default;
  };

  std::map<std::string, Profile> profiles;
  // Stored entries that did not decode, kept as written so that a save hands them back
  // unchanged; an entry leaves here only when its rule is set or removed explicitly.
  std::map<std::string, Json> undecodableProfiles;

  // The stored profiles decode entry by entry: one damaged entry costs no other rule its
  // profile.
  CursorSnappingSettings(const std::optional<CursorSnappingData>& data, const CursorSnappingDestinations& legacyDestinations,
                         bool legacyMoveInstantly, bool legacyReturnAfterDismiss,
                         const std::vector<std::string>& applicationRuleIDs);

  Profile profile(std::string_view ruleID) const;
  Profile resolvedProfile(std::string_view ruleID) const;
  void addApplication(std::string_view ruleID);
  void setDestination(std::string_view destination, std::string_view ruleID);
  void setMoveInstantly(bool value, std::string_view ruleID);
  void setReturnAfterDismiss(bool value, std::string_view ruleID);
  void removeApplication(std::string_view ruleID);
  std::optional<CursorSnappingData> encoded() const;

  bool operator==(const CursorSnappingSettings&) const = default;

 private:
  void store(std::string_view ruleID, Profile profile);
};

// The dialogs served during one snapping session.
struct CursorSnappingSessionHistory {
  static constexpr size_t capacity = 64;
  std::vector<Uuid> completed;

  // False when the dialog was already served.
  bool begin(const Uuid& id);
  void dismiss(const Uuid& id);
};

namespace CursorSnappingPolicy {
inline constexpr std::string_view saveOrConfirmDestination = "saveOrConfirmButton";
inline constexpr std::string_view deleteDestination = "deleteButton";

bool isValidDestination(std::string_view destination);
bool isSaveOrConfirmButton(std::string_view title);
bool isDeleteButton(std::string_view title);
bool isCancelButton(std::string_view title);
// Holding shift suppresses snapping; only dialogs of the frontmost application qualify.
bool mayMove(bool enabled, bool trusted, bool shiftHeld, int32_t ownerPID, std::optional<int32_t> frontmostPID);
}  // namespace CursorSnappingPolicy

}  // namespace corvane
