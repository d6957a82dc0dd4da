#include "platform/live/LiveCrashReportUploader.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace corvane::live {

LiveCrashReportUploader::LiveCrashReportUploader(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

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
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
    if (completion) completion({false, 0, "The crash-report address is not an https address."});
    return;
  }
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest post(url);
  post.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(request.contentType));
  // Never follow a redirect to another scheme or host with the report.
  post.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->post(post, QByteArray::fromStdString(request.body));
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion = std::move(completion)] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    platform::CrashReportUploadResult result;
    result.statusCode = status;
    result.delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (!result.delivered) result.error = reply->errorString().toStdString();
    reply->deleteLater();
    if (completion) completion(result);
  });
}

}  // namespace corvane::live
