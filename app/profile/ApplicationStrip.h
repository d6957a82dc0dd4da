#pragma once
// The application profile strip: which profile the pages edit (the global one or one
// application's) and the list of application profiles. Its sizes, icons, menus, confirmations
// and the operations they call, recomputed from the store and the model each time it is drawn;
// the icon list's sideways scrolling; one icon's look. Qt-free; main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/ProfilePagePorts.h"
#include "core/config/Profile.h"
#include "core/foundation/Geometry.h"

namespace corvane {

class ConfigStore;

// One entry of the strip's native menus.
struct StripMenuItem {
  std::string title;
  bool isEnabled = true;
  bool isDestructive = false;
  std::function<void()> action;
};

// A running application that can get a profile.
struct RunningApplicationEntry {
  std::string bundleIdentifier;
  std::string name;
  std::filesystem::path url;  // the application bundle, when known
};

class ApplicationStrip final {
 public:
  ApplicationStrip(ConfigStore& store, ProfilePageModelPort& model) : store_(store), model_(model) {}

  std::optional<Profile> globalProfile() const;
  std::vector<Profile> applicationProfiles() const;
  std::optional<Profile> selectedApplicationProfile() const;
  std::string selectedApplicationDisplayName() const;

  double iconListWidth() const;
  double controlsWidth() const;
  double stripWidth() const;
  bool showsPauseButton() const { return selectedApplicationProfile().has_value(); }
  // "pause.circle" or "play.circle"; its help text key.
  std::string pauseSymbol() const;
  std::string pauseHelpKey() const;

  std::optional<Uuid> selectedProfileID() const { return model_.selectedProfileID(); }
  void select(const Uuid& profileID) { model_.setSelectedProfileID(profileID); }
  void togglePause();
  std::vector<StripMenuItem> runningApplicationItems(const std::vector<RunningApplicationEntry>& running);
  // The applications chosen in the open panel, in its order; the last one ends up selected.
  void addApplications(const std::vector<RunningApplicationEntry>& chosen);
  std::vector<StripMenuItem> moreMenuItems();
  void deleteSelectedApplicationProfile();

  // Confirmations raised by the more menu.
  bool showingClearListConfirmation() const { return showingClearList_; }
  bool showingClearConfigurationConfirmation() const { return showingClearConfiguration_; }
  void confirmClearList();
  void confirmClearConfiguration();
  void dismissConfirmations();
  std::string clearConfigurationTitle() const;
  std::string clearConfigurationMessage() const;
  // A confirmed clear is in force at once; when its write then fails, the file keeps what was
  // cleared, and the strip says so until the user dismisses it.
  bool showingClearSaveFailure() const { return clearSaveFailed_; }
  std::string clearSaveFailureTitle() const;
  std::string clearSaveFailureMessage() const;
  void dismissClearSaveFailure();

  std::function<void()> onStateChange;

 private:
  void watchClearWrite();

  ConfigStore& store_;
  ProfilePageModelPort& model_;
  bool showingClearList_ = false;
  bool showingClearConfiguration_ = false;
  bool clearSaveFailed_ = false;
  // Held weakly by the write's outcome, which may come after the strip is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

namespace application_strip {

// Width of the icon row's content: 32 per icon, 4 between, 4 after; 0 without icons.
double iconListContentWidth(size_t count);
// The rectangle that brings the selected icon into view; none when it is not in the list.
std::optional<Rect> selectedIconRect(const std::vector<Profile>& profiles, const std::optional<Uuid>& selected);
// The new scroll offset after one wheel event; none when the list does not scroll (the event
// goes to the standard handling). Line-based deltas count 18 points.
std::optional<double> scrolledOffset(double offset, double contentWidth, double visibleWidth, double deltaX,
                                     double deltaY, bool hasPreciseDeltas);

// One icon's look.
struct IconLook {
  double size = 32;                   // 28 for the global profile
  double backgroundOpacity = 0;       // 0 clear
  bool backgroundIsAccent = false;    // else the label colour
  bool showsSelectionRing = false;
  bool showsCheckmark = false;
  bool showsPauseBadge = false;
  double pictureOpacity = 1;
  double pictureSaturation = 1;
};
IconLook iconLook(const Profile& profile, const std::optional<Uuid>& selectedProfileID, bool isHovered);
// The icon's accessibility label and value.
std::string iconAccessibilityLabel(const Profile& profile);
std::string iconAccessibilityValue(const Profile& profile);

}  // namespace application_strip

}  // namespace corvane
