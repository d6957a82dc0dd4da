#include "app/shell/UpdateController.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "core/foundation/Localization.h"
#include "platform/Timer.h"

namespace corvane {

namespace update_controller {

std::vector<std::string> versionParts(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

std::optional<uint64_t> numberPart(const std::string& part) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
  return value;
}

}  // namespace update_controller

UpdateController::UpdateController(platform::Host& host, Configuration configuration)
    : host_(host), configuration_(std::move(configuration)), self_(std::make_shared<UpdateController*>(this)) {
  auto& defaults = host_.defaults().standard();
  if (!defaults.contains(kAutomaticChecksKey)) defaults.set(kAutomaticChecksKey, platform::DefaultsValue(true));
  automaticChecks.set(defaults.boolean(kAutomaticChecksKey).value_or(true));
  const auto stored = defaults.string(kChannelKey);
  UpdateChannel initial = UpdateFeedURLResolver::defaultChannel(configuration_.stagingFeedBaseURL,
                                                                configuration_.isSandboxBuild);
  if (stored == "stable") initial = UpdateChannel::stable;
  if (stored == "beta") initial = UpdateChannel::beta;
  channel.set(initial);
  completedState_ = load(checkContext(initial));
  checkState.set(completedState_);
  canCheckForUpdates.set(configuration_.isConfigured);
  scheduleAutomaticChecks();
}

UpdateController::~UpdateController() { *self_ = nullptr; }

std::string UpdateController::checkContext(UpdateChannel forChannel) const {
  return configuration_.version + "+" + configuration_.buildNumber + "/" + std::string(rawValue(forChannel));
}

std::string UpdateController::feedURL() const {
  return UpdateFeedURLResolver::feedURL(channel.value(), configuration_.stagingFeedBaseURL,
                                        configuration_.isSandboxBuild)
      .string();
}

UpdateCheckState UpdateController::load(const std::string& context) const {
  const auto& defaults = host_.defaults().standard();
  if (defaults.string(kContextKey) != context) return {};
  const auto raw = defaults.string(kResultKey);
  const auto result = raw ? enumFromRaw<UpdateCheckResult>(*raw) : std::nullopt;
  if (!result || *result == UpdateCheckResult::checking) return {};
  UpdateCheckState state{*result, defaults.date(kResultDateKey), std::nullopt};
  if (*result == UpdateCheckResult::failed) {
    if (auto f = defaults.string(kFailureKey)) state.failure = enumFromRaw<UpdateCheckFailure>(*f);
  }
  return state;
}

void UpdateController::save(const UpdateCheckState& state, const std::string& context) {
  if (state.result == UpdateCheckResult::checking) return;
  auto& defaults = host_.defaults().standard();
  defaults.set(kContextKey, platform::DefaultsValue(context));
  defaults.set(kResultKey, platform::DefaultsValue(std::string(rawValue(state.result))));
  if (state.date) {
    defaults.set(kResultDateKey, platform::DefaultsValue(*state.date));
  } else {
    defaults.remove(kResultDateKey);
  }
  if (state.failure) {
    defaults.set(kFailureKey, platform::DefaultsValue(std::string(rawValue(*state.failure))));
  } else {
    defaults.remove(kFailureKey);
  }
}

void UpdateController::record(UpdateCheckState state) {
  checkState.set(state);
  completedState_ = state;
  save(state, checkContext(channel.value()));
}

void UpdateController::setAutomaticChecks(bool enabled) {
  automaticChecks.set(enabled);
  host_.defaults().standard().set(kAutomaticChecksKey, platform::DefaultsValue(enabled));
  scheduleAutomaticChecks();
}

void UpdateController::setChannel(UpdateChannel newChannel) {
  if (newChannel == channel.value() || isUpdateSessionInProgress.value()) return;
  channel.set(newChannel);
  host_.defaults().standard().set(kChannelKey, platform::DefaultsValue(std::string(rawValue(newChannel))));
  availableUpdate.set(std::nullopt);
  record({});
}

void UpdateController::scheduleAutomaticChecks() {
  automaticTimer_.reset();
  if (!automaticChecks.value() || !configuration_.isConfigured) return;
  std::weak_ptr<UpdateController*> weak = self_;
  automaticTimer_ = host_.dispatch().scheduleTimer(kAutomaticCheckInterval, true, [weak] {
    auto strong = weak.lock();
    if (strong && *strong) (*strong)->checkForUpdates();
  });
}

void UpdateController::checkForUpdates() {
  if (!configuration_.isConfigured || !canCheckForUpdates.value() || isUpdateSessionInProgress.value()) return;
  isUpdateSessionInProgress.set(true);
  checkState.set({UpdateCheckResult::checking, completedState_.date, std::nullopt});
  std::weak_ptr<UpdateController*> weak = self_;
  host_.updater().fetchFeed(feedURL(), [weak](platform::UpdateFeedResult result) {
    auto strong = weak.lock();
    if (strong && *strong) (*strong)->finishCheck(result);
  });
}

void UpdateController::finishCheck(const platform::UpdateFeedResult& result) {
  isUpdateSessionInProgress.set(false);
  const Date now = host_.clock().now();
  using Error = platform::UpdateFeedResult::Error;
  if (result.error != Error::none) {
    const UpdateCheckFailure failure = result.error == Error::network           ? UpdateCheckFailure::network
                                       : result.error == Error::feedUnavailable ? UpdateCheckFailure::feedUnavailable
                                       : result.error == Error::refused         ? UpdateCheckFailure::feedUnavailable
                                                                                : UpdateCheckFailure::other;
    record({UpdateCheckResult::failed, now, failure});
    return;
  }
  // Items of this channel: the default channel's everywhere, the beta channel's only on beta.
  const std::string channelName(rawValue(channel.value()));
  std::optional<platform::UpdateFeedItem> newest;
  for (const auto& item : result.items) {
    if (!item.channel.empty() && item.channel != channelName) continue;
    if (!newest || compareVersions(item.shortVersion.empty() ? item.version : item.shortVersion,
                                   newest->shortVersion.empty() ? newest->version : newest->shortVersion) > 0) {
      newest = item;
    }
  }
  if (!newest) {
    availableUpdate.set(std::nullopt);
    record({UpdateCheckResult::noCompatibleUpdate, now, std::nullopt});
    return;
  }
  const std::string offered = newest->shortVersion.empty() ? newest->version : newest->shortVersion;
  if (compareVersions(offered, configuration_.version) > 0) {
    availableUpdate.set(newest);
    record({UpdateCheckResult::updateAvailable, now, std::nullopt});
  } else {
    availableUpdate.set(std::nullopt);
    record({UpdateCheckResult::upToDate, now, std::nullopt});
  }
}

std::string UpdateController::lastCheckResultText() const {
  if (!configuration_.isConfigured) return localizedString("settings.updates.unconfigured");
  const auto state = checkState.value();
  if (state.failure) return localizedString("settings.updates.failure." + std::string(rawValue(*state.failure)));
  return localizedString("settings.updates.result." + std::string(rawValue(state.result)));
}

std::string UpdateController::checkButtonTitle() const {
  return checkState.value().result == UpdateCheckResult::checking ? "settings.updates.result.checking"
                                                                  : "settings.checkUpdates";
}

int UpdateController::compareVersions(const std::string& a, const std::string& b) {
  const auto left = update_controller::versionParts(a);
  const auto right = update_controller::versionParts(b);
  const size_t count = std::max(left.size(), right.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string l = i < left.size() ? left[i] : "0";
    const std::string r = i < right.size() ? right[i] : "0";
    const auto ln = update_controller::numberPart(l);
    const auto rn = update_controller::numberPart(r);
    if (ln && rn) {
      if (*ln != *rn) return *ln < *rn ? -1 : 1;
      continue;
    }
    if (ln != rn && (ln || rn)) return ln ? -1 : 1;  // numbers before text
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

}  // namespace corvane
