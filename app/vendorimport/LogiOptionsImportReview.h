#pragma once
// What the vendor import review list shows for the sheet's state: the pinned header of the first
// profile (with the device picker), then per profile its header and the plan's rows, then the
// device's issues (at most 150 lines). Texts are looked up; colours are named by role.

#include <optional>
#include <string>
#include <vector>

#include "app/vendorimport/LogiOptionsImportSheet.h"

namespace corvane {

namespace LogiOptionsImportReview {

enum class Tone { accent, secondary, warning };

struct ProfileHeader {
  std::string profileID;
  std::string name;
  bool showsDisabledNote = false;  // "logi.import.disabledProfile" beside the name
  bool checked = false;
  bool checkable = false;
  std::string accessibilityIdentifier;
  bool operator==(const ProfileHeader&) const = default;
};

struct PlanRow {
  std::string id;
  std::string triggerTitle;
  std::string actionTitle;
  std::string stateKey;
  std::string stateText;
  Tone tone = Tone::accent;
  double opacity = 1;
  std::string tooltip;  // empty: none
  bool operator==(const PlanRow&) const = default;
};

struct IssueLine {
  std::string id;
  std::string text;
  std::string tooltip;
  bool operator==(const IssueLine&) const = default;
};

// One line of the scrolling part, in order.
struct Entry {
  enum class Kind { header, row, issuesTitle, issue } kind = Kind::row;
  std::optional<ProfileHeader> header;
  std::optional<PlanRow> row;
  std::optional<IssueLine> issue;
};

struct List {
  std::optional<ProfileHeader> pinnedHeader;  // with the device picker
  std::vector<Entry> entries;
  std::string sourceTooltip;  // "Source: settings.db"
};

// The name a profile header shows.
std::string profileName(const LogiOptionsImportedProfile& profile);
// The trigger column's title: a chord or drag title, else a wheel direction, else the button.
std::string triggerTitle(const MouseMapping& mapping);
std::string stateKey(LogiOptionsImportPlan::State state);
Tone stateTone(LogiOptionsImportPlan::State state);
PlanRow planRow(const LogiOptionsImportPlan::Row& row);
ProfileHeader header(const LogiOptionsImportedProfile& profile, const std::set<std::string>& selectedProfiles);
List build(const LogiOptionsImportSheet& sheet);

}  // namespace LogiOptionsImportReview

}  // namespace corvane
