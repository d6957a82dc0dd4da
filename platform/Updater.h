#pragma once
// The software-update feed: fetches the items of one feed (an appcast: RSS items with a
// version and a download) over HTTPS. Comparing versions and installing are not this
// service's business; on Linux the system's package manager installs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::platform {

struct UpdateFeedItem {
  std::string title;
  std::string version;       // the build version ("sparkle:version")
  std::string shortVersion;  // the displayed version ("sparkle:shortVersionString"), may be empty
  std::string downloadURL;   // the enclosure's address, may be empty
  std::string channel;       // empty for the default channel
  bool operator==(const UpdateFeedItem&) const = default;
};

struct UpdateFeedResult {
  enum class Error { none, network, feedUnavailable, malformed, refused };
  Error error = Error::none;
  std::string errorText;
  std::vector<UpdateFeedItem> items;
  bool operator==(const UpdateFeedResult&) const = default;
};

class Updater {
 public:
  virtual ~Updater() = default;
  // Starts fetching and returns; `completion` runs once, on the main queue. Addresses other
  // than https are refused without a connection.
  virtual void fetchFeed(const std::string& url, std::function<void(UpdateFeedResult)> completion) = 0;
};

// A host without an update service: every fetch fails at once.
class UnavailableUpdater final : public Updater {
 public:
  void fetchFeed(const std::string&, std::function<void(UpdateFeedResult)> completion) override {
    if (completion) completion({UpdateFeedResult::Error::refused, "No update service on this host.", {}});
  }
};

}  // namespace corvane::platform
