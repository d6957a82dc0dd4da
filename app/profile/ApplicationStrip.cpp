#include "app/profile/ApplicationStrip.h"

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane {

namespace application_strip_detail {

std::string trimmedName(const std::optional<std::string>& text) {
  if (!text) return {};
  const char* space = " \t\r\n\v\f";
  size_t first = text->find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text->substr(first, text->find_last_not_of(space) - first + 1);
}

}  // namespace application_strip_detail

std::optional<Profile> ApplicationStrip::globalProfile() const {
  for (const Profile& p : store_.configuration().profiles) {
    if (!p.applicationBundleID) return p;
  }
  return std::nullopt;
}

std::vector<Profile> ApplicationStrip::applicationProfiles() const {
  std::vector<Profile> out;
  for (const Profile& p : store_.configuration().profiles) {
    if (p.applicationBundleID) out.push_back(p);
  }
  return out;
}

std::optional<Profile> ApplicationStrip::selectedApplicationProfile() const {
  auto id = model_.selectedProfileID();
  if (!id) return std::nullopt;
  for (const Profile& p : store_.configuration().profiles) {
    if (p.id == *id && p.applicationBundleID) return p;
  }
  return std::nullopt;
}

std::string ApplicationStrip::selectedApplicationDisplayName() const {
  auto selected = selectedApplicationProfile();
  if (!selected) return {};
  std::string name = application_strip_detail::trimmedName(selected->applicationName);
  return name.empty() ? selected->applicationBundleID.value_or("") : name;
}

double ApplicationStrip::iconListWidth() const {
  return application_strip::iconListContentWidth(std::min<size_t>(applicationProfiles().size(), 6));
}

double ApplicationStrip::controlsWidth() const { return showsPauseButton() ? 94.5 : 70.5; }

double ApplicationStrip::stripWidth() const {
  if (applicationProfiles().empty()) return controlsWidth() + 30 + 5 + 8;
  return controlsWidth() + iconListWidth() + 34 + 5 + 8;
}

std::string ApplicationStrip::pauseSymbol() const {
  auto selected = selectedApplicationProfile();
  return selected && !selected->isEnabled ? "play.circle" : "pause.circle";
}

std::string ApplicationStrip::pauseHelpKey() const {
  auto selected = selectedApplicationProfile();
  return selected && !selected->isEnabled ? "profile.resumeMappings" : "profile.pauseMappings";
}

void ApplicationStrip::togglePause() {
  auto selected = selectedApplicationProfile();
  if (!selected) return;
  store_.setApplicationProfileEnabled(!selected->isEnabled, selected->id);
}

std::vector<StripMenuItem> ApplicationStrip::runningApplicationItems(
    const std::vector<RunningApplicationEntry>& running) {
  std::vector<StripMenuItem> items;
  if (running.empty()) {
    items.push_back({localizedString("applicationControls.noRunningApplications"), false, false, [] {}});
    return items;
  }
  ProfilePageModelPort* model = &model_;
  for (const auto& app : running) {
    items.push_back({app.name, true, false, [model, app] { model->addApplicationProfile(app.bundleIdentifier, app.name); }});
  }
  return items;
}

void ApplicationStrip::addApplications(const std::vector<RunningApplicationEntry>& chosen) {
  for (const auto& app : chosen) {
    if (!app.bundleIdentifier.empty()) model_.addApplicationProfile(app.bundleIdentifier, app.name);
  }
}

std::vector<StripMenuItem> ApplicationStrip::moreMenuItems() {
  std::vector<StripMenuItem> items;
  items.push_back({localizedString("applicationControls.delete"), selectedApplicationProfile().has_value(), true,
                   [this] { deleteSelectedApplicationProfile(); }});
  items.push_back({localizedString("profile.clearList"), !applicationProfiles().empty(), true, [this] {
                     showingClearList_ = true;
                     if (onStateChange) onStateChange();
                   }});
  items.push_back({localizedString("profile.clearConfiguration"), true, true, [this] {
                     showingClearConfiguration_ = true;
                     if (onStateChange) onStateChange();
                   }});
  return items;
}

void ApplicationStrip::deleteSelectedApplicationProfile() {
  auto selected = selectedApplicationProfile();
  if (!selected) return;
  store_.deleteApplicationProfile(selected->id);
  model_.selectGlobalProfile();
}

void ApplicationStrip::confirmClearList() {
  showingClearList_ = false;
  store_.deleteAllApplicationProfiles();
  watchClearWrite();
  model_.selectGlobalProfile();
  if (onStateChange) onStateChange();
}

void ApplicationStrip::confirmClearConfiguration() {
  showingClearConfiguration_ = false;
  if (auto id = model_.selectedProfileID()) {
    for (const Profile& p : store_.configuration().profiles) {
      if (p.id == *id) store_.clearMappings(p.id);
    }
  }
  watchClearWrite();
  if (onStateChange) onStateChange();
}

void ApplicationStrip::watchClearWrite() {
  std::weak_ptr<int> alive = alive_;
  store_.whenWritten([this, alive](bool stored) {
    if (stored || !alive.lock()) return;
    clearSaveFailed_ = true;
    if (onStateChange) onStateChange();
  });
}

std::string ApplicationStrip::clearSaveFailureTitle() const { return localizedString("mapping.bulkClear.failed"); }

std::string ApplicationStrip::clearSaveFailureMessage() const {
  return localizedString("profile.clear.saveFailedMessage");
}

void ApplicationStrip::dismissClearSaveFailure() {
  clearSaveFailed_ = false;
  if (onStateChange) onStateChange();
}

void ApplicationStrip::dismissConfirmations() {
  showingClearList_ = false;
  showingClearConfiguration_ = false;
  if (onStateChange) onStateChange();
}

std::string ApplicationStrip::clearConfigurationTitle() const {
  if (!selectedApplicationProfile()) return localizedString("profile.clearGlobalConfiguration.confirmTitle");
  return formatLocalized(localizedString("profile.clearConfiguration.confirmTitleFormat"),
                         {TextArgument(selectedApplicationDisplayName())});
}

std::string ApplicationStrip::clearConfigurationMessage() const {
  if (!selectedApplicationProfile()) return localizedString("profile.clearGlobalConfiguration.confirmMessage");
  return formatLocalized(localizedString("profile.clearConfiguration.confirmMessageFormat"),
                         {TextArgument(selectedApplicationDisplayName())});
}

namespace application_strip {

double iconListContentWidth(size_t count) {
  if (count == 0) return 0;
  return double(count) * 32 + double(count - 1) * 4 + 4;
}

std::optional<Rect> selectedIconRect(const std::vector<Profile>& profiles, const std::optional<Uuid>& selected) {
  if (!selected) return std::nullopt;
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i].id != *selected) continue;
    const bool last = i + 1 == profiles.size();
    return Rect(double(i) * 36, 0, last ? 36 : 32, 36);
  }
  return std::nullopt;
}

