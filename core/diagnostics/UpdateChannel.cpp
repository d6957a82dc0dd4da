#include "core/diagnostics/UpdateChannel.h"

#include <string>

#include "core/foundation/Text.h"

namespace corvane {
namespace {

Url fixedFeed(std::string_view path) {
  // Built from constant text that always parses.
  return *Url::parse("https://" + std::string(kUpdateHost) + std::string(path));
}

}  // namespace

const Url& stableFeedURL() {
  static const Url url = fixedFeed("/appcast/stable.xml");
  return url;
}

const Url& betaFeedURL() {
  static const Url url = fixedFeed("/appcast/beta.xml");
  return url;
}

const Url& feedURL(UpdateChannel channel) {
  return channel == UpdateChannel::stable ? stableFeedURL() : betaFeedURL();
}

namespace UpdateFeedURLResolver {

bool isUsableStagingBase(const Url& base) {
  if (base.scheme.empty() || !base.host || base.host->empty()) return false;
  std::string scheme = text::lowercased(base.scheme);
  if (scheme == "https") return true;
  if (scheme == "http") {
    // The host keeps the case it was written in: "LOCALHOST" is not accepted.
    return *base.host == "localhost" || *base.host == "127.0.0.1" || *base.host == "::1";
  }
  return false;
}

UpdateChannel defaultChannel(const std::optional<Url>& stagingBaseURL, bool isSandboxBuild) {
  if (isSandboxBuild && stagingBaseURL && isUsableStagingBase(*stagingBaseURL)) return UpdateChannel::beta;
  return UpdateChannel::stable;
}

Url feedURL(UpdateChannel channel, const std::optional<Url>& stagingBaseURL, bool isSandboxBuild) {
  if (!isSandboxBuild || !stagingBaseURL || !isUsableStagingBase(*stagingBaseURL)) return corvane::feedURL(channel);
  return stagingBaseURL->appendingPathComponent("appcast", true)
      .appendingPathComponent(std::string(rawValue(channel)) + ".xml", false);
}

}  // namespace UpdateFeedURLResolver
}  // namespace corvane
