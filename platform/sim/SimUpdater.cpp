#include "platform/sim/SimUpdater.h"

namespace corvane::sim {

void SimUpdater::fetchFeed(const std::string& url, std::function<void(platform::UpdateFeedResult)> completion) {
  platform::UpdateFeedResult result{platform::UpdateFeedResult::Error::feedUnavailable, "No feed at " + url, {}};
  {
    std::scoped_lock guard(lock);
    requests_.push_back(url);
    if (auto it = results_.find(url); it != results_.end()) result = it->second;
  }
  if (!url.starts_with("https://")) result = {platform::UpdateFeedResult::Error::refused, "Not an https address.", {}};
  mainQueue_.async([result, completion = std::move(completion)] {
    if (completion) completion(result);
  });
}

void SimUpdater::setFeed(const std::string& url, std::vector<platform::UpdateFeedItem> items) {
  setResult(url, {platform::UpdateFeedResult::Error::none, {}, std::move(items)});
}

void SimUpdater::setResult(const std::string& url, platform::UpdateFeedResult result) {
  std::scoped_lock guard(lock);
  results_[url] = std::move(result);
}

std::vector<std::string> SimUpdater::requests() const {
  std::scoped_lock guard(lock);
  return requests_;
}

}  // namespace corvane::sim
