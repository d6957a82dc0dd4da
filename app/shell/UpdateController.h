#pragma once
// The update check: keeps the user's two update preferences (automatic checks, channel),
// fetches the channel's feed through the host's updater, compares the newest item with this
// build, and publishes (and keeps in the defaults, per version, build and channel) a summary of
// the last check. Installing is left to the system's package manager, which the found text
// says. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "core/diagnostics/UpdateChannel.h"
#include "core/foundation/Date.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {

enum class UpdateCheckResult { never, checking, updateAvailable, upToDate, noCompatibleUpdate, failed };
enum class UpdateCheckFailure { network, feedUnavailable, verification, moveToApplications, other };

template <>
struct EnumTraits<UpdateCheckResult> {
  static constexpr std::string_view typeName = "UpdateCheckResult";
  static constexpr std::array table{std::pair{UpdateCheckResult::never, std::string_view("never")},
                                    std::pair{UpdateCheckResult::checking, std::string_view("checking")},
                                    std::pair{UpdateCheckResult::updateAvailable, std::string_view("updateAvailable")},
                                    std::pair{UpdateCheckResult::upToDate, std::string_view("upToDate")},
                                    std::pair{UpdateCheckResult::noCompatibleUpdate, std::string_view("noCompatibleUpdate")},
                                    std::pair{UpdateCheckResult::failed, std::string_view("failed")}};
};
template <>
struct EnumTraits<UpdateCheckFailure> {
  static constexpr std::string_view typeName = "UpdateCheckFailure";
  static constexpr std::array table{std::pair{UpdateCheckFailure::network, std::string_view("network")},
                                    std::pair{UpdateCheckFailure::feedUnavailable, std::string_view("feedUnavailable")},
                                    std::pair{UpdateCheckFailure::verification, std::string_view("verification")},
                                    std::pair{UpdateCheckFailure::moveToApplications, std::string_view("moveToApplications")},
                                    std::pair{UpdateCheckFailure::other, std::string_view("other")}};
};

struct UpdateCheckState {
  UpdateCheckResult result = UpdateCheckResult::never;
  std::optional<Date> date;
  std::optional<UpdateCheckFailure> failure;
  bool operator==(const UpdateCheckState&) const = default;
};

class UpdateController final {
 public:
  struct Configuration {
    std::string version;      // the displayed version, e.g. "2.4.1"
    std::string buildNumber;  // e.g. "310"
    std::optional<Url> stagingFeedBaseURL;
    bool isSandboxBuild = false;
    // False when this build has no update feed at all: nothing is fetched.
    bool isConfigured = true;
  };

  static constexpr const char* kAutomaticChecksKey = "updates.automaticChecks";
  static constexpr const char* kChannelKey = "updates.channel";
  static constexpr const char* kContextKey = "updates.lastCheckContext";
  static constexpr const char* kResultKey = "updates.lastCheckResult";
  static constexpr const char* kResultDateKey = "updates.lastCheckResultDate";
  static constexpr const char* kFailureKey = "updates.lastCheckFailure";
  static constexpr double kAutomaticCheckInterval = 24 * 60 * 60;

  UpdateController(platform::Host& host, Configuration configuration);
  ~UpdateController();
  UpdateController(const UpdateController&) = delete;
  UpdateController& operator=(const UpdateController&) = delete;

  Published<bool> automaticChecks{true};
  Published<UpdateChannel> channel{UpdateChannel::stable};
  Published<UpdateCheckState> checkState;
  Published<bool> canCheckForUpdates{false};
  Published<bool> isUpdateSessionInProgress{false};
  // The newest item of the last check that found one; its version for the texts.
  Published<std::optional<platform::UpdateFeedItem>> availableUpdate;

  void setAutomaticChecks(bool enabled);
  void setChannel(UpdateChannel newChannel);
  // A user-started check (an automatic one runs the same way).
  void checkForUpdates();

  std::string lastCheckResultText() const;
  std::string checkButtonTitle() const;
  std::string checkContext(UpdateChannel forChannel) const;
  std::string feedURL() const;

  // Dotted numeric comparison ("1.10" > "1.9"); a missing part counts as 0 and a part that is
  // not a number compares as text after the numbers.
  static int compareVersions(const std::string& a, const std::string& b);

 private:
  void record(UpdateCheckState state);
  UpdateCheckState load(const std::string& context) const;
  void save(const UpdateCheckState& state, const std::string& context);
  void finishCheck(const platform::UpdateFeedResult& result);
  void scheduleAutomaticChecks();

  platform::Host& host_;
  Configuration configuration_;
  UpdateCheckState completedState_;
  std::unique_ptr<platform::Timer> automaticTimer_;
  std::shared_ptr<UpdateController*> self_;
};

}  // namespace corvane
