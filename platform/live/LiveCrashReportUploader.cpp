#include "platform/live/LiveCrashReportUploader.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace corvane::live {

namespace {

int portOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.port(scheme == QStringLiteral("https") ? 443 : scheme == QStringLiteral("http") ? 80 : -1);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

}  // namespace

LiveCrashReportUploader::LiveCrashReportUploader(platform::DispatchQueue& mainQueue) : LiveCrashReportUploader(mainQueue, Options{}) {}

LiveCrashReportUploader::LiveCrashReportUploader(platform::DispatchQueue& mainQueue, Options options)
    : mainQueue_(mainQueue), options_(options) {}

LiveCrashReportUploader::~LiveCrashReportUploader() { *alive_ = false; }

void LiveCrashReportUploader::upload(const platform::CrashReportUpload& request,
                                     std::function<void(platform::CrashReportUploadResult)> completion) {
  std::weak_ptr<bool> alive = alive_;
  mainQueue_.async([this, alive, request, completion = std::move(completion)]() mutable {
    auto living = alive.lock();
    if (!living || !*living) return;
    start(request, std::move(completion));
  });
}

void LiveCrashReportUploader::start(const platform::CrashReportUpload& request,
                                    std::function<void(platform::CrashReportUploadResult)> completion) {
  const QUrl url(QString::fromStdString(request.endpoint), QUrl::StrictMode);
  const bool schemeAccepted =
      url.scheme() == QStringLiteral("https") || (!options_.httpsOnly && url.scheme() == QStringLiteral("http"));
  if (!url.isValid() || !schemeAccepted || url.host().isEmpty()) {
    if (completion) completion({false, 0, "The crash-report address is not an https address."});
    return;
  }
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest post(url);
  post.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(request.contentType));
  // The report goes to the configured server or nowhere: a redirect is followed only within the
  // same scheme, host and port.
  post.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkReply* reply = network_->post(post, QByteArray::fromStdString(request.body));
  auto refusedRedirect = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, url, refusedRedirect](const QUrl& target) {
    if (sameOrigin(url, url.resolved(target))) {
      Q_EMIT reply->redirectAllowed();
    } else {
      *refusedRedirect = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, refusedRedirect, completion = std::move(completion)] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    platform::CrashReportUploadResult result;
    result.statusCode = status;
    result.delivered = !*refusedRedirect && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (*refusedRedirect) {
      result.error = "The crash-report server redirected to another address; the report was not sent there.";
    } else if (!result.delivered) {
      result.error = reply->errorString().toStdString();
    }
    reply->deleteLater();
    if (completion) completion(result);
  });
}

}  // namespace corvane::live
