#include "platform/live/LiveUpdater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <chrono>
#include <memory>

namespace corvane::live {

platform::UpdateFeedResult parseUpdateFeed(const QByteArray& xml) {
  platform::UpdateFeedResult result;
  QXmlStreamReader reader(xml);
  std::optional<platform::UpdateFeedItem> item;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const QStringView name = reader.name();
      if (name == u"item") {
        item = platform::UpdateFeedItem{};
      } else if (item && name == u"enclosure") {
        const auto attributes = reader.attributes();
        for (const auto& a : attributes) {
          const QStringView local = a.name();
          const std::string value = a.value().toString().toStdString();
          if (local == u"url") item->downloadURL = value;
          if (local == u"version" || local == u"sparkle:version") item->version = value;
          if (local == u"shortVersionString" || local == u"sparkle:shortVersionString") item->shortVersion = value;
        }
      } else if (item && (name == u"title" || name == u"version" || name == u"shortVersionString" ||
                          name == u"channel")) {
        const std::string text = reader.readElementText().trimmed().toStdString();
        if (name == u"title") item->title = text;
        if (name == u"version") item->version = text;
        if (name == u"shortVersionString") item->shortVersion = text;
        if (name == u"channel") item->channel = text;
      }
    } else if (reader.isEndElement() && reader.name() == u"item" && item) {
      if (!item->version.empty() || !item->shortVersion.empty()) result.items.push_back(std::move(*item));
      item.reset();
    }
  }
  if (reader.hasError()) {
    return {platform::UpdateFeedResult::Error::malformed, reader.errorString().toStdString(), {}};
  }
  return result;
}

LiveUpdater::LiveUpdater(platform::DispatchQueue& mainQueue) : LiveUpdater(mainQueue, Options{}) {}

LiveUpdater::LiveUpdater(platform::DispatchQueue& mainQueue, Options options)
    : mainQueue_(mainQueue), options_(options) {}

LiveUpdater::~LiveUpdater() { *alive_ = false; }

void LiveUpdater::fetchFeed(const std::string& url, std::function<void(platform::UpdateFeedResult)> completion) {
  std::weak_ptr<bool> alive = alive_;
  mainQueue_.async([this, alive, url, completion = std::move(completion)]() mutable {
    auto living = alive.lock();
    if (!living || !*living) return;
    start(url, std::move(completion));
  });
}

void LiveUpdater::start(const std::string& address, std::function<void(platform::UpdateFeedResult)> completion) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
    if (completion) completion({platform::UpdateFeedResult::Error::refused, "The feed address is not an https address.", {}});
    return;
  }
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest get(url);
  get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->get(get);
  // One bound on the whole transfer, the connection and a stalled handshake included.
  auto timedOut = std::make_shared<bool>(false);
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    reply->abort();
  });
  timer->start(std::chrono::milliseconds(static_cast<long long>(options_.transferTimeout * 1000.0)));
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timer, timedOut, completion = std::move(completion)] {
    timer->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    platform::UpdateFeedResult result;
    if (*timedOut) {
      result = {platform::UpdateFeedResult::Error::network, "The update server did not answer in time.", {}};
    } else if (reply->error() != QNetworkReply::NoError && status == 0) {
      result = {platform::UpdateFeedResult::Error::network, reply->errorString().toStdString(), {}};
    } else if (status < 200 || status >= 300) {
      result = {platform::UpdateFeedResult::Error::feedUnavailable, "HTTP " + std::to_string(status), {}};
    } else {
      result = parseUpdateFeed(reply->readAll());
    }
    reply->deleteLater();
    if (completion) completion(result);
  });
}

}  // namespace corvane::live
