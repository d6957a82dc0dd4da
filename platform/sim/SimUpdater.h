#pragma once
// A simulated update feed: the test scripts each address's answer (its items, or a failure);
// every fetch is recorded and answered on the main queue. An address without a script is
// unavailable, as a feed that is not there.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Updater.h"

namespace corvane::sim {

class SimUpdater final : public platform::Updater {
 public:
  explicit SimUpdater(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

  void fetchFeed(const std::string& url, std::function<void(platform::UpdateFeedResult)> completion) override;

  void setFeed(const std::string& url, std::vector<platform::UpdateFeedItem> items);
  void setResult(const std::string& url, platform::UpdateFeedResult result);
  std::vector<std::string> requests() const;

 private:
  platform::DispatchQueue& mainQueue_;
  mutable std::mutex lock;
  std::map<std::string, platform::UpdateFeedResult> results_;
  std::vector<std::string> requests_;
};

}  // namespace corvane::sim
