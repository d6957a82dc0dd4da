#pragma once
// The update channel the user follows, the feed address in force, and the crash-reporting consent key.

#include <array>
#include <optional>
#include <string_view>

#include "core/foundation/Json.h"
#include "core/foundation/Url.h"

namespace corvane {

enum class UpdateChannel { stable, beta };

template <>
struct EnumTraits<UpdateChannel> {
  static constexpr std::string_view typeName = "UpdateChannel";
  static constexpr std::array table{std::pair{UpdateChannel::stable, std::string_view("stable")},
                                    std::pair{UpdateChannel::beta, std::string_view("beta")}};
};

// The host both fixed feeds live on; a deployment setting of the build.
#ifndef CORVANE_UPDATE_HOST
#define CORVANE_UPDATE_HOST "updates.corvane.app"
#endif
inline constexpr std::string_view kUpdateHost = CORVANE_UPDATE_HOST;

const Url& stableFeedURL();
const Url& betaFeedURL();
const Url& feedURL(UpdateChannel channel);

namespace UpdateFeedURLResolver {
// Only https, or http to the local machine, may serve a staging feed.
bool isUsableStagingBase(const Url& base);
UpdateChannel defaultChannel(const std::optional<Url>& stagingBaseURL, bool isSandboxBuild);
Url feedURL(UpdateChannel channel, const std::optional<Url>& stagingBaseURL, bool isSandboxBuild);
}  // namespace UpdateFeedURLResolver

namespace CrashReportingPreference {
inline constexpr std::string_view storageKey = "diagnostics.crashReportingEnabled";
inline constexpr bool defaultValue = true;
}  // namespace CrashReportingPreference

}  // namespace corvane
