#pragma once
// The update feed through Qt Network: one HTTPS GET per fetch on the main thread's event loop,
// the appcast read with QXmlStreamReader. Addresses other than https are refused without a
// connection; redirects never go to a less safe scheme. A transfer that does not finish within its
// time-out fails as a network error, so a silent server never leaves a check running.

#include <QByteArray>

#include <memory>

#include "platform/Dispatch.h"
#include "platform/Updater.h"

class QNetworkAccessManager;

namespace corvane::live {

// The items of an appcast (RSS 2.0 with the usual update namespace): per item its title, the
// enclosure's address and the version, short version and channel from the enclosure's
// attributes or the item's own elements. Malformed XML gives the `malformed` error.
platform::UpdateFeedResult parseUpdateFeed(const QByteArray& xml);

class LiveUpdater final : public platform::Updater {
 public:
  struct Options {
    double transferTimeout = 30.0;  // seconds, from the request to the last byte
  };

  explicit LiveUpdater(platform::DispatchQueue& mainQueue);
  LiveUpdater(platform::DispatchQueue& mainQueue, Options options);
  ~LiveUpdater() override;

  void fetchFeed(const std::string& url, std::function<void(platform::UpdateFeedResult)> completion) override;

 private:
  void start(const std::string& url, std::function<void(platform::UpdateFeedResult)> completion);

  platform::DispatchQueue& mainQueue_;
  Options options_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::live
