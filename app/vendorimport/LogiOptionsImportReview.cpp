#include "app/vendorimport/LogiOptionsImportReview.h"

#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"

namespace corvane::LogiOptionsImportReview {

namespace {

const ButtonNameKeys& logiImportReviewButtonNameKeys() {
  static const ButtonNameKeys keys{{17, "button.gesture"}, {18, "button.smartShift"}};
  return keys;
}

}  // namespace

std::string profileName(const LogiOptionsImportedProfile& profile) {
  if (profile.isGlobal) return localizedString("logi.import.global");
  if (profile.applicationName) return *profile.applicationName;
  if (profile.applicationBundleID) return *profile.applicationBundleID;
  return localizedString("logi.import.reason.unknownApplication");
}

std::string triggerTitle(const MouseMapping& mapping) {
  const MouseTrigger& t = mapping.trigger;
  if (auto chord = chordTitle(t.sourceButton, t.modifiers, t.chordButton, t.pressKind, t.requiresLongPress,
                              logiImportReviewButtonNameKeys(), true)) {
    return *chord;
  }
  if (auto direction = wheel_direction::directionForControlID(t.sourceButton)) {
    switch (*direction) {
      case WheelInputDirection::verticalUp: return localizedString("scroll.up");
      case WheelInputDirection::verticalDown: return localizedString("scroll.down");
      case WheelInputDirection::horizontalLeft: return localizedString("scroll.left");
      case WheelInputDirection::horizontalRight: return localizedString("scroll.right");
    }
  }
  return mouseButtonTitle(t.sourceButton, logiImportReviewButtonNameKeys());
}

std::string stateKey(LogiOptionsImportPlan::State state) {
  return "logi.import.row." + std::string(rawValue(state));
}

Tone stateTone(LogiOptionsImportPlan::State state) {
  using S = LogiOptionsImportPlan::State;
  switch (state) {
    case S::add:
    case S::replace: return Tone::accent;
    // Written, but it fires only once the user enables the profile: set apart from a plain add.
    case S::importedIntoDisabledProfile: return Tone::warning;
    default: return Tone::secondary;
  }
}

PlanRow planRow(const LogiOptionsImportPlan::Row& row) {
  PlanRow out;
  out.id = row.id;
  out.triggerTitle = triggerTitle(row.mapping);
  out.actionTitle = mouseMappingActionTitle(row.mapping);
  out.stateKey = stateKey(row.state);
  out.stateText = localizedString(out.stateKey);
  out.tone = stateTone(row.state);
  out.opacity = row.state == LogiOptionsImportPlan::State::unselected ? 0.5 : 1.0;
  if (row.reasonKey) {
    out.tooltip = localizedString(*row.reasonKey);
  } else if (row.state == LogiOptionsImportPlan::State::importedIntoDisabledProfile) {
    out.tooltip = localizedString("logi.import.row.importedIntoDisabledProfile.help");
  }
  return out;
}

ProfileHeader header(const LogiOptionsImportedProfile& profile, const std::set<std::string>& selectedProfiles) {
  ProfileHeader h;
  h.profileID = profile.id;
  h.name = profileName(profile);
  h.showsDisabledNote = !profile.isEnabled;
  h.checked = selectedProfiles.count(profile.id) > 0;
  h.checkable = profile.isGlobal || profile.applicationBundleID.has_value();
  h.accessibilityIdentifier = "logi.import.profile." + profile.id;
  return h;
}

List build(const LogiOptionsImportSheet& sheet) {
  List list;
  list.sourceTooltip = localizedString("logi.import.source") + ": " + sheet.sourceName();
  const auto profiles = sheet.deviceProfiles();
  const auto plan = sheet.currentPlan();
  auto addRows = [&](const LogiOptionsImportedProfile& profile) {
    if (!plan) return;
    for (const auto& row : plan->rows) {
      if (row.profileID != profile.id) continue;
      Entry entry;
      entry.kind = Entry::Kind::row;
      entry.row = planRow(row);
      list.entries.push_back(std::move(entry));
    }
  };
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (i == 0) {
      list.pinnedHeader = header(profiles[i], sheet.selectedProfiles());
    } else {
      Entry entry;
      entry.kind = Entry::Kind::header;
      entry.header = header(profiles[i], sheet.selectedProfiles());
      list.entries.push_back(std::move(entry));
    }
    addRows(profiles[i]);
  }
  const auto issues = sheet.visibleIssues();
  if (!issues.empty()) {
    list.entries.push_back(Entry{Entry::Kind::issuesTitle, std::nullopt, std::nullopt, std::nullopt});
    for (size_t i = 0; i < issues.size() && i < LogiOptionsImportSheet::kShownIssueLimit; ++i) {
      Entry entry;
      entry.kind = Entry::Kind::issue;
      entry.issue = IssueLine{issues[i].id,
                              localizedString("logi.import.reason." + std::string(rawValue(issues[i].reason))),
                              issues[i].input};
      list.entries.push_back(std::move(entry));
    }
  }
  return list;
}

}  // namespace corvane::LogiOptionsImportReview
