#pragma once
// The version label of the settings and the feedback information it copies for a support
// request: the version line, the build revision, the interface language and the state of the
// permissions, the engine, the HID monitor and the diagnostics.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/PermissionManager.h"

namespace corvane {

class AppModel;
class UpdateController;
namespace platform {
class DispatchQueue;
class Pasteboard;
}

// What the build knows of itself (the program passes its compile-time values).
struct BuildInformation {
  std::optional<std::string> shortVersion;  // "1.0.0" when missing
  std::optional<std::string> buildNumber;   // "0" when missing
  std::optional<std::string> revision;      // 40 lowercase hexadecimal digits, else "unknown"
  std::optional<bool> sourceDirty;
  std::optional<std::string> bundleIdentifier;
  std::string operatingSystem;
};

namespace VersionInformation {
// "Corvane 1.2.3 (45)".
std::string versionLine(const BuildInformation& build);
// The version button's own text: "Corvane 1.2.3", with " · " and "settings.version.copied"
// while the copy notice shows.
std::string buttonTitle(const BuildInformation& build, bool showsCopyNotice);
// The revision, with " (modified source)" when the tree was dirty; "unknown" for anything that
// is not 40 lowercase hexadecimal digits.
std::string versionText(const BuildInformation& build);
// The stored language's code, or "system (<locale>)".
std::string interfaceLanguageText();
// "sandbox" for the sandbox build's identifier, else "production".
std::string packageKind(const BuildInformation& build);
// The thirteen lines of feedback information, joined by line feeds.
std::string feedbackInformation(AppModel& model, const UpdateController* updates, const BuildInformation& build);
// Puts the feedback information on the pasteboard; false when it could not be placed.
bool copyFeedbackInformation(platform::Pasteboard& pasteboard, AppModel& model, const UpdateController* updates,
                             const BuildInformation& build);
}  // namespace VersionInformation

// The notice beside the version that the feedback information was copied: shown from a copy
// until two minutes after the latest copy (a later copy takes the wait over). Main queue only.
class VersionCopyNotice final {
 public:
  static constexpr double kShownSeconds = 120;
  explicit VersionCopyNotice(platform::DispatchQueue& mainQueue);
  ~VersionCopyNotice();
  VersionCopyNotice(const VersionCopyNotice&) = delete;
  VersionCopyNotice& operator=(const VersionCopyNotice&) = delete;

  void copied();
  bool isShown() const { return shown_; }
  // Told when the notice shows or hides.
  std::function<void()> onChange;

 private:
  void expire(uint64_t generation);

  platform::DispatchQueue& mainQueue_;
  uint64_t generation_ = 0;
  bool shown_ = false;
  std::shared_ptr<VersionCopyNotice*> self_;
};

}  // namespace corvane