std::optional<double> scrolledOffset(double offset, double contentWidth, double visibleWidth, double deltaX,
                                     double deltaY, bool hasPreciseDeltas) {
  if (contentWidth <= visibleWidth) return std::nullopt;
  double delta = deltaX != 0 ? deltaX : deltaY;
  if (delta == 0) return offset;
  if (!hasPreciseDeltas) delta *= 18;
  return std::clamp(offset - delta, 0.0, std::max(0.0, contentWidth - visibleWidth));
}

IconLook iconLook(const Profile& profile, const std::optional<Uuid>& selectedProfileID, bool isHovered) {
  IconLook look;
  const bool isApplication = profile.applicationBundleID.has_value();
  const bool selected = selectedProfileID && *selectedProfileID == profile.id;
  const bool paused = isApplication && !profile.isEnabled;
  look.size = isApplication ? 32 : 28;
  if (selected) {
    look.backgroundIsAccent = true;
    look.backgroundOpacity = isHovered ? 0.38 : 0.3;
  } else if (isHovered) {
    look.backgroundOpacity = 0.06;
  }
  look.showsSelectionRing = selected;
  look.showsCheckmark = selected;
  look.showsPauseBadge = paused;
  look.pictureOpacity = paused ? 0.52 : 1;
  look.pictureSaturation = paused ? 0 : 1;
  return look;
}

std::string iconAccessibilityLabel(const Profile& profile) {
  return profile.applicationName ? *profile.applicationName : localizedString("profile.allApps");
}

std::string iconAccessibilityValue(const Profile& profile) {
  return profile.applicationBundleID && !profile.isEnabled ? localizedString("profile.mappingsPaused") : std::string();
}

}  // namespace application_strip

}  // namespace corvane
